#!/usr/bin/env bash
# The quiet-machine warning of a real program: with another of the suite's programs
# running (a stand-in under the name dunmo64), quindle in plain mode warns once on
# standard error before its first measurement, and its results file is the same as
# that of a run with the check off. The run log's line carries what the check saw (busy,
# dunmo64 among the other programs); with the check off it says null.
# usage: quiet_warning_test.sh <quindle program>
set -u
program=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/quiet-warning.XXXXXX")
stand_in=
trap '[ -n "$stand_in" ] && kill "$stand_in" 2>/dev/null; cd /; rm -rf "$work"' EXIT
fail=0
fault() { echo "FAULT: $*"; fail=1; }
cd "$work" || exit 1
unset SUITE_RUN_LOG
# quiet FOLDER: the quiet field of the run log's one line in FOLDER, as Python sees it.
quiet() {
  python3 -c 'import json, sys; [l] = open(sys.argv[1] + "/suite-runs.jsonl").readlines(); q = json.loads(l)["quiet"]
print(q if q is None else (q["busy"], "dunmo64" in q["otherSuitePrograms"]))' "$1" 2>&1
}

cp "$(command -v sleep)" ./dunmo64
./dunmo64 60 &
stand_in=$!
env -u SUITE_QUIET_CHECK "$program" a m 5 p 1 </dev/null >out.txt 2>err.txt || fault "exit status $?"
kill "$stand_in"
stand_in=
warnings=$(grep -c '^Machine not quiet (' err.txt)
[ "$warnings" -eq 1 ] || fault "$warnings warning lines, expected one"
grep -q '^Machine not quiet (.*dunmo64.*running.*): figures may vary\.$' err.txt ||
  fault "the warning does not name dunmo64"
# Before the first measurement: the warning is the first line.
head -1 err.txt | grep -q '^Machine not quiet' || fault "the warning comes after: $(head -1 err.txt)"
grep -q 'quiet' Quindle.txt && fault "the results file mentions the check"
[ "$(quiet .)" = "(True, True)" ] || fault "run log's quiet readings: $(quiet .)"
# The check off: no warning.
mkdir off && cd off || exit 1
SUITE_QUIET_CHECK=off "$program" a m 5 p 1 </dev/null >out.txt 2>err.txt || fault "exit status $? (check off)"
grep -q 'Machine not quiet' err.txt && fault "a warning with the check off"
[ "$(quiet .)" = "None" ] || fault "run log's quiet readings with the check off: $(quiet .)"
cd .. || exit 1
# The records differ only in their figures (and so in field widths), date and free
# memory: compare their shape.
shape() { sed -E 's/[0-9]+/N/g; s/ +/ /g' "$1"; }
diff <(shape Quindle.txt) <(shape off/Quindle.txt) >/dev/null || fault "the results files differ in shape"
[ $fail -eq 0 ] || { echo "standard error:"; cat err.txt; }
exit $fail
