#!/usr/bin/env bash
# Real runs of the four programs into one results folder, as scripts/run.sh makes them
# (short bus options to keep the test quick). Usage: real_runs.sh BIN_DIR OUT_DIR BITS
set -eu
bin=$1 out=$2 bits=$3
rm -rf "$out"
mkdir -p "$out"
cd "$out"
"$bin/sorvet$bits" </dev/null >sorvet.log 2>&1
"$bin/dunmo$bits" a </dev/null >dunmo.log 2>&1
"$bin/quindle$bits" a m 5 p 1 </dev/null >quindle.log 2>&1
"$bin/kestrum$bits" a </dev/null >kestrum.log 2>&1
rm -f ./*.log
ls -l
