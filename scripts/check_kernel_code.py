#!/usr/bin/env python3
"""Checks the built kernels of a benchmark against its kernel table.

usage: check_kernel_code.py --objdump OBJDUMP --object FILE --bits 32|64
                            --header HEADER --table MACRO -- COMPILER [FLAGS...]

The table MACRO of HEADER (rows X(function, label, shape, count, bytes, step)) is
expanded by COMPILER with FLAGS, as the build compiles it; FILE (a program, object or
library) is disassembled with OBJDUMP, and every row's function is checked against its
shape: the loads or operations of a block or iteration, their width, their offsets, and
the instructions a kernel may not hold (kernel_code/*.py describe each shape). One line
per kernel; the exit status is 1 when any kernel differs from its row."""
import argparse
import sys

import listing
from kernel_code import bus, cpu, memory, table, whetstone
from kernel_code.common import Fault

SHAPES = {}
for module in (memory, bus, cpu, whetstone):
    SHAPES.update(module.SHAPES)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--object", required=True)
    parser.add_argument("--bits", type=int, choices=(32, 64), required=True)
    parser.add_argument("--header", required=True)
    parser.add_argument("--table", required=True)
    parser.add_argument("compiler", nargs="+")
    args = parser.parse_args(argv)
    try:
        rows = table.read(args.compiler, args.header, args.table)
    except Exception as e:  # the table cannot be read: nothing can be checked
        print("FAIL %s: %s" % (args.table, e))
        return 1
    functions = listing.disassemble(args.objdump, args.object)
    failures = 0
    for row in rows:
        try:
            if row.shape not in SHAPES:
                raise Fault("unknown shape %s" % row.shape)
            if row.function not in functions:
                raise Fault("not found in %s" % args.object)
            result = SHAPES[row.shape](row, functions[row.function], args.bits)
            print("ok   %-18s %s" % (row.function, result))
        except Fault as e:
            print("FAIL %-18s %s" % (row.function, e))
            failures += 1
    print("%d of %d kernels of %s as their table says" % (len(rows) - failures, len(rows), args.table))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
