#!/usr/bin/env python3
"""Builds sample/Morlenka.dat from morlenka.txt.

Usage: make_sample.py ZELMARA_DAT [OUT]

Writes the book in the data file's layout (windows-1251, CR LF), then passes it through
`zelmara-dat resave` so the result is byte for byte what the program itself saves.
"""
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
LINK = re.compile(r"\[\[([^\]|]+)(?:\|([^\]]+))?\]\]")


def parse(path):
    """Returns {section: [(level, caption, text_lines)]} in pre-order, which is absolute index order."""
    sections, nodes = {}, None
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for number, line in enumerate(lines, 1):
        if nodes is None and (line.startswith("#") or not line.strip()):
            continue
        if line.startswith("@ "):
            nodes = sections.setdefault(line[2:].strip(), [])
            continue
        heading = re.match(r"^(=+) (.+)$", line)
        if heading:
            level = len(heading.group(1)) - 1
            previous = nodes[-1][0] if nodes else -1
            if level > previous + 1:
                sys.exit(f"{path}:{number}: level jumps from {previous} to {level}")
            nodes.append((level, heading.group(2).strip(), []))
        elif nodes:
            nodes[-1][2].append(line)
        elif line.strip():
            sys.exit(f"{path}:{number}: text before the first node")
    return sections


def resolve_links(nodes):
    index_of = {}
    for index, (_, caption, _) in enumerate(nodes):
        if caption in index_of:
            sys.exit(f"caption {caption!r} is not unique in its tree")
        index_of[caption] = index

    def link(match):
        target, shown = match.group(1), match.group(2) or match.group(1)
        if target not in index_of:
            sys.exit(f"link to unknown article {target!r}")
        return f'<a href="tree{index_of[target]}">{shown}</a>'

    return [(level, caption, LINK.sub(link, "\n".join(text).strip())) for level, caption, text in nodes]


def item_lines(nodes):
    out = []
    open_levels = []
    for level, caption, text in nodes:
        while open_levels and open_levels[-1] >= level:
            closed = open_levels.pop()
            out.append(indent(closed) + "</Item>")
        pad = indent(level)
        out.append(pad + "<Item>")
        out.append(pad + "  <Caption>" + caption + "</Caption>")
        out.append(pad + "  <Text>")
        if text:
            out.extend(text.replace("<", "&lt;").replace(">", "&gt;").split("\n"))
        out.append(pad + "  </Text>")
        open_levels.append(level)
    while open_levels:
        out.append(indent(open_levels.pop()) + "</Item>")
    return out


def indent(level):
    return "" if level == 0 else " " * (2 * (level + 1))


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    tool = sys.argv[1]
    out_path = sys.argv[2] if len(sys.argv) == 3 else os.path.join(HERE, "..", "Morlenka.dat")
    sections = parse(os.path.join(HERE, "morlenka.txt"))
    first = resolve_links(sections["Morlenka"])
    second = resolve_links(sections["Dorv"])
    lines = ['<?xml version="1.0" encoding="windows-1251"?>', "<MorlenkaDorv>", "<Morlenka>"]
    lines += item_lines(first) + ["</Morlenka>", "", "<Dorv>"] + item_lines(second)
    lines += ["</Dorv>", "</MorlenkaDorv>"]
    data = "".join(line + "\r\n" for line in lines).encode("cp1251")

    with tempfile.TemporaryDirectory() as tmp:
        draft = os.path.join(tmp, "draft.dat")
        with open(draft, "wb") as f:
            f.write(data)
        subprocess.run([tool, "resave", draft, out_path], check=True)
    with open(out_path, "rb") as f:
        if f.read() != data:
            print("note: the program's save differs from this script's layout", file=sys.stderr)
    print(f"{out_path}: {len(first)} + {len(second)} articles")


if __name__ == "__main__":
    main()
