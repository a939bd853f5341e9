"""The bus speed test's read kernels.

AndBlock (the word kernels): each block loads its first word into one register and ANDs
every further word into it from a constant offset off one base register, at the width of
the data word; then the register is ANDed into the accumulator (the block's only store)
and the base moves on by one block. Rows: count = loads of one block, bytes = the data
word, step = address increment in words.

PandBlock (the 128-bit kernel): one unbroken run of PANDs from 16-byte steps off one base
into XMM0, the base moved on by the block and the count tested at the bottom; the
accumulator loaded and stored with MOVDQA, no other XMM register. Rows: count = PANDs of
one block, bytes = 16, step = 1."""
import re

from .common import FORBIDDEN_ANYWHERE, Fault, number

REG64 = {"rax", "rbx", "rcx", "rdx", "rsi", "rdi", "rbp"} | {"r%d" % i for i in range(8, 16)}
REG32 = {"eax", "ebx", "ecx", "edx", "esi", "edi", "ebp"} | {"r%dd" % i for i in range(8, 16)}


def memory(operand):
    """(offset, base register) of "disp(%reg)", else None."""
    m = re.fullmatch(r"(-?0x[0-9a-f]+|-?\d+)?\(%(\w+)\)", operand)
    return (number(m.group(1)), m.group(2)) if m else None


def split(instruction):
    parts = instruction.operands.split(",")
    return parts if len(parts) == 2 else [instruction.operands, ""]


def forbidden(function):
    bad = [t for t in function.texts() if re.search(FORBIDDEN_ANYWHERE, t)]
    if bad:
        raise Fault("forbidden: " + "; ".join(bad))


def and_block(row, function, bits):
    forbidden(function)
    ins = function.instructions
    word_regs = REG64 if row.bytes == 8 else REG32 if row.bytes == 4 else set()
    loads, stride = row.count, row.step * row.bytes
    start = next((k for k in range(len(ins) - 1)
                  if ins[k].mnemonic.startswith("mov") and memory(split(ins[k])[0]) is not None
                  and memory(split(ins[k])[0])[0] == 0 and ins[k + 1].mnemonic.startswith("and")
                  and memory(split(ins[k + 1])[0]) is not None), None)
    if start is None:
        raise Fault("no block found")
    _, base = memory(split(ins[start])[0])
    reg = split(ins[start])[1].lstrip("%")
    if reg not in word_regs:
        raise Fault("register %s is not %d bits wide" % (reg, row.bytes * 8))
    offsets = []
    for k, i in enumerate(ins[start:start + loads]):
        source, target = split(i)
        mem = memory(source)
        if not i.mnemonic.startswith("mov" if k == 0 else "and") or mem is None or mem[1] != base \
                or target.lstrip("%") != reg:
            raise Fault("instruction %d of the block is '%s', not a load from (%%%s) into %%%s" % (k, i.text, base, reg))
        offsets.append(mem[0])
    expected = [k * stride for k in range(loads)]
    if sorted(offsets) != expected:
        raise Fault("offsets %s, expected %s" % (offsets, expected))
    after = ins[start + loads:start + loads + 2]
    if len(after) < 2 or not after[0].mnemonic.startswith("and") or split(after[0])[0].lstrip("%") != reg \
            or memory(split(after[0])[1]) is None:
        raise Fault("block ends with '%s', not the AND of %%%s into the accumulator" % (after[:1], reg))
    if not after[1].mnemonic.startswith("add") or after[1].operands != "$0x%x,%%%s" % (loads * stride, base):
        raise Fault("after the block '%s', not add $0x%x to %%%s" % (after[1].text, loads * stride, base))
    ands = sum(1 for i in ins if i.mnemonic.startswith("and") and memory(split(i)[0]))
    if ands != loads - 1:
        raise Fault("%d ANDs with memory operands, expected %d (one block copy)" % (ands, loads - 1))
    return "%3d loads of %d bits, offsets 0..%d step %d from %%%s into %%%s, then %s" % (
        loads, row.bytes * 8, expected[-1], stride, base, reg, after[0].text)


def pand_block(row, function, bits):
    forbidden(function)
    ins = function.instructions
    pands = [k for k, i in enumerate(ins) if i.mnemonic == "pand"]
    if len(pands) != row.count or row.bytes != 16:
        raise Fault("%d PANDs of 16 bytes, the table says %d of %d" % (len(pands), row.count, row.bytes))
    first = pands[0]
    if pands != list(range(first, first + row.count)):
        raise Fault("the PANDs are not one unbroken block")
    offsets, bases = [], set()
    for k in pands:
        source, target = split(ins[k])
        mem = memory(source)
        if mem is None or target != "%xmm0":
            raise Fault("'%s' is not a memory operand into %%xmm0" % ins[k].text)
        offsets.append(mem[0])
        bases.add(mem[1])
    if sorted(offsets) != [16 * k for k in range(row.count)] or len(bases) != 1:
        raise Fault("offsets %s from %s" % (offsets, sorted(bases)))
    base = bases.pop()
    tail = ins[first + row.count:first + row.count + 3]
    if len(tail) < 3 or not tail[0].mnemonic.startswith("add") or tail[0].operands != "$0x%x,%%%s" % (16 * row.count, base) \
            or not tail[1].mnemonic.startswith(("dec", "sub")) or tail[2].mnemonic not in ("jne", "jnz"):
        raise Fault("the loop bottom is %s, not add $0x%x / dec / jne" % (tail, 16 * row.count))
    movs = [i.operands for i in ins if i.mnemonic == "movdqa"]
    if len(movs) != 2 or not movs[0].endswith(",%xmm0") or not movs[1].startswith("%xmm0,"):
        raise Fault("accumulator not loaded and stored with movdqa: %s" % movs)
    regs = set(re.findall(r"%xmm\d+", " ".join(function.texts())))
    if regs != {"%xmm0"}:
        raise Fault("uses %s" % sorted(regs))
    return "%3d aligned PANDs into %%xmm0, offsets 0..%d from %%%s, count tested at the bottom" % (
        row.count, 16 * (row.count - 1), base)


SHAPES = {"AndBlock": and_block, "PandBlock": pand_block}
