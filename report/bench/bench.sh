#!/usr/bin/env bash
# Benchmark (not a test): time and peak memory of benchreport on generated results
# folders of growing size, built from the records of real runs in the fixtures, for the
# summary (the default output) and for the JSON export.
# Prints per folder: records, MB, then for each of the two outputs the wall-clock
# seconds, MB/s, CPU seconds (user + system) and peak resident memory in MB. The rate
# should stay flat as the folder grows (linear reading) and the peak memory should grow
# with the figures held, not with the text read.
# Usage: report/bench/bench.sh [BENCHREPORT]   (default build/linux64/bin/benchreport)
# BENCH_SIZES_MB lists the folder sizes (default "1 10 100 1000"); the largest needs
# about twice its size in free space under TMPDIR.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
tool=${1:-$root/build/linux64/bin/benchreport}
sizes=${BENCH_SIZES_MB:-1 10 100 1000}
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

repeat_file() {  # repeat_file FILE COPIES OUT: FILE COPIES times over, by doubling
  local piece=$work/piece copies=$2
  cp "$1" "$piece"
  : >"$3"
  while [ "$copies" -gt 0 ]; do
    if [ $((copies % 2)) = 1 ]; then cat "$piece" >>"$3"; fi
    copies=$((copies / 2))
    if [ "$copies" -gt 0 ]; then cat "$piece" "$piece" >"$piece.2" && mv "$piece.2" "$piece"; fi
  done
  rm -f "$piece"
}

make_folder() {  # make_folder DIR COPIES: the fixture files repeated, one file per kind
  local dir=$1 copies=$2
  mkdir -p "$dir"
  for kind in linux64 win64; do
    for f in "$fixtures/$kind"/*.txt; do
      repeat_file "$f" "$copies" "$dir/${kind}_$(basename "$f")"
    done
  done
}

# measure DIR ARGS...: best of three runs below 200 MB, one above (the machine is
# shared); prints "seconds cpu_seconds peak_MB" of the fastest run.
measure() {
  local dir=$1 reps=3 best="" cpu="" peak=""
  shift
  if [ "$(du -sm "$dir" | cut -f1)" -ge 200 ]; then reps=1; fi
  for ((rep = 0; rep < reps; rep++)); do
    /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$tool" "$dir" "$@" >/dev/null 2>"$work/err" || {
      echo "benchreport failed on $dir:" >&2
      tail -3 "$work/err" >&2
    }
    read -r t u s m <"$work/time"
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then
      best=$t peak=$m cpu=$(awk -v u="$u" -v s="$s" 'BEGIN { print u + s }')
    fi
  done
  echo "$best $cpu $peak"
}

printf '%9s %9s | %-34s | %-34s\n' "" "" "  summary" "  --json"
printf '%9s %9s | %8s %8s %8s %8s | %8s %8s %8s %8s\n' records MB seconds MB/s cpu_s peak_MB seconds MB/s cpu_s peak_MB
for target_mb in $sizes; do
  copies=$(awk -v t="$target_mb" -v b="$copy_bytes" 'BEGIN { c = int(t * 1e6 / b + 0.5); print c < 1 ? 1 : c }')
  dir=$work/results_$copies
  make_folder "$dir" "$copies"
  bytes=$(cat "$dir"/*.txt | wc -c)
  read -r st sc sm <<<"$(measure "$dir")"
  read -r jt jc jm <<<"$(measure "$dir" --json "$work/out.json")"
  rm -f "$work/out.json"
  awk -v r=$((copies * per_copy)) -v b="$bytes" -v st="$st" -v sc="$sc" -v sm="$sm" -v jt="$jt" -v jc="$jc" -v jm="$jm" \
    'function rate(t) { return t > 0 ? b / 1e6 / t : 0 }
     BEGIN { printf "%9d %9.1f | %8.2f %8.1f %8.2f %8.0f | %8.2f %8.1f %8.2f %8.0f\n",
             r, b / 1e6, st, rate(st), sc, sm / 1024, jt, rate(jt), jc, jm / 1024 }'
  rm -rf "$dir"
done
