#!/usr/bin/env bash
# The report page of real runs (and of the Windows fixture) in headless Chromium: no
# script error, every chart drawn (the page reads its canvases back and says so in its
# title); a screenshot is left beside the page to look at. The CSV and JSON of the same
# runs are checked against their text.
# Usage: page_test.sh BENCHREPORT RUNS_DIR FIXTURES PYTHON CHROMIUM OUT_DIR
set -u
tool=$1 runs=$2 fixtures=$3 python=$4 chromium=$5 out=$6
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
page="$out/report.html"
failed=0
"$tool" "$runs" "$fixtures/win64" --html "$page" --csv "$out/report.csv" --json "$out/report.json" || failed=1
"$python" "$here/check_exports.py" "$runs" "$(basename "$runs")" "$out/report.csv" "$out/report.json" || failed=1

flags=(--headless --disable-gpu --hide-scrollbars)
[ "$(id -u)" = 0 ] && flags+=(--no-sandbox)
dom=$(timeout 120 "$chromium" "${flags[@]}" --enable-logging=stderr --v=0 --virtual-time-budget=10000 \
        --dump-dom "file://$page" 2>"$out/chromium.log")
title=$(printf '%s' "$dom" | sed -n 's:.*<title>\(.*\)</title>.*:\1:p')
echo "page title: $title"
# Four programs: Whetstone 2, memory 8, bus 7, CPU 2 charts.
if [ "$title" != "benchreport charts=19 drawn=19 errors=0" ]; then
  echo "FAIL: not every chart drew, or a script failed"; failed=1
fi
if grep -E 'Uncaught|CONSOLE.*(Error|error)' "$out/chromium.log"; then
  echo "FAIL: the page logged a script error"; failed=1
fi
timeout 120 "$chromium" "${flags[@]}" --window-size=1280,2400 --screenshot="$out/report.png" \
  "file://$page" >/dev/null 2>&1 || { echo "FAIL: no screenshot"; failed=1; }
echo "page: $page, screenshot: $out/report.png"
exit $failed
