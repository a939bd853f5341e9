#!/usr/bin/env bash
# The programs driven from a script: a table of command lines with the exit status and
# the first line each must give (help, version, an ignored switch, a value that is not a
# number, a results file that cannot be opened, input that asks for nothing), none of
# which measures anything; then a file name in mixed case, and an interrupt during a run
# of each program: status 130 promptly, the results file kept as far as it was written.
# Usage: command_lines.sh <posix|win32> <kestrum> <quindle> <dunmo> <sorvet> <bits> <root>
#                         <quindle64i or ""> <benchreport>
set -u
# shellcheck disable=SC2034  # the programs are looked up by name below (${!name})
os=$1 kestrum=$2 quindle=$3 dunmo=$4 sorvet=$5 bits=$6 root=$7 quindle64i=${8:-} benchreport=$9
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
cd "$work" || exit 1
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

# The suite's version, as the build gives it to the programs.
suite=$(sed -n 's/^project(BenchmarkSuite VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ -n "$suite" ] || fail "no project version in CMakeLists.txt"
# A missing folder as the programs' file names see it (Windows upper-cases them).
missing=/NoSuchDir/x.txt
[ "$os" = win32 ] && missing=/NOSUCHDIR/X.TXT

# systems | program | arguments | status | stream | first line (tr -d '\r' applied).
# None of these measures: each ends within a few seconds. "posix" rows need plain mode
# (on Windows a program without option a opens its window and waits).
while IFS='|' read -r systems name args want stream first; do
  [ -z "$name" ] && continue
  [ "$systems" = all ] || [ "$systems" = "$os" ] || continue
  program=${!name}
  [ -n "$program" ] || continue  # quindle64i exists in the 64-bit builds only
  # shellcheck disable=SC2086
  run "$program" $args
  status=$?
  line=$(tr -d '\r' <"$stream.txt" | head -1)
  [ "$status" = "$want" ] || fail "$name $args: status $status, expected $want"
  [ "$line" = "$first" ] || fail "$name $args: first line of $stream '$line', expected '$first'"
  # A measurement says so as it goes ("[1/56] Inc32wds 6 KB, 1 thread: ..."), however
  # fast or slow the machine.
  tr -d '\r' <err.txt | grep -qE '^\[[0-9]+/[0-9]+\] ' && fail "$name $args: measured: $(grep -m1 '^\[' err.txt)"
done <<TABLE
all|kestrum|--help|0|out|Usage: kestrum$bits$exe [a] [d]
all|quindle|-h|0|out|Usage: quindle$bits$exe [a] [d] [l FILE] [m MS] [p COUNT]
all|quindle64i|--help|0|out|Usage: quindle64i$exe [a] [d] [l FILE] [m MS] [p COUNT]
all|dunmo|/?|0|out|Usage: dunmo$bits$exe [a] [l FILE]
all|sorvet|--HELP|0|out|Usage: sorvet$bits$exe
all|kestrum|--version|0|out|kestrum$bits$exe $bits bit Version 1.1 (suite $suite)
all|quindle|--version|0|out|quindle$bits$exe $bits bit Version 1.2 (suite $suite)
all|quindle64i|--version|0|out|quindle64i$exe 64 bit/int32 Ver 1.2 (suite $suite)
all|dunmo|--version|0|out|dunmo$bits$exe $bits bit Version 1.0 (suite $suite)
all|sorvet|--version|0|out|sorvet$bits$exe Single Precision MP SSE Whetstone Benchmark (suite $suite)
all|benchreport|--version|0|out|benchreport$exe (suite $suite)
all|quindle|a --auto m 1 p 1 l $missing|1|err|ignoring '--auto': options are the letters a, d, l, m, p
all|quindle|a m abc p 1x l $missing|1|err|value 'abc' of m is not a number: using 50
all|quindle|a m 5 p 1x l $missing|1|err|value '1x' of p is not a number: using 1
all|quindle|a m 5 p l $missing|1|err|value 'l' of p is not a number: using 10
all|dunmo|a l $missing|1|err|Cannot open results file $missing: No such file or directory
posix|quindle|--auto m 5 p 1|2|err|ignoring '--auto': options are the letters a, d, l, m, p
posix|quindle|m 5 p 1|2|err|nothing was measured: give option a, or commands on standard input
posix|kestrum|d|2|err|nothing was measured: give option a, or commands on standard input
TABLE

# Help and version run nothing: no results file appears.
find . -maxdepth 1 -name '*.txt' ! -name out.txt ! -name err.txt | grep -q . && fail "help or version wrote a file: $(ls)"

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
  # The build tree need not be open to nobody (a umask of 077): a copy of its own, in
  # this folder, which nobody may pass through.
  chmod 711 "$work"
  mkdir bin && cp "$dunmo" bin/ && chmod 755 bin "bin/$(basename "$dunmo")"
  (cd locked && runuser -u nobody -- "$work/bin/$(basename "$dunmo")" </dev/null >"$work/out.txt" 2>"$work/err.txt")
  grep -qx 'Save last results ? answered No: no one to answer' err.txt ||
    fail "plain mode does not say it answered the question: $(cat err.txt)"
fi

# Plain mode asked whether to save at Exit, where nobody can answer: a log named with
# option l takes the results; without it standard error says how to save them.
# input | arguments | a line of standard error | the log that must then hold a record
if [ "$os" = posix ]; then
  while IFS='|' read -r input args said log; do
    rm -f ./*.txt
    # shellcheck disable=SC2086
    printf "$input" | "$dunmo" $args >out.txt 2>err.txt
    status=$?
    [ "$status" = 0 ] || fail "dunmo $args: status $status"
    grep -qxF "$said" err.txt || fail "dunmo $args: stderr lacks '$said': $(grep -v '^\[' err.txt)"
    if [ -n "$log" ]; then
      grep -q 'Speed adding to registers' "$log" 2>/dev/null || fail "dunmo $args: no record in $log ($(ls))"
    else
      [ -z "$(find . -maxdepth 1 -name '*.txt' ! -name out.txt ! -name err.txt)" ] || fail "dunmo $args: wrote $(ls)"
    fi
  done <<TABLE
9\\n|l run.txt|Save last results ? answered Yes: the log file was named with l|run.txt
9\\n||Results not saved: give option l FILE to save them in FILE|
TABLE
fi

# An interrupt during a run ends every program within a measurement, with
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
    case $name in
      kestrum) file=Vimbrel.txt ;; quindle) file=Quindle.txt ;; sorvet) file=Whets.txt ;; *) file="" ;;
    esac
    "$program" $args </dev/null >out.txt 2>err.txt &
    pid=$!
    # Once the run is under way (its results file begun, or its first measurement said),
    # however long the program takes to start on a busy machine.
    end=$((SECONDS + 120))
    until { [ -n "$file" ] && [ -s "$file" ]; } || grep -q '^\[1/' err.txt || [ "$SECONDS" -ge "$end" ] ||
      ! kill -0 "$pid" 2>/dev/null; do sleep 0.05; done
    kill -INT "$pid"
    started=$SECONDS
    wait "$pid"
    status=$?
    [ "$status" = 130 ] || fail "$name: status $status after an interrupt, expected 130"
    # Promptly: within a measurement (a whole run takes far longer), and before the run's
    # last step where the program says its steps.
    [ $((SECONDS - started)) -le 50 ] || fail "$name took $((SECONDS - started)) s to end after an interrupt"
    last=$(grep -o '^\[[0-9]*/[0-9]*\]' err.txt | tail -1 | tr -d '[]')
    [ -z "$last" ] || [ "${last%/*}" -lt "${last#*/}" ] || fail "$name: the run went on to its end ($last) after an interrupt"
    [ -z "$file" ] || [ -s "$file" ] || fail "$name: $file lost after an interrupt"
  done
  set +m
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures command-line check(s) failed"
  exit 1
fi
echo "command lines: all checks passed"
