"""A benchmark's kernel table as the build sees it.

Every kernel table is an X-macro in the program's kernels header whose rows read
X(function, label, shape, count, bytes, step). The table is expanded by the compiler of
the build with its own flags and definitions, so rows that exist only in some builds
(the x87 kernels of the 32-bit CPU test) and widths that depend on the build (the bus
test's data word) are exactly those of the build under check."""
import re
import subprocess

ROW_MARK = "@kernel_row@"


class Row:
    def __init__(self, function, label, shape, count, bytes_, step):
        self.function, self.label, self.shape = function, label, shape
        self.count, self.bytes, self.step = count, bytes_, step

    def __repr__(self):
        return "%s(%s, count %d, %d bytes, step %d)" % (self.function, self.shape, self.count,
                                                        self.bytes, self.step)


def integer(expression):
    """An integer expression after preprocessing ("24", "(8)", "768 / 32")."""
    text = expression.strip()
    if not re.fullmatch(r"[0-9a-fA-FxX()+\-*/ ]+", text):
        raise ValueError("not a constant: %r" % expression)
    return int(eval(text.replace("/", "//"), {"__builtins__": {}}))


def read(compiler_command, header, macro):
    """The rows of `macro` in `header`, preprocessed by compiler_command (a list: the
    compiler, its flags, -I and -D options)."""
    source = ('#include "%s"\n#define SUITE_KERNEL_ROW(f, l, s, c, b, n) %s f | l | s | c | b | n ;\n%s(SUITE_KERNEL_ROW)\n'
              % (header, ROW_MARK, macro))
    output = subprocess.run(list(compiler_command) + ["-E", "-P", "-x", "c++", "-"], input=source,
                            check=True, capture_output=True, text=True).stdout
    rows = []
    for chunk in output.split(ROW_MARK)[1:]:
        fields = [f.strip() for f in chunk.split(";", 1)[0].split("|")]
        if len(fields) != 6:
            raise ValueError("row of %s with %d fields: %r" % (macro, len(fields), chunk))
        rows.append(Row(fields[0], fields[1].strip('"'), fields[2], integer(fields[3]),
                        integer(fields[4]), integer(fields[5])))
    if not rows:
        raise ValueError("%s in %s has no rows" % (macro, header))
    return rows
