#!/usr/bin/python3
"""The characters the game can draw: printable Latin-1 (numbers, names and every text of the game
are in it) and whatever else appears in the game's own texts, the string literals of its code and
the strings of its data files. The browser's font is cut down to these.

usage: font_chars.py [--root DIR]        prints them as U+XXXX,... for pyftsubset
       font_chars.py --check FONT        fails when the font lacks one of them
"""
import argparse
import json
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
BASE = set(range(0x20, 0x7F)) | set(range(0xA0, 0x100))
# A C++ string literal (no raw strings in the game's texts); comments are left out first.
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
COMMENT = re.compile(r'//[^\n]*|/\*.*?\*/', re.S)


def texts(root):
    """Every string the game's code and data hold, with where it comes from."""
    for top in ("src", "assets"):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                path = os.path.join(folder, name)
                if name.endswith((".cpp", ".h")):
                    code = COMMENT.sub(" ", open(path, encoding="utf-8").read())
                    for m in LITERAL.finditer(code):
                        yield path, m.group(1)
                elif name.endswith(".json"):
                    stack = [json.load(open(path, encoding="utf-8"))]
                    while stack:
                        v = stack.pop()
                        if isinstance(v, str):
                            yield path, v
                        elif isinstance(v, dict):
                            stack.extend(v.keys())
                            stack.extend(v.values())
                        elif isinstance(v, list):
                            stack.extend(v)


def chars(root):
    found = set(BASE)
    for _, text in texts(root):
        found.update(ord(c) for c in text if ord(c) >= 0x20)
    return found


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", default=ROOT)
    ap.add_argument("--check", metavar="FONT")
    a = ap.parse_args()
    if not a.check:
        print(",".join("U+%04X" % c for c in sorted(chars(a.root))))
        return 0
    from fontTools.ttLib import TTFont
    cmap = TTFont(a.check).getBestCmap()
    missing = {}
    for path, text in texts(a.root):
        for c in text:
            if ord(c) >= 0x20 and ord(c) not in cmap:
                missing.setdefault(c, os.path.relpath(path, a.root))
    for c in BASE:
        if c not in cmap:
            missing.setdefault(chr(c), "Latin-1")
    for c, where in sorted(missing.items()):
        print("the font has no %r (U+%04X), used in %s" % (c, ord(c), where), file=sys.stderr)
    if missing:
        return 1
    print("the font draws every character of the game's texts (%d in the font)" % len(cmap))
    return 0


if __name__ == "__main__":
    sys.exit(main())
