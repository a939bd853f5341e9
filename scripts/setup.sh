#!/usr/bin/env bash
# Installs everything the suite needs to build and test on a Debian 12 x86-64 machine.
# Safe to run again: packages already present are left alone. Prints one line per step;
# the package manager's own output goes to a log that is shown only when a step fails.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

PACKAGES=(
  cmake make ninja-build g++ g++-multilib gcc-multilib binutils
  mingw-w64 g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
  gcc-mingw-w64-i686-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64
  libncurses-dev libncurses-dev:i386 libc6-dev-i386
  wine wine64 wine32:i386
  xvfb xauth openbox xdotool imagemagick x11-utils tmux python3 clang-format
  nlohmann-json3-dev libjs-chart.js chromium
  slurm-wlm munge
  stress-ng
)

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

if ! dpkg --print-foreign-architectures | grep -qx i386; then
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
