"""The CPU speed test's register-add kernels: one loop per kernel, whose body is exactly
the unrolled adds and the count-down (nothing else between the loop label and the branch
back), with the counter loaded with the iterations of one call just before it.

Rows: count = instructions of one iteration that count as operations (the integer
kernel counts its DEC and JNE too), bytes = the register or vector width, step =
iterations of one call."""
import re

from .common import Fault

# Alignment padding between the counter load and the loop.
PADDING = re.compile(r"^(nop|xchg %ax,%ax|data16|lea 0x0\(%[er]si|cs nop)")


def integer_loop(count):
    """count - 2 add-immediates cycling EAX, EBX, ECX, EDX, the last one adding 3."""
    adds = count - 2
    regs = ["%eax", "%ebx", "%ecx", "%edx"]
    return ["add $0x%x,%s" % (3 if k == adds - 1 else 1, regs[k % 4]) for k in range(adds)] + ["dec %edi", "jne LOOP"]


def x87_loop(count):
    return ["fadd %%st,%%st(%d)" % (k % 4 + 1) for k in range(count)] + ["dec %edi", "jne LOOP"]


def sse_loop(count):
    pairs = ["%xmm0,%xmm1", "%xmm2,%xmm3", "%xmm4,%xmm5", "%xmm6,%xmm7"]
    return ["addps " + pairs[k % 4] for k in range(count)] + ["dec %edi", "jne LOOP"]


LOOPS = {"IntegerAdd": integer_loop, "X87Add": x87_loop, "SseAdd": sse_loop}


def check(row, function, bits):
    ins = function.instructions
    back = [(k, i) for k, i in enumerate(ins)
            if re.fullmatch(r"j[a-z]+ [0-9a-f]+", i.text) and int(i.operands, 16) < i.address]
    if len(back) != 1:
        raise Fault("expected one loop, found %d backward branches" % len(back))
    end, branch = back[0]
    target = int(branch.operands, 16)
    start = next((k for k, i in enumerate(ins) if i.address == target), None)
    if start is None:
        raise Fault("the loop branches to %x, which starts no instruction" % target)
    body = [i.text for i in ins[start:end]] + [branch.mnemonic + " LOOP"]
    want = LOOPS[row.shape](row.count)
    if body != want:
        raise Fault("loop body differs:\n  got:  %s\n  want: %s" % ("; ".join(body), "; ".join(want)))
    # The last instruction before the loop, skipping padding and a jump to the loop.
    before = [i.text for i in ins[:start] if not PADDING.match(i.text) and i.text != "jmp %x" % target]
    counter = "mov $0x%x,%%edi" % row.step
    if not before or before[-1] != counter:
        raise Fault("loop counter not loaded with %d before the loop (found: %s)" % (row.step, before[-1:]))
    return "one loop of %d instructions, %d iterations" % (len(body), row.step)


SHAPES = {name: check for name in LOOPS}
