# Driving a terminal program in a detached tmux pane. Source it with socket set to the
# name of a tmux server of the caller's own; T runs tmux on that server.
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
