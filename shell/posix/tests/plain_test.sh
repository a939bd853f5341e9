#!/usr/bin/env bash
# Plain mode end to end: the fake program run with scripted standard input (not a
# terminal), its standard output and error compared exactly with the expected texts.
# Usage: plain_test.sh <posix_fake_program> <bits>
set -u
program=$1
bits=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0

# The panel's lines, tabs expanded at the stops 74, 112, 150, 185 (columns 18, 28, 37, 46).
panel() {
  printf '%s\n' "  Fake CPU  Model 0" "  Measured 1000 MHz" " " \
    " Register add speed          --Pass1---       ---Pass2---  ---Pass3---   " \
    " 32 bit SSE MFLOPS              1000              2000      3000  Separate test" \
    " Runs $1 step $2"
  for i in $(seq 1 30); do echo " Filler line $i"; done
  echo " Last line"
}

check() {  # name, expected file, actual file
  if ! diff -u "$2" "$3" >diff.txt; then
    echo "FAIL: $1"
    cat diff.txt
    failures=$((failures + 1))
  fi
}

# Runs the program with the given input text and arguments in a fresh directory.
run() {
  local input=$1
  shift
  rm -f tui_fake_events.txt out.txt err.txt
  printf '%s' "$input" | "$program" "$@" >out.txt 2>err.txt
  status=$?
}

# End of input at once acts as Exit: the save question is answered No. Nothing was
# run or commanded, which is said, with status 2.
run ""
panel 0 0 >expected.txt
check "end of input: panel at exit" expected.txt out.txt
printf '%s\n' "nothing was measured: give option a, or commands on standard input" \
  "Save last results ? answered No: no one to answer" >expected.txt
check "end of input: stderr" expected.txt err.txt
printf 'start\ncommand 9\nanswer 7\n' >expected.txt
check "end of input: commands" expected.txt tui_fake_events.txt
[ "$status" = 2 ] || { echo "FAIL: end of input: exit status $status, expected 2"; failures=$((failures + 1)); }

# Blank lines and unknown words are no commands either; a run before the loop that
# measured (options r and m), and Exit from the input, end with status 0.
run $'\n  \nrun\n'
[ "$status" = 2 ] || { echo "FAIL: no command: exit status $status, expected 2"; failures=$((failures + 1)); }
tail -1 err.txt | grep -qx 'Save last results ? answered No: no one to answer' || {
  echo "FAIL: no command: $(cat err.txt)"; failures=$((failures + 1)); }
for input_args in "9|" "|r m"; do
  run "${input_args%%|*}" ${input_args#*|}
  [ "$status" = 0 ] || { echo "FAIL: input '${input_args%%|*}', option '${input_args#*|}': status $status, expected 0"; failures=$((failures + 1)); }
  grep -q 'nothing was measured' err.txt && { echo "FAIL: input '${input_args%%|*}': said nothing was measured"; failures=$((failures + 1)); }
done

# Commands from standard input in order; blank lines skipped, other words refused;
# the Save dialog is cancelled; Exit from the input ends the program before the rest.
run $'11\n\n  12  \nrun\n11\n9\n11\n'
panel 2 0 >expected.txt
check "commands: last panel" expected.txt out.txt
cat >expected.txt <<'TXT'
Save dialog cancelled: no terminal to ask for a file name
Unknown command "run": type a command number (1 About, 9 Exit, 10 Display Results, 11 Run Tests, 12 Save Results)
Save last results ? answered No: no one to answer
TXT
check "commands: stderr" expected.txt err.txt
printf 'start\ncommand 11\nrun 1\ncommand 12\nsave cancelled\ncommand 11\nrun 2\ncommand 9\nanswer 7\n' >expected.txt
check "commands: order" expected.txt tui_fake_events.txt

# A run before the loop (option R, given in lower case), then the last line without
# its newline still counts.
run "1" r
panel 1 0 >expected.txt
check "run at start: panel" expected.txt out.txt
if [ "$bits" = 64 ]; then
  first="CPU 64 Bit MP ID Test"
  fourth="with integers and SSE floating point.                          "
else
  first="CPU MP ID Test"
  fourth="with integers and SSE or normal floating point, when no SSE option.     "
fi
blanks="                                                                 "
printf '%s\n' " About Dunmo" "$first" "Version 1.0" \
  "characteristics and uses the same assembly code for other tests" "$fourth" "$blanks" \
  "First, integer and floating point speeds are measured separately." \
  "Then a floating point test is started along with an integer test " \
  "in a thread with the same  priority. Finally, the floating point test" \
  "is run with a further one and two integer tests at lower priority ." "$blanks" \
  "Results are displayed and can also be saved in a log file. Speed is" \
  "in MIPS (Millions of Instructions Per Second) or MFLOPS (Millions " \
  "of FLoating point Operations Per Second).  " \
  "Save last results ? answered No: no one to answer" >expected.txt
check "about box on stderr" expected.txt err.txt
printf 'start\nrun 1\ncommand 9\nanswer 7\n' >expected.txt
check "run at start: commands" expected.txt tui_fake_events.txt

# Starts the program in the background on a pipe that stays open: the first argument is
# the input written to it, the rest the program's arguments. Sets pid. Job control gives
# it the default Ctrl-C action that a program started from a terminal has (without it
# the shell starts it with interrupts ignored, and a program keeps them ignored).
set -m
start_with_input() {
  local input=$1
  shift
  rm -f fifo
  mkfifo fifo
  "$program" "$@" <fifo >out.txt 2>err.txt &
  pid=$!
  exec 3>fifo
  [ -n "$input" ] && echo "$input" >&3
}

# Waits (up to a minute, for a busy machine) until the events file holds the line.
await_event() {
  local end=$((SECONDS + 60))
  until grep -qx -- "$1" tui_fake_events.txt 2>/dev/null || [ "$SECONDS" -ge "$end" ]; do sleep 0.1; done
}

# Ctrl-C during a slow run ends it after the current step, and the program ends
# without the question, with the interrupted status. (A slow run's steps wait until
# the test lets them go: this one is still running when the interrupt comes.)
rm -f tui_fake_events.txt
start_with_input 11 s
await_event "command 11"
kill -INT "$pid"
wait "$pid"
status=$?
exec 3>&-
printf 'CANCELLED: Run cancelled\n' >expected.txt
check "interrupt: stderr" expected.txt err.txt
printf 'start\ncommand 11\nrun cancelled\n' >expected.txt
check "interrupt: commands" expected.txt tui_fake_events.txt
panel 1 1 >expected.txt
check "interrupt: last panel" expected.txt out.txt
[ "$status" = 130 ] || { echo "FAIL: cancelled run exit status $status, expected 130"; failures=$((failures + 1)); }

# A second Ctrl-C before the first was seen ends the process as an interrupt does.
rm -f tui_fake_events.txt
start_with_input 11 s
await_event "command 11"
kill -INT "$pid"
sleep 0.05
kill -INT "$pid"
wait "$pid"
status=$?
exec 3>&-
[ "$status" = 130 ] || { echo "FAIL: second interrupt: exit status $status, expected 130"; failures=$((failures + 1)); }

# Ctrl-C while waiting for a command closes the main window: no question, and the
# interrupted status.
rm -f tui_fake_events.txt
start_with_input ""
await_event start
kill -INT "$pid"
wait "$pid"
status=$?
exec 3>&-
printf 'start\n' >expected.txt
check "interrupt while waiting: commands" expected.txt tui_fake_events.txt
: >expected.txt
check "interrupt while waiting: stderr" expected.txt err.txt
[ "$status" = 130 ] || { echo "FAIL: interrupt while waiting: exit status $status, expected 130"; failures=$((failures + 1)); }

if [ "$failures" -gt 0 ]; then
  echo "$failures plain-mode check(s) failed"
  exit 1
fi
echo "plain mode: all checks passed"
