#!/usr/bin/env python3
"""Writes scene files in the one layout they all share, and checks it.

One key a line, indented by one space a level, with every list of numbers on a single line
("position": [0, 516]), so a screen reads as objects rather than as a column of numbers.
The values are never touched: a file written here loads exactly as before.

Usage: scene_json.py [--check] [FILE ...]    (no FILE: every scene file under assets/scenes)
--check changes nothing and lists the files not laid out this way (exit code 1).
"""
import argparse
import glob
import json
import os
import sys

SCENES = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                       "assets", "scenes"))


def _is_number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool)


def _encode(value, level):
    pad = " " * (level + 1)
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = [pad + json.dumps(k, ensure_ascii=False) + ": " + _encode(v, level + 1)
                 for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * level + "}"
    if isinstance(value, list):
        if not value:
            return "[]"
        if all(_is_number(v) for v in value):
            return "[" + ", ".join(json.dumps(v) for v in value) + "]"
        items = [pad + _encode(v, level + 1) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * level + "]"
    return json.dumps(value, ensure_ascii=False)


def dumps(doc):
    """The text of a scene file (or object file) holding `doc`."""
    return _encode(doc, 0) + "\n"


def write(path, doc):
    with open(path, "w", encoding="utf-8") as f:
        f.write(dumps(doc))


def scene_files():
    return sorted(glob.glob(os.path.join(SCENES, "**", "*.json"), recursive=True))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true", help="only list the files laid out otherwise")
    ap.add_argument("files", nargs="*")
    args = ap.parse_args()
    bad = []
    for path in args.files or scene_files():
        with open(path, encoding="utf-8") as f:
            text = f.read()
        try:
            doc = json.loads(text)
        except ValueError as e:
            print("%s: not valid JSON: %s" % (path, e), file=sys.stderr)
            bad.append(path)
            continue
        if dumps(doc) == text:
            continue
        if args.check:
            bad.append(path)
        else:
            write(path, doc)
    if bad:
        for path in bad:
            print("not laid out: %s (run tools/scene_json.py)" % os.path.relpath(path), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
