"""The Whetstone loops, every operation of every loop counted.

Each loop is held to the instructions of its loop body, counted in its innermost loops
(the code from the target of a backward branch to the branch, holding no other such
loop) once the loop's own control is set aside: the backward branch, the compare that
decides it and the counter that compare reads. A loop may be unrolled: every innermost
loop that does the work holds a whole number of iterations, and each kind of
instruction of a shape appears exactly its count times per iteration (a count of 0:
never). So a divide the compiler turned into a multiply by a constant it could see, a
missing or an extra operation, or arithmetic on the wrong unit is a fault.

A row's count is the loop's operations per iteration as the benchmark counts them for
its rates (N1 16, N2 16 for each of the procedure's six repetitions, N3 3, N4 15, N5 26,
N6 6, N7 3, N8 4). Each shape states which instructions carry those operations and
which operations the compiler may legitimately merge, and the check holds the row's
count to that sum, so the table and the shapes cannot drift apart:

- N3: the three if-then-else of an iteration only ever turn J = 1 into 0 and J = 0
  into 1, and any code with that effect is allowed: all four builds compile them to one
  test of J against 1 and one flag-to-register step (J = J != 1), no branch. One
  compare and one set/move per iteration; two of the three operations merged.
- N4: K = L x K - (L - J) x K is J x K in wrapping 32-bit arithmetic (the compiler
  factors out K; L - (L - J) = J): two multiplications and two subtractions become one
  multiplication. L = (L - K) x (K + J) and E[L - 2] = J + K + L share the sum K + J:
  one addition fewer. Six multiplications, three subtractions and two additions
  remain; the index arithmetic of the two stores (the - 2 and the mask that keeps
  them in E) is not counted, the two conversions to float and the two stores are.
- N5: sin(X) and cos(X) of the same argument may come from one sincos call, which
  counts as one of each.
- N8 (32-bit builds): the division by t1 is a multiplication by its reciprocal, taken
  once before the loop, as the 32-bit arithmetic is defined; exp is built from x87
  steps (a multiplication by log2(e), frndint, a subtraction, f2xm1, an addition of 1,
  fscale), of which the multiplication and the two additions are counted with the
  loop's other x87 arithmetic.

bytes = 4 (single precision), step = 1 iteration."""
import re

from .common import FORBIDDEN_ANYWHERE, Fault

X87 = re.compile(r"^f(ld|st|add|sub|mul|div|sin|cos|patan|yl2x|2xm1|scale|sqrt|rndint)")
LIBRARY = r"sinf?|cosf?|sincosf?|atanf?|logf?|expf?|sqrtf?"
# Instructions that set the flags a conditional branch reads.
FLAG_SETTERS = re.compile(r"(cmp|test|add|sub|inc|dec|and|or|xor|neg)[bwlq]?")
REGISTER = re.compile(r"%([a-z0-9]+)")


def register_base(name):
    """%eax, %rax, %ax -> ax; %r9d, %r9 -> r9: one name per register."""
    m = re.fullmatch(r"(r\d+)[dwb]?", name)
    if m:
        return m.group(1)
    m = re.fullmatch(r"[re]?([a-d]x|si|di|bp|sp)", name)
    return m.group(1) if m else name


def registers(operands):
    return {register_base(r) for r in REGISTER.findall(operands)}


def memory(operand):
    return "(" in operand or re.fullmatch(r"-?0x[0-9a-f]+", operand) is not None


def on_stack(operand):
    return re.search(r"\(%[er]sp", operand) is not None


def operands(instruction):
    """(source, destination) of a two-operand instruction in AT&T order."""
    parts = re.split(r",(?![^(]*\))", instruction.operands)
    return (parts[0], parts[-1]) if len(parts) >= 2 else (instruction.operands, instruction.operands)


def call_to(pattern):
    return lambda i: i.mnemonic.startswith("call") and i.target is not None and \
        re.fullmatch(r"_?_?(%s)(@.*)?" % pattern, i.target) is not None


def mnemonic(pattern):
    return lambda i: re.fullmatch(pattern, i.mnemonic) is not None


def register_pair(name):
    """`name %reg,%reg`: an integer operation on two registers."""
    return lambda i: re.fullmatch(name + r"[lq]?", i.mnemonic) is not None and \
        re.fullmatch(r"%\w+,%\w+", i.operands) is not None


def lea_sum(i):
    """lea (%a,%b,1),%c: an addition of two registers."""
    return i.mnemonic.startswith("lea") and re.fullmatch(r"\(%\w+,%\w+,1\),%\w+", i.operands) is not None


def move(direction):
    """Loads (memory to register) or stores (register to memory) of 32 bits, the stack's
    spills and reloads left out: they are not the loop's work."""
    def test(i):
        if i.mnemonic not in ("mov", "movl", "movss", "movd"):
            return False
        source, destination = operands(i)
        operand = source if direction == "load" else destination
        other = destination if direction == "load" else source
        return memory(operand) and not on_stack(operand) and not memory(other) and other.startswith("%")
    return test


# Kinds of instruction, by name.
KINDS = {
    "mulss": mnemonic("mulss"), "divss": mnemonic("divss"), "addss/subss": mnemonic("(add|sub)ss"),
    "sqrtss": mnemonic("sqrtss"), "mulsd": mnemonic("mulsd"), "divsd": mnemonic("divsd"),
    "addsd/subsd": mnemonic("(add|sub)sd"),
    "SSE arithmetic": mnemonic("(add|sub|mul|div|sqrt|min|max)[sp][sd]"),
    "sin": lambda i: call_to("sinf?|sincosf?")(i), "cos": lambda i: call_to("cosf?|sincosf?")(i),
    "atan": call_to("atan"), "log": call_to("logf?"), "exp": call_to("expf?"),
    "fsin": mnemonic("fsin(cos)?"), "fcos": mnemonic("f(sin)?cos"), "fpatan": mnemonic("fpatan"),
    "fyl2x": mnemonic("fyl2x"), "f2xm1": mnemonic("f2xm1"), "fscale": mnemonic("fscale"),
    "frndint": mnemonic("frndint"), "fsqrt": mnemonic("fsqrt"),
    "fmul": mnemonic(r"fi?mul[psl]?"), "fadd/fsub": mnemonic(r"fi?(add|subr?)[psl]?"),
    "fdiv": mnemonic(r"fi?divr?[psl]?"),
    "compare": lambda i: (re.fullmatch(r"(cmp|test)[bwlq]?", i.mnemonic) is not None
                          or re.fullmatch(r"(inc|dec|neg)[bwlq]?", i.mnemonic) is not None),
    "set/cmov/branch": mnemonic(r"set[a-z]+|cmov[a-z]+|j(?!mp)[a-z]+"),
    "imul": mnemonic(r"imul[lq]?"), "add": lambda i: register_pair("add")(i) or lea_sum(i),
    "sub": register_pair("sub"), "cvtsi2ss": mnemonic(r"cvtsi2ss[lq]?"),
    "load": move("load"), "store": move("store"),
}


class Shape:
    """A loop's instructions per iteration: (kind, count, operations of the loop it
    carries), and the operations the compiler merges away; x87 tells whether the loop
    computes on the x87 unit, library whether it may call the math library."""

    def __init__(self, kinds, merged=0, x87=False, library=False):
        self.kinds, self.merged, self.x87, self.library = kinds, merged, x87, library

    def operations(self):
        return sum(ops for _, _, ops in self.kinds) + self.merged


SHAPES_BY_NAME = {
    # E[0..3] = four sums of four terms, each times T (N1) or the last divided by t2 (N2).
    "SseN1": Shape([("mulss", 4, 4), ("addss/subss", 12, 12), ("divss", 0, 0)]),
    "SseN2": Shape([("mulss", 3, 3), ("divss", 1, 1), ("addss/subss", 12, 12)]),
    "BranchN3": Shape([("compare", 1, 1), ("set/cmov/branch", 1, 0), ("SSE arithmetic", 0, 0)], merged=2),
    "IntegerN4": Shape([("imul", 6, 6), ("sub", 3, 3), ("add", 2, 2), ("cvtsi2ss", 2, 0), ("store", 2, 0),
                        ("SSE arithmetic", 0, 0)], merged=4),
    # X = t x (Y + Z); Y = t1 x (X + Z); Z = (X + Y) / t2.
    "SseN6": Shape([("mulss", 2, 2), ("divss", 1, 1), ("addss/subss", 3, 3)]),
    # E[J] = E[K]; E[K] = E[L]; E[L] = E[J]: a load and a store each.
    "AssignN7": Shape([("load", 3, 0), ("store", 3, 3), ("SSE arithmetic", 0, 0)]),
    # Per half: t2 x sin x cos (2 multiplications), cos(X + Y) + cos(X - Y) (2 additions
    # of the arguments, 1 of the cosines, single precision), - 1.0, the division and
    # the multiplication by T (double precision), the four functions.
    "LibraryN5": Shape([("sin", 2, 2), ("cos", 6, 6), ("atan", 2, 2), ("mulss", 4, 4), ("addss/subss", 6, 6),
                        ("addsd/subsd", 2, 2), ("divsd", 2, 2), ("mulsd", 2, 2), ("divss", 0, 0)], library=True),
    "X87N5": Shape([("fsin", 2, 2), ("fcos", 6, 6), ("fpatan", 2, 2), ("fmul", 6, 6), ("fadd/fsub", 8, 8),
                    ("fdiv", 2, 2), ("SSE arithmetic", 0, 0)], x87=True),
    # X = sqrt(exp(log(X) / t1)).
    "LibraryN8": Shape([("log", 1, 1), ("exp", 1, 1), ("divss", 1, 1), ("sqrtss", 1, 1), ("mulss", 0, 0)],
                       library=True),
    "X87N8": Shape([("fyl2x", 1, 1), ("fmul", 2, 1), ("frndint", 1, 0), ("fadd/fsub", 2, 0), ("f2xm1", 1, 0),
                    ("fscale", 1, 1), ("fsqrt", 1, 1), ("fdiv", 0, 0), ("SSE arithmetic", 0, 0)], x87=True),
}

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


def loop_body(loop):
    """The loop without its own control: the backward branch, the last instruction
    before it that sets the flags, and the counter updates (add, sub, inc, dec of an
    immediate, or lea) of the registers that instruction reads."""
    branch = loop[-1]
    control = next((i for i in reversed(loop[:-1]) if FLAG_SETTERS.fullmatch(i.mnemonic)), None)
    if control is None:
        return loop[:-1]
    counters = registers(control.operands)
    drop = {id(branch), id(control)}
    for i in loop[:-1]:
        updates = (re.fullmatch(r"(add|sub)[lq]?", i.mnemonic) and i.operands.startswith("$")) or \
            re.fullmatch(r"(inc|dec)[lq]?", i.mnemonic) or \
            (i.mnemonic.startswith("lea") and re.fullmatch(r"-?0x[0-9a-f]+\(%\w+\),%\w+", i.operands))
        if updates and not memory(operands(i)[1]) and registers(operands(i)[1]) <= counters:
            drop.add(id(i))
    return [i for i in loop if id(i) not in drop]


def common(function, shape):
    bad = [t for t in function.texts() if re.search(FORBIDDEN_ANYWHERE, t)]
    if not shape.x87:
        bad += [t for t in function.texts() if X87.match(t)]
    if bad:
        raise Fault("forbidden: " + "; ".join(bad[:8]))
    library = [i.target for i in function.instructions if call_to(LIBRARY)(i)]
    if library and not shape.library:
        raise Fault("calls a math library: %s" % library)
    if not any(i.mnemonic.startswith("j") for i in function.instructions):
        raise Fault("no loop")


def count_loop(row, function):
    shape = SHAPES_BY_NAME[row.shape]
    if shape.operations() != row.count:
        raise Fault("the table gives %d operations an iteration, the shape %s accounts for %d"
                    % (row.count, row.shape, shape.operations()))
    common(function, shape)
    per_iteration = sum(n for _, n, _ in shape.kinds)
    loops = []
    for loop in innermost_loops(function):
        body = loop_body(loop)
        found = {name: sum(1 for i in body if KINDS[name](i)) for name, _, _ in shape.kinds}
        if sum(found[name] for name, n, _ in shape.kinds if n):
            loops.append((loop, found))
    if not loops:
        raise Fault("no loop does the work of %s" % row.label)
    results = []
    for loop, found in loops:
        iterations = max(1, round(sum(found[name] for name, n, _ in shape.kinds if n) / per_iteration))
        wrong = ["%d %s (expected %d)" % (found[name], name, n * iterations)
                 for name, n, _ in shape.kinds if found[name] != n * iterations]
        if wrong:
            raise Fault("loop at %x, %d iteration(s): %s" % (loop[0].address, iterations, "; ".join(wrong)))
        results.append("%d iteration(s)" % iterations)
    kinds = ", ".join("%d %s" % (n, name) for name, n, _ in shape.kinds if n)
    merged = ", %d merged" % shape.merged if shape.merged else ""
    return "%s of %s%s" % ("; ".join(results), kinds, merged)


SHAPES = {name: (lambda row, function, bits: count_loop(row, function)) for name in SHAPES_BY_NAME}
