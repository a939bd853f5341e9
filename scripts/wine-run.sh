#!/usr/bin/env bash
# Runs a Windows program under Wine in the suite's own prefix, creating the prefix once
# (under a lock, so parallel tests do not race to make it) and giving it its display.
set -e
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=display.sh
source "$here/display.sh"
export WINEPREFIX
WINEPREFIX=$(suite_wine_prefix)
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
start_virtual_display || true  # console programs run without one
if [ ! -f "$WINEPREFIX/.suite-ready" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -f "$WINEPREFIX/.suite-ready" ]; then
    wineboot -i >/dev/null 2>&1 9>&- || true
    wineserver -w || true
    touch "$WINEPREFIX/.suite-ready"
  fi
  exec 9>&-
fi
exec wine "$@"
