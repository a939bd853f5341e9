#!/usr/bin/env bash
# The Wine prefix and virtual display of a test run, as a CTest fixture
# (cmake/wine_displays.cmake). Usage: wine_display_fixture.sh start|stop
# start: makes the prefix ($SUITE_WINEPREFIX, see scripts/display.sh) and its display,
#   and counts the test run as one of their users.
# stop: takes the run off the count; the last run ends the prefix's Wine server (and
#   with it every Wine program still running there) and the display.
# A test run is the ctest process that started this script; runs that ended without
# their cleanup are no longer counted. Runs in other build trees may share the prefix.
set -u
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=display.sh
source "$here/display.sh"
prefix=$(suite_wine_prefix)
users="$prefix.display.users"
run=$PPID
mkdir -p "$(dirname "$prefix")"
exec 7>"$users.lock"
flock 7
others=$(sed -n '/^[0-9][0-9]*$/p' "$users" 2>/dev/null | while read -r pid; do
  [ "$pid" != "$run" ] && kill -0 "$pid" 2>/dev/null && echo "$pid"
done)

case ${1:-} in
  start)
    printf '%s\n' $others "$run" >"$users"
    # The Wine programs started here must not keep the lock.
    if ! "$here/wine-run.sh" cmd /c exit >/dev/null 2>&1 7>&-; then
      echo "wine_display_fixture: Wine does not start in $prefix" >&2
      exit 1
    fi
    echo "Wine prefix $prefix ready$( [ -f "$prefix.display" ] && echo ", display :$(sed -n 1p "$prefix.display")")"
    ;;
  stop)
    if [ -n "$others" ]; then
      printf '%s\n' $others >"$users"
      echo "display of $prefix kept for the test runs $(echo $others)"
      exit 0
    fi
    rm -f "$users"
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    WINEPREFIX=$prefix wineserver -w 2>/dev/null || true
    end_virtual_display
    echo "Wine server and display of $prefix ended"
    ;;
  *)
    echo "usage: wine_display_fixture.sh start|stop" >&2
    exit 2
    ;;
esac
