#!/usr/bin/env bash
# Runs the deliverable unattended (option A) in a scratch folder: once into CPUInfo.txt
# (which already holds an earlier line that must survive), once into the file given with
# option L (which leaves CPUInfo.txt as it was); then a run whose log file cannot be
# opened must end with status 1 and its reason, touching no file. The reports are
# checked through the reader.
# Usage: end_to_end.sh <program> <32|64> <posix|win32> <repository root>
set -u
program=$1 bits=$2 os=$3
# shellcheck source=../../tests/end_to_end_lib.sh
source "$(dirname "$0")/../../tests/end_to_end_lib.sh"
use_build "$(dirname "$program")" "$os"
enter_work_folder

echo "an earlier run" >CPUInfo.txt
run_program "$program" a
expect_exit 0 $? "a"
[ "$(head -n 1 CPUInfo.txt | tr -d '\r')" = "an earlier run" ] || fail "CPUInfo.txt lost its earlier contents"
check_records CPUInfo.txt --program cpu --records 1 --build "$bits" --from-line 2 --run-log

before=$(cat CPUInfo.txt)
# The file name keeps its case on Linux; Windows upper-cases the command line.
if [ "$os" = win32 ]; then log=MYLOG.TXT; else log=MyLog.txt; fi
run_program "$program" a l MyLog.txt
expect_exit 0 $? "a l MyLog.txt"
check_records "$log" --program cpu --records 1 --build "$bits" --run-log
[ "$(cat CPUInfo.txt)" = "$before" ] || fail "CPUInfo.txt changed by a run with its own log file"

before=$(ls)
run_program "$program" a l missing/log.txt
expect_exit 1 $? "a l missing/log.txt"
grep -qF "Cannot open log file" err.txt || fail "no reason on standard error: $(cat err.txt)"
[ "$(ls)" = "$before" ] || fail "files changed by a run that could not write its log: $(ls)"
end_checks
