#!/usr/bin/env bash
# Runs the memory speed test with option A in a scratch directory and checks the record
# it appends to Vimbrel.txt line by line against the results-file formats.
# Usage: end_to_end.sh <program> <win32|posix> <32|64> <scripts dir>
set -euo pipefail
program=$1
os=$2
bits=$3
scripts=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
echo "earlier record" > Vimbrel.txt

if [ "$os" = win32 ]; then
  # Windows programs with windows need a display (and a window manager).
  source "$scripts/display.sh"
  start_virtual_display
  "$scripts/wine-run.sh" "$program" a >stdout.txt 2>stderr.txt || { echo "exit status $?"; cat stderr.txt; exit 1; }
else
  "$program" a </dev/null >stdout.txt 2>stderr.txt || { echo "exit status $?"; cat stderr.txt; exit 1; }
fi

tr -d '\r' <Vimbrel.txt >record.txt
if [ "$os" = win32 ] && [ "$(grep -c $'\r$' Vimbrel.txt)" != "$(wc -l <Vimbrel.txt)" ]; then
  # Every line but the one written before the run ends in CR LF.
  [ "$(grep -vc $'\r$' Vimbrel.txt)" = 1 ] || { echo "mixed line ends"; exit 1; }
fi

awk -v bits="$bits" '
  function fail(why) { printf "line %d: %s\n  [%s]\n", NR, why, $0; bad = 1; exit 1 }
  function expect(text) { if ($0 != text) fail("expected [" text "]") }
  function figures(label,   rest, n, f) {
    if (substr($0, 1, 11) != label) fail("expected label [" label "]")
    rest = substr($0, 12); n = 0
    while (rest != "") {
      # "%8.0f": eight columns right-aligned, or all the digits when they are wider.
      if (substr(rest, 1, 1) == " ") {
        f = substr(rest, 1, 8)
        if (length(f) != 8 || f !~ /^ +[0-9]+$/) fail("figure not in 8 columns: [" f "]")
        rest = substr(rest, 9)
      } else if (match(rest, /^[0-9]+/) && RLENGTH >= 8) {
        rest = substr(rest, RLENGTH + 1)
      } else {
        fail("bad figure field")
      }
      ++n
    }
    if (sizes == 0) sizes = n
    if (n != sizes) fail(n " figures, " sizes " expected")
  }
  BEGIN {
    date = "[A-Z][a-z][a-z] [A-Z][a-z][a-z] [ 0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9] [0-9][0-9][0-9][0-9]"
    n = 0
  }
  { line[++n] = $0 }
  NR == 1 { expect("earlier record"); next }
  NR == 2 { expect(""); next }
  NR == 3 { expect(" #####################################################################"); next }
  NR == 4 {
    head = "  Kestrum Write/Read Test " bits " bit Version 1.1 "
    if (substr($0, 1, length(head)) != head || substr($0, length(head) + 1) !~ ("^" date "$")) fail("header")
    when = substr($0, length(head) + 1); next
  }
  NR == 5 { expect(" "); next }
  NR == 6 { if ($0 !~ /^  Compiled by GNU [0-9][0-9a-z.-]* \(.+\) for (32|64) bit code$/) fail("build banner"); next }
  NR == 7 { expect(""); next }
  NR == 8 { expect(" The program uses the same code for serial and random use via a complex"); next }
  NR == 9 { expect(" indexing structure and comprises Read (RD) and Read/Write (RW) tests."); next }
  NR == 10 { expect(" They are run to use data from L1 cache, L2 cache and RAM, firstly as a"); next }
  NR == 11 { expect(" single thread and secondly using two threads."); next }
  NR == 12 { expect(""); next }
  NR == 13 { expect("               ------------------ MBytes Per Second At --------------------"); next }
  NR == 14 { expect("               6 KB   24 KB   96 KB  384 KB  768 KB 1536 KB   12 MB   96 MB"); next }
  NR == 15 { expect(" 1 Thread"); next }
  NR == 16 { figures(" Serial RD "); next }
  NR == 17 { figures(" Serial RW "); next }
  NR == 18 { figures(" Random RD "); next }
  NR == 19 { figures(" Random RW "); next }
  NR == 20 { expect(""); next }
  NR == 21 { expect(" 2 Threads"); next }
  NR == 22 { figures(" Serial RD1"); next }
  NR == 23 { figures(" Serial RD2"); next }
  NR == 24 { expect(""); next }
  NR == 25 { figures(" Serial RW1"); next }
  NR == 26 { figures(" Serial RW2"); next }
  NR == 27 { expect(""); next }
  NR == 28 { figures(" Random RD1"); next }
  NR == 29 { figures(" Random RD2"); next }
  NR == 30 { expect(""); next }
  NR == 31 { figures(" Random RW1"); next }
  NR == 32 { figures(" Random RW2"); next }
  NR == 33 { expect(""); next }
  NR == 34 { expect("                     End of test " when); next }
  NR == 35 { expect(""); next }
  NR == 36 { expect("           For approximate speed in MIPS divide MBytes/Second by 3.2"); next }
  NR == 37 { expect(""); next }
  NR >= 38 && NR <= 46 { if ($0 == "") fail("description line empty"); next }
  NR == 47 { expect(""); next }
  # Runtime tables, present when the two clocks disagreed somewhere.
  NR == 48 { expect(" Runtime Milliseconds QueryPerformanceCounter"); next }
  NR >= 49 && NR <= 60 { figures(substr(" Serial RD  Serial WR  Random RD  Random RW  Serial RD1 Serial RD2 Serial RW1 Serial RW2 Random RD1 Random RD2 Random RW1 Random RW2", (NR - 49) * 11 + 1, 11)); next }
  NR == 61 { expect(" Runtime Milliseconds timeGetTime"); next }
  NR >= 62 && NR <= 73 { figures(substr(" Serial RD  Serial WR  Random RD  Random RW  Serial RD1 Serial RD2 Serial RW1 Serial RW2 Random RD1 Random RD2 Random RW1 Random RW2", (NR - 62) * 11 + 1, 11)); next }
  NR == 74 { expect(""); next }
  { fail("unexpected line") }
  END {
    if (bad) exit 1
    if (n != 47 && n != 74) { printf "record ends after line %d\n", n; exit 1 }
    printf "record of %d sizes conforms (%s runtime tables)\n", sizes, n == 74 ? "with" : "without"
  }' record.txt || { echo "--- record"; cat -A Vimbrel.txt | head -80; exit 1; }
