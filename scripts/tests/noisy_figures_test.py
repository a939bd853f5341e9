#!/usr/bin/env python3
"""noisy_figures.py on a small benchreport JSON: only the last N complete records of each
program and build count, diagnostic figures never, and the spread is max/min - 1."""
import json
import os
import subprocess
import sys
import tempfile

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "noisy_figures.py")


def record(program, build, values, complete=True, detail=None):
    figures = [{"test": "Inc32wds", "threads": 1, "thread": 0, "sizeKB": 6, "value": values[0], "unit": "MB/s"},
               {"test": "RdWrRand", "threads": 2, "thread": 1, "sizeKB": 24, "value": values[1], "unit": "MB/s"}]
    if detail is not None:
        figures.append({"test": "Inc32wds", "threads": 1, "thread": 0, "sizeKB": 6, "value": detail,
                        "unit": "MB/s", "detail": True})
    return {"program": program, "build": build, "complete": complete, "figures": figures}


DOC = {"runs": [{"label": "results", "records": [
    record("bus", "64", [1, 1]),                 # older than the last three: left out
    record("bus", "64", [1000, 100], detail=1),  # diagnostic figure: left out
    record("bus", "64", [1050, 1500]),
    record("bus", "64", [5, 5], complete=False),  # incomplete: left out
    record("bus", "64", [1099, 300]),
    record("bus", "64i", [1000, 100]),           # another build, a series of its own
    record("bus", "64i", [1200, 100]),
]}]}

# bus 64 Inc32wds (1000, 1050, 1099: 9.9%) stays under the limit of 10%.
EXPECTED = """\
Noisy figures (spread max/min-1 over 10% in the last 3 runs): 2 of 4
  bus 64 RdWrRand, 2 threads (thread 1), 24 KB: 100 to 1500 MB/s (1400%, n=3)
  bus 64i Inc32wds, 1 thread, 6 KB: 1000 to 1200 MB/s (20%, n=2)
"""
# With no limit every figure is listed, the largest spread first.
EXPECTED_ALL = """\
Noisy figures (spread max/min-1 over -100% in the last 3 runs): 4 of 4
  bus 64 RdWrRand, 2 threads (thread 1), 24 KB: 100 to 1500 MB/s (1400%, n=3)
  bus 64i Inc32wds, 1 thread, 6 KB: 1000 to 1200 MB/s (20%, n=2)
  bus 64 Inc32wds, 1 thread, 6 KB: 1000 to 1099 MB/s (10%, n=3)
  bus 64i RdWrRand, 2 threads (thread 1), 24 KB: 100 to 100 MB/s (0%, n=2)
"""


def run(*args, stdin=""):
    return subprocess.run([sys.executable, SCRIPT, *args], input=stdin, capture_output=True, text=True)


def main():
    failures = []
    got = run("-", "--last", "3", stdin=json.dumps(DOC))
    if got.returncode != 0 or got.stdout != EXPECTED:
        failures.append("limit 10%%:\n%s%s" % (got.stdout, got.stderr))
    got = run("-", "--last", "3", "--limit", "-1", stdin=json.dumps(DOC))
    if got.returncode != 0 or got.stdout != EXPECTED_ALL:
        failures.append("every figure:\n%s%s" % (got.stdout, got.stderr))
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
        f.write("{not json")
    got = run(f.name, "--last", "3")
    os.unlink(f.name)
    if got.returncode != 2 or "cannot read" not in got.stderr:
        failures.append("bad JSON: exit %d, %s" % (got.returncode, got.stderr))
    for text in failures:
        print("FAULT:", text)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
