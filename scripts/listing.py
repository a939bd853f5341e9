"""Functions of an objdump listing (AT&T syntax, no raw bytes, relocations shown), as
the code checks read them."""
import re
import subprocess


PREFIXES = ("rep", "repz", "repnz", "lock", "data16", "cs", "ds")
# Data that the Windows linker places in the code section: the exception tables that C++
# unwinding reads. objdump decodes their bytes as instructions, which they are not.
DATA_LABELS = (".gcc_except_table",)


class Instruction:
    """One instruction: its address, mnemonic and operands, and the text as objdump
    printed it with symbolic targets and comments dropped and blanks collapsed."""

    def __init__(self, address, text):
        self.address = address
        text = re.sub(r"\s+(#.*|<[^>]*>)$", "", text.strip())
        self.text = re.sub(r"\s+", " ", text)
        self.mnemonic, _, self.operands = self.text.partition(" ")
        self.target = None  # the symbol a call names (from objdump's <...> or a relocation)
        # A prefix written before the instruction ("rep stos", "lock cmpxchg", "cs nopw").
        while self.mnemonic in PREFIXES and self.operands:
            self.mnemonic, _, self.operands = self.operands.partition(" ")

    def __repr__(self):
        return "%x: %s" % (self.address, self.text)


class Function:
    def __init__(self, symbol):
        self.symbol = symbol
        self.instructions = []
        self.called = []  # symbols named by calls and by relocations inside the function

    def texts(self):
        return [i.text for i in self.instructions]


def base_name(symbol):
    """"PassN1(WhetstoneState*)" -> "PassN1"; "_KernelRd1" (32-bit Windows) -> "KernelRd1"."""
    name = re.sub(r" \[clone [^\]]*\]", "", symbol).split("(", 1)[0].rsplit("::", 1)[-1]
    return name[1:] if name.startswith("_") and not name.startswith("__") else name


def disassemble(objdump, path):
    """Every function of a program, object or library, by base name, in listing order
    (functions of one base name together)."""
    text = subprocess.run([objdump, "-d", "-r", "-C", "--no-show-raw-insn", path],
                          check=True, capture_output=True, text=True).stdout
    return parse(text)


def parse(text):
    functions, current, previous = {}, None, None
    for line in text.splitlines():
        m = re.match(r"^[0-9a-f]+ <(.+)>:$", line)
        if m:
            symbol = m.group(1)
            if symbol.startswith(DATA_LABELS):
                current = previous = None
            elif symbol.startswith(".L"):
                # ELF keeps the local labels of jump tables: their code belongs to the
                # function before (none after a data label).
                current = previous
            else:
                current = previous = functions.setdefault(base_name(symbol), Function(symbol))
            continue
        if current is None:
            continue
        m = re.match(r"^\s*([0-9a-f]+):\s+((R_|IMAGE_REL_)\S*)\s+(\S+)", line)
        if m:
            symbol = re.sub(r"[-+]0x[0-9a-f]+$", "", m.group(4))
            current.called.append(symbol)
            last = current.instructions[-1] if current.instructions else None
            if last is not None and last.mnemonic.startswith("call") and last.target is None:
                last.target = symbol
            continue
        m = re.match(r"^\s*([0-9a-f]+):\t(.*)$", line)
        if m and m.group(2).strip():
            instruction = Instruction(int(m.group(1), 16), m.group(2))
            target = re.search(r"<([^>+]+)(\+0x[0-9a-f]+)?>\s*$", m.group(2))
            if instruction.mnemonic.startswith("call") and target:
                current.called.append(target.group(1))
                # In an object file the call's own <...> names the function holding it;
                # the relocation on the next line names the callee.
                if not target.group(1).startswith(current.symbol.split("(")[0]):
                    instruction.target = target.group(1)
            current.instructions.append(instruction)
    return functions
