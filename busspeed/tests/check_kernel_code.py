#!/usr/bin/env python3
"""Disassembles the built read kernels and checks each unrolled block: the number of
loads, their width, their offsets from one base register, that they all feed one
register through AND, and that nothing else is in the block.

usage: check_kernel_code.py <objdump> <kernel library> <word bytes> <build bits>
"""
import re
import subprocess
import sys

# name, increment (words), block (words)
WORD_KERNELS = [("BusReadInc32", 32, 768), ("BusReadInc16", 16, 768), ("BusReadInc8", 8, 384),
                ("BusReadInc4", 4, 256), ("BusReadInc2", 2, 128), ("BusReadInc1", 1, 64)]

REG64 = {"rax", "rbx", "rcx", "rdx", "rsi", "rdi", "rbp", "r8", "r9", "r10", "r11", "r12", "r13", "r14", "r15"}
REG32 = {"eax", "ebx", "ecx", "edx", "esi", "edi", "ebp"} | {"r%dd" % i for i in range(8, 16)}


def functions(text):
    """Instruction lists (mnemonic, operands) of every function, by name."""
    result, current = {}, None
    for line in text.splitlines():
        m = re.match(r"^[0-9a-f]+ <_?([A-Za-z0-9_]+)>:$", line)
        if m:
            current = result.setdefault(m.group(1), [])
            continue
        m = re.match(r"^\s+[0-9a-f]+:\s+(\S+)\s*(.*?)\s*$", line)
        if m and current is not None:
            operands = re.sub(r"\s+#.*$", "", m.group(2))
            current.append((m.group(1), operands))
    return result


def parse_mem(operand):
    """(offset, base register) of a memory operand "disp(%reg)", else None."""
    m = re.fullmatch(r"(-?0x[0-9a-f]+|-?\d+)?\(%(\w+)\)", operand)
    if not m:
        return None
    return (int(m.group(1), 0) if m.group(1) else 0), m.group(2)


def check_word_kernel(name, insns, inc, block, word_bytes, errors):
    width_regs = REG64 if word_bytes == 8 else REG32
    loads = block // inc
    # The block starts with the load of its first word: mov (base), reg, followed by an
    # AND from memory.
    start = None
    for i, (mn, ops) in enumerate(insns[:-1]):
        parts = ops.split(",")
        mem = parse_mem(parts[0]) if len(parts) == 2 else None
        following = insns[i + 1]
        if mn.startswith("mov") and mem is not None and mem[0] == 0 and following[0].startswith("and") \
                and parse_mem(following[1].split(",")[0]):
            start = i
            break
    if start is None:
        errors.append("%s: no block found" % name)
        return
    body = insns[start:start + loads]
    _, base = parse_mem(body[0][1].split(",")[0])
    reg = body[0][1].split(",")[1].lstrip("%")
    if reg not in width_regs:
        errors.append("%s: register %s is not %d bits wide" % (name, reg, word_bytes * 8))
    offsets = []
    for k, (mn, ops) in enumerate(body):
        parts = ops.split(",")
        want = "mov" if k == 0 else "and"
        mem = parse_mem(parts[0]) if len(parts) == 2 else None
        if not mn.startswith(want) or mem is None or mem[1] != base or parts[1].lstrip("%") != reg:
            errors.append("%s: instruction %d of the block is '%s %s', not %s from (%%%s) into %%%s"
                          % (name, k, mn, ops, want, base, reg))
            return
        offsets.append(mem[0])
    expected = [k * inc * word_bytes for k in range(loads)]
    if sorted(offsets) != expected:
        errors.append("%s: offsets %s, expected %s" % (name, offsets, expected))
    # Right after the loads: the register ANDed into the accumulator, the block's only store.
    after = insns[start + loads] if start + loads < len(insns) else ("", "")
    parts = after[1].split(",")
    if not (after[0].startswith("and") and len(parts) == 2 and parts[0].lstrip("%") == reg and parse_mem(parts[1])):
        errors.append("%s: block ends with '%s %s', not the AND of %%%s into the accumulator" % (name, after[0], after[1], reg))
        return
    # Then the base advances by one block.
    nxt = insns[start + loads + 1] if start + loads + 1 < len(insns) else ("", "")
    if not (nxt[0].startswith("add") and nxt[1] == "$0x%x,%%%s" % (block * word_bytes, base)):
        errors.append("%s: after the block '%s %s', not add $0x%x to %%%s" % (name, nxt[0], nxt[1], block * word_bytes, base))
    # Exactly one block copy in the function: no other AND from memory into the register.
    ands = sum(1 for mn, ops in insns if mn.startswith("and") and parse_mem(ops.split(",")[0]))
    if ands != loads - 1:
        errors.append("%s: %d ANDs with memory operands, expected %d" % (name, ands, loads - 1))
    print("%-13s %3d loads of %d bits, offsets 0..%d step %d from %%%s into %%%s, then and %%%s,%s"
          % (name, loads, word_bytes * 8, expected[-1], inc * word_bytes, base, reg, reg, parts[1]))


def check_vector_kernel(insns, errors):
    name = "BusReadSse2"
    pands = [(i, ops) for i, (mn, ops) in enumerate(insns) if mn == "pand"]
    if len(pands) != 64:
        errors.append("%s: %d PANDs, expected 64" % (name, len(pands)))
        return
    first = pands[0][0]
    if [i for i, _ in pands] != list(range(first, first + 64)):
        errors.append("%s: the PANDs are not one unbroken block" % name)
    offsets, bases = [], set()
    for _, ops in pands:
        parts = ops.split(",")
        mem = parse_mem(parts[0]) if len(parts) == 2 else None
        if mem is None or parts[1] != "%xmm0":
            errors.append("%s: 'pand %s' is not a memory operand into %%xmm0" % (name, ops))
            return
        offsets.append(mem[0])
        bases.add(mem[1])
    if sorted(offsets) != [16 * k for k in range(64)] or len(bases) != 1:
        errors.append("%s: offsets %s from %s" % (name, offsets, bases))
        return
    base = bases.pop()
    tail = insns[first + 64:first + 67]
    mns = [mn for mn, _ in tail]
    if not (tail and tail[0] == (tail[0][0], "$0x400,%%%s" % base) and tail[0][0].startswith("add")
            and mns[1].startswith(("dec", "sub")) and mns[2] in ("jne", "jnz")):
        errors.append("%s: the loop bottom is %s, not add $0x400 / dec / jne" % (name, tail))
    movs = [ops for mn, ops in insns if mn == "movdqa"]
    if len(movs) != 2 or not movs[0].endswith(",%xmm0") or not movs[1].startswith("%xmm0,"):
        errors.append("%s: accumulator not loaded and stored with movdqa: %s" % (name, movs))
    regs = set(re.findall(r"%xmm\d+", " ".join(ops for _, ops in insns)))
    if regs != {"%xmm0"}:
        errors.append("%s: uses %s" % (name, sorted(regs)))
    print("%-13s  64 aligned PANDs into %%xmm0, offsets 0..1008 from %%%s, count tested at the bottom" % (name, base))


def main():
    objdump, library, word_bytes, bits = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    text = subprocess.run([objdump, "-d", "--no-show-raw-insn", library], check=True,
                          capture_output=True, text=True).stdout
    funcs = functions(text)
    errors = []
    for name, inc, block in WORD_KERNELS:
        if name not in funcs:
            errors.append("%s: not found" % name)
            continue
        check_word_kernel(name, funcs[name], inc, block, word_bytes, errors)
    if "BusReadSse2" in funcs:
        check_vector_kernel(funcs["BusReadSse2"], errors)
    else:
        errors.append("BusReadSse2: not found")
    for e in errors:
        print("FAULT:", e)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
