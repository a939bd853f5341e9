"""The Whetstone loops that keep their arithmetic per build.

SseArith: scalar SSE single precision with no x87 instruction, at least `count` SSE
arithmetic instructions (multiplications and divisions, additions and subtractions, each
kind present) in a function with a loop. X87Trig and X87ExpLog (32-bit builds): the x87
instructions of sine, cosine and arctangent, or of logarithm, exponential and square
root, with no call to a math library; at least `count` of them. LibraryTrig and
LibraryExpLog (64-bit builds): the single-precision library functions, the square root
as the SSE instruction, no x87 instruction; `count` is the number of library functions
the loop must call. Rows: bytes = 4 (single precision), step = 1."""
import re

from .common import FORBIDDEN_ANYWHERE, Fault

X87 = re.compile(r"^f(ld|st|add|sub|mul|div|sin|cos|patan|yl2x|2xm1|scale|sqrt)")


def count(function, *mnemonics):
    return sum(1 for i in function.instructions if i.mnemonic in mnemonics)


def calls(function, pattern):
    return [s for s in function.called if re.fullmatch(r"_?_?(%s)(@.*)?" % pattern, s)]


def common(function, x87_allowed):
    bad = [t for t in function.texts() if re.search(FORBIDDEN_ANYWHERE, t)]
    if not x87_allowed:
        bad += [t for t in function.texts() if X87.match(t)]
    if bad:
        raise Fault("forbidden: " + "; ".join(bad[:8]))
    if not any(i.mnemonic.startswith("j") for i in function.instructions):
        raise Fault("no loop")


def sse_arith(row, function, bits):
    common(function, False)
    mul, add = count(function, "mulss", "divss"), count(function, "addss", "subss")
    if mul < 1 or add < 1 or mul + add < row.count:
        raise Fault("%d mulss/divss and %d addss/subss, expected at least %d in all, each kind present"
                    % (mul, add, row.count))
    return "%d single-precision SSE operations (%d multiply or divide), no x87" % (mul + add, mul)


def x87_functions(row, function, wanted):
    common(function, True)
    found = {m: count(function, m) for m in wanted}
    missing = [m for m, n in found.items() if n == 0]
    if missing or sum(found.values()) < row.count:
        raise Fault("x87 instructions %s, expected each of %s and at least %d in all" % (found, wanted, row.count))
    sse = [t for t in function.texts() if "xmm" in t and re.match(r"(sqrt|mul|div(?!ss))", t)]
    if sse:
        raise Fault("computes on SSE registers: %s" % sse[:4])
    library = calls(function, "sinf?|cosf?|sincosf?|atanf?|logf?|expf?|sqrtf?")
    if library:
        raise Fault("calls a math library: %s" % library)
    return "x87 %s, no library call" % ", ".join("%d %s" % (n, m) for m, n in found.items())


def library_functions(row, function, wanted, instruction=None):
    common(function, False)
    missing = [w for w in wanted if not calls(function, w)]
    if missing or len(wanted) != row.count:
        raise Fault("calls %s; missing %s (the table expects %d functions)" % (sorted(set(function.called)), missing, row.count))
    if instruction and count(function, instruction) < 1:
        raise Fault("no %s" % instruction)
    return "calls %s%s, no x87" % (", ".join(w.split("|")[0] for w in wanted), ", %s" % instruction if instruction else "")


SHAPES = {
    "SseArith": sse_arith,
    "X87Trig": lambda r, f, b: x87_functions(r, f, ["fsin", "fcos", "fpatan"]),
    "X87ExpLog": lambda r, f, b: x87_functions(r, f, ["fyl2x", "f2xm1", "fscale", "fsqrt"]),
    "LibraryTrig": lambda r, f, b: library_functions(r, f, ["sinf|sincosf", "cosf|sincosf", "atan"]),
    "LibraryExpLog": lambda r, f, b: library_functions(r, f, ["logf", "expf|exp"], "sqrtss"),
}
