#!/usr/bin/env bash
# The four programs driven from a script: a table of command lines with the exit status
# and the first line each must give (help, version, an ignored switch, a file name in
# mixed case, a results file that cannot be opened), then an interrupt during a run of
# each program: status 130 promptly, the results file kept as far as it was written.
# Usage: command_lines.sh <posix|win32> <kestrum> <quindle> <dunmo> <sorvet> <bits> <root>
set -u
os=$1 kestrum=$2 quindle=$3 dunmo=$4 sorvet=$5 bits=$6 root=$7
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
exe=""
[ "$os" = win32 ] && exe=".exe"

run() {  # program arguments...; stdin from /dev/null, output in out.txt and err.txt
  local program=$1
  shift
  if [ "$os" = win32 ]; then
    "$root/scripts/wine-run.sh" "$program" "$@" </dev/null >out.txt 2>err.txt
  else
    "$program" "$@" </dev/null >out.txt 2>err.txt
  fi
}

# program | arguments | status | stream | first line (tr -d '\r' applied)
while IFS='|' read -r name args want stream first; do
  [ -z "$name" ] && continue
  program=${!name}
  # shellcheck disable=SC2086
  run "$program" $args
  status=$?
  line=$(tr -d '\r' <"$stream.txt" | head -1)
  [ "$status" = "$want" ] || fail "$name $args: status $status, expected $want"
  [ "$line" = "$first" ] || fail "$name $args: first line of $stream '$line', expected '$first'"
done <<TABLE
kestrum|--help|0|out|Usage: kestrum$bits$exe [a] [d]
quindle|-h|0|out|Usage: quindle$bits$exe [a] [d] [l FILE] [m MS] [p COUNT]
dunmo|/?|0|out|Usage: dunmo$bits$exe [a] [l FILE]
sorvet|--HELP|0|out|Usage: sorvet$bits$exe
kestrum|--version|0|out|kestrum$bits$exe $bits bit Version 1.1
dunmo|--version|0|out|dunmo$bits$exe $bits bit Version 1.0
sorvet|--version|0|out|sorvet$bits$exe: Single Precision MP SSE Whetstone Benchmark
quindle|a --auto m 1 p 1 l /NoSuchDir/x.txt|1|err|ignoring '--auto': options are the letters a, d, l, m, p
TABLE

# Help and version run nothing: no results file appears.
ls ./*.txt 2>/dev/null | grep -qvE '^./(out|err)\.txt$' && fail "help or version wrote a file: $(ls)"

# The file name of option L as typed on Linux (Windows upper-cases the command line).
mkdir Runs
run "$quindle" a m 1 p 1 l Runs/Bus-Run1.txt
status=$?
if [ "$os" = win32 ]; then want=Runs/BUS-RUN1.TXT; else want=Runs/Bus-Run1.txt; fi
[ "$status" = 0 ] || fail "quindle l Runs/Bus-Run1.txt: status $status"
[ -s "$want" ] || fail "no $want (Runs holds: $(ls Runs))"
if [ "$os" = posix ]; then
  last=$(tail -1 err.txt)
  [ "$last" = "Results appended to $work/Runs/Bus-Run1.txt" ] || fail "closing line '$last'"
  grep -qx '\[1/[0-9]*\] Inc32wds 6 KB, 1 thread: [0-9]* MB/s' err.txt || fail "no first progress line"
  # Standard output keeps only the last panel.
  grep -q '^\[' out.txt && fail "progress lines on standard output"
fi

# Plain mode in a folder that cannot be written: the question answered by plain mode
# itself says so (run as an ordinary user; root writes anywhere).
if [ "$os" = posix ] && command -v runuser >/dev/null && [ "$(id -u)" = 0 ]; then
  mkdir locked && chmod 555 locked
  (cd locked && runuser -u nobody -- "$dunmo" </dev/null >"$work/out.txt" 2>"$work/err.txt")
  grep -qx 'Save last results ? answered No: no one to answer' err.txt ||
    fail "plain mode does not say it answered the question: $(cat err.txt)"
fi

# An interrupt a second into a run ends every program within a measurement, with
# status 130, and keeps what was written. (Wine delivers no Ctrl-C to a GUI program.)
# Job control gives the background program the default Ctrl-C action that a program
# started from a terminal has (without it the shell starts it with interrupts ignored,
# and a program keeps an ignored interrupt ignored).
if [ "$os" = posix ]; then
  set -m
  for name in kestrum quindle dunmo sorvet; do
    program=${!name}
    rm -f ./*.txt
    args=a
    [ "$name" = sorvet ] && args=""
    # shellcheck disable=SC2086
    "$program" $args </dev/null >out.txt 2>err.txt &
    pid=$!
    sleep 1
    kill -INT "$pid"
    started=$SECONDS
    wait "$pid"
    status=$?
    [ "$status" = 130 ] || fail "$name: status $status after an interrupt, expected 130"
    [ $((SECONDS - started)) -le 5 ] || fail "$name took $((SECONDS - started)) s to end after an interrupt"
    case $name in
      kestrum) file=Vimbrel.txt ;; quindle) file=Quindle.txt ;; sorvet) file=Whets.txt ;; *) file="" ;;
    esac
    [ -z "$file" ] || [ -s "$file" ] || fail "$name: $file lost after an interrupt"
  done
  set +m
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures command-line check(s) failed"
  exit 1
fi
echo "command lines: all checks passed"
