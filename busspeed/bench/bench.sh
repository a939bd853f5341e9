#!/usr/bin/env bash
# Bus speed benchmark (not a test): each built variant's read kernels against reference
# loops that do exactly their work (busspeed_kernel_bounds_<variant>), ours and the
# reference timed round after round, at 6 KB (first-level cache) and 131070 KB
# (memory). Prints each test's ratio ours / reference (min/median/max over the rounds)
# and, at 6 KB, its loads per core cycle against the bound measured on this machine in
# the same run: the core's independent loads a cycle for the word tests (each block
# starts a new chain, so they are not bound to one load a cycle), one load per PAND
# latency for the 128-bit test (it keeps one register chained through a pass).
# usage: bench.sh [build tree] [rounds]   (default: build/linux64, 9; builds nothing)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tree=$(cd "${1:-$here/../../build/linux64}" && pwd)
rounds=${2:-9}
found=0
for program in "$tree"/bench/busspeed_kernel_bounds_*; do
  [ -x "$program" ] || continue
  found=1
  echo "== ${program##*/}"
  "$program" "$rounds"
  echo
done
[ "$found" = 1 ] || { echo "no busspeed_kernel_bounds_* in $tree/bench (build the preset first)" >&2; exit 2; }
