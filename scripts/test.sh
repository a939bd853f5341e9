#!/usr/bin/env bash
# Sets the machine up, builds all four presets and runs every test of each.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)

export SUITE_WINEPREFIX="${SUITE_WINEPREFIX:-$PWD/build/wineprefix}"
# Windows programs get a virtual display per Wine prefix (scripts/display.sh).
source scripts/display.sh

status=0
for preset in linux64 linux32 win64 win32; do
  echo "=== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done
# Make the Wine prefix once, before tests start Windows programs side by side.
scripts/wine-run.sh cmd /c exit >/dev/null 2>&1 || true
for preset in linux64 linux32 win64 win32; do
  echo "=== $preset: tests"
  ctest --test-dir "build/$preset" -j "$jobs" --output-on-failure || status=1
done
# End the Wine servers and virtual displays the tests left running.
for prefix in "$SUITE_WINEPREFIX" build/*/wineprefix-gui; do
  [ -d "$prefix" ] && WINEPREFIX="$PWD/${prefix#$PWD/}" wineserver -k 2>/dev/null || true
done
stop_virtual_displays "$SUITE_WINEPREFIX" "$PWD"/build/*/wineprefix-gui
exit $status
