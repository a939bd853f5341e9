#!/usr/bin/env python3
"""The kernel-code check on small listings of known instructions: each shape passes the
code it describes and names the fault in code that differs by one instruction; the
table is read through a real preprocessor, rows of other builds left out; listings are
split into functions as objdump prints them.

usage: kernel_code_test.py <C++ compiler>"""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from check_kernel_code import SHAPES  # noqa: E402
import listing  # noqa: E402
from kernel_code import table  # noqa: E402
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


class SseArith(ShapeCase, unittest.TestCase):
    # N1's shape: multiplications and additions, no division; the 1 - T after the loop
    # is outside it and not counted.
    row = Row("PassN1", "N1", "SseArith", 4, 4, 1)
    good = ["movss (%rdi),%xmm0", "mulss %xmm1,%xmm0", "addss %xmm2,%xmm0", "subss %xmm3,%xmm0",
            "mulss %xmm1,%xmm0", "dec %eax", "jne @1", "subss %xmm0,%xmm4", "ret"]
    faults = [("mulss %xmm1,%xmm0", "divss %xmm1,%xmm0", "2 divss"),  # both multiplications
              ("mulss %xmm1,%xmm0", "addss %xmm1,%xmm0", "multiplications and additions"),
              ("addss %xmm2,%xmm0", "nop", "expected 4 operations"),
              ("subss %xmm3,%xmm0", "fsub %st(1),%st", "forbidden"),
              ("jne @1", "nop", "no loop")]


class SseArithDivide(ShapeCase, unittest.TestCase):
    # N6's loop: X = t x (Y + Z); Y = t1 x (X + Z); Z = (X + Y) / t2.
    row = Row("PassN6", "N6", "SseArithDivide", 6, 4, 1)
    good = ["movss 0x10(%rip),%xmm5", "movss 0x14(%rip),%xmm4", "addss %xmm1,%xmm2", "mulss %xmm0,%xmm2",
            "addss %xmm2,%xmm1", "mulss %xmm5,%xmm1", "addss %xmm1,%xmm3", "divss %xmm4,%xmm3",
            "dec %eax", "jne @2", "ret"]
    faults = [  # the divide by a constant 2.0 folded into a multiply by 0.5
              ("divss %xmm4,%xmm3", "mulss %xmm4,%xmm3", "0 divss"),
              ("mulss %xmm0,%xmm2", "divss %xmm0,%xmm2", "2 divss"),
              ("addss %xmm1,%xmm3", None, "expected 6 operations")]

    def test_divide_outside_the_loop_does_not_count(self):
        lines = ["divss %xmm4,%xmm5"] + mutate(self.good, "divss %xmm4,%xmm3", "mulss %xmm4,%xmm3")
        lines = [l.replace("jne @2", "jne @3") for l in lines]
        with self.assertRaisesRegex(Fault, "0 divss"):
            check(self.row, lines)

    def test_unrolled_loops_and_remainder(self):
        body = self.good[2:8]
        # Two iterations a turn, then a remainder loop of one, inside an outer loop (as N2's
        # procedure calls are): every innermost loop holds whole iterations.
        unrolled = body + body + ["sub $0x2,%eax", "jg @1"]
        remainder = body + ["dec %edx", "jne @%d" % (1 + len(unrolled))]
        lines = ["xor %ecx,%ecx"] + unrolled + remainder + ["inc %ecx", "jne @0", "ret"]
        self.assertIn("2 iteration(s)", check(self.row, lines))
        lines.pop(len(body) * 2)  # the unrolled loop's second divide
        with self.assertRaisesRegex(Fault, "1 divss"):
            check(self.row, lines)


class ExpLog(ShapeCase, unittest.TestCase):
    # 32-bit N8: X = sqrt(exp(log(X) x (1 / t1))), the reciprocal taken before the loop.
    row = Row("PassN8", "N8", "X87ExpLog", 4, 4, 1)
    good = ["divss (%eax),%xmm0", "flds 0x4(%esp)", "fyl2x", "fmul %st(3),%st", "f2xm1", "fscale", "fsqrt",
            "fstps 0x4(%esp)", "cmp %edx,%eax", "jne @1", "ret"]
    faults = [("fmul %st(3),%st", "fdiv %st(3),%st", "divides in the loop"),
              ("fmul %st(3),%st", "nop", "no x87 multiplication"),
              ("fsqrt", "nop", "expected each of"),
              (None, "call 2000 <expf>", "math library")]


class LibraryExpLog(ShapeCase, unittest.TestCase):
    # 64-bit N8: the library's logf and expf, divided by t1 in the loop.
    row = Row("PassN8", "N8", "LibraryExpLog", 2, 4, 1)
    good = ["movss %xmm1,%xmm0", "call 2000 <logf>", "divss 0x8(%rsp),%xmm0", "call 2010 <expf>",
            "sqrtss %xmm0,%xmm1", "dec %ebx", "jne @0", "ret"]
    faults = [("divss 0x8(%rsp),%xmm0", "mulss 0x8(%rsp),%xmm0", "no divss"),
              ("call 2010 <expf>", "nop", "missing"),
              ("sqrtss %xmm0,%xmm1", "fsqrt", "forbidden")]


class Listing(unittest.TestCase):
    TEXT = """
00001000 <_First>:
    1000:\tmov    %eax,%ebx
    1002:\tjmp    *0x2000(,%eax,4)

00001008 <.L12>:
    1008:\tcall   1100 <sinf@plt>
\t\t\t1009: R_386_PLT32\tcosf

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
        self.assertEqual(["mov %eax,%ebx", "jmp *0x2000(,%eax,4)", "call 1100"], first.texts())
        self.assertEqual(["sinf@plt", "cosf"], first.called)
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
