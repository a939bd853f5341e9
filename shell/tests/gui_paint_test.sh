#!/usr/bin/env bash
# A run keeps the program away from its message loop: every panel it rebuilds must
# still reach the screen before its next measurement. The shell demo makes a run of
# computing steps, each followed by a rebuild; a screenshot taken during each step's
# computing (the demo waits for it) must show text in the panel's list box (not the
# white of an empty or unpainted window), and the list box must change as the steps go
# by.
#   gui_paint_test.sh <build dir> <screenshot dir>
set -euo pipefail
GUI_BUILD_DIR=$1
shots=${2:-$(mktemp -d)}/paint
mkdir -p "$shots"
rm -f "$shots"/*.png
source "$(dirname "$0")/gui_lib.sh"
work=$(mktemp -d)
trap 'gui_stop; rm -rf "$work"' EXIT
gui_start

fail() { echo "FAIL: $*" >&2; exit 1; }
panel=" Test Panel"
steps=16

# Option W: each step computes until the screenshot of the step before is taken, so
# every shot falls inside a step's computing however slowly the machine runs.
gui_launch "$work" "$GUI_BUILD_DIR/tests/shell_demo.exe" a r $steps w
gui_wait "$panel" 60 || fail "panel did not appear"
read -r x y w h <<<"$(gui_probe rect "$panel" 949)" || fail "no list box"
# The list box's top left, inside its border: the first lines of text stand there, and
# without a painted panel the main window's white shows through (the rest of the panel
# reaches past the main window, over the screen's black).
region="$((w / 3))x$((h / 3))+$((x + 4))+$((y + 4))"

# Darkest grey level in the list box region of a screenshot, 0 (black) to 1 (white).
darkest() { convert "$1" -crop "$region" +repage -colorspace Gray -format '%[fx:minima]' info:; }

events() { tr -d '\r' <"$work/shell_demo_events.txt" 2>/dev/null; }
# After step k's panel the program computes step k + 1 until shot k is taken; the last
# step has none after it.
for ((k = 1; k < steps; k++)); do
  end=$((SECONDS + 120))
  until events | grep -qx "step $k"; do
    kill -0 "$GUI_PID" 2>/dev/null && [ "$SECONDS" -lt "$end" ] || fail "no step $k"
    sleep 0.1
  done
  gui_screenshot "$shots/shot$(printf %02d "$k").png" || fail "no screenshot of step $k"
  echo "$k" >>"$work/shell_demo_shots.txt"
done
status=$(gui_wait_exit 60) || fail "demo did not end after its run"
[ "$status" = 0 ] || fail "exit status $status"
[ "$(tr -d '\r' <"$work/shell_demo_events.txt" | grep -c '^step ')" = $steps ] || fail "steps not all made"

blank=() taken=0
for shot in "$shots"/shot*.png; do
  taken=$((taken + 1))
  level=$(darkest "$shot")
  awk -v l="$level" 'BEGIN { exit !(l < 0.5) }' || blank+=("$(basename "$shot") ($level)")
done
[ "$taken" = $((steps - 1)) ] || fail "$taken screenshots during the run, not $((steps - 1))"
[ ${#blank[@]} = 0 ] || fail "panel blank in ${#blank[@]} of $taken screenshots: ${blank[*]}"
distinct=$(for shot in "$shots"/shot*.png; do
  convert "$shot" -crop "$region" +repage -format '%#\n' info:
done | sort -u | wc -l)
[ "$distinct" -ge 3 ] || fail "the panel did not change during the run ($distinct different views)"
echo "Panel painted in all $taken screenshots of the run ($distinct different views); in $shots"
