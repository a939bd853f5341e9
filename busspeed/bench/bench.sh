#!/usr/bin/env bash
# Bus speed benchmark: runs quindle64 and quindle64i with their defaults and prints, for
# the 6 KB size, each test's bytes and loads per cycle at the effective core clock
# (measured in the same run with a chain of dependent adds, not the TSC rate) beside
# the bound of its instruction mix, and for the largest size the ReadAll MB/s beside a
# plain reference read loop over the same buffer.
# usage: bench.sh [build tree]   (default: build/linux64; builds nothing)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tree=$(cd "${1:-$here/../../build/linux64}" && pwd)
clock="$tree/bench/core_clock"
reference="$tree/bench/busspeed_reference_read"
for f in "$tree/bin/quindle64" "$tree/bin/quindle64i" "$clock" "$reference"; do
  [ -x "$f" ] || { echo "missing $f (build targets quindle64 quindle64i core_clock busspeed_reference_read)" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Prints the part-2 row of the given KB.
row2() { awk -v kb="$2" '/Part 2 - Two Threads/ {p=1} /divide MB\/Second/ {p=0} p && $1==kb {print $2,$3,$4,$5,$6,$7,$8; exit}' "$1"; }
# Prints the part-1 row of the given KB from a results file: the seven rates.
row() { awk -v kb="$2" '/Part 1 - Single Thread/ {p=1} /Part 2 - Two Threads/ {p=0} p && $1==kb {print $2,$3,$4,$5,$6,$7,$8; exit}' "$1"; }

for program in quindle64 quindle64i; do
  if [ "$program" = quindle64 ]; then width=8; else width=4; fi
  mkdir -p "$work/$program"
  cd "$work/$program"
  ref_before=$("$reference" 134215680 "$width")
  before=$("$clock")
  start=$(date +%s)
  "$tree/bin/$program" a </dev/null >/dev/null
  seconds=$(( $(date +%s) - start ))
  after=$("$clock")
  ref_after=$("$reference" 134215680 "$width")
  ref=$(( (ref_before + ref_after) / 2 ))
  mhz=$(( (before + after) / 2 ))
  read -r -a small <<<"$(row Quindle.txt 6)"
  read -r -a large <<<"$(row Quindle.txt 131070)"
  read -r -a small2 <<<"$(row2 Quindle.txt 6)"
  if grep -q "Wrong result" Quindle.txt; then echo "$program: DATA ERROR in the record"; fi
  echo "== $program ($width-byte words), default run ${seconds} s, core clock ${before}/${after} MHz (used ${mhz})"
  echo "   6 KB, part 1      MB/s   bytes/cycle  loads/cycle   bound (bytes/cycle)  of bound"
  names=(Inc32wds Inc16wds Inc8wds Inc4wds Inc2wds ReadAll 128bSSE2)
  for i in 0 1 2 3 4 5 6; do
    rate=${small[$i]}
    if [ "$i" -lt 6 ]; then bytes=$width; else bytes=16; fi
    awk -v n="${names[$i]}" -v r="$rate" -v m="$mhz" -v b="$bytes" 'BEGIN {
      bpc = r / m; lpc = bpc / b;
      printf "   %-9s %10d %12.2f %12.3f %12d %18.3f\n", n, r, bpc, lpc, b, bpc / b }'
  done
  echo "   6 KB, two threads over one: $(for i in 0 1 2 3 4 5 6; do awk -v a="${small2[$i]}" -v b="${small[$i]}" 'BEGIN { printf "%.2f ", a / b }'; done)"
  awk -v r="${large[5]}" -v ref="$ref" -v a="$ref_before" -v b="$ref_after" -v v="${large[6]}" 'BEGIN {
    printf "   131070 KB ReadAll %d MB/s, reference loop %d MB/s (%d before, %d after), ratio %.3f (128bSSE2 %d MB/s)\n", r, ref, a, b, r / ref, v }'
done
