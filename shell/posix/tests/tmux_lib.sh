# shellcheck shell=bash
# Driving a terminal program in a detached tmux pane. Source it with socket set to the
# name of a tmux server of the caller's own; T runs tmux on that server.
# shellcheck disable=SC2154  # socket is set by the script that sources this file
T() { tmux -L "$socket" -f /dev/null "$@"; }
screen() { T capture-pane -p -t 0; }
# Waits until the screen shows the text (a fixed string). seconds (15) is what a quiet
# machine needs at most; the wait lasts ten times that on the clock, so that a loaded
# machine (fewer processors than busy processes) still meets it.
wait_for() {  # text [seconds]
  local end=$((SECONDS + ${2:-15} * 10))
  while :; do
    screen | grep -qF -- "$1" && return 0
    [ "$SECONDS" -ge "$end" ] && return 1
    sleep 0.1
  done
}
# Waits until the text has gone from the screen (seconds as for wait_for).
wait_gone() {  # text [seconds]
  local end=$((SECONDS + ${2:-15} * 10))
  while :; do
    screen | grep -qF -- "$1" || return 0
    [ "$SECONDS" -ge "$end" ] && return 1
    sleep 0.1
  done
}
# A failed check: said with the screen as it stands, and counted in failures. A test
# that wants more in the report defines its own fail after sourcing this.
failures=0
fail() {
  echo "FAIL: $*"
  echo "--- screen:"
  T capture-pane -p -t 0 2>/dev/null
  failures=$((failures + 1))
}
# Keys for the pane, then a moment for the program to take them.
keys() { T send-keys -t 0 "$@"; sleep 0.2; }
