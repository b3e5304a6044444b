#!/usr/bin/python3
"""Measures the character grid of an editor from two shots of it: one of a calibration document
with a full block (U+2588) in the second column of its first row, another SPAN columns to the
right of it, and one in the second column of row ROW, and one of the same editor with an empty
document of as many lines. Prints the left and top of the grid's first cell and the cell's
width and height, in pixels.

Usage: editor_grid.py CALIBRATION.png EMPTY.png SPAN ROW
"""
import sys

from PIL import Image, ImageChops


def runs(values):
    """The (start, end) of every run of ink in a row or column of the mask."""
    found, start = [], None
    for i, value in enumerate(list(values) + [0]):
        if value and start is None:
            start = i
        elif not value and start is not None:
            found.append((start, i))
            start = None
    return found


def main():
    calibration, empty = Image.open(sys.argv[1]).convert("RGB"), Image.open(sys.argv[2]).convert("RGB")
    span, row = int(sys.argv[3]), int(sys.argv[4])
    mask = ImageChops.difference(calibration, empty).convert("L").point(lambda v: 255 if v > 48 else 0)
    if mask.getbbox() is None:
        sys.exit(f"{sys.argv[1]}: no block differs from {sys.argv[2]}")
    left = mask.getbbox()[0]
    # Down the first blocks' column, then across the first row at the block's middle.
    down = runs(mask.crop((left + 1, 0, left + 2, mask.height)).getdata())
    across = runs(mask.crop((0, (down[0][0] + down[0][1]) // 2, mask.width, (down[0][0] + down[0][1]) // 2 + 1)).getdata())
    if len(down) != 2 or len(across) != 2:
        sys.exit(f"{sys.argv[1]}: {len(across)} blocks across and {len(down)} down, 2 expected")
    cell_width = (across[1][0] - across[0][0]) / span
    cell_height = (down[1][0] - down[0][0]) / row
    # The block fills its cell's width and the font's height, centred in the line's pitch.
    top = down[0][0] - (cell_height - (down[0][1] - down[0][0])) / 2
    print(across[0][0] - cell_width, top, cell_width, cell_height)


if __name__ == "__main__":
    main()
