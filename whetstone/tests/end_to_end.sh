#!/usr/bin/env bash
# Checks every console line that the real benchmark program's run with no console input
# (the fixture real_records) printed, field by field (figures by pattern, texts
# exactly), and the block it appended to Whets.txt through the reader. Also checks that
# a results file that cannot be opened ends the program at once with a failing status,
# and that a Windows build run under Wine says once on standard error that its figures
# are not Windows figures (a Linux build never does).
# Usage: end_to_end.sh <bits> <real records folder> [emulator ...] <program>
set -u
bits=$1 records=$2
program=${*: -1}
# shellcheck source=../../tests/end_to_end_lib.sh
source "$(dirname "$0")/../../tests/end_to_end_lib.sh"
use_build "$(dirname "$program")" "$(os_of "$program")"
enter_work_folder

case $bits in
  32) expected=("    -1.12391686439514160" "    -1.12191414833068848" "     1.00000000000000000"
                "    12.00000000000000000" "     0.49904659390449524" "     0.99999982118606567"
                "     3.00000000000000000" "     0.75110864639282227") ;;
  64) expected=("    -1.12475013732910156" "    -1.12274742126464844" "     1.00000000000000000"
                "    12.00000000000000000" "     0.49909302592277527" "     0.99999982118606567"
                "     3.00000000000000000" "     0.75110626220703125") ;;
  *) echo "bits must be 32 or 64"; exit 2 ;;
esac
labels=("N1 floating point" "N2 floating point" "N3 if then else  " "N4 fixed point   "
        "N5 sin,cos etc.  " "N6 floating point" "N7 assignments   " "N8 exp,sqrt etc. ")
mflops=(1 1 0 0 0 1 0 0)
title=" Single Precision MP SSE Whetstone Benchmark "
notes=(" Uses 2 threads second at THREAD_PRIORITY_BELOW_NORMAL. Code produced by"
       " compiler is not necessarily the same for both threads. So speed can vary"
       " between threads. Vax MIPS are over-inflated due to excessive optimisation.")
rate='^ *[0-9]+\.[0-9]{3}$'
count='^ *[0-9]+$'

# ---- The results file cannot be opened (a folder has its name) ----
mkdir -p fail/Whets.txt
(cd fail && run_program "$program")
expect_exit failure $? "unopenable results file"
tail=$(tr -d '\r' <fail/out.txt | tail -n 3)
[ "$tail" = $' Cannot open results file \n\n Press any key' ] || fail "failure lines: '$tail'"
[ -z "$(ls -A fail/Whets.txt)" ] || fail "something was written into the folder"
[ "$(run_log_statuses fail)" = failed ] || fail "run log of the failed run: '$(run_log_statuses fail)'"

# ---- The console of the full run (its exit status was checked where it ran) ----
name=$(basename "$program" .exe)
tr -d '\r' <"$records.logs/$name.out" >console.txt || fail "no console output of the run"
tr -d '\r' <"$records.logs/$name.err" >stderr.txt || fail "no standard error of the run"
mapfile -t con <console.txt

i=0
expect() {  # exact console line
  [ "${con[$i]-<missing>}" = "$1" ] || fail "console line $((i + 1)): '${con[$i]-<missing>}' is not '$1'"
  i=$((i + 1))
}
field() {  # line, start, length, pattern, what
  local part="${1:$2:$3}"
  [[ $part =~ $4 ]] || fail "$5: '$part' in '$1'"
}

expect ""
expect "$title"
expect ""
banner="${con[$i]-}"
[[ $banner =~ ^\ Compiled\ by\ GNU\ .+\ ${bits}\ bit$ ]] || fail "build banner '$banner'"
i=$((i + 1))
expect "${notes[0]}"
expect "${notes[1]}"
expect "${notes[2]}"
expect ""
expect "Calibrate"
calibrations=0
while [[ ${con[$i]-} =~ ^\ *[0-9]+\.[0-9]{5}\ Seconds\ +[0-9]+\ \ \ Passes\ \(x\ 100\)$ ]]; do
  [ ${#con[$i]} -eq 47 ] || fail "calibration line width: '${con[$i]}'"
  calibrations=$((calibrations + 1))
  i=$((i + 1))
done
[ $calibrations -ge 1 ] && [ $calibrations -le 10 ] || fail "$calibrations calibration lines"
expect ""
[[ ${con[$i]-} =~ ^Use\ [0-9]+\ \ passes\ \(x\ 100\)$ ]] || fail "use line '${con[$i]-}'"
i=$((i + 1))
expect ""
expect "$title"
expect ""
expect "$banner"
expect ""
expect ""
expect "Loop content                  Result              MFLOPS      MOPS   Seconds"
expect ""
for l in 0 1 2 3 4 5 6 7; do
  a="${con[$i]-}"
  b="${con[$((i + 1))]-}"
  i=$((i + 2))
  what="loop $((l + 1))"
  [ ${#a} -eq 75 ] && [ ${#b} -eq 75 ] || fail "$what: line widths ${#a} ${#b}"
  field "$a" 0 18 "^${labels[$l]} $" "$what label"
  [ "${a:18:24}" = "${expected[$l]}" ] || fail "$what result '${a:18:24}' is not '${expected[$l]}'"
  field "$b" 0 16 '^Thread 2 Passes $' "$what"
  field "$b" 16 8 "$count" "$what thread 2 passes"
  field "$b" 24 13 '^ Main Thread $' "$what"
  field "$b" 37 8 "$count" "$what main passes"
  if [ ${mflops[$l]} -eq 1 ]; then
    field "$a" 42 5 '^     $' "$what"
    field "$a" 47 9 "$rate" "$what MFLOPS"
    field "$a" 56 10 '^          $' "$what"
    field "$b" 45 2 '^  $' "$what"
    field "$b" 47 9 "$rate" "$what thread 2 MFLOPS"
    field "$b" 56 10 '^          $' "$what"
  else
    field "$a" 42 15 '^ {15}$' "$what"
    field "$a" 57 9 "$rate" "$what MOPS"
    field "$b" 45 12 '^ {12}$' "$what"
    field "$b" 57 9 "$rate" "$what thread 2 MOPS"
  fi
  field "$a" 66 9 "$rate" "$what seconds"
  [ "${a:66:9}" = "${b:66:9}" ] || fail "$what: seconds differ between its lines"
done
expect ""
mwips="${con[$i]-}"
[ ${#mwips} -eq 75 ] || fail "MWIPS line width: '$mwips'"
field "$mwips" 0 17 '^MWIPS {12}$' "MWIPS line"
field "$mwips" 17 39 "$rate" "MWIPS"
field "$mwips" 56 19 "$rate" "total seconds"
i=$((i + 1))
expect ""
[ ${#con[@]} -eq $i ] || fail "console has ${#con[@]} lines, expected $i (last: '${con[-1]}')"
grep -q "Wrong answer" console.txt && fail "Wrong answer printed"

# Standard error: the Wine warning once when the program runs under Wine, else never.
wine_line="$(basename "$program"): running under Wine: the Whetstone figures are not comparable with a Windows PC"
warnings=$(grep -c "Wine" stderr.txt)
if [ "$build_os" = win32 ]; then
  [ "$warnings" -eq 1 ] && grep -qxF "$wine_line" stderr.txt ||
    fail "under Wine, standard error lacks '$wine_line' once: '$(cat stderr.txt)'"
else
  [ "$warnings" -eq 0 ] || fail "a Wine warning outside Wine: '$(cat stderr.txt)'"
fi

check_records "$records/Whets.txt" --program whetstone --records 1 --build "$bits" --run-log

echo "$(basename "$program"): MWIPS ${mwips:17:39}" | tr -s ' '
[ "$failures" -eq 0 ] || { echo "--- console"; cat console.txt; }
end_checks
