#!/usr/bin/env python3
"""Checks the records of a results file through the suite's reader (benchreport --json).

usage: check_records.py BENCHREPORT FILE --program bus|memory|cpu|whetstone --records N
                        [--build 32|64|64i] [--detail] [--from-line L] [--newline lf|crlf]
                        [--run-log]

FILE must hold exactly N records of the program, each complete: no line the reader
could not read (lines before L, written by someone else, are not counted), every figure
of the program's tables there once and positive, its banner lines, date and machine
description read. A figure the program may leave at 0 is allowed to be 0: a worker
thread of the CPU test that got no processor time, the Whetstone program's second
thread when it began no pass, and the diagnostic tables (timings). --detail: the bus
test's diagnostic tables (option D) must be there; without it they must not. The memory
test's runtime tables come only when its two clocks disagreed: they may be there, whole.
--newline: every line ends in CR LF (Windows builds) or in LF alone.
--run-log: the run log beside FILE (suite-runs.jsonl) has, for every record, exactly one
line that joins it (same file name, program and build, started at the record's date),
with status "complete", every field in its order and of its type, wine true exactly
when the programs run under Wine, and this machine's host name.
A BENCHREPORT ending in .exe runs under Wine (scripts/wine-run.sh), in FILE's folder, as
a Windows program sees only relative paths there.
Prints one line per record read, or FAULT lines and exits 1.
"""
import argparse
import json
import os
import re
import socket
import subprocess
import sys

WINE_RUN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts", "wine-run.sh")

BUS_SIZES = [6, 24, 96, 384, 768, 1536, 16380, 131070]
BUS_TESTS = ["Inc32wds", "Inc16wds", "Inc8wds", "Inc4wds", "Inc2wds", "ReadAll", "128bSSE2"]
# The diagnostic tables: (threads, thread, unit) of each.
BUS_DETAIL = [(1, 0, "us"), (1, 0, "ms"), (1, 0, "passes"), (2, 0, "passes"), (2, 1, "ms"), (2, 2, "ms")]
MEMORY_SIZES = [6, 24, 96, 384, 768, 1536, 12288, 98304]
MEMORY_TESTS = ["Serial RD", "Serial RW", "Random RD", "Random RW"]
WHETSTONE_TOTALS = ["MFLOPS Gmean", "Vax MIPS", "MWIPS"]
WHETSTONE_LOOPS = [("MFLOPS 1", "MFLOPS"), ("MFLOPS 2", "MFLOPS"), ("MFLOPS 3", "MFLOPS"), ("Cos MOPS", "MOPS"),
                   ("Exp MOPS", "MOPS"), ("Fixpt MOPS", "MOPS"), ("If MOPS", "MOPS"), ("Equal MOPS", "MOPS")]
WHETSTONE_UNITS = {"MFLOPS Gmean": "MFLOPS", "Vax MIPS": "MIPS", "MWIPS": "MWIPS"}
BANNERS = {"bus": 2, "memory": 1, "cpu": 1, "whetstone": 1}


RUN_LOG = "suite-runs.jsonl"
RUN_FIELDS = ["file", "program", "build", "started", "ended", "status", "wine", "quiet", "host", "suite"]
QUIET_FIELDS = ["othersCpuPercent", "runnableThreads", "governor", "otherSuitePrograms", "busy"]
FAMILIES = {"sorvet": "whetstone", "kestrum": "memory", "quindle": "bus", "dunmo": "cpu"}
ISO_TIME = r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d"


class Fault(Exception):
    pass


def key(f):
    return (f["test"], f["threads"], f["thread"], f.get("pass", 0), f.get("sizeKB", 0), f["unit"], f.get("detail", False))


def memory_size_count(memory_mb):
    """The sizes the memory test measures, by the machine's memory (as the program sizes them)."""
    mb = memory_mb % (1 << 32)
    return 8 if mb >= 192 else 7 if mb >= 32 else 6


def expected_figures(program, record, detail):
    """The figures the record must have: {key: may be 0}, and the optional ones."""
    want, optional = {}, {}
    if program == "bus":
        for kb in BUS_SIZES:
            for test in BUS_TESTS:
                want[(test, 1, 0, 0, kb, "MB/s", False)] = False
                want[(test, 2, 0, 0, kb, "MB/s", False)] = False
                for threads, thread, unit in BUS_DETAIL if detail else ():
                    want[(test, threads, thread, 0, kb, unit, True)] = True
    elif program == "memory":
        for kb in MEMORY_SIZES[:memory_size_count(record["machine"]["memoryMB"])]:
            for test in MEMORY_TESTS:
                want[(test, 1, 0, 0, kb, "MB/s", False)] = False
                for thread in (0, 1, 2):
                    want[(test, 2, thread, 0, kb, "MB/s", False)] = False
                for table in ("counter", "clock"):
                    optional[(test + " " + table, 1, 0, 0, kb, "ms", True)] = True
                    for thread in (1, 2):
                        optional[(test + " " + table, 2, thread, 0, kb, "ms", True)] = True
    elif program == "cpu":
        # The float kernel is SSE, or x87 ("Float") in a 32-bit build on a processor without SSE.
        floats = {f["test"] for f in record["figures"] if f["unit"] == "MFLOPS"}
        float_test = "Float MFLOPS" if floats == {"Float MFLOPS"} else "SSE MFLOPS"
        rows = [(1, 0, float_test, "MFLOPS"), (1, 0, "Integer MIPS", "MIPS"), (2, 1, float_test, "MFLOPS"),
                (2, 2, "Integer MIPS", "MIPS"), (4, 1, float_test, "MFLOPS"), (4, 2, "Integer MIPS", "MIPS"),
                (4, 3, float_test, "MFLOPS"), (4, 4, "Integer MIPS", "MIPS")]
        for threads, thread, test, unit in rows:
            for p in (1, 2, 3):
                want[(test, threads, thread, p, 0, unit, False)] = thread > 1  # a worker's row
    else:
        for test in WHETSTONE_TOTALS:
            want[(test, 2, 0, 0, 0, WHETSTONE_UNITS[test], False)] = False
        for test, unit in WHETSTONE_LOOPS:
            for thread in (0, 1, 2):
                want[(test, 2, thread, 0, 0, unit, False)] = thread == 2
    return want, optional


def check_figures(program, record, detail):
    want, optional = expected_figures(program, record, detail)
    seen = {}
    for f in record["figures"]:
        k = key(f)
        if k in seen:
            raise Fault("figure %s twice" % (k,))
        if k not in want and k not in optional:
            raise Fault("figure %s is not one of the record's" % (k,))
        seen[k] = f["value"]
        zero_allowed = want.get(k, optional.get(k))
        if f["value"] is None or f["value"] < 0 or (f["value"] == 0 and not zero_allowed):
            raise Fault("figure %s is %r" % (k, f["value"]))
    missing = [k for k in want if k not in seen]
    if missing:
        raise Fault("%d figures missing, the first %s" % (len(missing), missing[0]))
    extra = [k for k in optional if k in seen]
    if extra and len(extra) != len(optional):
        raise Fault("runtime tables with %d of their %d figures" % (len(extra), len(optional)))
    return len(seen)


def check_machine(m):
    if not m["present"]:
        raise Fault("no machine description")
    if not (m["vendor"] or m["cpuType"]) or m["mhz"] <= 0 or m["cpuCount"] <= 0 or m["memoryMB"] <= 0:
        raise Fault("description not read: vendor %r, %r MHz, %r CPUs, %r MB" %
                    (m["vendor"], m["mhz"], m["cpuCount"], m["memoryMB"]))
    if not m["os"] or not m["osVersion"] or not m["api"]:
        raise Fault("description not read: system %r %r, calls %r" % (m["os"], m["osVersion"], m["api"]))


def check_record(record, args):
    where = "record at line %d" % record["line"]
    try:
        if record["program"] != args.program:
            raise Fault("a %s record" % record["program"])
        if not record["complete"] or record["endNote"]:
            raise Fault("incomplete (%s)" % (record["endNote"] or "a part is missing"))
        if record["messages"]:
            raise Fault("messages %r" % record["messages"])
        if args.program == "whetstone" and record["numericCheck"] != "as expected":
            raise Fault("numeric results %r" % record["numericCheck"])
        if args.build and record["build"] != args.build:
            raise Fault("build %r, expected %r" % (record["build"], args.build))
        if not record["timestamp"]:
            raise Fault("date %r not read" % record["date"])
        if len(record["banners"]) != BANNERS[args.program]:
            raise Fault("banner lines %r" % record["banners"])
        if not re.fullmatch(r"[0-9a-f]{12}", record["machineId"]):
            raise Fault("machine key %r" % record["machineId"])
        check_machine(record["machine"])
        figures = check_figures(args.program, record, args.detail)
    except Fault as fault:
        raise Fault("%s: %s" % (where, fault))
    return "%s: %d figures, %s" % (where, figures, record["machineText"])


def read_run_log(folder):
    """The run log's lines in folder, each as its fields in their order."""
    path = os.path.join(folder, RUN_LOG)
    if not os.path.isfile(path):
        raise Fault("no %s beside the results file" % RUN_LOG)
    with open(path, "rb") as f:
        data = f.read()
    if not data.endswith(b"\n"):
        raise Fault("%s does not end with a line end" % RUN_LOG)
    lines = []
    for n, raw in enumerate(data.split(b"\n")[:-1], 1):
        if raw.endswith(b"\r"):
            raise Fault("%s line %d ends in CR LF, not LF alone" % (RUN_LOG, n))
        try:
            lines.append(json.loads(raw.decode("utf-8"), object_pairs_hook=lambda pairs: pairs))
        except ValueError as e:
            raise Fault("%s line %d is no JSON line (%s): %r" % (RUN_LOG, n, e, raw[:200]))
    return lines


def check_run_line(pairs, wine):
    """One line's fields: their order, types and values; the line as a dict."""
    if [k for k, _ in pairs] != RUN_FIELDS:
        raise Fault("fields %r, expected %r" % ([k for k, _ in pairs], RUN_FIELDS))
    line = dict(pairs)
    m = re.fullmatch(r"([a-z]+)(32|64|64i)", line["program"])
    if not m or m.group(1) not in FAMILIES or line["build"] != m.group(2):
        raise Fault("program %r with build %r" % (line["program"], line["build"]))
    for field in ("started", "ended"):
        if not re.fullmatch(ISO_TIME, line[field]):
            raise Fault("%s %r" % (field, line[field]))
    if line["ended"] < line["started"]:
        raise Fault("ended %s before it started %s" % (line["ended"], line["started"]))
    if line["status"] not in ("complete", "interrupted", "cancelled", "failed"):
        raise Fault("status %r" % line["status"])
    if line["wine"] is not wine:
        raise Fault("wine %r, expected %r" % (line["wine"], wine))
    quiet = line["quiet"]
    if quiet is not None:
        if [k for k, _ in quiet] != QUIET_FIELDS:
            raise Fault("quiet fields %r" % ([k for k, _ in quiet],))
        q = dict(quiet)
        numbers = all(isinstance(q[k], (int, float)) and not isinstance(q[k], bool)
                      for k in ("othersCpuPercent", "runnableThreads"))
        if not numbers or not isinstance(q["governor"], str) or not isinstance(q["busy"], bool) or \
                not all(isinstance(p, str) for p in q["otherSuitePrograms"]):
            raise Fault("quiet %r" % (q,))
        line["quiet"] = q
    if line["host"] != socket.gethostname():
        raise Fault("host %r, expected %r" % (line["host"], socket.gethostname()))
    if not re.fullmatch(r"\d+\.\d+\.\d+", line["suite"]):
        raise Fault("suite %r" % line["suite"])
    return line


def check_run_log(path, records, wine):
    """Every record's line in the run log beside path: one each, complete."""
    lines = [check_run_line(pairs, wine) for pairs in read_run_log(os.path.dirname(os.path.abspath(path)))]
    name = os.path.basename(path)
    for r in records:
        joined = [l for l in lines if l["file"] == name and FAMILIES[l["program"].rstrip("0123456789i")] == r["program"]
                  and l["build"] == r["build"] and l["started"] == r["timestamp"]]
        if len(joined) != 1:
            raise Fault("record at line %d (%s): %d lines of the run log join it" % (r["line"], r["timestamp"], len(joined)))
        if joined[0]["status"] != "complete":
            raise Fault("record at line %d: run log says %r" % (r["line"], joined[0]["status"]))


def check_newlines(path, newline, from_line):
    with open(path, "rb") as f:
        lines = f.read().split(b"\n")
    if lines and lines[-1] != b"":
        raise Fault("the last line has no newline")
    for n, line in enumerate(lines[:-1], 1):
        if n >= from_line and line.endswith(b"\r") != (newline == "crlf"):
            raise Fault("line %d does not end in %s" % (n, "CR LF" if newline == "crlf" else "LF alone"))


def read_model(benchreport, path, from_line):
    """The tool's JSON model of the file. Exit status 1 (damage reported) is taken only
    when lines before from_line are not the test's to check: their problems are left out."""
    folder, name = os.path.split(os.path.abspath(path))
    command = ([WINE_RUN] if benchreport.endswith(".exe") else []) + [os.path.abspath(benchreport), "--json", "-", name]
    p = subprocess.run(command, cwd=folder, stdin=subprocess.DEVNULL, capture_output=True, timeout=300)
    if p.returncode not in ((0,) if from_line <= 1 else (0, 1)):
        raise Fault("benchreport exited %d: %s" % (p.returncode, p.stderr.decode(errors="replace")[-400:]))
    try:
        return json.loads(p.stdout.decode(errors="replace"))
    except ValueError as e:
        raise Fault("benchreport wrote no JSON (%s): %r" % (e, p.stdout[:200]))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("benchreport")
    parser.add_argument("file")
    parser.add_argument("--program", required=True, choices=sorted(BANNERS))
    parser.add_argument("--records", required=True, type=int)
    parser.add_argument("--build", choices=["32", "64", "64i"])
    parser.add_argument("--detail", action="store_true")
    parser.add_argument("--from-line", type=int, default=1)
    parser.add_argument("--newline", choices=["lf", "crlf"])
    parser.add_argument("--run-log", action="store_true")
    args = parser.parse_args()
    try:
        if not os.path.isfile(args.file):
            raise Fault("no results file")
        if args.newline:
            check_newlines(args.file, args.newline, args.from_line)
        model = read_model(args.benchreport, args.file, args.from_line)
        problems = [p for run in model["runs"] for p in run["problems"] if p["line"] == 0 or p["line"] >= args.from_line]
        if problems:
            raise Fault("; ".join("line %d: %s" % (p["line"], p["message"]) for p in problems[:5]))
        records = [r for run in model["runs"] for r in run["records"]]
        if len(records) != args.records:
            raise Fault("%d records, expected %d" % (len(records), args.records))
        lines = [check_record(r, args) for r in records]
        if args.run_log:
            check_run_log(args.file, records, args.benchreport.endswith(".exe"))
    except Fault as fault:
        print("FAULT: %s: %s" % (args.file, fault))
        return 1
    for line in lines:
        print("%s: %s" % (args.file, line))
    return 0


if __name__ == "__main__":
    sys.exit(main())
