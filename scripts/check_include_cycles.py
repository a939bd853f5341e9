#!/usr/bin/env python3
"""Finds include cycles between the modules of the suite's own sources.

A module is a header and its source of the same name (driver.h and driver.cpp): it
depends on every module whose header either file includes, by its path from the top
("busspeed/run_scope.h") or beside the including file ("run_fixture.h"). Dependencies must run one way, so any cycle of modules
(driver -> run_scope -> driver, or longer) is a finding, printed one per line with the
module path that closes it. Build trees and GoogleTest are left out.
usage: check_include_cycles.py [root]   (default: the repository holding this script)
Exit status: 0 no cycle, 1 cycles found."""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCES = (".h", ".cpp", ".inc")


def modules(root):
    """Maps each module (path without its suffix, relative to root) to its files."""
    found = {}
    for path in root.rglob("*"):
        rel = path.relative_to(root)
        if rel.parts[0] in ("build", ".git") or path.suffix not in SOURCES or not path.is_file():
            continue
        found.setdefault(str(rel.with_suffix("")), []).append(path)
    return found


def dependencies(root, found):
    graph = {}
    for module, files in found.items():
        targets = set()
        for path in files:
            for name in INCLUDE.findall(path.read_text(errors="replace")):
                target = str(pathlib.PurePosixPath(name).with_suffix(""))
                if target not in found:  # a name beside the including file
                    target = str((path.parent / name).relative_to(root).with_suffix(""))
                if target in found and target != module:
                    targets.add(target)
        graph[module] = sorted(targets)
    return graph


def strongly_connected(graph):
    """Tarjan's algorithm, iterative: the groups of modules that reach each other."""
    index, low, on_stack, stack, groups = {}, {}, set(), [], []
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, iter(graph[start]))]
        index[start] = low[start] = len(index)
        stack.append(start)
        on_stack.add(start)
        while work:
            node, edges = work[-1]
            advanced = False
            for nxt in edges:
                if nxt not in index:
                    index[nxt] = low[nxt] = len(index)
                    stack.append(nxt)
                    on_stack.add(nxt)
                    work.append((nxt, iter(graph[nxt])))
                    advanced = True
                    break
                if nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.append(member)
                    if member == node:
                        break
                if len(group) > 1:
                    groups.append(sorted(group))
    return groups


def cycle_in(graph, group):
    """One path through the group that comes back to where it began."""
    members = set(group)
    start = group[0]
    path, seen = [start], {start}
    while True:
        nxt = next(m for m in graph[path[-1]] if m in members)
        if nxt in seen:
            return path[path.index(nxt):] + [nxt]
        path.append(nxt)
        seen.add(nxt)


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    graph = dependencies(root, modules(root))
    groups = strongly_connected(graph)
    for group in sorted(groups):
        print("include cycle: " + " -> ".join(cycle_in(graph, group)))
    return 1 if groups else 0


if __name__ == "__main__":
    sys.exit(main())
