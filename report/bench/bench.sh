#!/usr/bin/env bash
# Benchmark (not a test): reading speed of benchreport --json on generated results
# folders of growing size, built from the records of real runs in the fixtures.
# Prints records, MB, seconds and MB/s per folder; the rate should stay flat as the
# folder grows (linear reading) and reach at least 50 MB/s.
# Usage: report/bench/bench.sh [BENCHREPORT]   (default build/linux64/bin/benchreport)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
tool=${1:-$root/build/linux64/bin/benchreport}
fixtures=$root/report/tests/fixtures
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One copy of every fixture file: records of the four programs from Linux (LF) and
# Windows (CRLF) runs.
copy_records() {
  local n=0
  for f in "$fixtures"/linux64/*.txt "$fixtures"/win64/*.txt; do
    n=$((n + $(grep -cE '^ *(Whetstone Single Precision MP SSE Benchmark|Kestrum Write/Read Test|MP Bus Speed Test|CPU ID and MP Speed Test) ' "$f")))
  done
  echo "$n"
}
per_copy=$(copy_records)
copy_bytes=$(cat "$fixtures"/linux64/*.txt "$fixtures"/win64/*.txt | wc -c)

make_folder() {  # make_folder DIR COPIES: the fixture files repeated, one file per kind
  local dir=$1 copies=$2
  mkdir -p "$dir"
  for kind in linux64 win64; do
    for f in "$fixtures/$kind"/*.txt; do
      local name
      name=$(basename "$f" .txt)
      for ((i = 0; i < copies; i++)); do cat "$f"; done >"$dir/${kind}_$name.txt"
    done
  done
}

printf '%9s %9s %9s %9s %9s\n' records MB seconds MB/s cpu_s
for target_mb in 12.5 25 50 100; do
  copies=$(awk -v t="$target_mb" -v b="$copy_bytes" 'BEGIN { printf "%d", t * 1e6 / b + 0.5 }')
  dir=$work/results_$copies
  make_folder "$dir" "$copies"
  bytes=$(cat "$dir"/*.txt | wc -c)
  # Best of three (the machine is shared): wall-clock seconds, and the CPU seconds
  # (user + system) of that run, which the other users of the machine disturb less.
  best="" cpu=""
  for rep in 1 2 3; do
    /usr/bin/time -f '%e %U %S' -o "$work/time" "$tool" "$dir" --json "$work/out.json" 2>/dev/null
    read -r t u s <"$work/time"
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then
      best=$t cpu=$(awk -v u="$u" -v s="$s" 'BEGIN { print u + s }')
    fi
  done
  awk -v r=$((copies * per_copy)) -v b="$bytes" -v t="$best" -v c="$cpu" \
    'BEGIN { printf "%9d %9.1f %9.3f %9.1f %9.2f\n", r, b / 1e6, t, b / 1e6 / t, c }'
  rm -rf "$dir"
done
