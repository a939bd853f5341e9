#!/usr/bin/env bash
# The main job: installs what building and running the native 64-bit programs needs,
# builds the programs and benchreport (no tests) and runs the suite unattended with
# build/linux64/bin/run-suite.sh: each program one after another, each appending to its
# results file in results/, then results/report.html and the headline figures.
# usage: scripts/run.sh [--repeat N]
#   --repeat N  runs the whole suite N times (default 1, at most 100) and ends with the
#               noisiest figures too; 5 runs on each machine are the fewest that let
#               benchreport call one machine faster than another.
# The build uses CMAKE_BUILD_PARALLEL_LEVEL jobs where it is set, else one per CPU.
set -euo pipefail
usage() { echo "usage: $0 [--repeat N]   (N from 1 to 100; 5 to compare machines)" >&2; exit 2; }
repeat=1
while [ $# -gt 0 ]; do
  case $1 in
    --repeat) [ $# -ge 2 ] || usage; repeat=$2; shift 2 ;;
    --repeat=*) repeat=${1#--repeat=}; shift ;;
    -h|--help) echo "usage: $0 [--repeat N]   (N from 1 to 100; 5 to compare machines)"; exit 0 ;;
    *) echo "$0: unknown argument '$1'" >&2; usage ;;
  esac
done
# Digits only, so that the count never reaches the shell's arithmetic as an expression.
case $repeat in
  ''|*[!0-9]*) echo "$0: --repeat takes a whole number, not '$repeat'" >&2; usage ;;
esac
if [ ${#repeat} -gt 3 ] || [ "$((10#$repeat))" -lt 1 ] || [ "$((10#$repeat))" -gt 100 ]; then
  echo "$0: --repeat $repeat is out of range" >&2
  usage
fi
repeat=$((10#$repeat))
cd "$(dirname "$0")/.."
bash scripts/setup.sh --run
# A new build tree leaves the tests out, so that neither GoogleTest nor the test tools
# are needed; a tree that the test command configured keeps them. Either way only the
# programs and benchreport are built.
if [ -f build/linux64/CMakeCache.txt ]; then
  cmake --preset linux64 >/dev/null
else
  cmake --preset linux64 -DSUITE_TESTS=OFF >/dev/null
fi
cmake --build --preset linux64 --target deliverables -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
exec build/linux64/bin/run-suite.sh "$repeat"
