#!/usr/bin/env bash
# Benchmark of the memory speed test (not a test): runs "kestrum64 a" once and prints,
# beside each serial RD figure, the bytes per cycle at the effective core clock measured
# in the same run (a chain of dependent one-cycle adds, before and after the run; the
# time-stamp counter's rate is not the core clock), and beside the 96 MB figures the
# rates of plain reference loops over the same array.
# Usage: bench.sh [build tree]   (default build/linux64; nothing is built here)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tree=${1:-$here/../../build/linux64}
tree=$(cd "$tree" && pwd)
program=$tree/bin/kestrum64
clock=$tree/bench/core_clock
reference=$tree/bench/memspeed_reference
for f in "$program" "$clock" "$reference"; do
  [ -x "$f" ] || { echo "missing $f: build kestrum64, core_clock and memspeed_reference first" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

mhz_before=$("$clock")
"$program" a </dev/null >/dev/null 2>&1
mhz_after=$("$clock")
refs=$("$reference")
mhz=$(( (mhz_before + mhz_after) / 2 ))

awk -v mhz="$mhz" -v before="$mhz_before" -v after="$mhz_after" -v refs="$refs" '
  BEGIN {
    split("6 KB,24 KB,96 KB,384 KB,768 KB,1536 KB,12 MB,96 MB", label, ",")
    n = split(refs, r, /[ \n]/)
    for (i = 1; i < n; i += 2) ref[r[i]] = r[i + 1]
  }
  # Fields: "Serial", "RD", then one figure a size.
  substr($0, 1, 11) == " Serial RD " { for (i = 3; i <= NF; ++i) serial[i - 2] = $i; ns = NF - 2 }
  substr($0, 1, 11) == " Random RD " { random96 = $NF }
  END {
    printf "Effective core clock: %d MHz (%d before, %d after the run)\n\n", mhz, before, after
    printf "Serial RD, one thread:\n"
    for (i = 1; i <= ns; ++i)
      printf "  %-8s %8d MB/s  %5.2f bytes/cycle%s\n", label[i], serial[i], serial[i] * 1e6 / (mhz * 1e6),
             i == 1 ? "   (target: at least 9)" : ""
    printf "  plain loop of 512 straight-line 32-bit loads a block at 6 KB: %d MB/s, %.2f bytes/cycle;\n", ref["ceiling6k"], ref["ceiling6k"] / mhz
    printf "  serial RD at 6 KB is %.2f of it\n", serial[1] / ref["ceiling6k"]
    if (ns == 8) {
      printf "\n96 MB against plain reference loops over the same array:\n"
      printf "  serial RD %8d MB/s, sequential read loop %8d MB/s: ratio %.2f\n", serial[8], ref["serial"], serial[8] / ref["serial"]
      printf "  random RD %8d MB/s, random single-word reads %6d MB/s: ratio %.2f   (target: at least 0.9)\n",
             random96, ref["random"], random96 / ref["random"]
    }
  }' Vimbrel.txt
