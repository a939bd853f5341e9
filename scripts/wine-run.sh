#!/usr/bin/env bash
# Runs a Windows program under Wine in the suite's own prefix, creating the prefix once
# (under a lock, so parallel tests do not race to make it).
set -e
export WINEPREFIX="${WINEPREFIX:-${SUITE_WINEPREFIX:-$HOME/.cache/benchsuite-wine}}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
if [ ! -f "$WINEPREFIX/.suite-ready" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -f "$WINEPREFIX/.suite-ready" ]; then
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w || true
    touch "$WINEPREFIX/.suite-ready"
  fi
  exec 9>&-
fi
exec wine "$@"
