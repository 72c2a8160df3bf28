"""Blocks as the game draws them: flat rectangles of the palette, flush with their
neighbours, under a soft bevel (a light top and left, a darker bottom and right, and a
thin dark rim) that lets every block read as one, even beside a block of its colour.

The game lays the same bevel over its blocks as the picture block_edge.png; the help
pages draw their small boards with it, so the two look alike.
"""

from draw import BLOCKS, BOMB, WHITE, Canvas, rgba

EDGE_W, EDGE_H = 120, 80  # block_edge.png; the game stretches it to its block size


def bevel(cv, x0, y0, x1, y1):
    """The edge over a block whose box is (x0, y0)-(x1, y1)."""
    h = y1 - y0
    band = max(2.0, h * 0.07)
    cv.rrect(x0, y0, x1, y0 + band, 0, rgba(WHITE, 96))             # top light
    cv.rrect(x0, y0 + band, x0 + band, y1 - band, 0, rgba(WHITE, 56))  # left light
    cv.rrect(x0, y1 - band, x1, y1, 0, rgba((0, 0, 0), 72))           # bottom shade
    cv.rrect(x1 - band, y0 + band, x1, y1 - band, 0, rgba((0, 0, 0), 44))  # right shade
    cv.rrect_outline(x0, y0, x1, y1, 0, rgba((0, 0, 0), 90), max(1.0, h * 0.025))


def edge_picture():
    cv = Canvas(EDGE_W, EDGE_H)
    bevel(cv, 0, 0, EDGE_W, EDGE_H)
    return cv


def block(cv, x, y, w, h, kind, wild_colour=None):
    """A block of kind '1'..'4' (palette), 'W' (the wild block, shown in one of the colours
    it flashes through: wild_colour, default the first) or 'B' (the red bomb)."""
    if kind in "1234":
        colour = BLOCKS[int(kind) - 1]
    elif kind == "W":
        colour = wild_colour or BLOCKS[0]
    else:
        colour = BOMB
    cv.rrect(x, y, x + w, y + h, 0, rgba(colour))
    bevel(cv, x, y, x + w, y + h)
