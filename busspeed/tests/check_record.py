#!/usr/bin/env python3
"""Checks a results file of the bus speed test line by line against the record format.

usage: check_record.py <file> <word bytes> <build bits> <records> [debug]
Every record must have all eight sizes, positive rates and no data-error lines.
"""
import re
import sys

KB = [6, 24, 96, 384, 768, 1536, 16380, 131070]
COLUMNS = "   Kbytes Inc32wds Inc16wds  Inc8wds  Inc4wds  Inc2wds  ReadAll 128bSSE2"
EXPLANATION = [
    " This version uses integer AND instructions to a single register, streaming",
    " data from caches or RAM. First test reads one word with a 32 word address",
    " increment for the next word. That is 128 bytes with 32 bit words and 256",
    " bytes with 64 bit words. Address increment reduces for following tests to",
    " one word (ReadAll). Last test reads all 16 byte SSE2 data. With two",
    " threads, each reads separate data, with both threads running the same",
    " number of passes as before.",
]
DEBUG_TITLES = ["calibrate pass 1 microsecs", "part 1 msecs", "part 1 passes", "part 2 threadcount",
                "part 2 msecs Thread 1", "part 2 msecs Thread 2"]
STAMP = r"(Mon|Tue|Wed|Thu|Fri|Sat|Sun) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 123]\d \d\d:\d\d:\d\d \d{4}"


class Fault(Exception):
    pass


def table_row(line, kb, positive):
    """The eight numbers of " %8d %8d ... %8d", which must start with kb."""
    if len(line) != 72 or line[0] != " ":
        raise Fault("row %r is not 72 characters after one blank" % line)
    values = []
    for i in range(8):
        field = line[1 + 9 * i:9 + 9 * i]
        if i and line[9 * i] != " ":
            raise Fault("row %r: fields not separated by one blank" % line)
        if not re.fullmatch(r" *-?\d+", field):
            raise Fault("row %r: field %r is not a right-aligned number" % (line, field))
        values.append(int(field))
    if values[0] != kb:
        raise Fault("row %r should start with %d KB" % (line, kb))
    if positive and min(values[1:]) <= 0:
        raise Fault("row %r has a rate that is not positive" % line)
    return values


def check(lines, word_bytes, bits, debug):
    version = {(32, 4): "32 bit Version 1.2", (64, 8): "64 bit Version 1.2", (64, 4): "64 bit/int32 Ver 1.2"}[(bits, word_bytes)]
    note = "  For %d bit MIPS divide MB/Second by %d. SSE2 divide by 16 for 128 bit MIPS" % (bits, word_bytes)
    it = iter(lines)
    pos = [0]

    def take(expected=None, pattern=None):
        try:
            line = next(it)
        except StopIteration:
            raise Fault("record ends early, expected %r" % (expected if expected is not None else pattern))
        pos[0] += 1
        if expected is not None and line != expected:
            raise Fault("line %d: %r, expected %r" % (pos[0], line, expected))
        if pattern is not None and not re.fullmatch(pattern, line):
            raise Fault("line %d: %r does not match %r" % (pos[0], line, pattern))
        return line

    records = 0
    while True:
        try:
            first = next(it)
        except StopIteration:
            break
        pos[0] += 1
        if first != "":
            raise Fault("line %d: %r, expected the empty line before a record" % (pos[0], first))
        take("")
        take(" " + "#" * 69)
        take(pattern=r"      MP Bus Speed Test " + re.escape(version) + " " + STAMP)
        take(" ")
        take(pattern=r" Compiled by GNU \d[\w.-]* \(\S+\)")
        take(pattern=r"      Kernels assembled by \S.*\d+\.\d+.*")
        take("")
        for text in EXPLANATION:
            take(text)
        take("")
        take("                  Part 1 - Single Thread MBytes/Second")
        take("")
        take(COLUMNS)
        take("")
        for kb in KB:
            table_row(take(), kb, True)
        take("")
        take("               Part 2 - Two Threads Total MBytes/Second")
        take("")
        take(COLUMNS)
        take("")
        for kb in KB:
            table_row(take(), kb, True)
        take("")
        take(note)
        take("")
        if debug:
            for title in DEBUG_TITLES:
                take(title)
                for kb in KB:
                    table_row(take(), kb, False)
        take(pattern=r"  CPUID and RDTSC Assembly Code")
        for _ in range(8):
            take(pattern=r"  \S.*")
        take("")
        records += 1
    return records


def main():
    path, word_bytes, bits, want = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    debug = len(sys.argv) > 5 and sys.argv[5] == "debug"
    with open(path, newline="") as f:
        text = f.read()
    text = text.replace("\r\n", "\n")
    if "Wrong result" in text:
        print("FAULT: data error reported")
        return 1
    try:
        records = check(text.split("\n")[:-1] if text.endswith("\n") else text.split("\n"), word_bytes, bits, debug)
    except Fault as fault:
        print("FAULT:", fault)
        return 1
    if records != want:
        print("FAULT: %d records, expected %d" % (records, want))
        return 1
    print("%s: %d conforming record(s)" % (path, records))
    return 0


if __name__ == "__main__":
    sys.exit(main())
