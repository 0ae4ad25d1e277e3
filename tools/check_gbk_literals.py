#!/usr/bin/env python3
"""Checks that every string and character literal in our C++ sources can be
written in code page 936 (GBK): the library's text is GBK bytes, and a literal
outside it would compile to bytes no GBK reader understands.

usage: check_gbk_literals.py [REPO]   (exit 1 and a list when one is found)
"""
import pathlib
import re
import sys

SKIP = {"build", ".git", "third_party"}
# A literal, skipping comments: the alternation order makes comments win
# where they start first.
TOKEN = re.compile(r'//[^\n]*|/\*.*?\*/|(?:u8|u|U|L)?R"([^(\s]*)\((.*?)\)\1"|(?:u8|u|U|L)?"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])+\'',
                   re.S)


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    bad = []
    for path in sorted(root.rglob("*")):
        if path.suffix not in {".h", ".hpp", ".cpp", ".cc"}:
            continue
        if any(part in SKIP or part.startswith("build") for part in path.relative_to(root).parts):
            continue
        text = path.read_text(encoding="utf-8")
        for m in TOKEN.finditer(text):
            lit = m.group(0)
            if lit.startswith("//") or lit.startswith("/*") or lit.isascii():
                continue
            if lit[0] in "uUL" and not lit.startswith("u8"):
                continue  # wide literals are not GBK text
            try:
                lit.encode("gbk")
            except UnicodeEncodeError as e:
                line = text.count("\n", 0, m.start()) + 1
                bad.append(f"{path.relative_to(root)}:{line}: {lit[:60]!r} ({e.reason} at {lit[e.start]!r})")
    for b in bad:
        print(b)
    print(f"{len(bad)} literal(s) outside code page 936" if bad else "all literals are code page 936 text")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
