#!/usr/bin/env bash
# The benchreport command on the fixtures (records of real runs), under Wine for the
# Windows builds: options, exit statuses, the summary of two folders, CSV and JSON.
# Usage: cli_test.sh BENCHREPORT FIXTURES PYTHON [EMULATOR...]
set -u
here=$(cd "$(dirname "$0")" && pwd)
tool=$1 fixtures=$2 python=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Relative paths only: a Windows program under Wine sees the current folder, not Unix paths.
cp -r "$fixtures/linux64" "$work/linux64"
cp -r "$fixtures/win64" "$work/win64"
cp -r "$fixtures/cancelled" "$work/cancelled"
cp "$fixtures/win64-run-log.jsonl" "$work/"
printf 'not a results file\n' >"$work/notes.txt"
cd "$work" || exit 1
failed=0
run() {  # run EXPECTED_STATUS ARGS...: output in out.txt and err.txt
  local want=$1
  shift
  "${EMU[@]}" "$tool" "$@" >out.txt 2>err.txt
  local got=$?
  if [ "$got" != "$want" ]; then
    echo "FAIL: benchreport $* exited $got, expected $want"; cat err.txt; failed=1
  fi
}
expect() {  # expect FILE TEXT: the file holds the text
  if ! tr -d '\r' <"$1" | grep -qF -- "$2"; then
    echo "FAIL: $1 lacks: $2"; sed -n 1,20p "$1"; failed=1
  fi
}
EMU=("$@")

run 0 --help
expect out.txt "Usage: benchreport [options] INPUT..."
expect out.txt "  --skip-busy       leave the runs logged on a busy machine out of every series"
run 2
expect err.txt "benchreport: no results folder or file given"
run 2 --frobnicate linux64
expect err.txt "benchreport: unknown option --frobnicate"
run 2 linux64 --json
expect err.txt "--json needs a file name"
run 1 missing
expect err.txt "missing: no such file or folder"
run 1 notes.txt
expect err.txt "notes.txt:1: line not understood"
expect err.txt "benchreport: notes.txt: no results records"
run 2 linux64 --baseline nobody
expect err.txt 'no run or column is labelled "nobody"'
run 2 linux64 --pick mean
expect err.txt "--pick needs median, best or latest"

# Two machines side by side (Linux and Windows records, LF and CRLF), one record each:
# ratios, but too few runs for a verdict, and what one would need; the second relabelled
# and taken as the baseline.
run 0 linux64 --label windows win64 --baseline windows
expect out.txt "  windows: build 64, 1 record, Wed Dec 23 17:16:29 2026, AMD EPYC, 2445 MHz, 15 CPUs, Windows NT 6.1 (baseline)"
expect out.txt "  MWIPS  MWIPS      10274 x3.06 ?       3361"
expect out.txt "  Geometric mean of ratios, linux64: x2.64: 11 too few runs, of 11"
expect out.txt "  linux64 against windows: 1 run against 1 cannot give p below 0.05; a verdict needs 4 against 4, or 3 against 5"
# The CPU test's figures say what ran at once; one record's three passes are one run
# (their median), so they show no spread.
expect out.txt "  Integer MIPS, 1 thread alone            MIPS        13391 x1.00 ?      13431"
expect out.txt "  Integer MIPS, 1 thread beside 1 float   MIPS        12969 x0.99 ?      13117"
if [ -s err.txt ]; then echo "FAIL: warnings on real records"; cat err.txt; failed=1; fi

# Five runs of each machine (copies of the records on later days, MWIPS edited a little):
# series of five, intervals and verdicts beside the ratios, the summary first.
repeats() {  # repeats SOURCE DEST SED-EXPRESSION...: one copy of the records per expression
  local src=$1 dest=$2 f k
  shift 2
  mkdir "$dest"
  for f in "$src"/*.txt; do
    k=0
    for e in "$@"; do
      k=$((k + 1))
      sed -e "s/Dec 23/Dec 2$((3 + k))/" -e "$e" "$f"
    done >"$dest/${f##*/}"
  done
}
repeats linux64 linux5 's/ 14347  10274 / 14347  10274 /' 's/ 14347  10274 / 14347  10103 /' \
  's/ 14347  10274 / 14347  10452 /' 's/ 14347  10274 / 14347  10200 /' 's/ 14347  10274 / 14347  10350 /'
repeats win64 win5 's/ 5236   3361 / 5236   3361 /' 's/ 5236   3361 / 5236   3298 /' 's/ 5236   3361 / 5236   3420 /' \
  's/ 5236   3361 / 5236   3330 /' 's/ 5236   3361 / 5236   3390 /'
run 0 linux5 win5 --baseline win5 --csv-compare compare.csv --summary
expect out.txt "Summary: the median of each figure's runs"
expect out.txt "  linux5: build 64, 5 records, latest Wed Dec 28 17:01:52 2026, AMD EPYC, 2445 MHz, 15 CPUs, Linux 6.18"
# The third smallest and third largest of the 25 ratios of runs: 10200/3420, 10350/3298.
expect out.txt "  MWIPS  MWIPS  10274 ±3% x3.06 (2.98–3.14) faster   3361 ±4%"
expect out.txt "  Geometric mean of ratios, linux5: x2.64: 11 faster, of 11"
# 64 and 64i bus records: two columns, no ratio between them.
expect out.txt "  ReadAll, 1 thread, 6 KB        MB/s  50340 ±0% x0.94 (0.94–0.94) slower   23200 ±0%  53296 ±0%"
head -1 out.txt | grep -q "^Summary" || { echo "FAIL: the summary does not come first"; failed=1; }
"$python" - compare.csv <<'PY' || failed=1
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1], encoding="utf-8", newline="")))
mwips = [r for r in rows if r["test"] == "MWIPS"]
assert len(mwips) == 1 and mwips[0]["verdict"] == "faster" and mwips[0]["n"] == "5", mwips
assert mwips[0]["label"] == "linux5" and mwips[0]["baseline"] == "win5", mwips
# 5 against 5 apart: p is 2/C(10,5); no more runs needed.
assert abs(float(mwips[0]["p_value"]) - 2 / 252) < 1e-12 and mwips[0]["runs_needed"] == "", mwips
assert abs(float(mwips[0]["ci_low"]) - 10200 / 3420) < 1e-9 and abs(float(mwips[0]["ci_high"]) - 10350 / 3298) < 1e-9
assert {r["verdict"] for r in rows} <= {"faster", "slower", "within-noise"}, {r["verdict"] for r in rows}
assert not [r for r in rows if r["build"] == "64i"], "a 64i figure has a partner"
PY
run 0 linux5 --pick best
expect out.txt "  MWIPS  MWIPS  10452 ±3%"
run 0 linux5 --pick latest
expect out.txt "  MWIPS  MWIPS  10350 ±3%"

# Same-named folders get labels from their paths; --baseline takes any of them.
mkdir -p pc-a pc-b
cp -r linux64 pc-a/results
cp -r win64 pc-b/results
run 0 pc-a/results pc-b/results --baseline pc-b/results
expect out.txt "  pc-b/results: build 64, 1 record, Wed Dec 23 17:16:29 2026, AMD EPYC, 2445 MHz, 15 CPUs, Windows NT 6.1 (baseline)"
expect out.txt "                                   pc-a/results          pc-b/results"

# A folder holding a Linux and a Windows run: one column per machine, named by what differs.
mkdir mixed
cat linux64/Whets.txt win64/Whets.txt >mixed/Whets.txt
run 0 mixed
expect out.txt "  mixed [Linux 6.18]: build 64, 1 record, Wed Dec 23 17:01:52 2026, AMD EPYC, 2445 MHz, 15 CPUs, Linux 6.18 (baseline)"
expect out.txt "  mixed [Windows NT 6.1]: build 64, 1 record, Wed Dec 23 17:16:29 2026"
expect out.txt "mixed holds records of 2 machines, one column each: mixed [Linux 6.18]; mixed [Windows NT 6.1]"

# A memory run cancelled with Escape writes its record without the machine description:
# it belongs to the machine of the record before it, so the folder is one column; alone
# in its file it is listed and makes no column.
run 0 cancelled
expect out.txt "  cancelled: build 64, 1 record, Wed Dec 23 17:00:19 2026, AMD EPYC, 2445 MHz, 15 CPUs, Linux 6.18 [1 incomplete, in no series: Wed Dec 23 17:04:41 2026 cancelled]"
expect out.txt "                                     cancelled"
if grep -qE 'holds records of|\[ \]' out.txt; then echo "FAIL: the cancelled record made a machine of its own"; cat out.txt; failed=1; fi
mkdir alone
awk '/#####/ { n++ } n >= 2' cancelled/Vimbrel.txt >alone/Vimbrel.txt
run 0 alone
expect out.txt "Memory speed
  alone: incomplete record without its machine description, in no column: Wed Dec 23 17:04:41 2026 cancelled"
if grep -q "every figure" out.txt; then echo "FAIL: a record of no machine made a table"; cat out.txt; failed=1; fi

# The run log beside the records (win64-run-log.jsonl, CRLF as a Windows build writes
# it): the Windows records were measured under Wine, the Whetstone run on a busy machine. Every mark says
# so; a malformed line is named with its line, and as damage gives exit status 1; the log
# is never read as a results file.
mkdir wine
cp win64/*.txt wine/
cp win64-run-log.jsonl wine/suite-runs.jsonl
run 1 linux64 wine
expect err.txt "suite-runs.jsonl:3: run log line skipped: not a JSON object"
if [ "$(wc -l <err.txt)" != 1 ]; then echo "FAIL: more than the malformed line reported"; cat err.txt; failed=1; fi
expect out.txt "(Wine): one side or both measured under Wine: not comparable with a Windows PC."
expect out.txt "  wine: build 64, 1 record, Wed Dec 23 17:16:29 2026, AMD EPYC, 2445 MHz, 15 CPUs, Windows NT 6.1, measured under Wine: not comparable with a Windows PC, 1 of 1 run on a busy machine"
expect out.txt "  MWIPS  MWIPS      10274       3361 x0.33 ? (Wine)"
expect out.txt "  Geometric mean of ratios, wine: x0.38: 11 too few runs, of 11 (Wine)"
expect out.txt "  wine: build 64, 1 record, Wed Dec 23 17:15:11 2026, AMD EPYC, 2445 MHz, 15 CPUs, Windows NT 6.1, measured under Wine: not comparable with a Windows PC"
run 1 linux64 wine --skip-busy
expect out.txt "  wine: build 64, 0 records, Wed Dec 23 17:16:29 2026, AMD EPYC, 2445 MHz, 15 CPUs, Windows NT 6.1, 1 run on a busy machine left out"
expect out.txt "  MWIPS  MWIPS      10274          -"
run 1 wine --json -
"$python" - out.txt <<'PY' || failed=1
import json, sys
records = json.load(open(sys.argv[1], encoding="utf-8"))["runs"][0]["records"]
assert len(records) == 4, len(records)
for r in records:
    c = r["conditions"]
    assert c["wine"] and c["note"] == "measured under Wine: not comparable with a Windows PC", r
    assert c["busy"] == (r["program"] == "whetstone") == (c["quiet"]["othersCpuPercent"] == 61.5), r
    assert c["log"].replace("\\", "/").endswith("wine/suite-runs.jsonl") and c["host"] == "bench1", c
PY
run 1 wine/suite-runs.jsonl
expect err.txt "the conditions of the runs in its folder, no results records: give the folder instead"
run 2 --fleet wine --skip-busy
expect err.txt "--skip-busy belongs to the comparison, not to --fleet"
# The fleet view refuses the comparison's own options, and --outlier anything but a plain
# decimal, before anything is written (the option parsing has its own table of cases).
run 2 --fleet wine --csv-compare fleet-compare.csv
expect err.txt "--csv-compare belongs to the comparison, not to --fleet"
[ -e fleet-compare.csv ] && { echo "FAIL: a refused --csv-compare was written"; failed=1; }
run 2 --fleet wine --outlier 0x10
expect err.txt '--outlier needs a percentage above 0 and below 100 (a plain decimal such as 10 or 12.5), not "0x10"'

# Files of a folder that hold no record are named with the reason; exit status 1. The
# tool's own pages and exports beside the records are not read.
mkdir odd
cp linux64/Whets.txt odd/
printf 'a note\n' >odd/notes.txt
printf 'MZ\0\0binary' >odd/tool.exe
printf '<html>' >odd/report.html
run 1 odd
# (the path as the system writes it: odd/notes.txt, or odd\notes.txt on Windows)
for line in "notes.txt: skipped: no results record in it" \
            "tool.exe: skipped: not text (a zero byte at offset 2), no results record"; do
  tr '\\' / <err.txt | grep -qF "odd/$line" || { echo "FAIL: err.txt lacks odd/$line"; cat err.txt; failed=1; }
done
if grep -q report.html err.txt; then echo "FAIL: the page beside the records was read"; failed=1; fi
expect out.txt "  MWIPS"

# Exports agree with the text of each folder.
run 0 linux64 win64 --csv out.csv --json out.json --html out.html --csv-compare out-compare.csv
expect err.txt "benchreport: report page written to out.html"
if [ -s out.txt ]; then echo "FAIL: exports printed a summary"; failed=1; fi
for run in linux64 win64; do
  "$python" "$here/check_exports.py" $run $run out.csv out.json || failed=1
done
expect out.html "<title>benchreport</title>"
# JSON to standard output.
run 0 linux64 --json -
expect out.txt '"schemaVersion":2'
run 1 linux64 --csv no/such/dir/out.csv
expect err.txt "cannot write no/such/dir/out.csv: No such file or directory"

# Outputs that would replace a results file or an input: refused before anything is
# read, the file left byte for byte. Results files are known by their content (CR-only
# line ends too), inputs by identity (a hard link is the same file under another name).
tr '\n' '\r' <linux64/Whets.txt >cr-only.txt
cp notes.txt notes-copy.txt
ln notes.txt notes-link.txt
refuse() {  # refuse TARGET MESSAGE ARGS...
  local target=$1 message=$2
  shift 2
  cp "$target" before.bak
  run 2 "$@"
  expect err.txt "$message"
  cmp -s before.bak "$target" || { echo "FAIL: benchreport $* changed $target"; failed=1; }
}
refuse linux64/Quindle.txt "will not write --json over linux64/Quindle.txt: it holds results records" \
  linux64 --json linux64/Quindle.txt
refuse linux64/Whets.txt "will not write --csv over linux64/Whets.txt: it holds results records" \
  --csv linux64/Whets.txt linux64/CPUInfo.txt
refuse cr-only.txt "will not write --html over cr-only.txt: it holds results records" linux64 --html cr-only.txt
refuse notes.txt "will not write --json over notes-link.txt: it is one of the inputs" notes.txt --json notes-link.txt
# A file without records that is no input may be replaced.
run 1 notes.txt --json notes-copy.txt
expect notes-copy.txt '"schema":"benchreport"'

# Command lines that would mix or repeat outputs.
run 2 linux64 --summary --json -
expect err.txt "--summary and --json - would both write to standard output"
run 2 linux64 --csv same.csv --json ./same.csv
expect err.txt "--json and --csv name the same output ./same.csv"
run 2 linux64 --noisiest 3 --csv -
expect err.txt "--noisiest and --csv - would both write to standard output"
for bad in x -1 1e3 ""; do
  run 2 linux64 --noisiest "$bad"
  expect err.txt "--noisiest needs a whole number, not $bad"
done
run 2 --fleet linux64 --headlines
expect err.txt "--headlines and --noisiest belong to the comparison, not to --fleet"
# The end of a suite run: the headline tables, then the noisiest figures (here the same
# record twice: none).
mkdir twice
cat linux64/Quindle.txt linux64/Quindle.txt >twice/Quindle.txt
run 0 twice --html page.html --headlines --noisiest 10
expect out.txt "Bus speed"
expect out.txt "Noisiest figures: none of 224 vary by more than 10% over their runs (max/min - 1)."
[ -s page.html ] || { echo "FAIL: no page.html"; failed=1; }
if grep -q "every figure" out.txt; then echo "FAIL: --headlines printed every figure"; failed=1; fi

# Text of the data: UTF-8 names kept, formula-like cells quoted, control codes escaped
# on the terminal. The folder's name is the label; a CPU brand carries an escape sequence.
mkdir "Zürich-機"
cp linux64/*.txt "Zürich-機/"
sed 's/AMD EPYC Measured/AMD \x1b[2J\x9bEPYC Measured/' win64/Whets.txt >"Zürich-機/Whets.txt"
run 0 "Zürich-機" --label "=cmd|' /C calc'!A0" linux64 --json utf8.json --csv utf8.csv --summary
"$python" - utf8.json utf8.csv <<'PY' || failed=1
import csv, json, sys
runs = json.load(open(sys.argv[1], encoding="utf-8"))["runs"]
assert runs[0]["label"] == "Zürich-機", runs[0]["label"]
assert runs[1]["label"] == "=cmd|' /C calc'!A0", runs[1]["label"]
brands = {r["machine"]["brand"] for r in runs[0]["records"]}
assert "AMD \x1b[2J\ufffdEPYC" in brands, brands  # the stray byte 9B made U+FFFD
labels = {row["label"] for row in csv.DictReader(open(sys.argv[2], encoding="utf-8", newline=""))}
assert labels == {"Zürich-機", "'=cmd|' /C calc'!A0"}, labels
PY
expect out.txt "  Zürich-機 [Windows NT 6.1]: build 64, 1 record, Wed Dec 23 17:16:29 2026, AMD \x1b[2J\x9bEPYC, 2445 MHz"
if LC_ALL=C grep -q $'\x1b' out.txt err.txt; then echo "FAIL: an escape code reached the terminal"; failed=1; fi

# The page holds the newest records of each series and says what it left out; the
# JSON export holds them all.
mkdir many
for _ in $(seq 25); do cat linux64/Whets.txt; done >many/Whets.txt
run 0 many --html many.html --json many.json
expect err.txt "benchreport: the page shows the newest 20 of 25 whetstone 64-bit records of many"
expect many.html '"recordCount":25,"leftOut":[{"program":"whetstone","build":"64","shown":20,"records":25}]'
"$python" -c 'import json,sys; n = len(json.load(open(sys.argv[1]))["runs"][0]["records"]); assert n == 25, n' many.json ||
  failed=1

# Writes that fail: exit 1 with the reason, the old file whole, no temporary file left.
if [ ${#EMU[@]} = 0 ]; then
  fails() {  # fails MESSAGE ARGS... (the last redirection is done by the caller)
    local message=$1
    shift
    if [ "$got" != 1 ]; then echo "FAIL: $message: exited $got, expected 1"; failed=1; fi
    expect err.txt "$message"
  }
  "$tool" linux64 >/dev/full 2>err.txt; got=$?
  fails "cannot write the summary to standard output: No space left on device"
  "$tool" linux64 >&- 2>err.txt; got=$?
  fails "cannot write the summary to standard output: standard output is closed"
  "$tool" linux64 --json - >&- 2>err.txt; got=$?
  fails "cannot write standard output: standard output is closed"
  "$tool" --help >/dev/full 2>err.txt; got=$?
  fails "cannot write the help text to standard output: No space left on device"
  "$tool" linux64 --csv /dev/full 2>err.txt; got=$?
  fails "cannot write /dev/full: No space left on device"
  printf 'old export\n' >old.json
  (ulimit -f 8; trap '' XFSZ; exec "$tool" linux64 win64 --json old.json 2>err.txt); got=$?
  fails "cannot write old.json: File too large"
  [ "$(cat old.json)" = "old export" ] || { echo "FAIL: a failed write changed old.json"; failed=1; }
fi
leftover=$(find . -name '*.tmp')
if [ -n "$leftover" ]; then echo "FAIL: temporary files left: $leftover"; failed=1; fi

exit $failed
