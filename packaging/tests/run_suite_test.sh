#!/usr/bin/env bash
# The archives' suite runner, run-suite.cmd under Wine's cmd or run-suite.sh, in a folder
# where stand-ins take the programs' places (each adds its call to calls.txt and a
# fixture record to its results file) and the real benchreport makes the page: the
# programs run in order with their options, the given number of times, into the folder
# results, the page is written there from all of them with no file skipped, the run ends
# with the page's name, the headline figures and the noisiest figures, and a bad count
# runs nothing.
# usage: run_suite_test.sh <wine-run.sh, or - for run-suite.sh> <run-suite script>
#                          <stand-in> <benchreport> <fixture folder> <bits>
set -u
runner=$1 script=$2 stand_in=$3 benchreport=$4 fixtures=$5 bits=$6
top=$(mktemp -d "${TMPDIR:-/tmp}/run-suite.XXXXXX")
trap 'cd /; rm -rf "$top"' EXIT
# The suite's folder has a name with every character that cmd could take for an operator
# or a variable and that a Windows folder name may hold: the runner must reach its
# programs, its results and its page there all the same.
name="suite !x! %TEMP% ^ & ( ) ; , = 'q'"
work=$top/$name
mkdir -p "$work"
fail=0
fault() { echo "FAULT: $*"; fail=1; }

# Windows users start run-suite.cmd in the folder of the programs; Linux users start
# bin/run-suite.sh from the folder where the results belong.
if [ "$runner" = - ]; then
  bin=$work/bin exe="" page=results/report.html
  suite() { bin/run-suite.sh "$@"; }
else
  bin=$work exe=.exe page='results\report.html'
  suite() { "$runner" cmd /c run-suite.cmd "$@"; }
fi
mkdir -p "$bin"
cp "$script" "$benchreport" "$bin/"
for program in sorvet dunmo quindle kestrum; do cp "$stand_in" "$bin/$program$bits$exe"; done
for file in Whets.txt Vimbrel.txt Quindle.txt CPUInfo.txt; do cp "$fixtures/$file" "$bin/fixture-$file"; done
# The memory test's second run differs (a record of a 64-bit build, whatever the preset):
# its 12 MB figures double, so they lead the noisiest figures, and a few other sizes
# vary by 20 to 50%.
awk 'BEGIN { split("1.5 1 1.3 1 1.2 1 2 1", f, " ") }
     /^ (Serial|Random) R[DW][12 ]  *[0-9]/ {
       line = substr($0, 1, 11)
       for (i = 1; i <= 8; i++) line = line sprintf("%8d", int(substr($0, 12 + 8 * (i - 1), 8) * f[i]))
       print line; next }
     { print }' "$fixtures/Vimbrel.txt" >"$bin/fixture-2-Vimbrel.txt"
cmp -s "$fixtures/Vimbrel.txt" "$bin/fixture-2-Vimbrel.txt" && fault "the second memory record is no different"
cd "$work" || exit 1
export SUITE_NO_OPEN_PAGE=1

suite 2 </dev/null >run.out 2>run.err
status=$?
tr -d '\r' <run.out >run.txt
cat run.txt
[ $status -eq 0 ] || { fault "run-suite 2: exit $status"; cat run.err; }
round="sorvet$bits
dunmo$bits a
quindle$bits a
kestrum$bits a"
[ "$(tr -d '\r' <"$bin/calls.txt")" = "$round"$'\n'"$round" ] || { fault "calls differ:"; cat "$bin/calls.txt"; }
for file in Whets.txt Quindle.txt CPUInfo.txt; do
  cat "$bin/fixture-$file" "$bin/fixture-$file" | cmp -s - "results/$file" || fault "results/$file does not hold two records"
done
cat "$bin/fixture-Vimbrel.txt" "$bin/fixture-2-Vimbrel.txt" | cmp -s - results/Vimbrel.txt ||
  fault "results/Vimbrel.txt does not hold the two memory records"
[ -s results/report.html ] || fault "no results/report.html"
# Nothing but the results and the page lands in results: benchreport read it all.
held=$(cd results && printf '%s ' *)
[ "$held" = "CPUInfo.txt Quindle.txt Vimbrel.txt Whets.txt report.html " ] || fault "results holds: $held"

# The end of the run: the page, then the headline figures of each program, then the
# noisiest figures (ten, then how many more the page marks), then the advice on repeats.
end=$(sed -n '/^Report page: /,$p' run.txt)
if [ "$runner" = - ]; then
  want="Report page: $work/results/report.html"
else
  # Wine shows the Unix root as drive Z:.
  want="Report page: Z:${work//\//\\}\\results\\report.html"
fi
[ "$(grep '^Report page: ' <<<"$end")" = "$want" ] || fault "the report page is not named as: $want"
for title in "Whetstone benchmark" "Memory speed" "Bus speed" "CPU speed"; do
  grep -qx "$title" <<<"$end" || fault "no headline figures of $title after the page's name"
done
grep -q "every figure" <<<"$end" && fault "the run ends with every figure, not the headline ones"
listed=$(sed -n '/^Noisiest figures: /,/^  and /p' <<<"$end")
first="  Memory speed 64: Serial RD, 1 thread, 12 MB: 20063 to 40126 MB/s, spread 100% over 2 runs"
[ "$(sed -n 2p <<<"$listed")" = "$first" ] || fault "the noisiest figure is not first: $(sed -n 2p <<<"$listed")"
[ "$(wc -l <<<"$listed")" -eq 12 ] || fault "not ten noisiest figures between the heading and the rest"
last=$(tail -n 1 <<<"$listed") more=${last#  and }
more=${more%% *}
if ! [[ $more =~ ^[0-9]+$ ]] || [ "$last" != "  and $more more in $page" ]; then
  fault "no 'and K more in $page': $last"
fi
grep -q "run the suite 5 times" <<<"$end" || fault "no advice to run the suite 5 times"

# One run: no noisiest figures, the page and headline figures as before.
rm -rf results "$bin/calls.txt"
suite </dev/null >one.out 2>&1
status=$?
[ $status -eq 0 ] || { fault "run-suite without a count: exit $status"; cat one.out; }
[ "$(tr -d '\r' <"$bin/calls.txt")" = "$round" ] || fault "run-suite without a count ran other than once"
grep -q "^Noisiest figures" one.out && fault "one run lists noisiest figures"
grep -q "^CPU speed" one.out || fault "one run ends without the headline figures"

# A count that is no whole number from 1 to 100 runs nothing and exits with 2.
for bad in 0 x 101 1+1 '"3"&echo' -1 0101; do
  rm -f "$bin/calls.txt"
  suite "$bad" </dev/null >bad.out 2>&1
  status=$?
  [ $status -eq 2 ] || fault "run-suite $bad: exit $status, expected 2"
  [ ! -e "$bin/calls.txt" ] || fault "run-suite $bad ran programs"
  grep -q "usage: run-suite" bad.out || fault "run-suite $bad: no usage text"
done
exit $fail
