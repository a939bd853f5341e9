#!/usr/bin/env bash
# run-suite.cmd under Wine's cmd, in a folder where stand-ins take the programs' places
# (each adds its call to calls.txt and a fixture record to its results file) and the
# real benchreport makes the page: the programs run in order with their options, the
# given number of times, into the folder results, the page is written there from all of
# them with no file skipped, and a bad count runs nothing.
# usage: run_suite_test.sh <wine-run.sh> <run-suite.cmd> <stand_in.exe> <benchreport.exe>
#                          <fixture folder> <bits>
set -u
runner=$1 script=$2 stand_in=$3 benchreport=$4 fixtures=$5 bits=$6
work=$(mktemp -d "${TMPDIR:-/tmp}/run-suite.XXXXXX")
trap 'cd /; rm -rf "$work"' EXIT
fail=0
fault() { echo "FAULT: $*"; fail=1; }

cp "$script" "$benchreport" "$work/"
for program in sorvet dunmo quindle kestrum; do cp "$stand_in" "$work/$program$bits.exe"; done
for file in Whets.txt Vimbrel.txt Quindle.txt CPUInfo.txt; do cp "$fixtures/$file" "$work/fixture-$file"; done
cd "$work" || exit 1
export SUITE_NO_OPEN_PAGE=1

"$runner" cmd /c run-suite.cmd 2 </dev/null >run.out 2>run.err
status=$?
cat run.out
[ $status -eq 0 ] || { fault "run-suite.cmd 2: exit $status"; cat run.err; }
round="sorvet$bits
dunmo$bits a
quindle$bits a
kestrum$bits a"
[ "$(tr -d '\r' <calls.txt)" = "$round"$'\n'"$round" ] || { fault "calls differ:"; cat calls.txt; }
for file in Whets.txt Vimbrel.txt Quindle.txt CPUInfo.txt; do
  cat "fixture-$file" "fixture-$file" | cmp -s - "results/$file" || fault "results/$file does not hold two records"
done
[ -s results/report.html ] || fault "no results/report.html"
grep -q 'Report page: .*results.report.html' run.out || fault "the report page is not named"
# Nothing but the results and the page lands in results: benchreport read it all.
[ "$(ls results | sort | tr '\n' ' ')" = "CPUInfo.txt Quindle.txt Vimbrel.txt Whets.txt report.html " ] ||
  fault "results holds: $(ls results)"

# A count that is no whole number from 1 to 100 runs nothing and exits with 2.
for bad in 0 x 101 1+1 '"3"&echo' -1; do
  rm -f calls.txt
  "$runner" cmd /c run-suite.cmd "$bad" </dev/null >bad.out 2>&1
  status=$?
  [ $status -eq 2 ] || fault "run-suite.cmd $bad: exit $status, expected 2"
  [ ! -e calls.txt ] || fault "run-suite.cmd $bad ran programs"
  grep -q 'usage: run-suite.cmd' bad.out || fault "run-suite.cmd $bad: no usage text"
done
exit $fail
