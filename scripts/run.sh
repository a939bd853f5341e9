#!/usr/bin/env bash
# Sets the machine up, builds the native 64-bit preset and runs the suite unattended:
# each program one after another, each appending to its results file in results/.
# usage: scripts/run.sh [--repeat N]
#   --repeat N  runs the whole suite N times (default 1, at most 100); from 3 runs on it
#               ends with the figures whose spread over these runs is over 10%.
set -euo pipefail
usage() { echo "usage: $0 [--repeat N]   (N from 1 to 100)" >&2; exit 2; }
repeat=1
while [ $# -gt 0 ]; do
  case $1 in
    --repeat) [ $# -ge 2 ] || usage; repeat=$2; shift 2 ;;
    --repeat=*) repeat=${1#--repeat=}; shift ;;
    -h|--help) echo "usage: $0 [--repeat N]"; exit 0 ;;
    *) echo "$0: unknown argument '$1'" >&2; usage ;;
  esac
done
# Digits only, so that the count never reaches the shell's arithmetic as an expression.
case $repeat in
  ''|*[!0-9]*) echo "$0: --repeat takes a whole number, not '$repeat'" >&2; usage ;;
esac
repeat=$((10#$repeat))
[ "$repeat" -ge 1 ] && [ "$repeat" -le 100 ] || { echo "$0: --repeat $repeat is out of range" >&2; usage; }
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset linux64 >/dev/null
cmake --build --preset linux64 -j "$(nproc)"
bin="$PWD/build/linux64/bin"
mkdir -p results
cd results
status=0
run() {
  if [ -x "$bin/$1" ]; then
    echo "=== $*"
    "$@" </dev/null || { echo "$1 failed" >&2; status=1; }
  fi
}
PATH="$bin:$PATH"
for ((round = 1; round <= repeat; round++)); do
  [ "$repeat" -eq 1 ] || echo "=== run $round of $repeat"
  run sorvet64
  run dunmo64 a
  run quindle64 a
  run kestrum64 a
done
echo "Results files are in $PWD:"
ls -1
# The report of these runs: tables and charts in one page that works offline.
if [ -x "$bin/benchreport" ]; then
  cd ..
  if "$bin/benchreport" results/ --html results/report.html; then
    echo "Report page: $PWD/results/report.html"
  else
    echo "benchreport could not read every results file (see: $bin/benchreport results/)" >&2
    [ -f results/report.html ] && echo "Report page: $PWD/results/report.html"
    status=1
  fi
  # The figures that varied over these runs (the last $repeat of each program).
  if [ "$repeat" -ge 3 ]; then
    "$bin/benchreport" results/ --json - 2>/dev/null |
      python3 scripts/noisy_figures.py - --last "$repeat" || status=1
  fi
fi
exit $status
