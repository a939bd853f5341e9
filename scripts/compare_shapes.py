#!/usr/bin/env python3
"""Compares two folders written by record_shapes.sh, file by file and line by line.

A right-aligned figure is its blanks and digits together, so a field of the same width
holding a figure of another length is the same shape: every run of blanks ending in
digits (and a decimal part) becomes '#' times its length. What is left (labels,
blanks between fields, line count, the order of lines) must match exactly.
usage: compare_shapes.py <before folder> <after folder>"""
import pathlib
import re
import sys

FIELD = re.compile(r" *9+(?:\.9+)?")


def shape(path):
    return [FIELD.sub(lambda m: "#" * len(m.group()), line) for line in path.read_text().splitlines()]


def main():
    before, after = (pathlib.Path(p) for p in sys.argv[1:3])
    names = sorted({p.name for p in before.iterdir()} | {p.name for p in after.iterdir()})
    failures = 0
    for name in names:
        a, b = before / name, after / name
        if not a.exists() or not b.exists():
            print(f"{name}: only in {'after' if b.exists() else 'before'}")
            failures += 1
            continue
        la, lb = shape(a), shape(b)
        diffs = [i for i in range(max(len(la), len(lb))) if (la[i:i + 1] or [None]) != (lb[i:i + 1] or [None])]
        if diffs:
            failures += 1
            i = diffs[0]
            print(f"{name}: {len(diffs)} lines differ, first at line {i + 1}:\n  before: {la[i:i + 1]}\n  after:  {lb[i:i + 1]}")
        else:
            print(f"{name}: {len(la)} lines, same")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
