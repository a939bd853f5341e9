# shellcheck shell=bash
# The X display that Windows programs with windows need under Wine. Source it, then call
# start_virtual_display. A usable DISPLAY is kept. Otherwise every Wine prefix gets one
# virtual display (Xvfb with a window manager) that all programs of that prefix share
# and that outlives them: Wine's desktop process stays bound to the display the first
# program of a prefix found, so programs of one prefix must never be given different
# displays. Tests that drive windows use a prefix of their own, and so a display of
# their own. end_virtual_display ends the prefix's display; the tests do so through
# their CTest fixtures (scripts/wine_display_fixture.sh), after the prefix's Wine server.

suite_wine_prefix() {
  echo "${WINEPREFIX:-${SUITE_WINEPREFIX:-$HOME/.cache/benchsuite-wine}}"
}

start_virtual_display() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then return 0; fi
  local prefix record number fifo
  prefix=$(suite_wine_prefix)
  record="$prefix.display"
  mkdir -p "$(dirname "$prefix")"
  exec 8>"$prefix.display.lock"
  flock 8
  number=$(sed -n 1p "$record" 2>/dev/null || true)
  if [ -z "$number" ] || ! DISPLAY=":$number" xdpyinfo >/dev/null 2>&1; then
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    # Xvfb picks a free display number itself, so displays started at the same moment
    # never collide.
    setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" 8>&- \
      </dev/null >/dev/null 2>&1 &
    local xvfb=$!
    read -r -t 60 number <"$fifo" || number=
    rm -f "$fifo"
    if [ -z "$number" ]; then
      exec 8>&-
      echo "start_virtual_display: Xvfb did not start" >&2
      return 1
    fi
    DISPLAY=":$number" setsid openbox </dev/null >/dev/null 2>&1 8>&- &
    local wm=$!
    # Until the window manager has taken its place (it names its check window on the
    # root window): Wine's first program must find it there. Up to a minute, for a busy
    # machine.
    for _ in $(seq 600); do
      DISPLAY=":$number" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
      kill -0 "$wm" 2>/dev/null || break
      sleep 0.1
    done
    printf '%s\n%s %s\n' "$number" "$xvfb" "$wm" >"$record"
  fi
  exec 8>&-
  export DISPLAY=":$number"
}

# Ends the display that start_virtual_display made for this prefix (its Xvfb and window
# manager) and waits until both are gone; a DISPLAY of the caller's own is left alone.
end_virtual_display() {
  local prefix pids pid
  prefix=$(suite_wine_prefix)
  [ -f "$prefix.display" ] || return 0
  exec 8>"$prefix.display.lock"
  flock 8
  pids=$(sed -n 2p "$prefix.display" 2>/dev/null || true)
  # Only processes that are still these programs (a number may have been given again).
  pids=$(for pid in $pids; do
    case $(ps -o comm= -p "$pid" 2>/dev/null) in Xvfb | openbox) echo "$pid" ;; esac
  done)
  for pid in $pids; do kill "$pid" 2>/dev/null || true; done
  for _ in $(seq 50); do
    local left=""
    for pid in $pids; do kill -0 "$pid" 2>/dev/null && left=1; done
    [ -z "$left" ] && break
    sleep 0.1
  done
  rm -f "$prefix.display"
  exec 8>&-
  return 0
}
