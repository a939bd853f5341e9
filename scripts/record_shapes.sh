#!/usr/bin/env bash
# Runs every deliverable of a build's bin folder once, on short settings, each in a
# folder of its own, and writes the shape of every results file it appended to: each
# digit becomes 9, so that the measured figures and times drop out while every other
# character, blank and line stays. Two builds of the same code on one machine give the
# same shapes; a restructuring that changes a record's text does not.
# usage: record_shapes.sh <bin folder> <output folder>
# Windows programs (.exe) run under Wine through scripts/wine-run.sh, in a Wine prefix of
# this script's own: a test that ends the Wine server of the suite's usual prefix would
# otherwise end a program here mid-run (Wine then exits with status 0 and a cut record).
# Its server and virtual display end with the script.
set -u
bin=$(cd "$1" && pwd) out=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
out=$(cd "$out" && pwd)
export SUITE_QUIET_CHECK=off
export SUITE_WINEPREFIX="${SUITE_WINEPREFIX:-$HOME/.cache/benchsuite-wine-shapes}"
# shellcheck source=display.sh
source "$here/display.sh"
end_wine() {
  if command -v wineserver >/dev/null && [ -d "$SUITE_WINEPREFIX" ]; then
    WINEPREFIX=$SUITE_WINEPREFIX wineserver -k 2>/dev/null || true
  fi
  end_virtual_display
}
trap end_wine EXIT
run_one() {  # <label> <program file> <arguments...>
  local label=$1 file=$2
  shift 2
  local work
  work=$(mktemp -d)
  (
    cd "$work" || exit 1
    if [[ $file == *.exe ]]; then
      "$here/wine-run.sh" "$bin/$file" "$@" </dev/null >stdout.txt 2>stderr.txt
    else
      "$bin/$file" "$@" </dev/null >stdout.txt 2>stderr.txt
    fi
    echo "$label: exit $?" >"$out/$label.status"
    for f in *; do
      case $f in stdout.txt | stderr.txt) continue ;; esac
      tr -d '\r' <"$f" | sed 's/[0-9]/9/g' >"$out/$label.$f"
    done
  )
  rm -rf "$work"
}
for path in "$bin"/*; do
  file=$(basename "$path")
  case $file in
    quindle*) run_one "$file" "$file" a m 5 p 1 & run_one "$file-d" "$file" a d m 5 p 1 ;;
    kestrum*) run_one "$file-d" "$file" a d ;;
    dunmo*) run_one "$file" "$file" a ;;
    sorvet*) run_one "$file" "$file" ;;
    *) continue ;;
  esac
  wait
done
ls "$out"
# Each run's exit status is in <label>.status beside its files.
