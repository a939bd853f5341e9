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
# Even a console program gets the prefix's display: the prefix's desktop process stays
# bound to the display the first program found. (CTest's listing of a test program's
# cases, before the display fixture starts, thus starts the display; the fixture's
# cleanup ends it.)
start_virtual_display || true  # console programs run without one
if [ ! -f "$WINEPREFIX/.suite-ready" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -f "$WINEPREFIX/.suite-ready" ]; then
    wineboot -i >/dev/null 2>&1 9>&- || true
    # A program that crashes then prints its backtrace on standard error and ends, in
    # place of waiting on a crash dialog that no one will close.
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
      >/dev/null 2>&1 9>&- || true
    wineserver -w || true
    touch "$WINEPREFIX/.suite-ready"
  fi
  exec 9>&-
fi
# A test program's list of cases is read by CMake, with Unix line ends.
if [ "${2:-}" = --gtest_list_tests ]; then
  set -o pipefail
  wine "$@" | tr -d '\r'
  exit
fi
exec wine "$@"
