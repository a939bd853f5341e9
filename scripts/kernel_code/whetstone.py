"""The Whetstone loops that keep their arithmetic per build.

Each loop is held to the operations of its loop body, counted in its innermost loops
(the code from the target of a backward branch to the branch, holding no other such
loop), so that a divide the compiler turned into a multiply by a constant it could see
is a fault. A loop may be unrolled: every innermost loop that does the arithmetic holds
a whole number of iterations.

SseArith (N1): scalar SSE single precision with no x87 instruction; each iteration
`count` SSE operations, multiplications and additions or subtractions, no division.
SseArithDivide (N2, N6): the same with exactly one division in each iteration.
X87Trig and X87ExpLog (32-bit builds): the x87 instructions of sine, cosine and
arctangent, or of logarithm, exponential and square root, with no call to a math
library; at least `count` of them. X87ExpLog (N8) also multiplies on the x87 unit in its
loop and divides nowhere there: the reciprocal of t1 is taken once, before the loop.
LibraryTrig and LibraryExpLog (64-bit builds): the single-precision library functions,
the square root as the SSE instruction, no x87 instruction; `count` is the number of
library functions the loop must call. LibraryExpLog (N8) also divides by t1 in its loop
(divss). Rows: bytes = 4 (single precision), step = 1."""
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


def innermost_loops(function):
    """The instructions of each innermost loop: from a backward branch's target up to
    the branch, for branches whose range holds no other backward branch."""
    ins = function.instructions
    ranges = []
    for end, i in enumerate(ins):
        if re.fullmatch(r"j[a-z]+ [0-9a-f]+", i.text) and int(i.operands, 16) < i.address:
            target = int(i.operands, 16)
            start = next((k for k, j in enumerate(ins) if j.address >= target), end)
            ranges.append((start, end))
    inner = [(a, b) for a, b in ranges if not any(a <= c and d <= b and (c, d) != (a, b) for c, d in ranges)]
    return [ins[a:b + 1] for a, b in inner]


def sse_operations(instructions):
    """Multiplications, divisions and additions or subtractions in scalar SSE single precision."""
    kinds = {"mul": ("mulss",), "div": ("divss",), "add": ("addss", "subss")}
    return {k: sum(1 for i in instructions if i.mnemonic in m) for k, m in kinds.items()}


def sse_arith(row, function, divides):
    common(function, False)
    loops = [(ops, loop) for loop in innermost_loops(function)
             for ops in [sse_operations(loop)] if sum(ops.values())]
    if not loops:
        raise Fault("no loop does scalar SSE single-precision arithmetic")
    for ops, loop in loops:
        total = sum(ops.values())
        iterations = total // row.count
        where = "loop at %x: %d mulss, %d divss, %d addss/subss" % (loop[0].address, ops["mul"], ops["div"], ops["add"])
        if total % row.count or ops["div"] != divides * iterations:
            raise Fault("%s; expected %d operations an iteration, %d of them divss" % (where, row.count, divides))
        if ops["mul"] < iterations or ops["add"] < iterations:
            raise Fault("%s; expected multiplications and additions in every iteration" % where)
    return "%s, no x87" % "; ".join("%d iteration(s) of %d single-precision SSE operations (%d divss)"
                                    % (sum(o.values()) // row.count, row.count, o["div"]) for o, _ in loops)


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


def in_loops(function, pattern):
    """The instructions of the innermost loops whose mnemonic matches pattern."""
    return [i.text for loop in innermost_loops(function) for i in loop if re.fullmatch(pattern, i.mnemonic)]


def x87_exp_log(row, function):
    result = x87_functions(row, function, ["fyl2x", "f2xm1", "fscale", "fsqrt"])
    divides = in_loops(function, r"fi?divr?p?[sl]?|divs[sd]")
    if divides:
        raise Fault("divides in the loop (%s): the reciprocal of t1 is taken before it" % "; ".join(divides[:4]))
    if not in_loops(function, r"fi?mulp?[sl]?"):
        raise Fault("no x87 multiplication by the reciprocal of t1 in the loop")
    return result + ", multiplies by the reciprocal"


def library_exp_log(row, function):
    result = library_functions(row, function, ["logf", "expf|exp"], "sqrtss")
    if not in_loops(function, "divss"):
        raise Fault("no divss by t1 in the loop")
    return result + ", divss"


SHAPES = {
    "SseArith": lambda r, f, b: sse_arith(r, f, 0),
    "SseArithDivide": lambda r, f, b: sse_arith(r, f, 1),
    "X87Trig": lambda r, f, b: x87_functions(r, f, ["fsin", "fcos", "fpatan"]),
    "X87ExpLog": lambda r, f, b: x87_exp_log(r, f),
    "LibraryTrig": lambda r, f, b: library_functions(r, f, ["sinf|sincosf", "cosf|sincosf", "atan"]),
    "LibraryExpLog": lambda r, f, b: library_exp_log(r, f),
}
