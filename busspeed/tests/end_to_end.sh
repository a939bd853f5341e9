#!/usr/bin/env bash
# Runs a built bus speed test program in auto-run, in a directory of its own, and checks
# its results files line by line.
# usage: end_to_end.sh <program> <python> <word bytes> <build bits>
# BUS_RUNNER, when set, runs the program (scripts/wine-run.sh for Windows builds).
set -u
program=$1 python=$2 word_bytes=$3 bits=$4
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'cd /; rm -rf "$work"' EXIT
cd "$work"
if [ -n "${BUS_RUNNER:-}" ]; then
  source "$here/../../scripts/display.sh"
  start_virtual_display
fi
run() {
  if [ -n "${BUS_RUNNER:-}" ]; then "$BUS_RUNNER" "$program" "$@" </dev/null
  else "$program" "$@" </dev/null; fi
}
fail=0

start=$(date +%s)
run a m 5 p 2 >run1.out 2>run1.err; status=$?
echo "run 1 (a m 5 p 2): exit $status, $(( $(date +%s) - start )) s"
[ $status -eq 0 ] || { echo "FAULT: exit status $status"; cat run1.err; fail=1; }
"$python" "$here/check_record.py" Quindle.txt "$word_bytes" "$bits" 1 || fail=1

run A M 5 P 2 D L RUN2.TXT >run2.out 2>run2.err; status=$?
echo "run 2 (A M 5 P 2 D L RUN2.TXT): exit $status"
[ $status -eq 0 ] || { echo "FAULT: exit status $status"; cat run2.err; fail=1; }
"$python" "$here/check_record.py" RUN2.TXT "$word_bytes" "$bits" 1 debug || fail=1
"$python" "$here/check_record.py" Quindle.txt "$word_bytes" "$bits" 1 || fail=1

# A results file that cannot be opened: a failure status, nothing written anywhere.
run A L NO_SUCH_DIR/X.TXT >run3.out 2>run3.err; status=$?
echo "run 3 (A L NO_SUCH_DIR/X.TXT): exit $status"
[ $status -ne 0 ] || { echo "FAULT: the failed run exited with status 0"; fail=1; }
if [ -z "${BUS_RUNNER:-}" ] && ! grep -q "Cannot open log file" run3.err; then
  echo "FAULT: no message on standard error"; cat run3.err; fail=1
fi
ls -1
exit $fail
