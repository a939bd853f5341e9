#!/usr/bin/env python3
"""The kernel-code check on small listings of known instructions: each shape passes the
code it describes and names the fault in code that differs by one instruction; the
table is read through a real preprocessor, rows of other builds left out; listings are
split into functions as objdump prints them.

usage: kernel_code_test.py <C++ compiler>"""
import os
import re
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from check_kernel_code import SHAPES  # noqa: E402
import listing  # noqa: E402
from kernel_code import table, whetstone  # noqa: E402
from kernel_code.common import Fault  # noqa: E402
from kernel_code.table import Row  # noqa: E402

COMPILER = "c++"


def function(lines, name="Kernel"):
    """A listing of one function, one instruction every 4 bytes from 0x1000; "jne @N"
    branches to instruction N."""
    out = ["0000000000001000 <%s>:" % name]
    for k, line in enumerate(lines):
        if "@" in line:
            head, target = line.split("@")
            line = "%s%x <%s+0x%x>" % (head, 0x1000 + 4 * int(target), name, 4 * int(target))
        out.append("    %x:\t%s" % (0x1000 + 4 * k, line))
    return listing.parse("\n".join(out) + "\n\n")[name]


def check(row, lines, bits=64):
    return SHAPES[row.shape](row, function(lines), bits)


def mutate(lines, old, new):
    assert old in lines, old
    return [new if line == old else line for line in lines]


class ShapeCase:
    """Mixed into a test case that gives row, good (the instructions the row describes)
    and faults: (what changes or None to append, the replacement, the text the fault
    must name)."""

    row, good, faults, bits = None, [], [], 64

    def test_table(self):
        check(self.row, self.good, self.bits)
        for old, new, named in self.faults:
            with self.subTest(change="%s -> %s" % (old, new)):
                lines = [l for l in mutate(self.good, old, new) if l is not None] if old else self.good + [new]
                with self.assertRaises(Fault) as caught:
                    check(self.row, lines, self.bits)
                self.assertIn(named, str(caught.exception))


class AndBlock(ShapeCase, unittest.TestCase):
    row = Row("Kernel", "Inc4", "AndBlock", 4, 8, 4)
    good = ["mov (%rax),%r9", "and 0x20(%rax),%r9", "and 0x40(%rax),%r9", "and 0x60(%rax),%r9",
            "and %r9,(%rcx)", "add $0x80,%rax", "dec %edx", "jne @0", "ret"]
    faults = [("and 0x40(%rax),%r9", "and 0x48(%rax),%r9", "offsets"),
              ("mov (%rax),%r9", "mov (%rax),%r9d", "not 64 bits wide"),
              ("add $0x80,%rax", "add $0x40,%rax", "not add $0x80"),
              ("and 0x60(%rax),%r9", "and 0x60(%rbx),%r9", "instruction 3"),
              (None, "lfence", "forbidden")]


class PandBlock(ShapeCase, unittest.TestCase):
    row = Row("Kernel", "128b", "PandBlock", 4, 16, 1)
    good = ["movdqa (%rdx),%xmm0", "pand (%rdi),%xmm0", "pand 0x10(%rdi),%xmm0", "pand 0x20(%rdi),%xmm0",
            "pand 0x30(%rdi),%xmm0", "add $0x40,%rdi", "dec %esi", "jne @1", "movdqa %xmm0,(%rdx)", "ret"]
    faults = [("pand 0x20(%rdi),%xmm0", "pand 0x20(%rdi),%xmm1", "into %xmm0"),
              ("pand 0x30(%rdi),%xmm0", "pand 0x40(%rdi),%xmm0", "offsets"),
              ("pand 0x30(%rdi),%xmm0", "nop", "PANDs"),
              ("movdqa %xmm0,(%rdx)", "movaps %xmm0,(%rdx)", "movdqa")]


class RegisterAdd(ShapeCase, unittest.TestCase):
    row = Row("Kernel", "Integer", "IntegerAdd", 6, 4, 100)
    good = ["push %edi", "mov $0x64,%edi", "xchg %ax,%ax", "add $0x1,%eax", "add $0x1,%ebx", "add $0x1,%ecx",
            "add $0x3,%edx", "dec %edi", "jne @3", "pop %edi", "ret"]
    faults = [("add $0x1,%ecx", "add $0x1,%esi", "loop body differs"),
              ("add $0x3,%edx", "add $0x1,%edx", "loop body differs"),
              ("mov $0x64,%edi", "mov $0x65,%edi", "not loaded with 100"),
              ("pop %edi", "jne @2", "one loop")]

    def test_extra_instruction_in_the_loop(self):
        lines = self.good[:5] + ["mov %eax,(%esp)"] + self.good[5:]
        with self.assertRaisesRegex(Fault, "loop body differs"):
            check(self.row, lines)


class MemoryBlock(ShapeCase, unittest.TestCase):
    # Blocks of 8 words: index entries 2, 4, then 0 and 6, each followed by the load through it.
    row = Row("Kernel", "Rd", "ReadPairs", 8, 4, 8)
    good = ["mov 0x10(%rsi),%ecx", "movslq 0x8(%rdi),%rax", "mov (%rdx,%rax,4),%eax",
            "movslq 0x10(%rdi),%r8", "mov (%rdx,%r8,4),%r8d", "movslq (%rdi),%r9", "mov (%rdx,%r9,4),%r9d",
            "movslq 0x18(%rdi),%r10", "mov (%rdx,%r10,4),%r10d", "mov %ecx,0x10(%rsi)",
            "add $0x20,%rdi", "cmp %rdi,%r11", "ja @1", "ret"]
    faults = [("movslq 0x10(%rdi),%r8", "mov 0x10(%rdi),%r8d", "index not sign-extended"),
              ("movslq (%rdi),%r9", "movslq 0x4(%rdi),%r9", "access order differs"),
              ("mov (%rdx,%r9,4),%r9d", "movzwl (%rdx,%r9,4),%r9d", "not 32-bit"),
              ("mov (%rdx,%r8,4),%r8d", "mov (%rdx,%r8,4),%r8w", "not 32-bit"),
              (None, "prefetcht0 (%rdi)", "forbidden"),
              (None, "movd %xmm0,%eax", "forbidden")]

    def test_branch_or_spill_inside_the_block(self):
        for extra, named in (("jmp @9", "branch in block"), ("mov %eax,0x8(%rsp)", "stack access in block")):
            with self.subTest(extra=extra):
                lines = self.good[:4] + [extra] + self.good[4:]
                with self.assertRaisesRegex(Fault, named):
                    check(self.row, lines)

    def test_zero_extension_is_fine_in_32_bit_builds(self):
        check(self.row, mutate(self.good, "movslq 0x10(%rdi),%r8", "mov 0x10(%rdi),%r8d"), bits=32)


HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")


def whetstone_build(bits):
    """The rows of the Whetstone table as a build of `bits` reads them, and the passes
    of that build (the fixture listings are real compiler output)."""
    rows = table.read([COMPILER, "-I" + ROOT] + (["-m32"] if bits == 32 else []),
                      "whetstone/kernels.h", "WHETSTONE_KERNELS")
    with open(os.path.join(HERE, "whetstone_loops_%d.lst" % bits)) as f:
        return rows, listing.parse(f.read())


def variant(original, change):
    """A copy of a function whose instructions go through change(list) -> list."""
    copy = listing.Function(original.symbol)
    copy.instructions = change(list(original.instructions))
    copy.called = original.called
    return copy


def replaced(original, old, new):
    def change(instructions):
        k = next(k for k, i in enumerate(instructions) if i.text == old)
        if new is not None:
            instructions[k] = listing.Instruction(instructions[k].address, new)
            callee = re.search(r"call .*<(.+)>", new)
            instructions[k].target = callee.group(1) if callee else None
            return instructions
        return instructions[:k] + instructions[k + 1:]
    return variant(original, change)


class WhetstoneLoops(unittest.TestCase):
    """Every Whetstone loop of both builds counted exactly, against real listings.

    What the compiler merges is part of the fixture: N3's three if-then-else compile to
    one compare of J with 1 and one setne in every build (the Part's three tests only
    ever swap J between 1 and 0, and any code with that effect is allowed), and N4's
    K = L x K - (L - J) x K to one multiplication J x K, its K + J shared by L and the
    sum J + K + L. The listings hold exactly that, and the check passes them."""

    def test_both_builds_pass_as_compiled(self):
        for bits in (64, 32):
            rows, functions = whetstone_build(bits)
            self.assertEqual(["PassN1", "PassN2", "PassN3", "PassN4", "PassN6", "PassN7", "PassN5", "PassN8"],
                             [r.function for r in rows])
            for row in rows:
                with self.subTest(bits=bits, loop=row.label):
                    result = SHAPES[row.shape](row, functions[row.function], bits)
                    if row.label == "N3":
                        self.assertEqual("1 iteration(s) of 1 compare, 1 set/cmov/branch, 2 merged", result)

    def test_one_operation_missing_fails_naming_it(self):
        # Every kind of every loop that the build holds: its first instruction in the
        # loop taken out.
        for bits in (64, 32):
            rows, functions = whetstone_build(bits)
            for row in rows:
                function = functions[row.function]
                body = [i for loop in whetstone.innermost_loops(function) for i in whetstone.loop_body(loop)]
                for name, n, _ in whetstone.SHAPES_BY_NAME[row.shape].kinds:
                    if not n:
                        continue
                    with self.subTest(bits=bits, loop=row.label, kind=name):
                        victim = next(i for i in body if whetstone.KINDS[name](i))
                        changed = variant(function, lambda ins: [i for i in ins if i is not victim])
                        with self.assertRaisesRegex(Fault, "%d %s \\(expected %d\\)" % (n - 1, re.escape(name), n)):
                            SHAPES[row.shape](row, changed, bits)

    def test_changed_operations(self):
        # (build, loop, instruction, replacement, what the fault names)
        cases = [
            # the divide by t2 folded into a multiply by 0.5
            (64, "N6", "divss  %xmm4,%xmm1", "mulss %xmm4,%xmm1", "3 mulss (expected 2); 0 divss (expected 1)"),
            (64, "N1", "mulss  %xmm5,%xmm1", "divss %xmm5,%xmm1", "1 divss (expected 0)"),
            (64, "N8", "divss  0xc(%rsp),%xmm0", "mulss 0xc(%rsp),%xmm0", "0 divss (expected 1)"),
            (64, "N5", "divsd  %xmm2,%xmm0", "mulsd %xmm2,%xmm0", "1 divsd (expected 2); 3 mulsd (expected 2)"),
            (64, "N2", "subss  %xmm5,%xmm1", "fsub %st(1),%st", "forbidden"),
            (64, "N4", "imul   %edi,%esi", "add %edi,%esi", "5 imul (expected 6); 3 add (expected 2)"),
            (64, "N7", "movss  %xmm0,(%rcx)", "movss %xmm0,0x4(%rsp)", "2 store (expected 3)"),
            (32, "N8", "fmul   %st(3),%st", "fdiv %st(3),%st", "1 fmul (expected 2); 1 fdiv (expected 0)"),
            (32, "N5", "fpatan", "call 2000 <atan>", "calls a math library"),
            (32, "N5", "fmulp  %st,%st(1)", "mulss %xmm1,%xmm0", "5 fmul (expected 6); 1 SSE arithmetic (expected 0)"),
            (32, "N3", "setne  %al", "mov $0x1,%al", "0 set/cmov/branch (expected 1)"),
        ]
        builds = {bits: whetstone_build(bits) for bits in (64, 32)}
        for bits, label, old, new, named in cases:
            with self.subTest(bits=bits, loop=label, change=old):
                rows, functions = builds[bits]
                row = next(r for r in rows if r.label == label)
                text = re.sub(r"\s+", " ", old)
                with self.assertRaises(Fault) as caught:
                    SHAPES[row.shape](row, replaced(functions[row.function], text, new), bits)
                self.assertIn(named, str(caught.exception))

    def test_unrolled_loops_and_remainder(self):
        # N6 two iterations a turn, then a remainder loop of one: every innermost loop
        # holds whole iterations; a divide missing in the unrolled loop is found there.
        row = Row("PassN6", "N6", "SseN6", 6, 4, 1)
        body = ["addss %xmm1,%xmm2", "mulss %xmm0,%xmm2", "addss %xmm2,%xmm1", "mulss %xmm5,%xmm1",
                "addss %xmm1,%xmm3", "divss %xmm4,%xmm3"]
        unrolled = body + body + ["sub $0x2,%eax", "jg @0"]
        remainder = body + ["dec %edx", "jne @%d" % len(unrolled)]
        lines = unrolled + remainder + ["ret"]
        self.assertEqual("2 iteration(s); 1 iteration(s) of 2 mulss, 1 divss, 3 addss/subss", check(row, lines))
        lines.pop(len(body) * 2 - 1)  # the unrolled loop's second divide
        with self.assertRaisesRegex(Fault, "loop at 1000, 2 iteration.*1 divss \\(expected 2\\)"):
            check(row, lines)

    def test_table_and_shape_agree_on_the_operations(self):
        _, functions = whetstone_build(64)
        with self.assertRaisesRegex(Fault, "table gives 10 operations an iteration, the shape LibraryN5 accounts for 26"):
            SHAPES["LibraryN5"](Row("PassN5", "N5", "LibraryN5", 10, 4, 1), functions["PassN5"], 64)


class Listing(unittest.TestCase):
    TEXT = """
00001000 <_First>:
    1000:\tmov    %eax,%ebx
    1002:\tjmp    *0x2000(,%eax,4)

00001008 <.L12>:
    1008:\tcall   1100 <sinf@plt>
\t\t\t1009: R_386_PLT32\tcosf
    100d:\tcall   100e <_First+0xe>
\t\t\t100e: R_386_PLT32\tatan

00001010 <.gcc_except_table>:
    1010:\tadd    %al,(%eax)

00001014 <Second(int) [clone .part.0]>:
    1014:\trep stos %eax,%es:(%edi)
    1016:\tret    
"""

    def test_functions_labels_and_data(self):
        functions = listing.parse(self.TEXT)
        self.assertEqual(["First", "Second"], list(functions))
        first = functions["First"]
        self.assertEqual(["mov %eax,%ebx", "jmp *0x2000(,%eax,4)", "call 1100", "call 100e"], first.texts())
        self.assertEqual(["sinf@plt", "cosf", "_First", "atan"], first.called)
        # A call names its callee, in a program by <...>, in an object by its relocation.
        self.assertEqual(["sinf@plt", "atan"], [i.target for i in first.instructions if i.mnemonic == "call"])
        self.assertEqual([("stos", "%eax,%es:(%edi)"), ("ret", "")],
                         [(i.mnemonic, i.operands) for i in functions["Second"].instructions])


class Table(unittest.TestCase):
    HEADER = """#pragma once
#define WIDTH 8
#if defined(EXTRA)
#define MORE(X) X(Extra, "x", AndBlock, 2, 16, 1)
#else
#define MORE(X)
#endif
#define KERNELS(X) X(First, "first", AndBlock, 768 / 32, WIDTH, 32) MORE(X)
"""

    def test_rows_as_the_build_sees_them(self):
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "kernels.h"), "w") as f:
                f.write(self.HEADER)
            plain = table.read([COMPILER, "-I" + folder], "kernels.h", "KERNELS")
            extra = table.read([COMPILER, "-I" + folder, "-DEXTRA"], "kernels.h", "KERNELS")
            self.assertEqual([("First", "first", "AndBlock", 24, 8, 32)],
                             [(r.function, r.label, r.shape, r.count, r.bytes, r.step) for r in plain])
            self.assertEqual(["First", "Extra"], [r.function for r in extra])
            with self.assertRaisesRegex(ValueError, "no rows"):
                table.read([COMPILER, "-I" + folder, "-DKERNELS(X)="], "kernels.h", "MORE")


if __name__ == "__main__":
    if len(sys.argv) > 1:
        COMPILER = sys.argv.pop(1)
    unittest.main()
