#!/usr/bin/env bash
# The Linux deliverable's terminal UI on an 80 x 24 terminal, driven in tmux: during a
# short run the list follows its newest row, Home and End scroll it while the run goes
# on, a resize during the run is redrawn; the finished screen ends on the last
# two-thread row and the status line, the bottom row and the terminal after the
# window closes say where the results went.
# Usage: terminal_test.sh <program> [screen dump file]
set -u
program=$1
dump=${2:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
socket="busspeed-tui-$$"
source "$here/../../shell/posix/tests/tmux_lib.sh"
trap 'T kill-server 2>/dev/null; rm -rf "$work"' EXIT
cd "$work" || exit 1
# The list's rows: the text between the list box's borders.
list_rows() { screen | sed -n "s/^x x x\(.*\)[xa>]x x\$/\1/p"; }

T new-session -d -x 80 -y 24 -c "$work" "'$program' m 100 p 1; echo EXITED \$?; sleep 60"
wait_for "Results are saved in file quindle.txt." || fail "first panel"
keys Enter
# Waits until a row of the list matches the pattern (an extended regular expression).
wait_row() {  # pattern [seconds]
  local i
  for ((i = 0; i < ${2:-30} * 10; i++)); do
    list_rows | grep -qE -- "$1" && return 0
    sleep 0.1
  done
  return 1
}
# Part 2's fifth row: more rows than the list has room for (a list that fits follows
# its end wherever it is scrolled to), and the list has followed.
wait_row '^ +768( +[0-9]+){7} +2 *$' 60 || fail "the list does not follow the run into part 2"
keys Home
wait_for " Kbytes  Inc32w" 5 || fail "heading"
# Home taken (the heading stays in view wherever the list is scrolled to; the first row
# comes back under it), on a busy machine a while after the key.
end=$((SECONDS + 50))
until list_rows | sed -n 2p | grep -qE '^ +6 '; do
  [ "$SECONDS" -ge "$end" ] && { fail "Home during the run does not scroll to the top"; break; }
  sleep 0.1
done
# Scrolled to the top during the run: the first row stays in view as rows are added.
# A list that follows the run stays scrolled away; a screen read back between the two
# frames of a rebuilt panel (the first without it, on a busy machine a while before the
# second) is read again.
for _ in 1 2 3; do
  sleep 0.5
  top=""
  for _ in $(seq 20); do
    top=$(list_rows | sed -n 2p)
    grep -qE '^ +6 ' <<<"$top" && break
    sleep 0.1
  done
  grep -qE '^ +6 ' <<<"$top" || fail "Home during the run does not stay at the top (second row '$top')"
done
T resize-window -t 0 -x 90 -y 24
# (Read until it shows: each step's rebuilt panel is drawn after a frame without it.)
end=$((SECONDS + 20))
until screen | grep -qE "^x .{86} x$"; do
  [ "$SECONDS" -ge "$end" ] && { fail "a resize during the run is not redrawn"; break; }
  sleep 0.1
done
T resize-window -t 0 -x 80 -y 24
keys End
wait_for "------ Test Finished ------" 60 || fail "the finished status line does not show"
sleep 0.5
rows=$(list_rows)
[ "$(echo "$rows" | tail -1 | sed 's/ *$//')" = "                          ------ Test Finished ------" ] ||
  fail "the list does not end on the status line"
echo "$rows" | tail -2 | head -1 | grep -qE '^ +131070( +[0-9]+){7} +2 *$' ||
  fail "the last two-thread row is not above the status line"
[ "$(screen | sed -n 24p)" = " Results appended to $(pwd -P)/Quindle.txt" ] ||
  fail "the bottom row does not say where the results went"
if [ -n "$dump" ]; then mkdir -p "$(dirname "$dump")" && screen >"$dump"; fi
keys q
wait_for "EXITED 0" 10 || fail "q does not end the program"
[ "$(screen | grep -v '^$' | head -1)" = "Results appended to $(pwd -P)/Quindle.txt" ] ||
  fail "the terminal does not say where the results went after the window closed"

if [ "$failures" -gt 0 ]; then
  echo "$failures terminal check(s) failed"
  exit 1
fi
echo "terminal UI of $(basename "$program") at 80 x 24: all checks passed"
