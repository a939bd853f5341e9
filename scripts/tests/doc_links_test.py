#!/usr/bin/env python3
"""The links of README.md and docs/*.md: every relative link names a file of the tree,
and every #anchor a heading of its target (as the Markdown renderer makes an anchor of a
heading: lower case, punctuation dropped, blanks to hyphens). Sections move between
the documents as they grow; a link left behind fails here.

usage: doc_links_test.py <source dir>
"""
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1])
LINK = re.compile(r"\[[^\]]*\]\(([^)\s]+)\)")


def anchors(path):
    found = set()
    in_code = False
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("```"):
                in_code = not in_code
            m = None if in_code else re.match(r"#{1,6} (.*)", line)
            if m:
                slug = re.sub(r"[^\w\- ]", "", m.group(1).strip().lower()).replace(" ", "-")
                found.add(slug)
    return found


def main():
    documents = [os.path.join(ROOT, "README.md")] + sorted(
        os.path.join(ROOT, "docs", n) for n in os.listdir(os.path.join(ROOT, "docs")) if n.endswith(".md"))
    faults = []
    for doc in documents:
        with open(doc, encoding="utf-8") as f:
            text = f.read()
        for number, line in enumerate(text.split("\n"), 1):
            for target in LINK.findall(line):
                if re.match(r"[a-z]+:", target):
                    continue  # a web address or mail link
                path, _, anchor = target.partition("#")
                full = os.path.normpath(os.path.join(os.path.dirname(doc), path)) if path else doc
                where = "%s:%d: %s" % (os.path.relpath(doc, ROOT), number, target)
                if not os.path.exists(full):
                    faults.append(where + ": no such file")
                elif anchor and (not full.endswith(".md") or anchor not in anchors(full)):
                    faults.append(where + ": no heading of that anchor")
    for fault in faults:
        print("FAULT:", fault)
    print("%d documents, %d broken links" % (len(documents), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
