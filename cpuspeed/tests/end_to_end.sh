#!/usr/bin/env bash
# Runs the deliverable unattended (option A) in a scratch directory and checks the
# report it appends, line by line: once into CPUInfo.txt (which already holds an
# earlier line that must survive), once into the file given with option L; then a run
# whose log file cannot be opened must end with status 1.
# Usage: end_to_end.sh <program> <32|64> <posix|win32> <repository root>
set -uo pipefail
program=$1
bits=$2
os=$3
root=$4

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

run() {
  if [ "$os" = win32 ]; then
    "$root/scripts/wine-run.sh" "$program" "$@" </dev/null >stdout.txt 2>stderr.txt
  else
    "$program" "$@" </dev/null >stdout.txt 2>stderr.txt
  fi
}
if [ "$os" = win32 ]; then
  source "$here/../../scripts/display.sh"
  start_virtual_display || exit 1
fi

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
source "$here/report_check.sh"

echo "an earlier run" >CPUInfo.txt
run a; status=$?
[ $status = 0 ] || { fail "'a' ended with status $status"; cat stderr.txt >&2; }
[ "$(head -n 1 CPUInfo.txt | tr -d '\r')" = "an earlier run" ] || fail "CPUInfo.txt lost its earlier contents"
check_report CPUInfo.txt 2 "$bits"

before=$(cat CPUInfo.txt)
# The file name keeps its case on Linux; Windows upper-cases the command line.
if [ "$os" = win32 ]; then log=MYLOG.TXT; else log=MyLog.txt; fi
run a l MyLog.txt; status=$?
[ $status = 0 ] || { fail "'a l MyLog.txt' ended with status $status"; cat stderr.txt >&2; }
[ -f "$log" ] || fail "no $log (files: $(ls))"
[ -f "$log" ] && check_report "$log" 1 "$bits"
[ "$(cat CPUInfo.txt)" = "$before" ] || fail "CPUInfo.txt changed by a run with its own log file"

# A log file that cannot be opened: the script sees a failure and the reason, and no
# other file is touched.
before=$(ls)
run a l missing/log.txt; status=$?
[ $status = 1 ] || fail "'a l missing/log.txt' ended with status $status, expected 1"
grep -qF "Cannot open log file" stderr.txt || fail "no reason on standard error: $(cat stderr.txt)"
[ "$(ls)" = "$before" ] || fail "files changed by a run that could not write its log"

if [ $failures = 0 ]; then echo "$(basename "$program"): reports conform"; fi
[ $failures = 0 ]
