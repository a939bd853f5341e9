#!/usr/bin/env bash
# Checks the record that a real run of the memory speed test with option A appended to
# Vimbrel.txt (the fixture real_records, whose run checked its exit status), through the
# reader of the same build tree.
# Usage: end_to_end.sh <Vimbrel.txt> <win32|posix> <32|64>
set -u
file=$1 os=$2 bits=$3
# shellcheck source=../../tests/end_to_end_lib.sh
source "$(dirname "$0")/../../tests/end_to_end_lib.sh"
# The records lie in <build>/real_records/<preset>/, the programs in <build>/bin.
use_build "$(dirname "$file")/../../bin" "$os"
check_records "$file" --program memory --records 1 --build "$bits" --run-log
end_checks
