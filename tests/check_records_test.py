#!/usr/bin/env python3
"""The record check (check_records.py) on real records and on damaged copies of them:
whole records of each program pass, and each damage is rejected for its own reason.

usage: check_records_test.py BENCHREPORT REAL_FIXTURES OWN_FIXTURES
REAL_FIXTURES holds linux64/ with one results file of each program (two bus records:
the 64-bit and the 64i build); OWN_FIXTURES holds cut_row.txt, a bus record with a cut
table row.
"""
import json
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile

BENCHREPORT, REAL, OWN = (os.path.abspath(a) for a in sys.argv[1:4])
CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_records.py")
ROW_16380 = "    16380     7736     5846     6986    11696    18236    21289    28753\n"
ROW_16380_PART2 = "    16380     6617     4045     4720     5925    13533    20021    36330\n"

# (what, file, [(text, replacement)], options, None for a pass or the fault's words)
CASES = [
    ("whole bus records", "Quindle.txt", [], ["--program", "bus", "--records", "2", "--newline", "lf"], None),
    ("whole memory record", "Vimbrel.txt", [], ["--program", "memory", "--records", "1", "--build", "64"], None),
    ("whole CPU record", "CPUInfo.txt", [], ["--program", "cpu", "--records", "1", "--build", "64"], None),
    ("whole Whetstone record", "Whets.txt", [], ["--program", "whetstone", "--records", "1", "--build", "64"], None),
    ("a CPU worker that got no time", "CPUInfo.txt",
     [("  32 bit Integer MIPS         12410    13078    12912", "  32 bit Integer MIPS             0    13078    12912")],
     ["--program", "cpu", "--records", "1"], None),
    ("a cut row", "cut_row.txt", [], ["--program", "bus", "--records", "1"], "row has 3 of its 8 fields"),
    ("a size missing from both tables", "Quindle.txt", [(ROW_16380, ""), (ROW_16380_PART2, "")],
     ["--program", "bus", "--records", "2"], 'row "16380 KB" missing before this line'),
    ("a rate of 0", "Quindle.txt", [(ROW_16380, ROW_16380.replace("    7736", "       0"))],
     ["--program", "bus", "--records", "2"], "is 0"),
    ("the main thread's pass of 0", "CPUInfo.txt",
     [("  32 bit SSE   MFLOPS         16553", "  32 bit SSE   MFLOPS             0")],
     ["--program", "cpu", "--records", "1"], "is 0"),
    ("a description line lost", "Vimbrel.txt", [("  Memory 24103 MB, Free 22938 MB\n", "")],
     ["--program", "memory", "--records", "1"], "memory line not understood"),
    ("one record too few", "Whets.txt", [], ["--program", "whetstone", "--records", "2"], "1 records, expected 2"),
    ("another build", "CPUInfo.txt", [], ["--program", "cpu", "--records", "1", "--build", "32"], "build '64'"),
    ("another program", "Whets.txt", [], ["--program", "memory", "--records", "1"], "a whetstone record"),
    ("diagnostic tables wanted", "Quindle.txt", [], ["--program", "bus", "--records", "2", "--detail"],
     "figures missing"),
    ("LF where CR LF is wanted", "Whets.txt", [], ["--program", "whetstone", "--records", "1", "--newline", "crlf"],
     "line 1 does not end in CR LF"),
]

# The run log beside the record: a line written as the CPU test's record's run gives it,
# and lines that fail to join it or break the line's form (the fault's words a pattern:
# the reader that joins the log may name a broken line before the check does).
# and lines that fail to join it or break the line's form. {started} is the record's date;
# wine is true where the checks run under Wine (a Windows build's benchreport).
WINE = "true" if BENCHREPORT.endswith(".exe") else "false"
RUN_LINE = ('{"file":"CPUInfo.txt","program":"dunmo64","build":"64","started":"{started}",'
            '"ended":"{started}","status":"complete","wine":' + WINE + ',"quiet":null,"host":{host},"suite":"1.0.0"}')
QUIET = '{"othersCpuPercent":12.5,"runnableThreads":0.4,"governor":"","otherSuitePrograms":["kestrum64"],"busy":true}'
OTHER_RUN = RUN_LINE.replace('"CPUInfo.txt"', '"Other.txt"')
LOG_OPTIONS = ["--program", "cpu", "--records", "1", "--run-log"]
LOG_CASES = [
    ("the record's run log line", [OTHER_RUN, RUN_LINE], None),
    ("a run log line with the quiet check's figures", [RUN_LINE.replace('"quiet":null', '"quiet":' + QUIET)], None),
    ("no run log", None, "no suite-runs.jsonl"),
    ("only another file's line", [OTHER_RUN], "0 lines of the run log join it"),
    ("a line of another start", [RUN_LINE.replace('"started":"{started}"', '"started":"2001-01-01T00:00:00"')],
     "0 lines of the run log join it"),
    ("two lines for one record", [RUN_LINE, RUN_LINE], "2 lines of the run log join it"),
    ("a line of an interrupted run", [RUN_LINE.replace('"complete"', '"interrupted"')], "interrupted"),
    ("the other Wine flag", [RUN_LINE.replace('"wine":' + WINE, '"wine":' + ("false" if WINE == "true" else "true"))],
     "wine %s, expected %s" % (WINE != "true", WINE == "true")),
    ("fields out of order", [RUN_LINE.replace('"file":"CPUInfo.txt","program":"dunmo64"',
                                              '"program":"dunmo64","file":"CPUInfo.txt"')], "fields"),
    ("a quiet field missing", [RUN_LINE.replace('"quiet":null', '"quiet":' + QUIET.replace(',"busy":true', ''))],
     "quiet fields|\"busy\" missing"),
    ("a line cut short", [RUN_LINE[:60]], "no JSON line|not a JSON object"),
    ("a Windows line end", [RUN_LINE + "\r"], "ends in CR LF"),
    ("another host", [RUN_LINE.replace("{host}", '"not-this-host"')], "host 'not-this-host'"),
]


def record_date(path):
    folder, name = os.path.split(path)
    runner = [os.path.join(os.path.dirname(CHECK), "..", "scripts", "wine-run.sh")] if BENCHREPORT.endswith(".exe") else []
    p = subprocess.run(runner + [BENCHREPORT, "--json", "-", name], cwd=folder, capture_output=True, text=True)
    return json.loads(p.stdout)["runs"][0]["records"][0]["timestamp"]


def attempt(work, name, edits, options, log=None):
    source = os.path.join(OWN if name == "cut_row.txt" else os.path.join(REAL, "linux64"), name)
    with open(source, newline="") as f:
        text = f.read()
    for old, new in edits:
        if old not in text:
            raise SystemExit("fixture %s lacks %r" % (name, old))
        text = text.replace(old, new, 1)
    path = os.path.join(work, name)
    with open(path, "w", newline="") as f:
        f.write(text)
    if log is not None:
        started, host = record_date(path), json.dumps(socket.gethostname())
        with open(os.path.join(work, "suite-runs.jsonl"), "w", newline="") as f:
            f.write("".join(line.replace("{started}", started).replace("{host}", host) + "\n" for line in log))
    p = subprocess.run([sys.executable, CHECK, BENCHREPORT, path] + options, capture_output=True, text=True)
    return p.returncode, p.stdout + p.stderr


def main():
    failed = 0
    cases = CASES + [(what, "CPUInfo.txt", [], LOG_OPTIONS, fault, log) for what, log, fault in LOG_CASES]
    for what, name, edits, options, fault, *log in (c if len(c) == 6 else c + (None,) for c in cases):
        work = tempfile.mkdtemp()
        try:
            status, output = attempt(work, name, edits, options, log[0])
        finally:
            shutil.rmtree(work)
        if fault is None:
            ok = status == 0
        else:
            ok = status == 1 and "FAULT" in output and re.search(fault, output) is not None
        print("%-4s %s: %s" % ("ok" if ok else "FAIL", what, output.strip().splitlines()[-1] if output.strip() else ""))
        failed += not ok
    print("%d of %d cases as expected" % (len(cases) - failed, len(cases)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
