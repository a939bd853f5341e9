#!/usr/bin/env python3
"""Lists the figures that varied by more than a limit over the last runs of a folder.

Reads benchreport's JSON (a file, or - for standard input). For every program and build
it takes the last N complete records (in the order benchreport lists them, which is
file order), and for every figure the records share (test, threads, thread, size, pass)
it computes the spread max/min - 1. Figures whose spread is over the limit are printed,
largest first. Exit status 0, or 2 when the JSON cannot be read.

usage: noisy_figures.py JSON --last N [--limit 0.10]
"""
import argparse
import json
import sys


def series(doc, last):
    """{(program, build, test, threads, thread, sizeKB, pass): [values]} over the last runs."""
    records = {}
    for run in doc.get("runs", []):
        for record in run.get("records", []):
            if record.get("complete"):
                records.setdefault((record["program"], record["build"]), []).append(record)
    figures = {}
    for (program, build), kept in records.items():
        for record in kept[-last:]:
            for f in record.get("figures", []):
                if f.get("detail"):
                    continue  # diagnostic tables are not results
                key = (program, build, f["test"], f.get("threads", 1), f.get("thread", 0),
                       f.get("sizeKB"), f.get("pass"), f.get("unit", ""))
                figures.setdefault(key, []).append(f["value"])
    return figures


def noisy(figures, limit):
    """[(spread, key, values)] with spread over limit, largest first."""
    found = []
    for key, values in figures.items():
        if len(values) < 2 or min(values) <= 0:
            continue
        spread = max(values) / min(values) - 1
        if spread > limit:
            found.append((spread, key, values))
    found.sort(key=lambda item: (-item[0], item[1][:3]))
    return found


def describe(key):
    program, build, test, threads, thread, size, run_pass, unit = key
    text = "%s %s %s, %d thread%s" % (program, build, test, threads, "" if threads == 1 else "s")
    if threads > 1 and thread:
        text += " (thread %d)" % thread
    if size is not None:
        text += ", %g KB" % size
    if run_pass is not None:
        text += ", pass %s" % run_pass
    return text


def main():
    parser = argparse.ArgumentParser(description="figures whose spread over the last runs is over a limit")
    parser.add_argument("json", help="benchreport --json output, - for standard input")
    parser.add_argument("--last", type=int, required=True, help="runs per program and build to look at")
    parser.add_argument("--limit", type=float, default=0.10, help="spread limit (default 0.10)")
    args = parser.parse_args()
    if args.last < 1:
        parser.error("--last must be 1 or more")
    try:
        if args.json == "-":
            doc = json.load(sys.stdin)
        else:
            with open(args.json, encoding="utf-8") as f:
                doc = json.load(f)
    except (OSError, ValueError) as e:
        print("noisy_figures.py: cannot read %s: %s" % (args.json, e), file=sys.stderr)
        return 2
    figures = series(doc, args.last)
    found = noisy(figures, args.limit)
    print("Noisy figures (spread max/min-1 over %.0f%% in the last %d runs): %d of %d"
          % (args.limit * 100, args.last, len(found), len(figures)))
    for spread, key, values in found:
        print("  %s: %g to %g %s (%.0f%%, n=%d)"
              % (describe(key), min(values), max(values), key[7], spread * 100, len(values)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
