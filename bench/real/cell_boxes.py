#!/usr/bin/python3
"""Writes the layout box of every character of a text shown on a grid of equal cells (a
terminal, an editor in a monospace font) as JSON, each visual line's text and its boxes, blanks
without one, as bench/real/truth.js does for pages.

Usage: cell_boxes.py TEXT LEFT TOP CELL_WIDTH CELL_HEIGHT   (the first cell's corner, in pixels)
"""
import json
import sys


def main():
    text = sys.argv[1]
    left, top, cell_width, cell_height = map(float, sys.argv[2:6])
    lines = []
    for row, line in enumerate(open(text, encoding="utf-8").read().split("\n")):
        if line.strip():
            lines.append([line, [None if c == " " else [left + col * cell_width, top + row * cell_height, cell_width, cell_height]
                                 for col, c in enumerate(line)]])
    print(json.dumps(lines))


if __name__ == "__main__":
    main()
