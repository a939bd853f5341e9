#!/usr/bin/env bash
# Where benchreport's outputs go: a table of targets (links, protected files, folders,
# limits, signals), each with the exit status and message it gives and what it leaves.
# Usage: output_targets_test.sh BENCHREPORT FIXTURES WORKROOT
set -u
tool=$(realpath "$1") fixtures=$(realpath "$2") root=$3
mkdir -p "$root"
root=$(realpath "$root")
work=$(mktemp -d "$root/targets.XXXXXX")
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
cp -r "$fixtures/linux64" "$work/linux64"
cd "$work" || exit 1
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# case NAME STATUS MESSAGE SETUP ARGS...: SETUP runs in a fresh folder t/, the tool in
# it; MESSAGE (empty: none) must be on standard error.
case_() {
  local name=$1 want=$2 message=$3 setup=$4
  shift 4
  rm -rf t && mkdir t && (cd t && eval "$setup")
  (cd t && "$tool" ../linux64 "$@" >../out.txt 2>../err.txt)
  local got=$?
  [ "$got" = "$want" ] || { fail "$name: exited $got, expected $want"; cat err.txt; }
  if [ -n "$message" ] && ! grep -qF -- "$message" err.txt; then fail "$name: lacks: $message"; cat err.txt; fi
}
# then NAME TEST...: what the case left in t/
then_() {
  local name=$1
  shift
  (cd t && eval "$*") || fail "$name: afterwards not: $*"
}

case_ "link to a file not yet written" 2 "--json and --csv name the same output a.json" \
  'ln -s a.json alink' --json a.json --csv alink
then_ "link to a file not yet written" '[ ! -e a.json ] && [ -L alink ]'
case_ "link to an existing file" 2 "--json and --csv name the same output a.json" \
  'echo old >a.json; ln -s a.json alink' --json a.json --csv alink
then_ "link to an existing file" '[ "$(cat a.json)" = old ]'
case_ "chain of links, one dangling" 2 "--csv and --html name the same output b.csv" \
  'ln -s c.csv b.csv; ln -s b.csv alink' --csv b.csv --html alink
case_ "folder through a link" 2 "--json and --csv-compare name the same output d/x" \
  'mkdir d; ln -s d dl' --json d/x --csv-compare dl/x
case_ "dangling link written through" 0 "" 'ln -s made.csv dl' --csv dl
then_ "dangling link written through" '[ -L dl ] && [ "$(readlink dl)" = made.csv ] && head -1 made.csv | grep -q ^label,'
case_ "link to a file replaced, link kept" 0 "" 'echo old >real.json; ln -s real.json jl' --json jl
then_ "link to a file replaced, link kept" '[ -L jl ] && grep -q schemaVersion real.json'
case_ "missing folder" 1 "cannot write no/x.csv: No such file or directory" '' --csv no/x.csv
case_ "nothing written when a later output fails" 1 "cannot write no/x.csv" '' --json a.json --csv no/x.csv
then_ "nothing written when a later output fails" '[ ! -e a.json ]'
case_ "a folder as target" 2 "will not write --csv over d: it is a folder" 'mkdir d' --csv d

# Mode 0444: refused as a shell redirection by the same user is (root may write it).
if (umask 0222 && : >probe && : >probe) 2>/dev/null; then ro_status=0 ro_message=""; else
  ro_status=1 ro_message="cannot write ro.csv: Permission denied"; fi
rm -f probe
case_ "write-protected file" "$ro_status" "$ro_message" 'echo old >ro.csv; chmod 444 ro.csv' --csv ro.csv
[ "$ro_status" = 1 ] && then_ "write-protected file" '[ "$(cat ro.csv)" = old ]'
# As root, the refusal itself is seen through an unprivileged user, in a folder it may
# write: a protected file and a protected folder.
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
  as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
  chmod 755 "$work" linux64 && chmod 644 linux64/*
  for target in ro.csv locked/x.csv; do
    rm -rf t && mkdir -m 777 t
    (cd t && echo old >ro.csv && chmod 444 ro.csv && mkdir -m 555 locked)
    (cd t && as_nobody "$tool" ../linux64 --csv "$target" >../out.txt 2>../err.txt)
    got=$?
    [ "$got" = 1 ] || fail "$target as another user: exited $got, expected 1"
    grep -qF "cannot write $target: Permission denied" err.txt || { fail "$target as another user"; cat err.txt; }
    [ "$(cat t/ro.csv)" = old ] || fail "$target as another user changed ro.csv"
  done
fi

# A file past the size limit is a write error (no SIGXFSZ end), the old file whole.
rm -rf t && mkdir t && echo old >t/old.json
(cd t && ulimit -f 8 && exec "$tool" ../linux64 --json old.json >../out.txt 2>../err.txt)
got=$?
[ "$got" = 1 ] || fail "file-size limit: exited $got, expected 1"
grep -qF "cannot write old.json: File too large" err.txt || { fail "file-size limit message"; cat err.txt; }
[ "$(cat t/old.json)" = old ] || fail "file-size limit changed old.json"
[ -z "$(find t -mindepth 1 ! -name old.json)" ] || fail "file-size limit left: $(ls -A t)"

# Control codes in CSV cells: the same escaped bytes in a file and on standard output,
# in the records' CSV and the fleet's.
mkdir -p $'fleet/node\e]0;x\a1' fleet/node2
cp linux64/*.txt $'fleet/node\e]0;x\a1/'
cp linux64/*.txt fleet/node2/
for view in records fleet; do
  if [ $view = records ]; then args=(--label $'run\e[2J\x01' linux64); else args=(--fleet fleet); fi
  "$tool" "${args[@]}" --csv - >stdout.csv 2>/dev/null
  "$tool" "${args[@]}" --csv file.csv >/dev/null 2>&1
  cmp -s stdout.csv file.csv || fail "$view CSV: standard output and file differ"
  if LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f\x7f]' stdout.csv; then fail "$view CSV: raw control codes"; fi
  grep -qF $'\\x1b' stdout.csv || fail "$view CSV: the escape code not written as \\x1b"
done

# Ended by a signal while writing: nothing is left beside the target. The tool is caught
# while it has its output open (seen in /proc) and stopped there, so that it cannot end
# before the signal reaches it; the signal then acts when it goes on.
mkdir -p large
for _ in $(seq 2000); do cat linux64/Quindle.txt; done >large/Quindle.txt
writing() { for fd in "/proc/$1/fd/"*; do readlink "$fd"; done 2>/dev/null | grep -q "$work/t/"; }
for signal in TERM INT HUP; do
  rm -rf t && mkdir t
  (cd t && exec "$tool" ../large --csv out.csv >/dev/null 2>&1) &
  pid=$!
  caught=0
  while kill -0 "$pid" 2>/dev/null; do
    writing "$pid" || continue
    kill -STOP "$pid" 2>/dev/null || break
    if writing "$pid"; then
      kill -"$signal" "$pid" && caught=1
      kill -CONT "$pid"
      break
    fi
    kill -CONT "$pid" 2>/dev/null
  done
  wait "$pid"
  got=$?
  if [ "$caught" = 1 ]; then
    [ "$got" -gt 128 ] || fail "SIG$signal: exited $got, expected death by the signal"
    [ -z "$(ls -A t)" ] || fail "SIG$signal left: $(ls -A t)"
  else
    echo "note: SIG$signal case finished before it could be signalled"
  fi
done

exit $failed
