#!/usr/bin/env bash
# Benchmark (not a test): benchreport's speed and memory on generated inputs, held
# against a bound measured in the same run: line_bound (built here from line_bound.cpp),
# which only reads the bytes, splits the lines and converts every number.
#
# Inputs (under build/bench/, made from the records of real runs in the fixtures):
#   results folders of 10 MB, 100 MB and 1 GB (the fixture files of the four programs,
#   Linux and Windows, repeated), and fleets of 1,000 and 10,000 nodes with one record
#   per program each.
# Commands: on the folders the summary, --json, --csv and --html; on the fleets --fleet
#   and its --json and --html.
# Each round runs, for every input and command, the bound and then benchreport, one
# after the other (interleaved, since this machine changes speed for whole seconds);
# the ratio of a round is benchreport's time over the bound's time of that round.
# Printed per input and command: median [min-max] over the rounds of the seconds, MB/s
# and the ratio to the bound; the median peak resident memory (getrusage, through
# /usr/bin/time) and bytes per figure (peak resident size / figures held; the figures
# are counted from a CSV export of one copy of the records).
#
# Usage: report/bench/bench.sh [--rounds N] [--skip-1g] [--no-fleet] [--keep] [BENCHREPORT]
#   --rounds N  rounds per input and command (default 3)
#   --skip-1g   leave out the 1 GB folder (which needs 1 GB of disk under build/)
#   --no-fleet  leave out the fleets
#   --keep      keep the generated inputs in build/bench/ for the next run
#   BENCHREPORT defaults to build/linux64/bin/benchreport
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
rounds=3 skip1g=0 fleet=1 keep=0 tool=$root/build/linux64/bin/benchreport
while [ $# -gt 0 ]; do
  case $1 in
    --rounds)
      rounds=${2:?--rounds needs a number}
      shift 2
      ;;
    --skip-1g) skip1g=1 && shift ;;
    --no-fleet) fleet=0 && shift ;;
    --keep) keep=1 && shift ;;
    -*) echo "bench.sh: unknown option $1" >&2 && exit 2 ;;
    *) tool=$1 && shift ;;
  esac
done
case $rounds in '' | *[!0-9]* | 0) echo "bench.sh: --rounds takes a number above 0" >&2 && exit 2 ;; esac
[ -x "$tool" ] || { echo "bench.sh: no benchreport at $tool" >&2 && exit 2; }

fixtures=$root/report/tests/fixtures
work=$root/build/bench
mkdir -p "$work"
cleanup() {
  rm -rf "$work/out" "$work/piece" "$work/piece.2" "$work/time" "$work/err"
  if [ "$keep" = 0 ]; then rm -rf "$work"; fi
}
trap cleanup EXIT

bound=$work/line_bound
if [ ! -x "$bound" ] || [ "$root/report/bench/line_bound.cpp" -nt "$bound" ]; then
  g++ -O2 -std=c++17 -o "$bound" "$root/report/bench/line_bound.cpp"
fi

repeat_file() { # repeat_file FILE COPIES OUT: FILE COPIES times over, by doubling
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

copy_files=("$fixtures"/linux64/*.txt "$fixtures"/win64/*.txt)
copy_bytes=$(cat "${copy_files[@]}" | wc -c)

# figures_of DIR ARGS...: the figures the tool holds for an input, from its CSV rows.
figures_of() {
  local dir=$1
  shift
  "$tool" "$@" "$dir" --csv - 2>/dev/null | tail -n +2 | wc -l
}

make_folder() { # make_folder DIR MB: the fixture files repeated to about MB megabytes
  local dir=$1 copies
  copies=$(awk -v t="$2" -v b="$copy_bytes" 'BEGIN { c = int(t * 1e6 / b + 0.5); print c < 1 ? 1 : c }')
  if [ -f "$dir.copies" ] && [ "$(cat "$dir.copies")" = "$copies" ]; then return; fi
  rm -rf "$dir"
  mkdir -p "$dir"
  for kind in linux64 win64; do
    for f in "$fixtures/$kind"/*.txt; do
      repeat_file "$f" "$copies" "$dir/${kind}_$(basename "$f")"
    done
  done
  echo "$copies" >"$dir.copies"
}

# One node of a fleet: the first record of each of the four programs' files of a Linux
# run (the bus file holds two builds; the node keeps the first).
make_fleet() { # make_fleet DIR NODES
  local dir=$1 nodes=$2 n=1 node
  if [ -f "$dir.nodes" ] && [ "$(cat "$dir.nodes")" = "$nodes" ]; then return; fi
  rm -rf "$dir"
  mkdir -p "$dir/n1"
  for f in "$fixtures"/linux64/*.txt; do
    awk '/^ *(#####|[*][*][*][*][*])/ && ++markers == 2 { exit } { print }' "$f" >"$dir/n1/$(basename "$f")"
  done
  while [ "$n" -lt "$nodes" ]; do
    n=$((n + 1))
    node=$(printf 'n%d' "$n")
    cp -r "$dir/n1" "$dir/$node"
  done
  echo "$nodes" >"$dir.nodes"
}

# run_once CMD...: sets run_seconds and run_kb, the wall-clock seconds and peak
# resident kB of CMD.
run_once() {
  local t0 t1
  t0=$(date +%s%N)
  /usr/bin/time -f '%M' -o "$work/time" "$@" >/dev/null 2>"$work/err" || {
    # benchreport exits 1 on inputs with damage; the generated ones have none.
    echo "failed ($?): $*" >&2
    tail -3 "$work/err" >&2
  }
  t1=$(date +%s%N)
  run_seconds=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", (b - a) / 1e9 }')
  run_kb=$(tail -1 "$work/time")
}

# stats "v1 v2 ...": "median min max"
stats() {
  tr ' ' '\n' <<<"$1" | grep . | sort -g | awk '{ v[NR] = $1 } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; print m, v[1], v[NR] }'
}

printf '%-12s %-20s %24s %26s %9s %7s %24s\n' input command "seconds med [min-max]" "MB/s med [min-max]" peak_MB B/fig "x bound med [min-max]"

# measure NAME DIR BYTES FIGURES ARGS...: one line of the table.
measure() {
  local name=$1 dir=$2 bytes=$3 figures=$4
  shift 4
  local label="$*"
  label=${label//$work\/out/FILE}
  label=${label//$dir/}
  label=$(echo $label)
  label=${label:-summary}
  local times="" rates="" ratios="" peaks="" r bt t
  for ((r = 0; r < rounds; r++)); do
    run_once "$bound" "$dir"
    bt=$run_seconds
    run_once "$tool" "$@"
    t=$run_seconds
    rm -f "$work/out"
    times+=" $t" peaks+=" $run_kb"
    rates+=" $(awk -v b="$bytes" -v t="$t" 'BEGIN { printf "%.1f", b / 1e6 / t }')"
    ratios+=" $(awk -v a="$t" -v b="$bt" 'BEGIN { printf "%.2f", a / b }')"
  done
  read -r tm tl th <<<"$(stats "$times")"
  read -r rm rl rh <<<"$(stats "$rates")"
  read -r xm xl xh <<<"$(stats "$ratios")"
  read -r pm _ _ <<<"$(stats "$peaks")"
  awk -v n="$name" -v c="$label" -v tm="$tm" -v tl="$tl" -v th="$th" -v rm="$rm" -v rl="$rl" -v rh="$rh" \
    -v pm="$pm" -v f="$figures" -v xm="$xm" -v xl="$xl" -v xh="$xh" 'BEGIN {
      printf "%-12s %-20s %7.3f [%6.3f-%7.3f] %7.1f [%7.1f-%7.1f] %9.1f %7.1f %8.2f [%5.2f-%5.2f]\n",
        n, c, tm, tl, th, rm, rl, rh, pm / 1024, (f > 0 ? pm * 1024 / f : 0), xm, xl, xh }'
}

one=$work/one_copy
make_folder "$one" 0
figures_per_copy=$(figures_of "$one")

sizes="10 100"
[ "$skip1g" = 1 ] || sizes+=" 1000"
for mb in $sizes; do
  dir=$work/results_${mb}MB
  make_folder "$dir" "$mb"
  bytes=$(cat "$dir"/*.txt | wc -c)
  figures=$((figures_per_copy * $(cat "$dir.copies")))
  name=$(awk -v b="$bytes" 'BEGIN { printf "%.0f MB", b / 1e6 }')
  measure "$name" "$dir" "$bytes" "$figures" "$dir"
  for out in --json --csv --html; do
    measure "$name" "$dir" "$bytes" "$figures" "$dir" $out "$work/out"
  done
done

if [ "$fleet" = 1 ]; then
  for nodes in 1000 10000; do
    dir=$work/fleet_$nodes
    make_fleet "$dir" "$nodes"
    bytes=$(find "$dir" -name '*.txt' -print0 | xargs -0 cat | wc -c)
    figures=$(($(figures_of "$dir/n1") * nodes))
    name="fleet $nodes"
    measure "$name" "$dir" "$bytes" "$figures" --fleet "$dir"
    for out in --json --html; do
      measure "$name" "$dir" "$bytes" "$figures" --fleet "$dir" $out "$work/out"
    done
  done
fi
