#!/usr/bin/env bash
# The Linux deliverable's terminal UI driven in tmux: the start-up run, Save from the
# panel's button with a typed name, Re-Run from the menu, the running lines, and Exit
# answering the save question; then the saved files are checked.
# Usage: terminal_test.sh <program> <32|64> [screen dump file]
set -u
program=$1
bits=$2
dump=${3:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
socket="cpuspeed-tui-$$"
source "$here/../../shell/posix/tests/tmux_lib.sh"
trap 'T kill-server 2>/dev/null; rm -rf "$work"' EXIT
cd "$work" || exit 1
# shellcheck source=../../tests/end_to_end_lib.sh
source "$here/../../tests/end_to_end_lib.sh"
use_build "$(dirname "$program")" posix

type_name() { keys C-u; T send-keys -t 0 -l "$1"; sleep 0.2; keys Enter; }

if [ "$bits" = 64 ]; then title=" Vantrel's Multi-Thread 64 bit CPU ID and Speed Test"; else
  title=" Vantrel's Multi-Thread CPU ID and Speed Test"; fi

T new-session -d -x 100 -y 40 -c "$work" "'$program'; echo EXITED \$?; sleep 60"
wait_for "Floating Point Test Running" 10 || fail "no running line at start-up"
wait_for " Test Finished" 60 || fail "start-up run did not finish"
[ "$(screen | sed -n 1p)" = "$title" ] || fail "title line: '$(screen | sed -n 1p)'"
screen | grep -qF "Register add speed          --Pass1---       ---Pass2---  ---Pass3-" || fail "heading"
[ "$(screen | grep -cE '32 bit (SSE MFLOPS|Integer MIPS) ')" = 8 ] || fail "eight result rows"
screen | grep -qF "[ Re-Run ] [ Save ]   [ Exit ]" || fail "buttons"
if [ -n "$dump" ]; then mkdir -p "$(dirname "$dump")" && screen >"$dump"; fi

# The Save button (Tab from Re-Run): the dialog proposes the log file name.
keys Tab
keys Enter
wait_for " Save As" || fail "Save opens the Save dialog"
screen | grep -qF "File name: CPUInfo.txt" || fail "Save dialog proposes CPUInfo.txt"
type_name "tui.txt"
wait_for " Test Finished" || fail "panel back after saving"
[ -f tui.txt ] || fail "no tui.txt after Save"

# Re-Run from the menu: the new run's stages show in the panel.
keys M-o
wait_for "Run Tests..." || fail "Alt+O opens Options"
keys Enter
wait_for "Integer Test Running" 10 || fail "no integer test line during the new run"
wait_for "Four Thread Test Running" 20 || fail "no four-thread line during the new run"
wait_for " Test Finished" 30 || fail "the new run did not finish"

# Exit from the menu asks about the new run's results; Yes saves them elsewhere.
keys M-o
wait_for "Exit..." || fail "Options popup"
keys Down Down Enter
wait_for "Save last results ?" || fail "no save question at Exit"
keys y
wait_for " Save As" || fail "Yes opens the Save dialog"
type_name "tui2.txt"
wait_for "EXITED 0" 10 || fail "program did not end with status 0"

for f in tui.txt tui2.txt; do
  if [ -f "$f" ]; then check_records "$f" --program cpu --records 1 --build "$bits"; else fail "no $f"; fi
done
[ -e CPUInfo.txt ] && fail "CPUInfo.txt written without being asked"

if [ "$failures" -gt 0 ]; then
  echo "$failures terminal check(s) failed"
  exit 1
fi
echo "terminal UI of $(basename "$program"): all checks passed"
