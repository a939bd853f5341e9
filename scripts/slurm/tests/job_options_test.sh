#!/usr/bin/env bash
# The batch job's option checks, outside Slurm: each wrong option ends it with status 2 and
# a message naming the option, before anything runs.
# Usage: job_options_test.sh BIN_DIR
set -u
here=$(cd "$(dirname "$0")" && pwd)
job=$here/../suite.sbatch
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect STATUS TEXT VAR=VALUE...: runs the job with those variables, from an empty folder.
expect() {
  local status=$1 text=$2
  shift 2
  local out rc
  out=$(cd "$work" && env -u SLURM_JOB_ID -u SUITE_BIN -u SUITE_PROGRAMS "$@" bash "$job" 2>&1)
  rc=$?
  if [ "$rc" -ne "$status" ] || [[ $out != *"$text"* ]]; then
    echo "FAIL: $* -> status $rc, output: $out (expected status $status and: $text)"
    failures=$((failures + 1))
  fi
}

expect 2 "SUITE_PROGRAMS: unknown program 'whets' (the programs are sorvet, kestrum, quindle and dunmo)" \
  SUITE_BIN="$bin" SUITE_PROGRAMS="quindle whets"
expect 2 "SUITE_BIN: no such folder: $work/no-such-build" SUITE_BIN=no-such-build
expect 2 "no programs: build the linux64 preset under $work, or set SUITE_BIN" PATH=/usr/bin:/bin
expect 2 "SUITE_REPEAT must be a whole number from 1, not '0'" SUITE_BIN="$bin" SUITE_REPEAT=0
expect 2 "SUITE_REPEAT must be a whole number from 1, not '2;ls'" SUITE_BIN="$bin" SUITE_REPEAT='2;ls'
expect 2 "SUITE_BUS_OPTIONS: '../x.txt': the bus test's results stay in the node's folder" SUITE_BIN="$bin" SUITE_BUS_OPTIONS="l ../x.txt"
expect 2 "SUITE_PROGRAMS: quindle: no quindle64 quindle32 in $work" SUITE_BIN="$work" SUITE_PROGRAMS=quindle
expect 2 "not inside a Slurm job: submit it with sbatch" SUITE_BIN="$bin" SUITE_PROGRAMS="quindle dunmo"
[ "$failures" -eq 0 ] && echo "job options: all checks passed"
exit $((failures > 0))
