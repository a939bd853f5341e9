#!/usr/bin/env python3
"""Spot-checks benchreport's CSV and JSON against the results files of a folder.

Usage: check_exports.py FOLDER LABEL CSV JSON

Reads a few figures straight from the text of each results file (with patterns of its
own, not the reader's) and requires the CSV rows and the JSON figures to hold the same
values for the same test, threads and size. Where the folder has the run log
(suite-runs.jsonl), every record that one of its lines names carries that line's
conditions in the JSON, and no other record carries any.
"""
import csv
import json
import os
import re
import sys


def expected_figures(folder):
    """(program, test, threads, thread, size_kb, pass, value) read from the files' text."""
    out = []
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if not os.path.isfile(path):
            continue
        with open(path, "rb") as f:
            text = f.read().decode("latin-1").replace("\r\n", "\n")
        # Whetstone: the first line of rates under the two heading lines.
        for m in re.finditer(r"  Gmean   MIPS .*\n((?: *[0-9.]+){11})\n", text):
            v = m.group(1).split()
            out.append(("whetstone", "MWIPS", 2, 0, "", "", float(v[2])))
            out.append(("whetstone", "MFLOPS 1", 2, 0, "", "", float(v[3])))
        # Memory: the first figure of each single-thread row and of both threads' rows.
        for m in re.finditer(r"\n Serial RD  ((?: +\d+)+)\n", text):
            out.append(("memory", "Serial RD", 1, 0, "6", "", float(m.group(1).split()[0])))
        for m in re.finditer(r"\n Random RW1((?: +\d+)+)\n Random RW2((?: +\d+)+)\n", text):
            a, b = float(m.group(1).split()[-1]), float(m.group(2).split()[-1])
            n = len(m.group(1).split())
            size = ["6", "24", "96", "384", "768", "1536", "12288", "98304"][n - 1]
            out.append(("memory", "Random RW", 2, 2, size, "", b))
            out.append(("memory", "Random RW", 2, 0, size, "", a + b))
        # Bus: the 6 KB rows of both parts (ReadAll is the seventh number).
        for part, threads in (("Part 1 - Single Thread", 1), ("Part 2 - Two Threads", 2)):
            for m in re.finditer(part + r".*\n\n.*Kbytes.*\n\n +6((?: +\d+){7})\n", text):
                out.append(("bus", "ReadAll", threads, 0, "6", "", float(m.group(1).split()[5])))
        # CPU: the integer row of the separate tests, pass 3.
        for m in re.finditer(r"  Separate Tests\n.*\n  32 bit Integer MIPS +(\d+) +(\d+) +(\d+)\n", text):
            out.append(("cpu", "Integer MIPS", 1, 0, "", "3", float(m.group(3))))
    return out


FAMILIES = {"sorvet": "whetstone", "kestrum": "memory", "quindle": "bus", "dunmo": "cpu"}


def check_conditions(folder, model, label):
    """Failures of the join of the run log's lines to the JSON records."""
    path = os.path.join(folder, "suite-runs.jsonl")
    lines = []
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for text in f:
                try:
                    line = json.loads(text)
                except ValueError:
                    continue
                if isinstance(line, dict):
                    lines.append(line)
    records = [r for run in model["runs"] if run["label"] == label for r in run["records"]]
    failures = 0
    joined = set()
    for line in lines:
        family = next((v for k, v in FAMILIES.items() if line.get("program", "").startswith(k)), None)
        for i, r in enumerate(records):
            name = os.path.basename(r["file"].replace("\\", "/"))
            if (i not in joined and name.lower() == str(line.get("file", "")).lower() and r["program"] == family
                    and r["build"] == line.get("build") and r["timestamp"] == line.get("started")):
                joined.add(i)
                c = r.get("conditions") or {}
                quiet = line.get("quiet") or {}
                want = (line["status"], line["wine"], bool(quiet.get("busy")), line["host"], line["suite"])
                got = (c.get("status"), c.get("wine"), c.get("busy"), c.get("host"), c.get("suite"))
                if want != got:
                    print("JSON record %s:%s has conditions %s, its log line %s" % (r["file"], r["line"], got, want))
                    failures += 1
                break
    for i, r in enumerate(records):
        if i not in joined and r.get("conditions") is not None:
            print("JSON record %s:%s has conditions but no line of the log" % (r["file"], r["line"]))
            failures += 1
    return failures


def main():
    folder, label, csv_path, json_path = sys.argv[1:5]
    expected = expected_figures(folder)
    programs = {e[0] for e in expected}
    if len(programs) < 4:
        sys.exit("expected records of all four programs in %s, found %s" % (folder, sorted(programs)))

    with open(csv_path, newline="") as f:
        rows = list(csv.DictReader(f))
    csv_values = {}
    for r in rows:
        if r["label"] != label or r["detail"] != "0":
            continue
        key = (r["program"], r["test"], int(r["threads"]), int(r["thread"]), r["size_kb"], r["pass"])
        csv_values.setdefault(key, []).append(float(r["value"]))

    with open(json_path) as f:
        model = json.load(f)
    json_values = {}
    for run in model["runs"]:
        if run["label"] != label:
            continue
        for rec in run["records"]:
            for g in rec["figures"]:
                if g.get("detail"):
                    continue
                size = "%g" % g["sizeKB"] if "sizeKB" in g else ""
                key = (rec["program"], g["test"], g["threads"], g["thread"], size, str(g.get("pass", "")))
                json_values.setdefault(key, []).append(g["value"])

    failures = check_conditions(folder, model, label)
    for e in expected:
        key, value = e[:6], e[6]
        for name, values in (("CSV", csv_values), ("JSON", json_values)):
            if value not in values.get(key, []):
                print("%s lacks %s = %s (has %s)" % (name, key, value, values.get(key)))
                failures += 1
    if failures:
        sys.exit(1)
    print("%d figures of the text found in the CSV and the JSON" % len(expected))


if __name__ == "__main__":
    main()
