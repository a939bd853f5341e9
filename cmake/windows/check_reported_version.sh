#!/usr/bin/env bash
# Runs a console program that appends its record to Whets.txt under Wine set to report
# Windows 10, and checks the record's operating-system line: with its manifest the
# program is told the true version (10.0); without one the system would say 6.2.
#   check_reported_version.sh <wine-run.sh> <program.exe>
# The Wine prefix is $SUITE_WINEPREFIX: give the test one of its own.
set -euo pipefail
wine_run=$1
program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$wine_run" winecfg /v win10 >/dev/null 2>&1
version=$("$wine_run" cmd /c ver 2>/dev/null | tr -d '\r' | grep -o '[0-9][0-9.]*' | head -n 1)
[[ "$version" == 10.0.* ]] || { echo "FAIL: Wine does not report Windows 10 (ver says '$version')" >&2; exit 1; }

(cd "$work" && "$wine_run" "$program" </dev/null >program.out 2>&1) || true
[ -f "$work/Whets.txt" ] || { echo "FAIL: no Whets.txt written" >&2; cat "$work/program.out" >&2; exit 1; }
line=$(tr -d '\r' <"$work/Whets.txt" | grep '^  Windows NT  Version ' || true)
if ! grep -qE '^  Windows NT  Version 10\.0, build [0-9]+, ' <<<"$line"; then
  echo "FAIL: the OS line does not name Windows 10: '$line'" >&2
  exit 1
fi
echo "OS line under Windows 10: '$line'"
