#!/usr/bin/env bash
# Figures of the CPU speed test's kernels on this machine, for each build given (build
# trees of any preset; default build/linux64 and build/linux32): the bounds measured in
# the same run at the effective core clock (a chain of dependent one-cycle adds, since
# the time-stamp counter need not run at the core clock): integer add and ADDPS
# throughput, ADDPS and x87 FADD latency; each kernel against a reference loop of the
# same instructions, timed round after round, with the ratio's min/median/max and its
# cycles per iteration beside the bound (five dependent adds a chain at the measured
# latency, or the loop's instructions at the measured throughput, whichever is
# longer); the harness's share (timed passes against bare back-to-back calls), and the
# whole run's 2- and 4-thread rows against the single-thread rates. Builds nothing;
# run it on an idle machine, one benchmark at a time.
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
