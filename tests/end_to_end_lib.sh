# shellcheck shell=bash
# The pieces every script that runs a built program shares. Source it after `set -u`:
#   use_build BIN OS        the build under test: BIN holds its benchreport; OS (posix or
#                           win32) says whether its programs run under Wine
#   enter_work_folder       a scratch folder, the current one until the script ends
#   run_program PROGRAM ARGS...   runs it there, standard input empty; its output in
#                           out.txt and err.txt; returns its exit status
#   expect_exit WANT STATUS WHAT  WANT is a status or "failure" (any status 1 to 127)
#   check_records FILE ARGS...    the file's records read by the build's benchreport and
#                           checked whole (tests/check_records.py; ARGS are its options)
#   run_log_statuses FOLDER the statuses of the run log's lines in FOLDER, one a line
#   end_checks              the script's exit: 0 when no check failed
# fail WHAT counts a fault; a script that has its own fail() keeps it.
suite_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# The programs write their run log whatever the caller's environment says.
unset SUITE_RUN_LOG
failures=0
declare -F fail >/dev/null || fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

os_of() { case $1 in *.exe) echo win32 ;; *) echo posix ;; esac; }

use_build() {
  build_bin=$1 build_os=$2
  if [ "$build_os" = win32 ]; then
    benchreport=$build_bin/benchreport.exe runner=("$suite_root/scripts/wine-run.sh") newline=crlf
  else
    benchreport=$build_bin/benchreport runner=() newline=lf
  fi
}

enter_work_folder() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/e2e.XXXXXX")
  trap 'cd /; rm -rf "$work"' EXIT
  cd "$work" || exit 1
}

run_program() {
  timeout 300 "${runner[@]}" "$@" </dev/null >out.txt 2>err.txt
}

expect_exit() {
  local want=$1 status=$2 what=$3
  if [ "$want" = failure ]; then
    [ "$status" -gt 0 ] && [ "$status" -lt 128 ] && [ "$status" -ne 124 ] && return 0
  else
    [ "$status" = "$want" ] && return 0
  fi
  fail "$what: exit status $status, expected $want"
  sed -n 1,20p err.txt 2>/dev/null
}

check_records() {
  local file=$1
  shift
  "${SUITE_PYTHON:-python3}" "$suite_root/tests/check_records.py" "$benchreport" "$file" --newline "$newline" "$@" ||
    fail "records of $file"
}

run_log_statuses() {
  "${SUITE_PYTHON:-python3}" -c '
import json, sys
for line in open(sys.argv[1] + "/suite-runs.jsonl", encoding="utf-8"):
    print(json.loads(line)["status"])' "$1" 2>/dev/null
}

end_checks() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
  fi
  exit 0
}
