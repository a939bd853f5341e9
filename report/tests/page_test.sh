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
# check_page PAGE: the page after its scripts ran in dom.html; every chart drawn (four
# programs: Whetstone 2, memory 8, bus 7, CPU 2 charts) and no script error.
check_page() {
  timeout 120 "$chromium" "${flags[@]}" --enable-logging=stderr --v=0 --virtual-time-budget=10000 \
    --dump-dom "file://$1" >"$out/dom.html" 2>"$out/chromium.log"
  title=$(sed -n 's:.*<title>\(.*\)</title>.*:\1:p' "$out/dom.html")
  echo "page title: $title"
  if [ "$title" != "benchreport charts=19 drawn=19 errors=0" ]; then
    echo "FAIL: $1: not every chart drew, or a script failed"; failed=1
  fi
  if grep -E 'Uncaught|CONSOLE.*(Error|error)' "$out/chromium.log"; then
    echo "FAIL: $1: the page logged a script error"; failed=1
  fi
}
check_page "$page"
# The answer first and one colour per column: the summary opens the page, and every
# chart draws a column in the colour the legend at the top gives it.
"$python" - "$out/dom.html" <<'PY' || failed=1
import html, re, sys
dom = open(sys.argv[1], encoding="utf-8").read()
body = dom[dom.index("<body"):]
first = re.search(r"<h2>([^<]*)</h2>", body).group(1)
assert first == "Summary", "the page opens with %r" % first
assert body.index('id="legend"') < body.index('id="headline"') < body.index('id="content"')
legend = {html.unescape(m.group(1)): m.group(2)
          for m in re.finditer(r'<li data-column="([^"]*)" data-colour="(#[0-9a-f]{6})"', body)}
assert len(legend) == 2, legend
assert len(set(legend.values())) == len(legend), "two columns share a colour: %s" % legend
charts = 0
for m in re.finditer(r'<canvas[^>]*data-datasets="([^"]*)"', body):
    charts += 1
    for line in html.unescape(m.group(1)).split("\n"):
        name, colour = line.rsplit("=", 1)
        assert legend.get(name) == colour, "a chart draws %s in %s, the legend in %s" % (name, colour, legend.get(name))
assert charts == 19, charts
headline = body[body.index('id="headline"'):body.index('id="content"')]
for figure in ("MWIPS", "Serial RD, 1 thread, 6 KB", "ReadAll, 1 thread, 6 KB", "Integer MIPS, 4 threads",
               "Geometric mean of ratios"):
    assert "<td>%s</td>" % figure in headline, "the summary lacks " + figure
PY

# Hostile text in labels, a CPU brand and a banner: the page still draws every chart, no
# script of the data runs (each would mark the document), and the text is shown as text.
hostile=(
  '<!--<script>'
  '</script><script>document.documentElement.setAttribute("data-hacked","1")</script>'
  "<img src=x onerror=\"document.documentElement.setAttribute('data-hacked','2')\">"
  "quotes \" ' and \\ backslash"
  $'line\xe2\x80\xa8separator\xe2\x80\xa9paragraph'
  '&lt;entity&gt; & ]]>'
  'Zürich-機'
)
rm -rf "$out/hostile"
mkdir -p "$out/hostile/brand"
sed -e 's:AMD EPYC Measured:<!--<script>x</script> EPYC Measured:' \
    -e 's:^ Compiled by \(.*\): Compiled by <script>document.documentElement.setAttribute("data-hacked","3")</script>:' \
    "$fixtures/linux64/Whets.txt" >"$out/hostile/brand/Whets.txt"
cp "$fixtures/linux64/CPUInfo.txt" "$fixtures/linux64/Quindle.txt" "$fixtures/linux64/Vimbrel.txt" "$out/hostile/brand/"
args=("$out/hostile/brand")
for label in "${hostile[@]}"; do args+=(--label "$label" "$fixtures/linux64"); done
"$tool" "${args[@]}" --html "$out/hostile.html" --json "$out/hostile.json" 2>"$out/hostile.err" || {
  echo "FAIL: the hostile page was not written"; cat "$out/hostile.err"; failed=1; }
check_page "$out/hostile.html"
if grep -q '<html[^>]*data-hacked' "$out/dom.html"; then echo "FAIL: a script from the data ran"; failed=1; fi
for shown in '&lt;!--&lt;script&gt;' '&lt;img src=x onerror=' '&amp;lt;entity&amp;gt; &amp; ]]&gt;' 'Zürich-機' \
             '&lt;!--&lt;script&gt;x&lt;/script&gt; EPYC'; do
  grep -qF -- "$shown" "$out/dom.html" || { echo "FAIL: the page does not show $shown as text"; failed=1; }
done
"$python" - "$out/hostile.json" "${hostile[@]}" <<'PY' || failed=1
import json, sys
labels = [run["label"] for run in json.load(open(sys.argv[1], encoding="utf-8"))["runs"]]
assert labels[1:] == sys.argv[2:], labels
PY
# A comparison with records measured under Wine (the Windows fixture with its run log,
# its Whetstone run on a busy machine): the column says so at the top and in each table's
# heading, every ratio that involves it carries the mark beside its verdict, and the
# records list marks each record. A screenshot of it is left to look at.
rm -rf "$out/wine"
mkdir -p "$out/wine"
cp "$fixtures"/win64/*.txt "$out/wine/"
cp "$fixtures/win64-run-log.jsonl" "$out/wine/suite-runs.jsonl"
"$tool" "$fixtures/linux64" "$out/wine" --html "$out/wine.html" --csv "$out/wine.csv" --json "$out/wine.json" \
  2>"$out/wine.err" || { echo "FAIL: the Wine page was not written"; cat "$out/wine.err"; failed=1; }
"$python" "$here/check_exports.py" "$out/wine" wine "$out/wine.csv" "$out/wine.json" || failed=1
check_page "$out/wine.html"
"$python" - "$out/dom.html" <<'PY' || failed=1
import html, re, sys
body = open(sys.argv[1], encoding="utf-8").read()
body = body[body.index("<body"):]
note = "measured under Wine: not comparable with a Windows PC"
legend = body[body.index('id="legend"'):body.index('id="headline"')]
assert re.search(r'<li data-column="wine"[^>]*>.*?</span>wine: [^<]*<span class="note"> \u2014 ' + note + "</span></li>",
                 legend), legend
assert "(Wine): one side or both " + note + "." in legend, legend
headline = body[body.index('id="headline"'):body.index('id="content"')]
headings = re.findall(r'<th colspan="2" title="[^"]*"><span[^>]*></span>wine((?:<span class="conditions">[^<]*</span>)*)</th>',
                      headline)
assert len(headings) == 4, headings
assert headings[0] == ('<span class="conditions">' + note + '</span>'
                       '<span class="conditions">1 of 1 run on a busy machine</span>'), headings[0]
ratios = re.findall(r'<td class="ratio[^"]*"[^>]*>([^<]*)(<span class="wine"> \(Wine\)</span>)?</td>', headline)
assert ratios and all(mark for text, mark in ratios if text), ratios
records = body[body.index('id="inputs"'):body.index('id="problems"')]
assert records.count("[" + note + "]") == 4, records.count("[" + note + "]")
assert records.count("[on a busy machine]") == 1
PY
timeout 120 "$chromium" "${flags[@]}" --window-size=1280,1100 --screenshot="$out/wine.png" \
  "file://$out/wine.html" >/dev/null 2>&1 || { echo "FAIL: no screenshot of the Wine page"; failed=1; }

timeout 120 "$chromium" "${flags[@]}" --window-size=1280,2400 --screenshot="$out/report.png" \
  "file://$page" >/dev/null 2>&1 || { echo "FAIL: no screenshot"; failed=1; }
echo "page: $page, screenshot: $out/report.png, Wine comparison: $out/wine.png"
exit $failed
