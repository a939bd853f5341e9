#!/usr/bin/env bash
# Installs what the suite needs on a Debian 12 x86-64 machine.
# usage: scripts/setup.sh [--run] [--list]
#   (no option)  everything to build all four presets and run every test (scripts/test.sh)
#   --run        only what building and running the native 64-bit programs and writing
#                the report page need (scripts/run.sh)
#   --list       prints those packages, one a line, and installs nothing
# Safe to run again: packages already present are left alone. Prints one line per step;
# the package manager's own output goes to a log that is shown only when a step fails.
set -euo pipefail

# Building the native programs and benchreport, and its page (Chart.js is embedded).
RUN_PACKAGES=(cmake make g++ libncurses-dev nlohmann-json3-dev libjs-chart.js)
# The test command besides: the 32-bit and Windows builds, Wine and its virtual display,
# GoogleTest, the terminal, browser and Slurm tests and the code checks.
TEST_PACKAGES=(
  ninja-build g++-multilib gcc-multilib binutils
  mingw-w64 g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
  gcc-mingw-w64-i686-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64
  libncurses-dev:i386 libc6-dev-i386
  wine wine64 wine32:i386
  xvfb xauth openbox xdotool imagemagick x11-utils tmux python3 clang-format
  googletest chromium python3-scipy
  shellcheck python3-pyflakes clang-tidy stress-ng
  slurm-wlm munge
)

mode=test list=no
for arg in "$@"; do
  case $arg in
    --run) mode=run ;;
    --list) list=yes ;;
    *) echo "usage: $0 [--run] [--list]" >&2; exit 2 ;;
  esac
done
PACKAGES=("${RUN_PACKAGES[@]}")
[ "$mode" = run ] || PACKAGES+=("${TEST_PACKAGES[@]}")
if [ "$list" = yes ]; then
  printf '%s\n' "${PACKAGES[@]}"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

log="${SUITE_SETUP_LOG:-${TMPDIR:-/tmp}/benchsuite-setup.log}"
: >"$log"

# step <message> <command...>: runs the command with its output in the log.
step() {
  local message=$1
  shift
  printf '%s... ' "$message"
  if "$@" >>"$log" 2>&1; then
    echo "done"
  else
    local rc=$?
    echo "failed (exit $rc)"
    echo "--- last lines of $log:" >&2
    tail -n 40 "$log" >&2
    exit $rc
  fi
}

# Wine's 32-bit half and the 32-bit ncurses come from the i386 architecture.
if printf '%s\n' "${PACKAGES[@]}" | grep -q ':i386$' &&
  ! dpkg --print-foreign-architectures | grep -qx i386; then
  step "adding the i386 architecture" $SUDO dpkg --add-architecture i386
fi
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  step "updating the package lists" $SUDO apt-get update
  step "installing ${#missing[@]} packages" \
    $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
else
  echo "setup: all ${#PACKAGES[@]} packages are installed"
fi
