"""The memory speed test's access kernels: each block is one straight-line run of 32-bit
loads and stores in the kernel's access order (an index entry at each block offset, the
access through it after it), with no branch and no stack access inside it, and no vector
instruction, fence, locked instruction or prefetch anywhere in the kernel. In 64-bit
builds every index entry is widened by sign extension (movslq).

Rows: count = accesses of one block, bytes = 4, step = words of one block."""
import re

from .common import FORBIDDEN_ANYWHERE, Fault, number

MEMORY = re.compile(r"(-?0x[0-9a-f]+|-?[0-9]+)?\(%([a-z0-9]+)(?:,%([a-z0-9]+))?(?:,([1248]))?\)")


def read_order(words, from_middle):
    """Tokens of a read block: I<offset> for an index entry, L for the load through it.
    Pairs (2, 4), (6, 8), ... then the accumulator word 0 and the lone word W - 2; the
    second-slot form takes the pairs as if the block began at its middle, and reads the
    two words that meet the accumulator or stand alone (W/2, W/2 - 2) last."""
    half = words // 2
    if not from_middle:
        offsets = list(range(2, words - 2, 2)) + [0, words - 2]
    else:
        offsets = list(range(2, half - 2, 2)) + list(range(half + 2, words - 2, 2)) + [0, words - 2, half, half - 2]
    return [t for o in offsets for t in ("I%d" % o, "L")]


def assign_order(words, from_middle):
    """IndexArray[I(4m)] = D(4m + 2): I(4m + 2), the load through it, I(4m), the store;
    the second-slot form starts at the middle of the block."""
    tokens = []
    for m in range(words // 4):
        o = (4 * m + (words // 2 if from_middle else 0)) % words
        tokens += ["I%d" % (o + 2), "L", "I%d" % o, "S"]
    return tokens


ORDERS = {
    "ReadPairs": lambda w: read_order(w, False),
    "ReadPairsFromMiddle": lambda w: read_order(w, True),
    "Assign": lambda w: assign_order(w, False),
    "AssignFromMiddle": lambda w: assign_order(w, True),
}


def block_register(texts):
    """The block pointer: the register most accesses without an index use as base."""
    uses = {}
    for t in texts:
        m = re.search(r"\(%([a-z0-9]+)\)", t)
        if m and not t.startswith(("lea", "nop")) and not re.search(r"(sp|ip)$", m.group(1)):
            uses[m.group(1)] = uses.get(m.group(1), 0) + 1
    return max(uses, key=uses.get) if uses else None


def accesses(texts, block_reg, bits):
    """(token, instruction index, 32 bits wide, index entry not sign-extended) of every
    access through the block pointer or through an index, and the indexes of stack
    accesses."""
    found, stack, shift = [], set(), 0
    for i, t in enumerate(texts):
        op, _, rest = t.partition(" ")
        if op.startswith(("lea", "nop", "data16", "cs", "xchg")):
            continue
        if t == "add $0x800,%" + block_reg:  # the pointer moved on by one block mid-way
            shift += 2048
            continue
        m = MEMORY.search(rest)
        if not m:
            continue
        disp, base, index, scale = m.groups()
        if re.fullmatch(r"[er]?sp", base):
            stack.add(i)
            continue
        if re.fullmatch(r"[er]?ip", base):
            continue
        other = (rest[:m.start()] + "@" + rest[m.end():]).replace(" ", "")
        store = other.endswith(",@")
        reg = other.replace("@", "").strip(",")
        # A 32-bit register or immediate, unless the load widens a byte or a half word.
        narrow_load = re.match(r"mov[sz][bw]", op) is not None
        wide = op in ("movslq", "movsxd") or (not narrow_load and re.fullmatch(r"%(e[a-z]{2}|r[0-9]+d)", reg) is not None) \
            or (op.endswith("l") and reg.startswith("$"))
        if index and scale == "4":
            token = "S" if store else "L"
        elif not index and base == block_reg:
            offset = number(disp) + shift
            token = ("W" if store else "") + ("I%d" % (offset // 4) if offset % 4 == 0 else "I%s" % (offset / 4))
        else:
            continue
        unextended = bits == 64 and token.startswith("I") and op not in ("movslq", "movsxd")
        found.append((token, i, wide, unextended))
    return found, stack


def check(row, function, bits):
    if row.shape not in ORDERS:
        raise Fault("no such memory kernel shape")
    want = ORDERS[row.shape](row.step)
    if len(want) != row.count or row.bytes != 4:
        raise Fault("the table says %d accesses of %d bytes a block; the %s order of %d-word blocks has %d of 4"
                    % (row.count, row.bytes, row.shape, row.step, len(want)))
    texts = function.texts()
    bad = [t for t in texts if re.search(r"%[xyz]mm|%mm[0-7]|" + FORBIDDEN_ANYWHERE, t)]
    block_reg = block_register(texts)
    found, stack = accesses(texts, block_reg, bits)
    tokens = [f[0] for f in found]
    starts = [p for p in range(len(tokens) - len(want) + 1) if tokens[p:p + len(want)] == want]
    if len(starts) != 1:
        raise Fault("access order differs (%d accesses, %d matching blocks)\n  got:  %s\n  want: %s"
                    % (len(tokens), len(starts), " ".join(tokens)[:400], " ".join(want)[:400]))
    block = found[starts[0]:starts[0] + len(want)]
    for _, i, wide, unextended in block:
        if not wide:
            bad.append("not 32-bit: " + texts[i])
        if unextended:
            bad.append("index not sign-extended: " + texts[i])
    for i in range(block[0][1], block[-1][1] + 1):
        if i in stack:
            bad.append("stack access in block: " + texts[i])
        if re.match(r"(j[a-z]+|call|ret|loop)\b", texts[i]):
            bad.append("branch in block: " + texts[i])
    if bad:
        raise Fault("forbidden: " + "; ".join(bad[:12]))
    return "%d accesses in order%s" % (len(want), ", index entries sign-extended" if bits == 64 else "")


SHAPES = {name: check for name in ORDERS}
