#!/usr/bin/env bash
# Real runs of the four programs into one results folder, as scripts/run.sh makes them
# (short bus options to keep the run quick, the memory test on one CPU beside the others): the records that the end-to-end checks of
# every program and the report tests read, made once per build tree. The console output
# of each program goes to OUT_DIR.logs/<program>.out and .err.
# Usage: real_runs.sh OUT_DIR WHETSTONE MEMORY BUS CPU [RUNNER ...]
# RUNNER runs each program (scripts/wine-run.sh for the Windows builds).
set -u
out=$1 whetstone=$2 memory=$3 bus=$4 cpu=$5
shift 5
runner=("$@")
# Each run's line goes to the run log beside the records, whatever the caller's setting.
unset SUITE_RUN_LOG
logs="$out.logs"
rm -rf "$out" "$logs"
mkdir -p "$out" "$logs"
cd "$out" || exit 1
# said STATUS PROGRAM ARGS...: what one program's run gave; a failure ends the set.
said() {
  local status=$1 name
  shift
  name=$(basename "$1")
  name=${name%.exe}
  echo "$name $(printf '%s ' "${@:2}")exit $status"
  if [ "$status" -ne 0 ]; then
    echo "--- standard error of $name"
    cat "$logs/$name.err"
    exit 1
  fi
}
# run PROGRAM ARGS...: one program, its output kept in $logs/<program>.out and .err.
run() {
  local name
  name=$(basename "$1")
  name=${name%.exe}
  "${runner[@]}" "$@" </dev/null >"$logs/$name.out" 2>"$logs/$name.err"
  said $? "$@"
}
# The records are wanted soonest, not trustworthy figures. The memory test's two-thread
# read/write pairs write one array from the same places: on two CPUs they fight over its
# cache lines (about 114 s a run here), on one they take turns (about 68 s). So it runs
# on one CPU (natively; a Windows build's threads are Wine's to place), beside the other
# three, which need their threads on CPUs of their own.
pin=()
if [ ${#runner[@]} -eq 0 ] && cpus=$(taskset -pc $$ 2>/dev/null); then
  cpus=${cpus##*: }
  pin=(taskset -c "${cpus##*[,-]}")
fi
memory_name=$(basename "$memory")
memory_name=${memory_name%.exe}
"${pin[@]}" "${runner[@]}" "$memory" a </dev/null >"$logs/$memory_name.out" 2>"$logs/$memory_name.err" &
memory_run=$!
# A failure of the others ends the memory run too.
trap 'kill "$memory_run" 2>/dev/null' EXIT
run "$whetstone"
run "$cpu" a
run "$bus" a m 5 p 1
wait "$memory_run"
memory_status=$?
trap - EXIT
said "$memory_status" "$memory" a
ls -l
