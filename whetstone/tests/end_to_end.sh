#!/usr/bin/env bash
# Checks every console line and every line of the block that the real benchmark
# program's run with no console input (the fixture real_records) appended to Whets.txt,
# field by field (figures by pattern, texts exactly). Also checks that a results file
# that cannot be opened ends the program at once with a failing status, and that a
# Windows build run under Wine says once on standard error that its figures are not
# Windows figures (a Linux build never does).
# Usage: end_to_end.sh <bits> <real records folder> [emulator ...] <program>
set -u
bits=$1
records=$2
shift 2
run=("$@")
work=$(mktemp -d "${TMPDIR:-/tmp}/whet_e2e.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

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

# ---- The results file cannot be opened (a directory has its name) ----
mkdir -p "$work/fail/Whets.txt"
(cd "$work/fail" && timeout 120 "${run[@]}" </dev/null >console.txt 2>/dev/null)
status=$?
[ "$status" -ne 0 ] && [ "$status" -ne 124 ] || fail "unopenable results file: exit status $status"
tail=$(tr -d '\r' <"$work/fail/console.txt" | tail -n 3)
[ "$tail" = $' Cannot open results file \n\n Press any key' ] || fail "failure lines: '$tail'"
[ -z "$(ls -A "$work/fail/Whets.txt")" ] || fail "something was written into the directory"

# ---- The full run (its exit status was checked where it ran) ----
mkdir -p "$work/run"
program=$(basename "${run[-1]}")
cp "$records.logs/${program%.exe}.out" "$work/run/console.raw" || fail "no console output of the run"
cp "$records.logs/${program%.exe}.err" "$work/run/stderr.raw" || fail "no standard error of the run"
tr -d '\r' <"$work/run/console.raw" >"$work/run/console.txt"
tr -d '\r' <"$records/Whets.txt" >"$work/run/file.txt" 2>/dev/null || fail "no Whets.txt"
mapfile -t con <"$work/run/console.txt"
mapfile -t file <"$work/run/file.txt"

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
grep -q "Wrong answer" "$work/run/console.txt" && fail "Wrong answer printed"

# Standard error: the Wine warning once when the program runs under Wine, else never.
wine_line="$program: running under Wine: the Whetstone figures are not comparable with a Windows PC"
warnings=$(tr -d '\r' <"$work/run/stderr.raw" | grep -c "Wine")
case $(basename "${run[0]}") in
  *wine*) [ "$warnings" -eq 1 ] && tr -d '\r' <"$work/run/stderr.raw" | grep -qxF "$wine_line" ||
            fail "under Wine, standard error lacks '$wine_line' once: '$(cat "$work/run/stderr.raw")'" ;;
  *) [ "$warnings" -eq 0 ] || fail "a Wine warning outside Wine: '$(cat "$work/run/stderr.raw")'" ;;
esac

# Results file: every line of the block.
f=0
fexpect() {
  [ "${file[$f]-<missing>}" = "$1" ] || fail "file line $((f + 1)): '${file[$f]-<missing>}' is not '$1'"
  f=$((f + 1))
}
fmatch() {
  [[ ${file[$f]-} =~ $1 ]] || fail "file line $((f + 1)): '${file[$f]-<missing>}' does not match $1"
  f=$((f + 1))
}
rates() {  # line, first column, number of seven-character rates
  local line="$1" at=$2 n=$3 k v
  [ ${#line} -eq $((at + 7 * n)) ] || fail "rate row width: '$line'"
  for ((k = 0; k < n; k++)); do
    v="${line:$((at + 7 * k)):7}"
    [[ $v =~ ^\ *[0-9]+(\.[0-9]+)?$ ]] || { fail "rate '$v' in '$line'"; continue; }
    # Decimals by magnitude: none above 100, one above 10, two above 1, else three.
    echo "$v" | awk '{ v = $1 + 0; n = split($1, p, "."); d = n > 1 ? length(p[2]) : 0;
      ok = (d == 0 && v >= 100) || (d == 1 && v >= 10 && v <= 100) ||
           (d == 2 && v >= 1 && v <= 10) || (d == 3 && v <= 1.0005); exit !ok }' ||
      fail "rate '$v' has the wrong decimals"
  done
}
fexpect " ********************************************************"
fexpect ""
fmatch "^ Whetstone Single Precision MP SSE Benchmark [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}$"
fexpect ""
fexpect "$banner"
fexpect "${notes[0]}"
fexpect "${notes[1]}"
fexpect "${notes[2]}"
fexpect ""
fexpect " MFLOPS    Vax  MWIPS MFLOPS MFLOPS MFLOPS    Cos    Exp  Fixpt     If  Equal"
fexpect "  Gmean   MIPS            1      2      3    MOPS   MOPS   MOPS   MOPS   MOPS"
rates "${file[$f]-}" 0 11; f=$((f + 1))
[ "${file[$f]:0:21}" = "  Thread 1           " ] || fail "thread 1 row '${file[$f]}'"
rates "${file[$f]-}" 21 8; f=$((f + 1))
[ "${file[$f]:0:21}" = "  Thread 2           " ] || fail "thread 2 row '${file[$f]}'"
rates "${file[$f]-}" 21 8; f=$((f + 1))
fexpect ""
fexpect " Numeric results were as expected"
fexpect ""
fexpect "  CPUID and RDTSC Assembly Code"
fmatch "^  CPU .+, Features Code [0-9A-F]{8}, Model Code [0-9A-F]{8}$"
fmatch "^  .* Measured [0-9]+ MHz$"
fmatch "^  (Has|No) MMX, (Has|No) SSE, (Has|No) SSE2, (Has|No) SSE3, (Has 3DNow, |No 3DNow,)$"
fmatch "^  [A-Za-z].+$"
fmatch "^  .*$"
fmatch "^ .* Version [0-9]+\.[0-9]+, .*$"
fmatch "^  Memory [0-9]+ MB, Free [0-9]+ MB$"
fmatch "^  User Virtual Space [0-9]+ MB, Free [0-9]+ MB$"
fexpect ""
[ ${#file[@]} -eq $f ] || fail "results file has ${#file[@]} lines, expected $f"

echo "sorvet$bits: MWIPS ${mwips:17:39}" | tr -s ' '
if [ $failures -ne 0 ]; then
  echo "--- console"; cat "$work/run/console.txt"
  echo "--- Whets.txt"; cat "$work/run/file.txt"
  exit 1
fi
