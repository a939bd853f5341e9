#!/usr/bin/env bash
# The cost of suspending thread 2 around the main thread's passes: runs the helper
# whetstone_suspend_cost (built from the program's own kernels and platform code) and
# prints the round trip's minimum, median and maximum (resume, priority change, suspend)
# and the N3, N1 and N6 passes alone and with the calls around them, in microseconds.
# usage: suspend_cost.sh [build tree] [samples] [rounds]
#   build tree: default build/linux64 (builds nothing); samples per figure: default 2000;
#   rounds: default 3 (each round runs the helper once, one after another).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tree=$(cd "${1:-$here/../../build/linux64}" && pwd)
samples=${2:-2000}
rounds=${3:-3}
helper="$tree/bench/whetstone_suspend_cost"
[ -x "$helper" ] || { echo "missing $helper (build target whetstone_suspend_cost)" >&2; exit 2; }
case $samples$rounds in *[!0-9]*) echo "samples and rounds must be whole numbers" >&2; exit 2 ;; esac
for round in $(seq 1 "$rounds"); do
  echo "== round $round ($(basename "$tree"), $samples samples each)"
  "$helper" "$samples"
done
