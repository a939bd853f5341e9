#!/usr/bin/env bash
# The terminal UI driven in tmux: the fake program runs in a detached 100 x 40 pane; keys
# and mouse clicks are sent with send-keys and the screen read back with capture-pane.
# Usage: terminal_test.sh <posix_fake_program>
set -u
program=$1
work=$(mktemp -d)
runs=0
socket="tui-test-$$-$runs"
source "$(dirname "${BASH_SOURCE[0]}")/tmux_lib.sh"
trap 'T kill-server 2>/dev/null; rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() {
  echo "FAIL: $1"
  echo "--- screen:"
  T capture-pane -p -t 0 2>/dev/null
  echo "--- events:"
  cat tui_fake_events.txt 2>/dev/null
  failures=$((failures + 1))
}

start() {  # program arguments
  # A new server for every start: one still shutting down would refuse the new session.
  T kill-server 2>/dev/null
  runs=$((runs + 1))
  # shellcheck disable=SC2034  # T (tmux_lib.sh) runs tmux on this server
  socket="tui-test-$$-$runs"
  rm -f tui_fake_events.txt tui_fake_release
  T new-session -d -x 100 -y 40 -c "$work" "'$program' $*; echo EXITED \$?; sleep 60"
  wait_for "Fake Multi-Thread Display Test" || fail "program did not start"
}
# Waits until the events file holds exactly these lines.
expect_events() {
  printf '%s\n' "$@" >expected.txt
  for _ in $(seq 150); do
    cmp -s expected.txt tui_fake_events.txt && return 0
    sleep 0.1
  done
  echo "--- events expected:"
  cat expected.txt
  return 1
}
# Waits until the last line of the events file is this one.
wait_last() {
  for _ in $(seq 150); do
    [ "$(tail -1 tui_fake_events.txt 2>/dev/null)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}
# Waits until line n of the screen (1-based) starts with the text.
wait_line() {
  for _ in $(seq 150); do
    case "$(screen | sed -n "$1p")" in "$2"*) return 0 ;; esac
    sleep 0.1
  done
  return 1
}
keys() { T send-keys -t 0 "$@"; sleep 0.15; }
# A left click at a screen cell (0-based row and column), as an X10 mouse report.
click() {
  local row=$1 col=$2
  T send-keys -t 0 -H 1b 5b 4d 20 "$(printf '%x' $((33 + col)))" "$(printf '%x' $((33 + row)))"
  T send-keys -t 0 -H 1b 5b 4d 23 "$(printf '%x' $((33 + col)))" "$(printf '%x' $((33 + row)))"
  sleep 0.15
}
# Row and column of the first occurrence of a text on the screen, 0-based.
locate() {
  screen | awk -v t="$1" '{ i = index($0, t); if (i) { print NR - 1, i - 1; exit } }'
}

# ---- Title, menu bar and panel ----
start
[ "$(screen | sed -n 1p)" = " Fake Multi-Thread Display Test" ] || fail "title line"
[ "$(screen | sed -n 2p)" = "   Options    Help" ] || fail "menu bar line"
# Tab stops 74, 112, 150, 185 dialog units are columns 18, 28, 37, 46 of the list.
# At 100 columns the panel takes the terminal's width: rows show their labels whole.
screen | grep -qF "x Register add speed          --Pass1---       ---Pass2---  ---Pass3---   " ||
  fail "tabbed heading"
screen | grep -qF "x 32 bit SSE MFLOPS              1000              2000      3000  Separate test   " ||
  fail "tabbed row with its whole label in a panel as wide as the terminal"
screen | grep -qE "^x +\[ Re-Run \] \[ Save \]   \[ Exit \] +x$" || fail "panel frame to the right edge"
screen | grep -qF "[ Re-Run ] [ Save ]   [ Exit ]" || fail "buttons"
screen | grep -qF "l Test Panel" || fail "panel caption"
screen | grep -qF " Filler line 11 " || fail "list lines"
screen | grep -qF " Last line " && fail "list longer than its box shows everything"
hint=" F10 or Alt+letter: menu   Tab, Enter, mouse: buttons   q: exit   Ctrl-C: stop"
[ "$(screen | sed -n 40p)" = "$hint" ] || fail "key hint on the bottom row"

# ---- F10 opens the first popup; Enter chooses its first item ----
keys F10
wait_for "Save Results..." || fail "F10 opens the Options popup"
screen | grep -qF "Run Tests..." || fail "popup items"
keys Enter
expect_events start "command 11" "run 1" || fail "menu item sends command 11"
wait_gone "Save Results..." || fail "menu closed after the choice"
wait_for "Runs 1 step 0" || fail "panel rebuilt after the run"

# ---- Escape closes a menu without a command; Alt+O opens it by its letter ----
keys M-o
wait_for "Save Results..." || fail "Alt+O opens Options"
keys Escape
wait_gone "Save Results..." || fail "Escape closes the menu"
expect_events start "command 11" "run 1" || fail "Escape sends nothing"

# ---- Buttons: Enter presses the focused one (Re-Run), Tab moves to Save ----
keys Enter
expect_events start "command 11" "run 1" "panel 937 0" "command 11" "run 2" ||
  fail "Enter on Re-Run posts 11"
keys Tab
keys Enter
wait_for " Save As" || fail "Save button opens the Save dialog"
screen | grep -qF "File name: FAKE.TXT" || fail "Save dialog proposes the name"
keys Escape
expect_events start "command 11" "run 1" "panel 937 0" "command 11" "run 2" "panel 933 0" \
  "command 12" "save cancelled" || fail "Escape cancels the Save dialog"

# ---- Save dialog: a relative name is taken in the starting directory ----
keys Enter
wait_for " Save As" || fail "Save dialog again"
keys C-u
T send-keys -t 0 -l "result.txt"
keys Enter
expect_events start "command 11" "run 1" "panel 937 0" "command 11" "run 2" "panel 933 0" \
  "command 12" "save cancelled" "panel 933 0" "command 12" "saved $(pwd -P)/result.txt" ||
  fail "Save dialog returns the full path"

# ---- Mouse: a click on a list line sends a selection change, one on Exit presses it ----
read -r row col < <(locate "Filler line 3 ")
click "$row" "$col"
wait_last "panel 949 1" || fail "click on a list line"
read -r row col < <(locate "[ Exit ]")
click "$row" $((col + 3))
wait_for "Save last results ?" || fail "click on Exit asks the question"
tail -2 tui_fake_events.txt | tr '\n' ' ' | grep -qx "panel 934 0 command 9 " || fail "Exit click posts 9"
keys n
wait_for "EXITED 0" || fail "No ends the program"
wait_last "answer 7" || fail "the answer is No"

# ---- About box: Escape and q leave it open, Enter closes it ----
start
keys M-h
wait_for "About The Program..." || fail "Alt+H opens Help"
keys Enter
wait_for "About Dunmo" || fail "About box shown"
screen | grep -qF "Version 1.0" || fail "About box texts"
screen | grep -qF "[ OK ]" || fail "About box OK button"
keys Escape
keys q
sleep 0.3
screen | grep -qF "About Dunmo" || fail "About box closed by Escape or q"
keys Enter
wait_gone "About Dunmo" || fail "Enter closes the About box"
expect_events start || fail "About box sends nothing to the program"

# ---- Scrolling with the keys ----
keys NPage NPage NPage
wait_for " Last line " || fail "PgDn scrolls to the end"
keys Home
wait_for "Fake CPU  Model 0" || fail "Home scrolls back"

# ---- The mouse wheel over the list scrolls three lines a notch ----
wheel() {  # 0 up, 1 down, at a screen cell
  T send-keys -t 0 -H 1b 5b 4d "$(printf '%x' $((96 + $1)))" "$(printf '%x' $((33 + $3)))" \
    "$(printf '%x' $((33 + $2)))"
  sleep 0.15
}
read -r row col < <(locate "Filler line 5 ")
wheel 1 "$row" "$col"
wheel 1 "$row" "$col"
wait_for "x x x Filler line 1 " || fail "wheel down scrolls"
wheel 0 "$row" "$col"
wait_for "x x x Register add speed" || fail "wheel up scrolls back"
screen | grep -qF "x x x  Fake CPU" && fail "wheel up scrolled too far"
keys Home

# ---- Resize: the panel is redrawn to fit ----
T resize-window -t 0 -x 80 -y 24
wait_line 23 "m" || fail "panel fits 24 rows after resize"
screen | grep -qF "[ Exit ]" || fail "buttons after resize"
[ "$(screen | sed -n 24p)" = "$hint" ] || fail "key hint stays visible at 80 x 24"
# A row too long for the list goes on in the next row, its label whole at its own column
# less the shift that brings the longest line's end into the list.
screen | grep -qF "x 32 bit SSE MFLOPS              1000              2000      3000       x" ||
  fail "at 80 columns the row ends before its label"
screen | grep -qE "^x x x {58}Separate testxx x$" || fail "at 80 columns the label is on the next row"

# ---- q is the Exit command: the program asks its question first ----
keys q
wait_for "Save last results ?" || fail "q asks the Exit question"
keys n
wait_for "EXITED 0" || fail "q then No ends the program"
expect_events start "command 9" "answer 7" || fail "q is command 9"

# ---- Escape during a run cancels it; other keys wait for later ----
start s
keys Enter
wait_for "Runs 1 step 1" || fail "slow run started"
keys Escape
wait_for "Run cancelled" || fail "Escape cancels the run"
keys Enter
wait_for "EXITED 0" || fail "cancelled run ends the program"
expect_events start "panel 937 0" "command 11" "run cancelled" || fail "cancel events"

# A key typed during a run waits until the run is over: q then asks and exits.
start s
keys Enter
wait_for "Runs 1 step 1" || fail "slow run started"
keys q
touch tui_fake_release
wait_for "Save last results ?" || fail "q typed during the run asks after it"
keys n
wait_for "EXITED 0" || fail "q typed during the run ends the program after it"
expect_events start "panel 937 0" "command 11" "run 1" "command 9" "answer 7" ||
  fail "the run finished before q"

# ---- A list's heading stays in view while its other lines scroll (option H) ----
start h
keys NPage NPage NPage
wait_for " Last line " || fail "PgDn scrolls a list with a heading to the end"
row=$(screen | grep -n "Fake CPU  Model 0" | cut -d: -f1)
[ "$row" = 6 ] || fail "the heading line is not on the list's first row (row '$row')"
screen | grep -qF "Measured 1000 MHz" && fail "lines under the heading did not scroll"
keys Home
wait_for "Measured 1000 MHz" || fail "Home scrolls back under the heading"
keys q n

# ---- Ctrl-C ends a run after its current step: terminal restored, status 130 ----
start s
keys Enter
wait_for "Runs 1 step 1" || fail "slow run started"
keys C-c
wait_for "EXITED 130" || fail "Ctrl-C during a run ends the program with status 130"
expect_events start "panel 937 0" "command 11" "run cancelled" || fail "Ctrl-C cancels the run"
screen | grep -qF "Fake Multi-Thread Display Test" && fail "the terminal is not restored after Ctrl-C"

# Ctrl-C while the program waits for keys closes it at once, with status 130.
start
keys C-c
wait_for "EXITED 130" || fail "Ctrl-C while idle ends the program with status 130"
expect_events start || fail "Ctrl-C while idle asks nothing"

if [ "$failures" -gt 0 ]; then
  echo "$failures terminal check(s) failed"
  exit 1
fi
echo "terminal UI: all checks passed"
