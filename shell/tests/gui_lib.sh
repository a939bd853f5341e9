# shellcheck shell=bash
# Helpers for GUI tests of the windowed programs under Wine on a virtual display.
# Source this file (bash), then:
#   gui_start                      virtual display with a window manager, Wine prefix made
#   gui_stop                       ends what gui_start started (and the launched program)
#   gui_launch <dir> <exe> [args]  starts the program in <dir> in the background
#                                  (GUI_PID; its stdout/stderr in <dir>/gui_program.out/.err)
#   gui_wait <title> [seconds]     waits until a window of that exact title exists
#                                  (seconds: what a quiet machine needs at most; every
#                                  wait lasts ten times that, for a loaded machine)
#   gui_wait_gone <title> [secs]   waits until it no longer exists
#   gui_wait_exit [seconds]        waits for the launched program to end; prints its status
#   gui_click <title> [control]    left click on the centre of a control (or the window)
#   gui_lines <title> <control>    the lines of a list box, tabs kept, one per line
#   gui_wait_line <title> <control> <text> [seconds]  until a list line equals <text>
#   gui_text <title> [control]     the window's or control's text
#   gui_activate <title>           gives that window the focus (waits until it is active)
#   gui_keys <title> <keys...>     xdotool key names sent to that window (e.g. alt+o Return)
#   gui_save_as <file name>        types a name into the Save dialog and presses Enter
#   gui_screenshot <file.png>      the whole virtual screen
# Titles are matched exactly, leading blanks included (" Test Panel"). Message boxes are
# windows titled with their caption; their buttons are controls 1 (OK), 6 (Yes), 7 (No).
# Set GUI_PROBE to the gui_probe.exe of the same build (default: next to this build's
# tests, $GUI_BUILD_DIR/tests/gui_probe.exe).
# Clicks land on screen positions and every program's panel is titled " Test Panel", so
# GUI tests must not run side by side: register them with the CTest property
# RESOURCE_LOCK wine_display, and in a Wine prefix of their own (CTest ENVIRONMENT
# SUITE_WINEPREFIX=...), where no other test's windows can be found. Files the program writes under Wine end lines in "\r\n".

GUI_LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
GUI_REPO_DIR=$(cd "$GUI_LIB_DIR/../.." && pwd)
GUI_WINE="$GUI_REPO_DIR/scripts/wine-run.sh"

gui_start() {
  # shellcheck source=/dev/null
  source "$GUI_REPO_DIR/scripts/display.sh"
  start_virtual_display
  "$GUI_WINE" cmd /c exit >/dev/null 2>&1 || true  # make the prefix once
  if [ -z "${GUI_PROBE:-}" ]; then GUI_PROBE="${GUI_BUILD_DIR:-.}/tests/gui_probe.exe"; fi
}

gui_stop() {
  if [ -n "${GUI_PID:-}" ] && kill -0 "$GUI_PID" 2>/dev/null; then kill "$GUI_PID" 2>/dev/null || true; fi
}

# The program's exit status lands in <dir>/gui_program.status, written by the
# background shell that started it: only that shell can wait for it (gui_wait_exit runs
# in a command substitution, whose wait misses a program that ends meanwhile).
gui_launch() {
  local dir=$1; shift
  rm -f "$dir/gui_program.status"
  ( cd "$dir" || exit
    trap 'kill "$program" 2>/dev/null' TERM
    "$GUI_WINE" "$@" >gui_program.out 2>gui_program.err &
    program=$!
    status=0
    wait "$program" || status=$?
    # A wait cut short by TERM: the program is ended too.
    while kill -0 "$program" 2>/dev/null; do wait "$program" || status=$?; done
    echo "$status" >gui_program.status.new && mv gui_program.status.new gui_program.status
  ) &
  GUI_PID=$!
  GUI_DIR=$dir
}

gui_probe() { "$GUI_WINE" "$GUI_PROBE" "$@"; }

# The end of a wait of that many quiet-machine seconds, on the SECONDS clock.
gui_deadline() { echo $((SECONDS + $1 * 10)); }

gui_wait() {
  local title=$1 limit=${2:-30} end
  end=$(gui_deadline "$limit")
  while [ "$SECONDS" -lt "$end" ]; do
    gui_probe exists "$title" && return 0
    sleep 0.2
  done
  echo "gui_wait: no window \"$title\" after ${limit}s" >&2
  return 1
}

gui_wait_gone() {
  local title=$1 limit=${2:-30} end
  end=$(gui_deadline "$limit")
  while [ "$SECONDS" -lt "$end" ]; do
    gui_probe exists "$title" || return 0
    sleep 0.2
  done
  echo "gui_wait_gone: window \"$title\" still there after ${limit}s" >&2
  return 1
}

gui_wait_exit() {
  local limit=${1:-30} end
  end=$(gui_deadline "$limit")
  while [ "$SECONDS" -lt "$end" ]; do
    if [ -f "$GUI_DIR/gui_program.status" ]; then
      cat "$GUI_DIR/gui_program.status"
      return 0
    fi
    sleep 0.1
  done
  echo "gui_wait_exit: program still running after ${limit}s" >&2
  return 1
}

gui_click() {
  local rect
  rect=$(gui_probe rect "$@") || { echo "gui_click: no control $*" >&2; return 1; }
  local x y w h
  read -r x y w h <<<"$rect"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
  sleep 0.3
}

gui_lines() { gui_probe lines "$@"; }

gui_wait_line() {
  local title=$1 control=$2 text=$3 limit=${4:-30} end
  end=$(gui_deadline "$limit")
  while [ "$SECONDS" -lt "$end" ]; do
    gui_probe lines "$title" "$control" 2>/dev/null | grep -qxF -- "$text" && return 0
    sleep 0.2
  done
  echo "gui_wait_line: no line \"$text\" in $control of \"$title\" after ${limit}s" >&2
  return 1
}

gui_text() { gui_probe text "$@"; }

# The X window of a title, for keys (xdotool matches names by regular expression).
gui_x_window() {
  local pattern
  pattern=$(printf '%s' "$1" | sed 's/[][\.*^$()+?{}|/]/\\&/g')
  xdotool search --name "^${pattern}\$" | head -n 1
}

# Gives the window of that title the focus, waiting until it is mapped and active.
gui_activate() {
  local title=$1 window="" end
  end=$(gui_deadline 5)
  while [ "$SECONDS" -lt "$end" ]; do
    window=$(gui_x_window "$title")
    if [ -n "$window" ]; then
      xdotool windowactivate "$window" >/dev/null 2>&1 || xdotool windowfocus "$window" >/dev/null 2>&1 || true
      [ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ] && return 0
    fi
    sleep 0.1
  done
  echo "gui_activate: cannot activate \"$title\"" >&2
  return 1
}

gui_keys() {
  local title=$1; shift
  gui_activate "$title" || return 1
  xdotool key --delay 100 "$@"
  sleep 0.3
}

gui_save_as() {
  local name=$1 title=${GUI_SAVE_TITLE:-Save As}
  gui_wait "$title" 30 || return 1
  gui_activate "$title" || return 1
  xdotool key --delay 50 ctrl+a
  xdotool type --delay 30 "$name"
  xdotool key Return
  gui_wait_gone "$title" 30
}

gui_screenshot() { import -window root "$1"; }
