#!/usr/bin/env bash
# Real runs of the four programs into one results folder, as scripts/run.sh makes them
# (short bus options to keep the run quick): the records that the end-to-end checks of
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
# run PROGRAM ARGS...: one program, its output kept; a failure ends the set.
run() {
  local name status
  name=$(basename "$1")
  name=${name%.exe}
  "${runner[@]}" "$@" </dev/null >"$logs/$name.out" 2>"$logs/$name.err"
  status=$?
  echo "$name $(printf '%s ' "${@:2}")exit $status"
  if [ $status -ne 0 ]; then
    echo "--- standard error of $name"
    cat "$logs/$name.err"
    exit 1
  fi
}
run "$whetstone"
run "$cpu" a
run "$bus" a m 5 p 1
run "$memory" a
ls -l
