#!/usr/bin/env bash
# Drives the shell demo programs' real windows under Wine: the panel's lines, a button's
# posted command, the About box's closing rule, Exit, the Save dialog (chosen and
# cancelled), the Yes/No question, and closing the main window without a question.
#   gui_test.sh <build dir> <screenshot dir>
set -euo pipefail
GUI_BUILD_DIR=$1
shots=${2:-$(mktemp -d)}
mkdir -p "$shots"
source "$(dirname "$0")/gui_lib.sh"
work=$(mktemp -d)
trap 'gui_stop; rm -rf "$work"' EXIT
gui_start

events() { tr -d '\r' < "$work/shell_demo_events.txt"; }
# Waits until a line of the events matches the pattern (grep), for up to a minute: the
# program writes the event after its dialog has gone, on a busy machine a while after.
await_event() {
  local end=$((SECONDS + 60))
  until events 2>/dev/null | grep -q -- "$1"; do
    [ "$SECONDS" -ge "$end" ] && return 1
    sleep 0.1
  done
}
fail() { echo "FAIL: $*" >&2; exit 1; }
main=" Shell demo: test panel"
panel=" Test Panel"

gui_launch "$work" "$GUI_BUILD_DIR/tests/shell_demo.exe" l mylog.txt
gui_wait "$panel" 60 || fail "panel did not appear"
[ "$(gui_text "$main")" = "$main" ] || fail "main title: $(gui_text "$main")"
expected=$(printf '%s\n' " Demo panel of the window shell" "  " \
  $' Kbytes\t Inc32w\t Inc16w\t Inc 8w\t Inc 4w\t Inc 2w\t Inc 1w\t  SSE2  Threads' \
  $'        6\t     1111\t     2222\t     3333\t     4444\t     5555\t     6666\t     7777\t\t1' \
  " Log file MYLOG.TXT" " Run commands received: 0")
actual=$(gui_lines "$panel" 949)
[ "$actual" = "$expected" ] || { diff <(echo "$expected") <(echo "$actual") >&2; fail "panel lines"; }
gui_screenshot "$shots/shell_demo_panel.png"

# The Run button posts command 11 to the main window, which the program then handles.
gui_click "$panel" 937
gui_wait_line "$panel" 949 " Run commands received: 1" 20 || fail "Run did not reach the program"
events | grep -qx "panel 937 0" || fail "no click on 937"
events | grep -qx "command 11" || fail "command 11 not dispatched"

# The About box from the menu: Escape and the close box leave it open, Enter closes it.
gui_keys "$main" alt+a Return
gui_wait " About Dunmo" 20 || fail "About box did not open"
gui_screenshot "$shots/shell_demo_about.png"
gui_keys " About Dunmo" Escape
gui_keys " About Dunmo" alt+F4
sleep 1
gui_probe exists " About Dunmo" || fail "About box closed without OK"
gui_keys " About Dunmo" Return
gui_wait_gone " About Dunmo" 20 || fail "Enter did not close the About box"
events | grep -qx "command 1" && fail "About reached the program"

# Exit posts command 9; the program ends with status 0.
gui_click "$panel" 934
status=$(gui_wait_exit 30) || fail "program did not end after Exit"
[ "$status" = 0 ] || fail "exit status $status"
events | grep -qx "command 9" || fail "command 9 not dispatched"

# The CPU-kind demo: the Save dialog returns the full chosen path, a cancelled one leaves
# the name as it was; the Yes/No question at Exit is answered with the No button.
rm -f "$work/shell_demo_events.txt"
gui_launch "$work" "$GUI_BUILD_DIR/tests/shell_demo_cpu.exe"
gui_wait "$panel" 60 || fail "CPU demo panel did not appear"
gui_click "$panel" 933
gui_save_as "chosen.txt" || fail "Save dialog"
await_event '^save 1 .*\\chosen\.txt$' || { events >&2; fail "chosen path not returned"; }
gui_click "$panel" 933
gui_wait "Save As" 30 || fail "second Save dialog"
gui_screenshot "$shots/shell_demo_save.png"
gui_keys "Save As" Escape
gui_wait_gone "Save As" 30 || fail "Escape did not cancel the Save dialog"
await_event '^save 0 DEMO.TXT$' || { events >&2; fail "cancelled dialog changed the name"; }
gui_click "$panel" 934
gui_wait "Last Results Not Saved" 30 || fail "no question at Exit"
gui_screenshot "$shots/shell_demo_question.png"
gui_click "Last Results Not Saved" 7
status=$(gui_wait_exit 30) || fail "CPU demo did not end after No"
[ "$status" = 0 ] || fail "CPU demo exit status $status"
events | grep -qx "answer 7" || fail "No was not reported as kIdNo"

# Closing the main window ends the program at once, without the question.
rm -f "$work/shell_demo_events.txt"
gui_launch "$work" "$GUI_BUILD_DIR/tests/shell_demo_cpu.exe"
gui_wait "$panel" 60 || fail "CPU demo panel did not appear"
gui_keys "$main" alt+F4
status=$(gui_wait_exit 30) || fail "closing the main window did not end the program"
[ "$status" = 0 ] || fail "exit status $status after closing"
events | grep -q "^answer" && fail "closing the main window asked the question"
echo "GUI checks passed; screenshots in $shots"
