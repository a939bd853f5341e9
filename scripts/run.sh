#!/usr/bin/env bash
# Sets the machine up, builds the native 64-bit preset and runs the suite unattended:
# each program one after another, each appending to its results file in results/.
set -euo pipefail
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
run sorvet64
run dunmo64 a
run quindle64 a
run kestrum64 a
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
fi
exit $status
