#!/usr/bin/env bash
# Two threads against one: runs a bus speed program several times with short passes
# (m 50 p 3 unless given) and prints, for each run and each size that fits the caches
# (6 KB to 384 KB), the two-thread total divided by twice the single-thread figure,
# averaged over the seven tests; then the lowest, median and highest of each size over
# the runs. Two threads on processors of their own give ratios near 1; a pair that
# shares one processor for part of its measurement gives less, and a wide spread.
# usage: pair_ratio.sh [program] [runs] [options...]
#   program: default build/linux64/bin/quindle64; runs: default 5
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "${1:-$here/../../build/linux64/bin/quindle64}")
runs=${2:-5}
shift $(( $# > 2 ? 2 : $# ))
options=("$@")
[ ${#options[@]} -gt 0 ] || options=(m 50 p 3)
[ -x "$program" ] || { echo "missing $program (build target quindle64)" >&2; exit 2; }
case $runs in '' | *[!0-9]*) echo "runs must be a whole number, not '$runs'" >&2; exit 2 ;; esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sizes="6 24 96 384"

# The mean over the tests of part 2 / (2 x part 1) for one size of a results file.
ratio() {
  awk -v kb="$2" '
    /Part 1 - Single Thread/ {p=1} /Part 2 - Two Threads/ {p=2} /divide MB\/Second/ {p=0}
    p && $1==kb { for (i = 2; i <= NF; ++i) v[p, i] = $i; n = NF }
    END { s = 0; c = 0
          for (i = 2; i <= n; ++i) if (v[1, i] > 0) { s += v[2, i] / (2 * v[1, i]); ++c }
          printf "%.2f", c ? s / c : 0 }' "$1"
}

echo "$(basename "$program") ${options[*]}, $runs runs; two threads / (2 x one thread), mean of the tests"
printf '%6s' run; for kb in $sizes; do printf '%8s' "${kb}KB"; done; echo
for r in $(seq 1 "$runs"); do
  dir="$work/$r"
  mkdir "$dir"
  (cd "$dir" && "$program" a "${options[@]}" </dev/null >/dev/null 2>&1)
  printf '%6s' "$r"
  for kb in $sizes; do
    value=$(ratio "$dir/Quindle.txt" "$kb")
    printf '%8s' "$value"
    echo "$kb $value" >>"$work/all"
  done
  echo
done
for label in min median max; do
  printf '%6s' "$label"
  for kb in $sizes; do
    awk -v kb="$kb" -v which="$label" '$1==kb {print $2}' "$work/all" | sort -n |
      awk -v which="$label" '{v[NR]=$1} END {
        x = which == "min" ? v[1] : which == "max" ? v[NR] : v[int((NR + 1) / 2)]
        printf "%8s", x }'
  done
  echo
done
