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
printf 'not a results file\n' >"$work/notes.txt"
cd "$work"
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
expect err.txt 'no run is labelled "nobody"'

# Two machines side by side (Linux and Windows records, LF and CRLF), the second
# relabelled and taken as the baseline.
run 0 linux64 --label windows win64 --baseline windows
expect out.txt "  windows: build 64, Wed Dec 23 17:16:29 2026, AMD EPYC, 2445 MHz, 15 CPUs, Windows NT 6.1, numeric results as expected (baseline)"
expect out.txt "  MWIPS           MWIPS       10274 x3.06        3361"
expect out.txt "  Integer MIPS, 1 thread, pass 1      MIPS        13427 x1.00       13443"
expect out.txt "  Geometric mean                             19898 x0.95         14381 x0.69       20844"
if [ -s err.txt ]; then echo "FAIL: warnings on real records"; cat err.txt; failed=1; fi

# Exports agree with the text of each folder.
run 0 linux64 win64 --csv out.csv --json out.json --html out.html
expect err.txt "benchreport: report page written to out.html"
if [ -s out.txt ]; then echo "FAIL: exports printed a summary"; failed=1; fi
for run in linux64 win64; do
  "$python" "$here/check_exports.py" $run $run out.csv out.json || failed=1
done
expect out.html "<title>benchreport</title>"
# JSON to standard output.
run 0 linux64 --json -
expect out.txt '"schemaVersion":1'
run 1 linux64 --csv no/such/dir/out.csv
expect err.txt "cannot write no/such/dir/out.csv"

exit $failed
