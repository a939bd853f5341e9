#!/usr/bin/env bash
# Sets the machine up, builds all four presets and runs every test of each.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)

# The Windows presets' tests make this Wine prefix and its virtual display, and end
# them, as CTest fixtures (cmake/wine_displays.cmake).
export SUITE_WINEPREFIX="${SUITE_WINEPREFIX:-$PWD/build/wineprefix}"

status=0
echo "=== layout of the C++ sources"
bash scripts/check_format.sh || status=1
echo "=== static checks: shellcheck, pyflakes, clang-tidy"
bash scripts/lint.sh -j "$jobs" || status=1

for preset in linux64 linux32 win64 win32; do
  echo "=== $preset: configure and build"
  # Warnings are errors here, so a new one fails the test command (a developer's own
  # build keeps them warnings). The tests are on, also in a tree that scripts/run.sh
  # configured without them.
  cmake --preset "$preset" -DSUITE_WERROR=ON -DSUITE_TESTS=ON >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done
for preset in linux64 linux32 win64 win32; do
  echo "=== $preset: tests"
  ctest --test-dir "build/$preset" -j "$jobs" --output-on-failure || status=1
done
exit $status
