# A virtual X display with a window manager, for Windows programs under Wine.
# Source it, then call start_virtual_display / stop_virtual_display. A usable DISPLAY
# is kept; otherwise Xvfb picks a free display number itself (-displayfd), so tests
# started at the same moment never share or take over each other's display.
start_virtual_display() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then return 0; fi
  local fifo number i
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  SUITE_XVFB_PID=$!
  read -r -t 20 number <"$fifo" || number=
  rm -f "$fifo"
  if [ -z "$number" ]; then
    echo "start_virtual_display: Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$number"
  openbox >/dev/null 2>&1 &
  SUITE_WM_PID=$!
  for i in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  sleep 0.5  # the window manager takes its place
}
stop_virtual_display() {
  [ -n "${SUITE_WM_PID:-}" ] && kill "$SUITE_WM_PID" 2>/dev/null
  [ -n "${SUITE_XVFB_PID:-}" ] && kill "$SUITE_XVFB_PID" 2>/dev/null
  SUITE_WM_PID= SUITE_XVFB_PID=
  return 0
}
