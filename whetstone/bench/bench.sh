#!/usr/bin/env bash
# Runs each built benchmark program once, one after another (never side by side, so
# their timings do not disturb each other), in a scratch directory, and prints its
# MWIPS, the MFLOPS geometric mean and N6 MFLOPS (both threads, from the results file's
# summary), the measured run's seconds, the wall-clock time and the numeric check.
# Usage: whetstone/bench/bench.sh <build dir> ...   (Windows builds run under Wine)
set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
printf '%-36s %10s %6s %6s %9s %7s  %s\n' program MWIPS Gmean N6 measured wall check
for build in "$@"; do
  for exe in "$build"/bin/sorvet32 "$build"/bin/sorvet64 "$build"/bin/sorvet32.exe "$build"/bin/sorvet64.exe; do
    [ -x "$exe" ] || [ -f "$exe" ] || continue
    dir=$(mktemp -d)
    cmd=("$exe")
    case $exe in *.exe) cmd=("$here/scripts/wine-run.sh" "$exe") ;; esac
    start=$(date +%s.%N)
    (cd "$dir" && "${cmd[@]}" </dev/null >console.txt 2>&1)
    end=$(date +%s.%N)
    line=$(tr -d '\r' <"$dir/console.txt" | grep '^MWIPS')
    # The summary's values follow its second heading line: Gmean MFLOPS, Vax MIPS, MWIPS,
    # then the MFLOPS of N1, N2 and N6.
    summary=$(tr -d '\r' <"$dir/Whets.txt" 2>/dev/null | grep -A1 '^  Gmean' | tail -1)
    check=$(tr -d '\r' <"$dir/Whets.txt" 2>/dev/null | grep -E '^ (Numeric|Test )' | head -1)
    wall=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')
    printf '%-36s %10s %6s %6s %9s %7s  %s\n' "${exe#"$build"/}@$(basename "$build")" \
      "$(awk '{ print $2 }' <<<"$line")" "$(awk '{ print $1 }' <<<"$summary")" "$(awk '{ print $6 }' <<<"$summary")" \
      "$(awk '{ print $3 }' <<<"$line")" "$wall" "${check# }"
    rm -rf "$dir"
  done
done
