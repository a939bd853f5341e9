# shellcheck shell=bash
# Driving a terminal program in a detached tmux pane. Source it with socket set to the
# name of a tmux server of the caller's own; T runs tmux on that server.
# shellcheck disable=SC2154  # socket is set by the script that sources this file
T() { tmux -L "$socket" -f /dev/null "$@"; }
screen() { T capture-pane -p -t 0; }
# Waits until the screen shows the text (a fixed string), for up to seconds (15).
wait_for() {  # text [seconds]
  local limit=${2:-15} i
  for ((i = 0; i < limit * 10; i++)); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  return 1
}
# Waits until the text has gone from the screen.
wait_gone() {  # text [seconds]
  local limit=${2:-15} i
  for ((i = 0; i < limit * 10; i++)); do
    screen | grep -qF -- "$1" || return 0
    sleep 0.1
  done
  return 1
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
