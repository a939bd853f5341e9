#!/usr/bin/env bash
# The fleet page in headless Chromium, on a fleet made from the fixture records: three
# nodes of three runs (one of them 40% slow in its bus and CPU figures) and one node of a
# single run. Every chart draws, its legend shows what its bars mean (a node, an outlier,
# the kind's median, the runs' range) in the colours the bars are drawn in, each node of
# several runs gets its range and the slow node's bars are red. A screenshot is left
# beside the page to look at. Nodes named like a plain object's own properties are listed
# on the page as on the terminal.
# Usage: fleet_page_test.sh BENCHREPORT FIXTURES PYTHON CHROMIUM OUT_DIR
set -u
tool=$1 fixtures=$2 python=$3 chromium=$4 out=$5
here=$(cd "$(dirname "$0")" && pwd)
rm -rf -- "$out"
mkdir -p -- "$out"
fleet=$out/fleet
failed=0

# add_run NODE FACTOR: one more run of every program on NODE, its bus and CPU figures
# scaled by FACTOR.
add_run() {
  local node=$fleet/$1 tmp=$out/scaled
  rm -rf -- "$tmp"
  mkdir -p -- "$node"
  "$python" "$here/slow_records.py" "$fixtures/linux64" "$tmp" "$2"
  for file in Quindle.txt CPUInfo.txt; do cat -- "$tmp/$file" >>"$node/$file"; done
  for file in Whets.txt Vimbrel.txt; do cat -- "$fixtures/linux64/$file" >>"$node/$file"; done
}
for factor in 1.00 0.98 1.02; do add_run n1 $factor; done
for factor in 0.99 1.01 1.00; do add_run n2 $factor; done
for factor in 0.60 0.59 0.61; do add_run n3 $factor; done
add_run n4 1.00

page=$out/fleet.html
"$tool" --fleet "$fleet" --html "$page" --json "$out/fleet.json" >"$out/fleet.txt" 2>"$out/fleet.err" || {
  echo "FAIL: the fleet view failed"; cat "$out/fleet.err"; exit 1; }

flags=(--headless --disable-gpu --hide-scrollbars)
[ "$(id -u)" = 0 ] && flags+=(--no-sandbox)
timeout 120 "$chromium" "${flags[@]}" --enable-logging=stderr --v=0 --virtual-time-budget=10000 \
  --dump-dom "file://$page" >"$out/dom.html" 2>"$out/chromium.log"
title=$(sed -n 's:.*<title>\(.*\)</title>.*:\1:p' "$out/dom.html")
echo "page title: $title"
# Four headline charts (MWIPS, Serial RD, ReadAll and Integer MIPS at their sizes): each
# with three ranges; n3 is an outlier in the bus and CPU charts.
if ! grep -qE '^benchreport fleet: [0-9]+ charts, [0-9]+ ranges, [0-9]+ outliers$' <<<"$title"; then
  echo "FAIL: not every chart drew, or a script failed"; failed=1
fi
if grep -E 'Uncaught|CONSOLE.*(Error|error)' "$out/chromium.log"; then
  echo "FAIL: the page logged a script error"; failed=1
fi
"$python" - "$out/dom.html" "$out/fleet.json" <<'PY' || failed=1
import html, json, re, sys
dom = open(sys.argv[1], encoding="utf-8").read()
fleet = json.load(open(sys.argv[2], encoding="utf-8"))["fleet"]
headlines = [f for f in fleet["figures"] if f["headline"]]
canvases = [{k: html.unescape(v) for k, v in re.findall(r'(data-[a-z]+)="([^"]*)"', m.group(1))}
            for m in re.finditer(r"<canvas([^>]*)>", dom)]
assert len(canvases) == len(headlines) >= 5, (len(canvases), len(headlines))
title = re.search(r"<title>(.*)</title>", dom).group(1)
assert title == "benchreport fleet: %d charts, %d ranges, %d outliers" % (
    len(headlines), 3 * len(headlines), len(fleet["outliers"])), title
for f, c in zip(headlines, canvases):
    legend = c["data-legend"].split("\n")
    assert legend[:2] == ["node (median of its runs)=bar #1f77b4", "outlier=bar #d62728"], legend
    assert re.fullmatch(r"median of the kind [0-9.]+=dashed line #444444", legend[2]), legend
    assert legend[3:] == ["min-max of its runs=whisker #222222"], legend
    assert c["data-ranges"] == "3", (f["figure"], c["data-ranges"])
    bars = c["data-bars"].split(" ")
    expected = ["#d62728" if v["outlier"] else "#1f77b4" for v in f["nodes"]]
    assert bars == expected, (f["figure"], bars, expected)
    slow = f["program"] in ("bus", "cpu")
    assert (bars[2] == "#d62728") == slow, (f["figure"], bars)
    assert bars[0] == bars[1] == bars[3] == "#1f77b4", (f["figure"], bars)
assert "1 run per node" not in dom
PY
timeout 120 "$chromium" "${flags[@]}" --window-size=1280,1600 --screenshot="$out/fleet.png" \
  "file://$page" >/dev/null 2>&1 || { echo "FAIL: no screenshot"; failed=1; }
echo "page: $page, screenshot: $out/fleet.png"

# Nodes named like the properties every plain object has, all five 40% slow in their bus
# and CPU figures against eight nodes of the usual speed (one run each): the page names
# the same outlying nodes, with the same counts, as the terminal does.
fleet=$out/named
for node in a1 a2 a3 a4 a5 a6 a7 a8; do add_run $node 1.00; done
for node in constructor hasOwnProperty valueOf __proto__ toString; do add_run $node 0.60; done
named=$out/named.html
"$tool" --fleet "$fleet" --summary --html "$named" >"$out/named.txt" 2>"$out/named.err" || {
  echo "FAIL: the fleet view of the named nodes failed"; cat "$out/named.err"; exit 1; }
timeout 120 "$chromium" "${flags[@]}" --enable-logging=stderr --v=0 --virtual-time-budget=10000 \
  --dump-dom "file://$named" >"$out/named-dom.html" 2>"$out/named-chromium.log"
"$python" - "$out/named-dom.html" "$out/named.txt" <<'PY' || failed=1
import html, re, sys
dom = open(sys.argv[1], encoding="utf-8").read()
text = open(sys.argv[2], encoding="utf-8").read()
title = html.unescape(re.search(r"<title>(.*)</title>", dom).group(1))
assert "errors:" not in title and re.fullmatch(r"benchreport fleet: \d+ charts, \d+ ranges, \d+ outliers", title), title
line = re.search(r"^Outlying nodes:(.*)$", text, re.M).group(1)
terminal = re.findall(r" (\S+) \((\d+) of \d+ figures\)", line)
para = html.unescape(re.search(r'<p[^>]*id="outlying-nodes"[^>]*>(.*?)</p>', dom).group(1))
assert para.startswith("Outlying nodes: "), para
page = re.findall(r"(\S+) \((\d+) figures?\)", para[len("Outlying nodes: "):])
names = sorted(["constructor", "hasOwnProperty", "valueOf", "__proto__", "toString"])
assert sorted(n for n, _ in terminal) == names, terminal
assert page == terminal, (page, terminal)
rows = re.findall(r'<tr class="outlier"><td>([^<]*)</td>', dom)
assert sorted(set(rows)) == names, sorted(set(rows))
print("outlying nodes on the page as on the terminal:", ", ".join(n for n, _ in page))
PY
exit $failed
