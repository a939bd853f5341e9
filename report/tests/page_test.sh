#!/usr/bin/env bash
# The report page of real runs (and of the Windows fixture) in headless Chromium: no
# script error, every chart drawn (the page reads its canvases back and says so in its
# title), range bars inside their plots, legend icons that show each line's dash, log
# axes labelled at 1, 2 and 5 of each decade (the page writes what it drew into each
# canvas); screenshots are left beside the pages to look at. The CSV and JSON of the same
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
# check_charts DOM: what every chart of the page drew, as the page wrote it into its canvas.
check_charts() {
  "$python" - "$1" <<'PY' || { echo "FAIL: $1: a chart drew wrong"; failed=1; }
import html, json, math, re, sys
dom = open(sys.argv[1], encoding="utf-8").read()
def text(v):
    return "{:,}".format(int(v)) if v >= 1 else "%g" % v
charts, faults = 0, []
for m in re.finditer(r'<canvas[^>]*data-check="([^"]*)"', dom):
    charts += 1
    c = json.loads(html.unescape(m.group(1)))
    name = c["title"]
    # Range bars: no pixel of theirs beyond the plot area (a point's radius aside) but
    # in the legend.
    if c["leaks"]:
        faults.append("%s: %d pixels of range bars outside the plot" % (name, c["leaks"]))
    # A dashed line's icon is broken along its middle; a solid one's is one stretch.
    for item in (i for i in c["legend"] if i["shown"]):
        if item["stretches"] < 3 if item["dashed"] else item["stretches"] != 1:
            faults.append("%s: legend item %r (dashed %s) shows %d stretches" %
                          (name, item["text"], item["dashed"], item["stretches"]))
    # Every 1, 2 and 5 of each decade within the axis is labelled, and nothing else.
    for axis, a in c["axes"].items():
        if a["type"] != "logarithmic":
            continue
        want = [text(k * 10.0 ** e) for e in range(-3, 9) for k in (1, 2, 5)
                if a["min"] * (1 - 1e-9) <= k * 10.0 ** e <= a["max"] * (1 + 1e-9)]
        if a["labels"] != want:
            faults.append("%s: %s axis from %s to %s labelled %s" % (name, axis, a["min"], a["max"], a["labels"]))
if charts != 19:
    faults.append("%d charts report what they drew, not 19" % charts)
sys.exit("\n".join(faults) if faults else 0)
PY
}
check_page "$page"
check_charts "$out/dom.html"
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
for figure in ("MWIPS", "Serial RD, 1 thread, 6 KB", "ReadAll, 1 thread, 6 KB", "Integer MIPS, 2 threads beside 2 float",
               "Geometric mean of ratios"):
    assert "<td>%s</td>" % figure in headline, "the summary lacks " + figure
# One record per program: no spread shown (the CPU test's three passes are one run).
assert "\u00b1" not in headline and "±" not in headline and " noisy" not in headline, "a spread of one run"
PY

# Three runs of the fixture's bus and CPU records (as measured, a quarter and two and a
# half times as fast) against one run of Windows: ranges far beyond the medians that the
# axes are fitted to, and the number of runs of each column at the top.
rm -rf "$out/spread"
mkdir -p "$out/spread/three"
for factor in 0.25 2.5; do "$python" "$here/slow_records.py" "$fixtures/linux64" "$out/spread/$factor" $factor; done
for f in Quindle.txt CPUInfo.txt; do
  cat "$fixtures/linux64/$f" "$out/spread/0.25/$f" "$out/spread/2.5/$f" >"$out/spread/three/$f"
done
cp "$fixtures/linux64/Whets.txt" "$fixtures/linux64/Vimbrel.txt" "$out/spread/three/"
"$tool" "$out/spread/three" "$fixtures/win64" --html "$out/spread.html" >/dev/null 2>&1 || {
  echo "FAIL: the page of three runs was not written"; failed=1; }
check_page "$out/spread.html"
check_charts "$out/dom.html"
"$python" - "$out/dom.html" <<'PY' || failed=1
import html, json, re, sys
dom = open(sys.argv[1], encoding="utf-8").read()
runs = [html.unescape(t) for t in re.findall(r'<li data-column="[^"]*"[^>]*>.*?<span class="runs">([^<]*)</span>', dom)]
assert runs == ["; runs: Whetstone 1, memory 1, bus 3 (64) and 3 (64i), CPU 3",
                "; runs: Whetstone 1, memory 1, bus 1, CPU 1"], runs
headline = dom[dom.index('id="headline"'):dom.index('id="content"')]
heads = re.findall(r'<th colspan="\d"[^>]*>.*?</th>', headline)
assert [re.search(r'<span class="runs">([^<]*)</span>', h).group(1) for h in heads] == \
    ["1 run", "1 run", "1 run", "1 run", "3 runs", "3 runs", "1 run", "3 runs", "1 run"], heads
cpu = headline[headline.index("<h3>CPU speed</h3>"):]
cells = re.findall(r"<tr><td>([^<]*)</td><td>[^<]*</td><td[^>]*>([^<]*)</td><td[^>]*>([^<]*)</td>", cpu)
assert [c[0] for c in cells] == ["SSE MFLOPS, 1 thread alone", "Integer MIPS, 1 thread alone",
                                 "SSE MFLOPS, 1 thread beside 1 integer", "Integer MIPS, 1 thread beside 1 float",
                                 "SSE MFLOPS, 2 threads beside 2 integer", "Integer MIPS, 2 threads beside 2 float"], cells
for name, three, one in cells:
    assert "\u00b1" in three and "*" in three and "\u00b1" not in one and "*" not in one, (name, three, one)
checks = {}
for m in re.finditer(r'<canvas[^>]*data-check="([^"]*)"', dom):
    c = json.loads(html.unescape(m.group(1)))
    checks[c["title"]] = c
bus = checks["Bus ReadAll, 1 thread and 2 threads (dashed)"]["axes"]
assert bus["y"]["labels"] == ["1,000", "2,000", "5,000", "10,000", "20,000", "50,000", "100,000", "200,000"], bus["y"]
assert bus["x"]["labels"][:4] == ["1", "2", "5", "10"] and bus["x"]["labels"][-1] == "200,000", bus["x"]
assert checks["CPU integer MIPS: alone, then beside float threads"]["axes"]["x"]["labels"] == \
    ["1 thread alone", "1 thread beside 1 float", "2 threads beside 2 float"]
PY
timeout 120 "$chromium" "${flags[@]}" --window-size=1280,1000 --screenshot="$out/spread.png" \
  "file://$out/spread.html" >/dev/null 2>&1 || { echo "FAIL: no screenshot"; failed=1; }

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
# Labels that are names of the script's own objects: each is a column of its own colour
# in the legend, the inputs list them all, and the lines not read of the one with a line
# of junk are listed; no script error. (A damaged input may make the tool exit 1; the
# page is written all the same.)
names=(constructor hasOwnProperty valueOf __proto__ toString)
rm -rf "$out/names"
mkdir -p "$out/names/junk"
cp "$fixtures"/linux64/*.txt "$out/names/junk/"
printf 'junk in the results\n' >>"$out/names/junk/Whets.txt"
args=(--label "${names[0]}" "$out/names/junk")
for label in "${names[@]:1}"; do args+=(--label "$label" "$fixtures/linux64"); done
"$tool" "${args[@]}" --html "$out/names.html" >/dev/null 2>"$out/names.err"
status=$?
if [ $status -gt 1 ] || [ ! -s "$out/names.html" ]; then
  echo "FAIL: the page of object-named labels was not written (exit $status)"; cat "$out/names.err"; failed=1
fi
check_page "$out/names.html"
"$python" - "$out/dom.html" "${names[@]}" <<'PY' || failed=1
import html, re, sys
body = open(sys.argv[1], encoding="utf-8").read()
body = body[body.index("<body"):]
names = sys.argv[2:]
legend = [(html.unescape(m.group(1)), m.group(2))
          for m in re.finditer(r'<li data-column="([^"]*)" data-colour="(#[0-9a-f]{6})"', body)]
assert [n for n, _ in legend] == names, legend
assert len(set(c for _, c in legend)) == len(names), "two columns share a colour: %s" % legend
inputs = body[body.index('id="inputs"'):body.index('id="problems"')]
assert "<h2>Inputs</h2>" in inputs, "no Inputs section"
listed = re.findall(r'<li>([^<:]*): [^<]*, \d+ records', inputs)
assert listed == names, listed
problems = body[body.index('id="problems"'):]
assert "<h2>Lines not read</h2>" in problems, "no Lines not read section"
assert "junk in the results" in html.unescape(problems), problems[:400]
PY

# A comparison with records measured under Wine (the Windows fixture with its run log,
# its Whetstone run on a busy machine): the column says so at the top and in each table's
# heading, every ratio that involves it carries the mark beside its verdict, and the
# records list marks each record. A screenshot of it is left to look at.
rm -rf "$out/wine"
mkdir -p "$out/wine"
cp "$fixtures"/win64/*.txt "$out/wine/"
cp "$fixtures/win64-run-log.jsonl" "$out/wine/suite-runs.jsonl"
# The log's malformed line is damage: exit status 1, every output still written.
"$tool" "$fixtures/linux64" "$out/wine" --html "$out/wine.html" --csv "$out/wine.csv" --json "$out/wine.json" \
  2>"$out/wine.err"
wine_status=$?
if [ "$wine_status" != 1 ] || [ ! -s "$out/wine.html" ]; then
  echo "FAIL: the Wine page (exit $wine_status, expected 1 for the log's malformed line)"; cat "$out/wine.err"; failed=1
fi
"$python" "$here/check_exports.py" "$out/wine" wine "$out/wine.csv" "$out/wine.json" || failed=1
check_page "$out/wine.html"
"$python" - "$out/dom.html" <<'PY' || failed=1
import html, re, sys
body = open(sys.argv[1], encoding="utf-8").read()
body = body[body.index("<body"):]
note = "measured under Wine: not comparable with a Windows PC"
legend = body[body.index('id="legend"'):body.index('id="headline"')]
assert re.search(r'<li data-column="wine"[^>]*>.*?</span>wine: [^<]*<span class="runs">; runs: [^<]*</span><span class="note"> \u2014 ' + note + "</span></li>",
                 legend), legend
assert "(Wine): one side or both " + note + "." in legend, legend
headline = body[body.index('id="headline"'):body.index('id="content"')]
headings = re.findall(r'<th colspan="2" title="[^"]*"><span[^>]*></span>wine<br><span class="runs">1 run</span>((?:<span class="conditions">[^<]*</span>)*)</th>',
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
