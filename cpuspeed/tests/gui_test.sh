#!/usr/bin/env bash
# Drives the Windows deliverable's real window under Wine on a virtual display: the
# start-up run, Re-Run, Save (a name typed into the Save dialog), the About box's
# closing rule, and Exit answering the save question; then checks the saved files.
#   gui_test.sh <build dir> <program.exe> <32|64> [screenshot dir]
set -uo pipefail
GUI_BUILD_DIR=$1
program=$2
bits=$3
shots=${4:-$(mktemp -d)}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mkdir -p "$shots"
source "$here/../../shell/tests/gui_lib.sh"
work=$(mktemp -d)
source "$here/../../scripts/display.sh"
trap 'gui_stop; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
stop() { fail "$*"; exit 1; }
# shellcheck source=../../tests/end_to_end_lib.sh
source "$here/../../tests/end_to_end_lib.sh"
use_build "$(dirname "$program")" win32
start_virtual_display || exit 1
gui_start  # keeps the display above

panel=" Test Panel"
if [ "$bits" = 64 ]; then main=" Vantrel's Multi-Thread 64 bit CPU ID and Speed Test"; else
  main=" Vantrel's Multi-Thread CPU ID and Speed Test"; fi
reports() { grep -c '^ #####' "$1" 2>/dev/null || echo 0; }

# While a run goes on the program handles no messages, so the panel can only be read
# before and after a run: a run shows as a wait of at least ten seconds (four tests of
# three one-second passes) that ends on " Test Finished".
await_run() {
  gui_wait_line "$panel" 949 " Test Finished" 120 || stop "no finished run"
}

gui_launch "$work" "$program"
gui_wait "$panel" 60 || stop "no test panel"
await_run
[ "$(gui_text "$main")" = "$main" ] || fail "main title: '$(gui_text "$main")'"
lines=$(gui_lines "$panel" 949)
[ "$(grep -c $'^ 32 bit \\(SSE MFLOPS\\|Integer MIPS\\) \t' <<<"$lines")" = 8 ] || fail "not eight result rows: $lines"
[ "$(sed -n 9p <<<"$lines")" = $' Register add speed  \t --Pass1--- \t---Pass2--- \t---Pass3--- \t ' ] ||
  fail "heading: '$(sed -n 9p <<<"$lines")'"
gui_screenshot "$shots/dunmo${bits}_panel.png"

# Save: the Save dialog starts in the start-up directory; the report goes to the typed name.
gui_click "$panel" 933
gui_save_as "saved.txt" || stop "Save dialog"
gui_wait "$panel" 30 || stop "no panel after saving"
[ -f "$work/saved.txt" ] || fail "no saved.txt (files: $(ls "$work"))"
[ -f "$work/saved.txt" ] && check_records "$work/saved.txt" --program cpu --records 1 --build "$bits"

# The About box closes with OK or Enter only.
gui_keys "$main" alt+h Return
gui_wait " About Dunmo" 20 || fail "About box did not open"
gui_screenshot "$shots/dunmo${bits}_about.png"
gui_keys " About Dunmo" Escape
gui_keys " About Dunmo" alt+F4
sleep 1
gui_probe exists " About Dunmo" || fail "About box closed without OK"
gui_click " About Dunmo" 1
gui_wait_gone " About Dunmo" 20 || fail "OK did not close the About box"

# Re-Run makes a new run, whose results are unsaved: Exit then asks, and Yes saves them
# into a second file chosen in the Save dialog.
started=$SECONDS
gui_click "$panel" 937
sleep 2
await_run
[ $((SECONDS - started)) -ge 10 ] || fail "Re-Run finished after $((SECONDS - started)) s: no run"
gui_click "$panel" 934
gui_wait "Last Results Not Saved" 20 || stop "no save question at Exit after a new run"
gui_screenshot "$shots/dunmo${bits}_question.png"
gui_click "Last Results Not Saved" 6
gui_save_as "second.txt" || stop "Save dialog at Exit"
status=$(gui_wait_exit 30) || stop "program did not end after Exit"
[ "$status" = 0 ] || fail "exit status $status"
if [ -f "$work/second.txt" ]; then check_records "$work/second.txt" --program cpu --records 1 --build "$bits"; else
  fail "no second.txt (files: $(ls "$work"))"; fi
[ "$(reports "$work/saved.txt")" = 1 ] || fail "saved.txt holds $(reports "$work/saved.txt") reports"
[ -e "$work/CPUInfo.txt" ] && fail "CPUInfo.txt written without being asked"

[ $failures = 0 ] && echo "GUI checks passed; screenshots in $shots"
[ $failures = 0 ]
