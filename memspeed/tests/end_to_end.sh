#!/usr/bin/env bash
# Checks the record that a real run of the memory speed test with option A appended to
# Vimbrel.txt (the fixture real_records), line by line against the results-file formats.
# Usage: end_to_end.sh <Vimbrel.txt> <win32|posix> <32|64>
set -euo pipefail
file=$1
os=$2
bits=$3

[ -f "$file" ] || { echo "no results file $file"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tr -d '\r' <"$file" >"$work/record.txt"
# Windows builds end every line in CR LF.
if [ "$os" = win32 ] && [ "$(grep -c $'\r$' "$file")" != "$(wc -l <"$file")" ]; then
  echo "a line without CR LF"; exit 1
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
  NR == 1 { expect(""); next }
  NR == 2 { expect(" #####################################################################"); next }
  NR == 3 {
    head = "  Kestrum Write/Read Test " bits " bit Version 1.1 "
    if (substr($0, 1, length(head)) != head || substr($0, length(head) + 1) !~ ("^" date "$")) fail("header")
    when = substr($0, length(head) + 1); next
  }
  NR == 4 { expect(" "); next }
  NR == 5 { if ($0 !~ /^  Compiled by GNU [0-9][0-9a-z.-]* \(.+\) for (32|64) bit code$/) fail("build banner"); next }
  NR == 6 { expect(""); next }
  NR == 7 { expect(" The program uses the same code for serial and random use via a complex"); next }
  NR == 8 { expect(" indexing structure and comprises Read (RD) and Read/Write (RW) tests."); next }
  NR == 9 { expect(" They are run to use data from L1 cache, L2 cache and RAM, firstly as a"); next }
  NR == 10 { expect(" single thread and secondly using two threads."); next }
  NR == 11 { expect(""); next }
  NR == 12 { expect("               ------------------ MBytes Per Second At --------------------"); next }
  NR == 13 { expect("               6 KB   24 KB   96 KB  384 KB  768 KB 1536 KB   12 MB   96 MB"); next }
  NR == 14 { expect(" 1 Thread"); next }
  NR == 15 { figures(" Serial RD "); next }
  NR == 16 { figures(" Serial RW "); next }
  NR == 17 { figures(" Random RD "); next }
  NR == 18 { figures(" Random RW "); next }
  NR == 19 { expect(""); next }
  NR == 20 { expect(" 2 Threads"); next }
  NR == 21 { figures(" Serial RD1"); next }
  NR == 22 { figures(" Serial RD2"); next }
  NR == 23 { expect(""); next }
  NR == 24 { figures(" Serial RW1"); next }
  NR == 25 { figures(" Serial RW2"); next }
  NR == 26 { expect(""); next }
  NR == 27 { figures(" Random RD1"); next }
  NR == 28 { figures(" Random RD2"); next }
  NR == 29 { expect(""); next }
  NR == 30 { figures(" Random RW1"); next }
  NR == 31 { figures(" Random RW2"); next }
  NR == 32 { expect(""); next }
  NR == 33 { expect("                     End of test " when); next }
  NR == 34 { expect(""); next }
  NR == 35 { expect("           For approximate speed in MIPS divide MBytes/Second by 3.2"); next }
  NR == 36 { expect(""); next }
  NR >= 37 && NR <= 45 { if ($0 == "") fail("description line empty"); next }
  NR == 46 { expect(""); next }
  # Runtime tables, present when the two clocks disagreed somewhere.
  NR == 47 { expect(" Runtime Milliseconds QueryPerformanceCounter"); next }
  NR >= 48 && NR <= 59 { figures(substr(" Serial RD  Serial WR  Random RD  Random RW  Serial RD1 Serial RD2 Serial RW1 Serial RW2 Random RD1 Random RD2 Random RW1 Random RW2", (NR - 48) * 11 + 1, 11)); next }
  NR == 60 { expect(" Runtime Milliseconds timeGetTime"); next }
  NR >= 61 && NR <= 72 { figures(substr(" Serial RD  Serial WR  Random RD  Random RW  Serial RD1 Serial RD2 Serial RW1 Serial RW2 Random RD1 Random RD2 Random RW1 Random RW2", (NR - 61) * 11 + 1, 11)); next }
  NR == 73 { expect(""); next }
  { fail("unexpected line") }
  END {
    if (bad) exit 1
    if (n != 46 && n != 73) { printf "record ends after line %d\n", n; exit 1 }
    printf "record of %d sizes conforms (%s runtime tables)\n", sizes, n == 73 ? "with" : "without"
  }' "$work/record.txt" || { echo "--- record"; cat -A "$file" | head -80; exit 1; }
