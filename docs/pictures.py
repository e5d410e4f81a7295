#!/usr/bin/env python3
"""Draws the pictures of the user's guide from the golden screens of tests/golden.

Each golden file holds what the user sees at one moment: 25 rows of glyphs, 25
rows of colour letters and their legend, and the cursor. Each becomes one SVG
picture of the 80 x 25 screen, in the 16 colours of the text screen, so the
guide shows exactly what the tests hold and cannot drift from it.

    docs/pictures.py [FOLDER]      write FOLDER/NAME.svg for every golden screen
                                   (docs/pictures by default)
    docs/pictures.py --check       fail when docs/pictures differs from what the
                                   golden screens give, or when docs/guide.md leaves
                                   one out (run by ctest)
"""
import pathlib
import re
import sys
from xml.sax.saxutils import escape

HERE = pathlib.Path(__file__).resolve().parent
GOLDEN = HERE.parent / "tests" / "golden"
ROWS, COLS = 25, 80
CELL_W, CELL_H = 9, 18
BASELINE = 14

# The 16 colours of the text screen, 0 to 15.
PALETTE = [
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff",
]


def read_golden(path):
    """The glyph rows, colour rows, legend and cursor of one golden file."""
    section, glyphs, colours, legend, cursor, title = None, [], [], {}, None, ""
    for line in path.read_text(encoding="utf-8").splitlines():
        if line.startswith("# "):
            head = line[2:]
            if head in ("glyphs", "colours"):
                section = head
            elif head.startswith("legend"):
                section = "legend"
            elif head.startswith("variable"):
                section = "variable"
            elif head.startswith("cursor:"):
                words = head.split()[1:]
                if words[0] != "hidden":
                    cursor = (int(words[0]), int(words[1]))
            elif not title:
                title = head
            continue
        if section in ("glyphs", "colours"):
            row = line[3:-1]
            (glyphs if section == "glyphs" else colours).append(row)
        elif section == "legend" and line.strip():
            letter, pair = line.split()
            fg, bg = pair.split("/")
            legend[letter] = (None if fg == "-" else int(fg), int(bg))
    if len(glyphs) != ROWS or len(colours) != ROWS:
        raise ValueError(f"{path.name}: {len(glyphs)} glyph rows, {len(colours)} colour rows")
    return title, glyphs, colours, legend, cursor


def runs(row, key):
    """The runs of consecutive columns of `row` with the same key: (start, length, key)."""
    start = 0
    for col in range(1, COLS + 1):
        if col == COLS or key(col) != key(start):
            yield start, col - start, key(start)
            start = col


def svg_of(path):
    # The golden file's own description is for the tests' readers; the guide
    # gives each picture its French caption.
    _, glyphs, colours, legend, cursor = read_golden(path)
    width, height = COLS * CELL_W, ROWS * CELL_H
    out = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
        f'viewBox="0 0 {width} {height}" role="img">',
        '<g shape-rendering="crispEdges">',
    ]
    for r in range(ROWS):
        cells = [legend[c] for c in colours[r]]
        for start, length, bg in runs(cells, lambda c: cells[c][1]):
            out.append(f'<rect x="{start * CELL_W}" y="{r * CELL_H}" width="{length * CELL_W}" '
                       f'height="{CELL_H}" fill="{PALETTE[bg]}"/>')
    out.append("</g>")
    out.append('<g font-family="DejaVu Sans Mono, monospace" font-size="15">')
    for r in range(ROWS):
        cells = [legend[c] for c in colours[r]]
        text = glyphs[r]
        for start, length, fg in runs(cells, lambda c: cells[c][0] if text[c] != " " else None):
            piece = text[start:start + length]
            if fg is None or not piece.strip():
                continue
            xs = " ".join(str((start + i) * CELL_W) for i in range(length))
            out.append(f'<text x="{xs}" y="{r * CELL_H + BASELINE}" fill="{PALETTE[fg]}" '
                       f'xml:space="preserve">{escape(piece)}</text>')
    out.append("</g>")
    if cursor is not None:
        row, col = cursor
        fg = legend[colours[row - 1][col - 1]][0]
        out.append(f'<rect x="{(col - 1) * CELL_W}" y="{row * CELL_H - 3}" width="{CELL_W}" '
                   f'height="2" fill="{PALETTE[7 if fg is None else fg]}"/>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def pictures():
    return {p.stem + ".svg": svg_of(p) for p in sorted(GOLDEN.glob("*.txt"))}


def main(args):
    if args == ["--check"]:
        folder = HERE / "pictures"
        wanted = pictures()
        present = {p.name for p in folder.glob("*.svg")}
        stale = [n for n, svg in wanted.items()
                 if not (folder / n).exists() or (folder / n).read_text(encoding="utf-8") != svg]
        stale += sorted(present - wanted.keys())
        if stale:
            print("docs/pictures differs from the golden screens: " + ", ".join(stale)
                  + "\nrun docs/pictures.py to draw them again", file=sys.stderr)
            return 1
        # Every screen has its place in the guide, and the guide shows no other.
        shown = set(re.findall(r"\]\(pictures/([^)]+)\)", (HERE / "guide.md").read_text("utf-8")))
        if shown != set(wanted):
            print("docs/guide.md leaves out " + ", ".join(sorted(set(wanted) - shown))
                  + "; shows no golden screen " + ", ".join(sorted(shown - set(wanted))),
                  file=sys.stderr)
            return 1
        return 0
    folder = pathlib.Path(args[0]) if args else HERE / "pictures"
    folder.mkdir(parents=True, exist_ok=True)
    for name, svg in pictures().items():
        (folder / name).write_text(svg, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
