#!/usr/bin/env bash
# Benchmark of the memory speed test (not a test): its read kernel (Rd1, the figures of
# Serial RD and Random RD) against a reference loop that does exactly its work (the
# same index entries and the words they name, one 32-bit load each, no vector loads),
# ours and the reference timed round after round (memspeed_kernel_bounds). Prints the
# ratio ours / reference with its min/median/max for serial RD at 6 KB and 96 MB and
# random RD at 96 MB, and at 6 KB the bytes per core cycle against the bound measured
# on this machine in the same run (4 bytes per load at the core's independent loads a
# cycle; the core clock from a chain of dependent one-cycle adds, not the TSC rate).
# Usage: bench.sh [build tree] [rounds]   (default build/linux64, 9; nothing is built here)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tree=$(cd "${1:-$here/../../build/linux64}" && pwd)
program=$tree/bench/memspeed_kernel_bounds
[ -x "$program" ] || { echo "missing $program: build memspeed_kernel_bounds first" >&2; exit 2; }
"$program" "${2:-9}"
