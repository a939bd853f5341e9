#!/usr/bin/env python3
"""The include-cycle check: silent on this tree, and on a small tree of its own it
names each cycle (two modules through a header and a source, three through a name
beside the including file) and nothing that only runs one way.
usage: include_cycles_test.py <check_include_cycles.py> <repository root>"""
import pathlib
import subprocess
import sys
import tempfile

TREE = {
    "a/driver.h": '#include "a/kernels.h"\n',
    "a/driver.cpp": '#include "a/driver.h"\n#include "a/run_scope.h"\n',
    "a/run_scope.h": "",
    "a/run_scope.cpp": '#include "a/run_scope.h"\n#include "a/driver.h"\n',
    "a/kernels.h": "",
    "b/one.h": '#include "two.h"\n',
    "b/two.cpp": '#include "b/three.h"\n',
    "b/three.h": '#  include "b/one.h"\n',
    "build/x/driver.h": '#include "a/driver.h"\n',
    "build/x/driver.cpp": '#include "build/x/driver.h"\n',
}
EXPECTED = ("include cycle: a/driver -> a/run_scope -> a/driver\n"
            "include cycle: b/one -> b/two -> b/three -> b/one\n")


def run(check, root):
    return subprocess.run([sys.executable, check, str(root)], capture_output=True, text=True)


def main():
    check, repo = sys.argv[1:3]
    failures = 0
    clean = run(check, repo)
    if clean.returncode != 0 or clean.stdout:
        print(f"this tree: exit {clean.returncode}\n{clean.stdout}{clean.stderr}")
        failures += 1
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        for name, text in TREE.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        found = run(check, root)
        if found.returncode != 1 or found.stdout != EXPECTED:
            print(f"fixture: exit {found.returncode}\n{found.stdout!r}\nexpected\n{EXPECTED!r}\n{found.stderr}")
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
