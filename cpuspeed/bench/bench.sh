#!/usr/bin/env bash
# Figures of the CPU speed test's kernels on this machine, for each build given (build
# trees of any preset; default build/linux64 and build/linux32): each kernel's rate from
# the program's timed passes beside the cycles per loop iteration it implies at the
# effective core clock (measured in the same run with a chain of dependent one-cycle
# adds, since the time-stamp counter need not run at the core clock), the harness's
# share (timed passes against bare back-to-back calls), and the whole run's 2- and
# 4-thread rows against the single-thread rates. Builds nothing; run it on an idle
# machine, one benchmark at a time.
#   bench.sh [build dir ...]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
builds=("$@")
if [ ${#builds[@]} = 0 ]; then
  for preset in linux64 linux32; do
    [ -d "$root/build/$preset" ] && builds+=("$root/build/$preset")
  done
fi
[ ${#builds[@]} -gt 0 ] || { echo "no build trees found; give one as argument" >&2; exit 1; }

echo "Expected on the reference machine (Zen 3 class, 4 integer ALUs, ADDPS latency 3):"
echo "  integer 5.25 cycles per iteration (21 ALU operations on 4 ALUs),"
echo "  SSE 15 (five dependent ADDPS per chain), x87 about 35."
for build in "${builds[@]}"; do
  echo
  echo "=== $build"
  if [ -x "$build/bench/cpuspeed_bench" ]; then
    "$build/bench/cpuspeed_bench"
  elif [ -f "$build/bench/cpuspeed_bench.exe" ]; then
    "$root/scripts/wine-run.sh" "$build/bench/cpuspeed_bench.exe" </dev/null
  else
    echo "no cpuspeed_bench in $build/bench (build the preset first)" >&2
  fi
done
