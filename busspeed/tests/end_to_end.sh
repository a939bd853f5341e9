#!/usr/bin/env bash
# Runs a built bus speed test program in auto-run, in a folder of its own: a run into
# Quindle.txt, a run with its diagnostic tables into a file of its own (which leaves
# Quindle.txt as it was; each run has its line in the run log, unless SUITE_RUN_LOG=off),
# and a run whose results file cannot be opened (a failure status, nothing written). The
# records are checked through the reader.
# usage: end_to_end.sh <program> <python> <word bytes> <build bits>
set -u
program=$1 word_bytes=$3 bits=$4
export SUITE_PYTHON=$2
# shellcheck source=../../tests/end_to_end_lib.sh
source "$(dirname "$0")/../../tests/end_to_end_lib.sh"
use_build "$(dirname "$program")" "$(os_of "$program")"
build=$bits
[ "$bits" = 64 ] && [ "$word_bytes" = 4 ] && build=64i
enter_work_folder

run_program "$program" a m 5 p 2
expect_exit 0 $? "a m 5 p 2"
check_records Quindle.txt --program bus --records 1 --build "$build" --run-log

run_program "$program" A M 5 P 2 D L RUN2.TXT
expect_exit 0 $? "A M 5 P 2 D L RUN2.TXT"
check_records RUN2.TXT --program bus --records 1 --build "$build" --detail --run-log
check_records Quindle.txt --program bus --records 1 --build "$build" --run-log
[ "$(run_log_statuses .)" = $'complete\ncomplete' ] || fail "run log statuses: '$(run_log_statuses .)'"
# With the run log off (the setting reaches a Windows build under Wine too) no line comes.
SUITE_RUN_LOG=off run_program "$program" A M 5 P 1 L OFF.TXT
expect_exit 0 $? "SUITE_RUN_LOG=off A M 5 P 1 L OFF.TXT"
[ -s OFF.TXT ] || fail "no record with the run log off"
[ "$(run_log_statuses . | wc -l)" -eq 2 ] || fail "a line with the run log off: '$(run_log_statuses .)'"

before=$(ls)
run_program "$program" A L NO_SUCH_DIR/X.TXT
expect_exit failure $? "A L NO_SUCH_DIR/X.TXT"
grep -q "Cannot open log file" err.txt || fail "no message on standard error: $(cat err.txt)"
[ "$(ls)" = "$before" ] || fail "files changed by a run that could not open its file: $(ls)"
end_checks
