#!/usr/bin/env python3
"""Copies a node's results files with every bus and CPU figure scaled by FACTOR, in the
same field widths: the records of a slower twin of the same machine.
Usage: slow_records.py FROM_DIR TO_DIR FACTOR"""
import pathlib
import re
import sys

src, dst, factor = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), float(sys.argv[3])

def scaled(match):
    text = match.group(0)
    return str(int(int(text) * factor)).rjust(len(text))

# A bus table row: the size, then seven rates. A CPU row: a test name, then three passes.
BUS_ROW = re.compile(r"^(\s+\d+)((?:\s+\d+){7})\s*$")
CPU_ROW = re.compile(r"^(  \d\d bit .*?(?:MFLOPS|MIPS))((?:\s+\d+){3})\s*$")

def scale_line(line):
    for row in (BUS_ROW, CPU_ROW):
        m = row.match(line)
        if m:
            return m.group(1) + re.sub(r"\d+", scaled, m.group(2)) + line[m.end(2):]
    return line

dst.mkdir(parents=True, exist_ok=True)
for path in src.iterdir():
    if path.name in ("Quindle.txt", "CPUInfo.txt"):
        lines = path.read_text().split("\n")
        (dst / path.name).write_text("\n".join(scale_line(l) for l in lines))
