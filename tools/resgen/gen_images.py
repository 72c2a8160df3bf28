#!/usr/bin/python3
"""Generates every picture of the game into res/ui/ and res/ui/ICON/.

Run from the repository root:  python3 tools/resgen/gen_images.py [--out DIR] [--only NAME...]
The output is the same on every run (fixed seeds, no time stamps).
"""

import os
import sys

try:
    import PIL  # noqa: F401
except ImportError:
    # A private interpreter earlier on PATH may lack Pillow; the system one has it.
    if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise SystemExit("resgen: Pillow is missing; run ./scripts/setup (package python3-pil)")

import argparse
import math
import random

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import icons  # noqa: E402
from draw import (BLOCKS, BLUE, BOARD, BOMB, CARD_EDGE, CORAL, CREAM, GOLD, INK, MINT,  # noqa: E402
                  MUTED, SAND_DARK, SKY, SS, WHITE, Canvas, rgba, shade)

LIP = 6            # height of the darker edge under a raised button
NEUTRAL = (176, 160, 152)  # the colour of a declining button


# ---------------------------------------------------------------------------
# Buttons


def _face(pressed, colour):
    return shade(colour, 0.86) if pressed else colour


def round_button(size, colour, glyph, pressed=False, ring=0):
    """A raised disc: the face on a darker lip; pressed, the face sinks onto the lip."""
    cv = Canvas(size, size)
    r = (size - LIP) / 2
    cx = size / 2
    cy_face = r + (LIP if pressed else 0)
    cv.circle(cx, r + LIP, r, rgba(shade(colour, 0.70)))
    if ring:
        cv.circle(cx, cy_face, r, rgba(WHITE))
        cv.circle(cx, cy_face, r - ring, rgba(_face(pressed, colour)))
    else:
        cv.circle(cx, cy_face, r, rgba(_face(pressed, colour)))
    glyph(cv, cx, cy_face, r * 1.05, rgba(WHITE), rgba(_face(pressed, colour)))
    return cv


def pill_button(w, h, colour, label, glyph=None, pressed=False, size=None, kind="bold",
                text_colour=WHITE):
    """A raised rounded bar with a label and an optional pictogram left of it."""
    cv = Canvas(w, h)
    fh = h - LIP
    top = LIP if pressed else 0
    rad = fh * 0.36
    cv.rrect(0, LIP, w, h, rad, rgba(shade(colour, 0.70)))
    face = _face(pressed, colour)
    cv.rrect(0, top, w, top + fh, rad, rgba(face))
    # a faint lighter band on the upper half gives the face some body
    cv.rrect(4, top + 4, w - 4, top + fh * 0.46, rad * 0.8, rgba(WHITE, 18))
    size = size or fh * 0.44
    cy = top + fh / 2
    tw = cv.text_width(label, size, kind)
    if glyph:
        gs = fh * 0.62
        gap = fh * 0.12
        total = gs * 0.7 + gap + tw
        x0 = w / 2 - total / 2
        glyph(cv, x0 + gs * 0.35, cy, gs, rgba(text_colour), rgba(face))
        cv.text(x0 + gs * 0.7 + gap + tw / 2, cy, label, size, rgba(text_colour), kind,
                valign="cap" if kind != "cjk" else "ink")
    else:
        cv.text(w / 2, cy, label, size, rgba(text_colour), kind,
                valign="cap" if kind != "cjk" else "ink")
    return cv


def save_pair(out, name, make):
    """Writes name.png (normal) and name_P.png (pressed)."""
    make(False).save(os.path.join(out, name + ".png"))
    make(True).save(os.path.join(out, name + "_P.png"))


# ---------------------------------------------------------------------------
# Blocks and small boards for the help pages


def block(cv, x, y, w, h, kind, gap=2.0):
    x0, y0, x1, y1 = x + gap / 2, y + gap / 2, x + w - gap / 2, y + h - gap / 2
    rad = min(w, h) * 0.10
    if kind in "1234":
        cv.rrect(x0, y0, x1, y1, rad, rgba(BLOCKS[int(kind) - 1]))
    elif kind == "W":
        cv.rrect(x0, y0, x1, y1, rad, rgba(WHITE))
        s = min(w, h) * 0.18
        for i, c in enumerate(BLOCKS[:3]):
            cx = (x0 + x1) / 2 + (i - 1) * s * 1.5
            cv.circle(cx, (y0 + y1) / 2, s / 2, rgba(c))
    elif kind == "B":
        cv.rrect(x0, y0, x1, y1, rad, rgba(BOMB))
        icons.burst(cv, (x0 + x1) / 2, (y0 + y1) / 2, min(w, h) * 0.62, rgba(WHITE))


def board(cv, x, y, rows, cw, ch, pad=8, top_pad=None):
    """A dark board with blocks; rows are strings from the top, '.' for empty.
    Returns a function giving the top-left corner of cell (row_from_top, col), 0-based."""
    cols = len(rows[0])
    top_pad = pad if top_pad is None else top_pad
    cv.rrect(x, y, x + cols * cw + 2 * pad, y + len(rows) * ch + pad + top_pad, 12, rgba(BOARD))
    ox, oy = x + pad, y + top_pad

    def at(r, c):
        return ox + c * cw, oy + r * ch

    for r, line in enumerate(rows):
        for c, k in enumerate(line):
            if k != ".":
                bx, by = at(r, c)
                block(cv, bx, by, cw, ch, k)
    return at


def arrow(cv, x0, y0, x1, y1, width, colour, head=None):
    head = head or width * 2.6
    ang = math.atan2(y1 - y0, x1 - x0)
    bx, by = x1 - math.cos(ang) * head * 0.8, y1 - math.sin(ang) * head * 0.8
    cv.line([(x0, y0), (bx, by)], width, colour)
    nx, ny = -math.sin(ang), math.cos(ang)
    cv.polygon([(x1, y1), (bx + nx * head * 0.6, by + ny * head * 0.6),
                (bx - nx * head * 0.6, by - ny * head * 0.6)], colour)


def touch_mark(cv, cx, cy, r=22):
    cv.circle(cx, cy, r + 10, rgba(WHITE, 60))
    cv.circle(cx, cy, r, rgba(WHITE, 170))
    cv.ring(cx, cy, r, rgba(WHITE), 3)


def help_card(title, number):
    cv = Canvas(640, 900)
    cv.rrect(14, 14, 626, 892, 36, rgba((120, 90, 70), 70), blur=6)
    cv.rrect(12, 6, 628, 884, 36, rgba(CREAM))
    cv.circle(72, 66, 30, rgba(BLUE))
    cv.text(72, 66, str(number), 36, rgba(WHITE))
    cv.text(118, 66, title, 42, rgba(BLUE), align="left")
    return cv


def section_rule(cv, y):
    cv.rrect(60, y - 1.5, 580, y + 1.5, 1.5, rgba(CARD_EDGE))


def help01():
    cv = help_card("STEER THE BLOCK", 1)
    cw, ch = 64, 42
    rows = ["......",
            "......",
            "......",
            "......",
            "2....3",
            "14.2W1",
            "321342"]
    bx, by = 120, 124
    at = board(cv, bx, by, rows, cw, ch)
    # column highlight on the target column, as the game draws it
    hx, hy = at(0, 4)
    cv.rrect(hx, hy, hx + cw, hy + ch * 5, 0, rgba(WHITE, 34))
    # falling block, the place it is steered to, and the path
    fx, fy = at(0, 1)
    block(cv, fx, fy, cw, ch, "2")
    tx, ty = at(0, 4)
    cv.rrect_outline(tx + 3, ty + 3, tx + cw - 3, ty + ch - 3, 5, rgba(WHITE, 200), 2.5)
    arrow(cv, fx + cw + 8, fy + ch / 2, tx - 8, ty + ch / 2, 5, rgba(GOLD))
    # the finger taps the target column
    mx, my = at(2, 4)
    touch_mark(cv, mx + cw / 2, my + ch / 2 + 8)
    cv.text(mx + cw / 2, my + ch / 2 + 58, "TAP", 24, rgba(WHITE))
    y = cv.paragraph(320, 474, "Tap a column or swipe sideways to steer the falling block.",
                     32, rgba(INK), 540)
    section_rule(cv, y + 10)

    # swipe down: a small column with a block and its motion trail
    at2 = board(cv, 70, 610, ["...", "...", "...", "...", "2.3", "411"], 52, 36)
    sx, sy = at2(0, 1)
    for fx, top in ((0.2, 26), (0.5, 8), (0.8, 26)):  # speed lines above the dropping block
        cv.line([(sx + 52 * fx, sy + top), (sx + 52 * fx, sy + 2 * 36)], 4, rgba(WHITE, 110))
    block(cv, sx, sy + 2 * 36 + 8, 52, 36, "2")
    icons.arrow_down(cv, 300, 720, 110, rgba(GOLD))
    cv.text(360, 690, "Swipe down", 36, rgba(BLUE), align="left")
    cv.text(360, 738, "to drop it", 30, rgba(INK), align="left")
    cv.text(360, 778, "faster.", 30, rgba(INK), align="left")
    return cv


def help02():
    cv = help_card("MATCH AND CLEAR", 2)
    cw, ch = 40, 30
    before = ["..4...",
              "412.12",
              "241324",
              "123341"]
    after = ["......",
             "414.12",
             "242.24",
             "121.41"]
    at = board(cv, 44, 122, before, cw, ch)
    for (r, c) in ((3, 2), (3, 3), (2, 3)):
        x, y = at(r, c)
        cv.rrect_outline(x - 1, y - 1, x + cw + 1, y + ch + 1, 5, rgba(GOLD), 4)
    lx, ly = at(1, 3)  # the block just landed, with a mark above it
    icons.arrow_down(cv, lx + cw / 2, ly + ch / 2 - 4, 26, rgba(WHITE))
    arrow(cv, 306, 190, 334, 190, 6, rgba(GOLD))
    at2 = board(cv, 340, 122, after, cw, ch)
    for r in (1, 2, 3):
        x, y = at2(r, 2)
        cv.line([(x + cw / 2 - 6, y + 8), (x + cw / 2, y + 14), (x + cw / 2 + 6, y + 8)], 3,
                rgba(WHITE, 200))
    for i, ln in enumerate(("Three or more touching blocks", "of one colour clear.",
                            "Blocks above drop and can chain.")):
        cv.text(320, 300 + i * 40, ln, 29, rgba(INK))

    # scoring
    cv.rrect(110, 420, 530, 486, 33, rgba(BLUE))
    cv.text(320, 453, "SCORE  2 \u00d7 n\u00b2", 36, rgba(WHITE))
    cv.text(320, 518, "3 blocks: 18    4 blocks: 32    5 blocks: 50", 24, rgba(MUTED))
    section_rule(cv, 556)

    # wild block
    y = 584
    at3 = board(cv, 56, y, ["2W2"], 56, 40, pad=7)
    x, yy = at3(0, 0)
    cv.rrect_outline(x - 1, yy - 1, x + 56 * 3 + 1, yy + 41, 6, rgba(GOLD), 4)
    cv.text(262, y + 12, "WILD", 32, rgba(BLUE), align="left")
    cv.text(262, y + 48, "The white block counts", 25, rgba(INK), align="left")
    cv.text(262, y + 78, "as any colour.", 25, rgba(INK), align="left")

    # bomb block
    y = 706
    at4 = board(cv, 56, y, ["142", "3B1", "214"], 56, 38, pad=7)
    x, yy = at4(0, 0)
    cv.dashed_rrect(x - 1, yy - 1, x + 56 * 3 + 1, yy + 38 * 3 + 1, rgba(GOLD), 4, 12, 8)
    cv.text(262, y + 30, "BOMB", 32, rgba(CORAL), align="left")
    cv.text(262, y + 66, "The red block clears", 25, rgba(INK), align="left")
    cv.text(262, y + 96, "its 3\u00d73 neighbours.", 25, rgba(INK), align="left")
    return cv


def help03():
    cv = help_card("STAY BELOW THE TOP", 3)
    cw, ch = 44, 30
    # rising rows: the new row comes in under the board
    at = board(cv, 40, 128, ["......", "......", "3.....", "24.1.3", "13241W", "......"],
               cw, ch)
    x, y = at(5, 0)
    for c, k in enumerate("241312"):
        block(cv, x + c * cw, y, cw, ch, k)
    cv.dashed_rrect(x - 2, y - 2, x + 6 * cw + 2, y + ch + 2, rgba(WHITE, 220), 3, 10, 6)
    for c in range(6):
        mx, my = x + c * cw + cw / 2, y + ch / 2
        cv.line([(mx - 7, my + 4), (mx, my - 4), (mx + 7, my + 4)], 3.5, rgba(WHITE, 230))
    icons.clock(cv, 350 + 72, 172, 64, rgba(BLUE), rgba(CREAM))
    cv.text(350 + 118, 172, "10 s", 36, rgba(BLUE), align="left")
    cv.text(350, 240, "A new row", 28, rgba(INK), align="left")
    cv.text(350, 274, "rises every", 28, rgba(INK), align="left")
    cv.text(350, 308, "10 seconds.", 28, rgba(INK), align="left")
    section_rule(cv, 362)

    # levels
    cv.rrect(60, 392, 240, 450, 29, rgba(GOLD))
    cv.text(150, 421, "LEVEL UP", 28, rgba(WHITE))
    cv.text(262, 404, "every 500 points:", 28, rgba(INK), align="left")
    cv.text(262, 440, "rows rise faster.", 28, rgba(INK), align="left")
    steps = ["10 s", "9 s", "8 s", "7 s", "6 s", "5 s", "4 s"]
    x = 60
    for i, s in enumerate(steps):
        w = cv.text_width(s, 24) + 22
        cv.rrect(x, 482, x + w, 520, 19, rgba(shade(SKY, 1 + i * 0.09)))
        cv.text(x + w / 2, 501, s, 24, rgba(WHITE if i < 4 else BLUE))
        x += w + 10
    section_rule(cv, 560)

    # game over
    at2 = board(cv, 40, 590, ["..1...", ".W4.2.", "23142.", "414313", "132421", "241134"],
                cw, ch, top_pad=22)
    lx0, ly = at2(0, 0)
    cv.rrect(lx0 - 4, ly - 5, lx0 + 6 * cw + 4, ly - 1, 2, rgba(CORAL))
    touch = at2(0, 2)
    cv.rrect_outline(touch[0] - 1, touch[1] - 1, touch[0] + cw + 1, touch[1] + ch + 1, 5,
                     rgba(CORAL), 4)
    cv.text(350, 640, "GAME OVER", 36, rgba(CORAL), align="left")
    cv.text(350, 688, "when the stack", 28, rgba(INK), align="left")
    cv.text(350, 722, "reaches the top.", 28, rgba(INK), align="left")
    cv.text(350, 790, "Clear often and", 26, rgba(MUTED), align="left")
    cv.text(350, 822, "keep it low!", 26, rgba(MUTED), align="left")
    return cv


# ---------------------------------------------------------------------------
# Titles


def tile_letter(ch, size, colour, text_colour, kind="bold", text_size=None):
    cv = Canvas(size, size + LIP)
    cv.rrect(0, LIP, size, size + LIP, size * 0.2, rgba(shade(colour, 0.70)))
    cv.rrect(0, 0, size, size, size * 0.2, rgba(colour))
    cv.rrect(5, 5, size - 5, size * 0.45, size * 0.16, rgba(WHITE, 22))
    cv.text(size / 2, size / 2, ch, text_size or size * 0.62, rgba(text_colour), kind,
            valign="cap" if kind != "cjk" else "ink")
    return cv


def paste_rotated(cv, sub, cx, cy, angle):
    im = sub.im.rotate(angle, resample=Image.BICUBIC, expand=True)
    cv.im.alpha_composite(im, (int(round(cx * SS - im.width / 2)),
                               int(round(cy * SS - im.height / 2))))


def title_en():
    cv = Canvas(520, 180)
    letters = "TILVANE"
    colours = [BLOCKS[2], BLOCKS[1], BLOCKS[3], BLOCKS[0], BLOCKS[2], BLOCKS[1], BLOCKS[3]]
    size, gap = 66, 4
    x = (520 - (len(letters) * size + (len(letters) - 1) * gap)) / 2
    offs = [4, -6, 6, -3, 5, -7, 2]
    angs = [3, -4, 2, -2, 4, -3, 3]
    for i, ch in enumerate(letters):
        tc = BLUE if colours[i] == BLOCKS[0] else WHITE
        t = tile_letter(ch, size, colours[i], tc)
        paste_rotated(cv, t, x + size / 2, 70 + offs[i], angs[i])
        x += size + gap
    cv.text(260, 150, "B L O C K   P U Z Z L E", 24, rgba(BLUE))
    return cv


def title_cn():
    cv = Canvas(520, 180)
    size = 144
    for i, (ch, col, ang, dy) in enumerate((("\u65b9", BLOCKS[2], 3, -3), ("\u5757", BLOCKS[1], -3, 3))):
        t = tile_letter(ch, size, col, WHITE, "cjk", size * 0.66)
        paste_rotated(cv, t, 260 + (i - 0.5) * (size + 14), 88 + dy, ang)
    # two little stacks of blocks at the sides, resting on the same line
    s, base = 30, 160
    for (x, cols) in ((72, (BLOCKS[3], BLOCKS[0])), (448, (BLOCKS[0], BLOCKS[2]))):
        for j, c in enumerate(cols):
            y1 = base - j * (s + 4)
            cv.rrect(x - s / 2, y1 - s, x + s / 2, y1, s * 0.2, rgba(shade(c, 0.7)))
            cv.rrect(x - s / 2, y1 - s - 3, x + s / 2, y1 - 3, s * 0.2, rgba(c))
    return cv


# ---------------------------------------------------------------------------
# Panels, cards and small pictures


def page_dot():
    # deep blue rather than white: it stays visible on the sand when dimmed
    cv = Canvas(24, 24)
    cv.circle(12, 12, 11.5, rgba(BLUE, 70), blur=0.6)
    cv.circle(12, 12, 10, rgba(BLUE))
    return cv


def close_button():
    return round_button(90, CORAL, lambda c, x, y, s, f, b: icons.cross(c, x, y, s, f, b), ring=4)


def score_plate():
    cv = Canvas(260, 90)
    cv.rrect(0, 0, 260, 90, 45, rgba((0, 0, 0), 110))
    cv.rrect_outline(0, 0, 260, 90, 45, rgba(WHITE, 46), 2)
    return cv


def pause_panel():
    cv = Canvas(500, 560)
    cv.rrect(0, 0, 500, 560, 40, rgba(CREAM))
    cv.rrect(0, 0, 500, 100, 40, rgba(BLUE))
    cv.rrect(0, 60, 500, 100, 0, rgba(BLUE))
    cv.text(250, 50, "PAUSED", 44, rgba(WHITE))
    cv.rrect_outline(0, 0, 500, 560, 40, rgba(SAND_DARK), 3)
    return cv


def score_card(pressed):
    cv = Canvas(440, 290)
    top = LIP if pressed else 0
    cv.rrect(0, LIP, 440, 290, 30, rgba(SAND_DARK))
    cv.rrect(0, top, 440, 290 - LIP + top, 30, rgba(shade(CREAM, 0.96) if pressed else CREAM))
    return cv


def rating_card(cn):
    cv = Canvas(520, 360)
    cv.rrect(0, 0, 520, 360, 36, rgba(CREAM))
    cv.rrect_outline(0, 0, 520, 360, 36, rgba(SAND_DARK), 3)
    for i in range(5):
        icons.star(cv, 260 + (i - 2) * 62, 62, 54, rgba(GOLD), None)
    if cn:
        cv.text(260, 150, "\u559c\u6b22\u65b9\u5757\u5417\uff1f", 44, rgba(BLUE), "cjk", valign="ink")
        cv.text(260, 212, "\u7ed9\u6211\u4eec\u8bc4\u4e2a\u5206\u5427\uff01", 30, rgba(INK), "cjk",
                valign="ink")
    else:
        cv.text(260, 146, "Enjoying Tilvane?", 42, rgba(BLUE))
        cv.text(260, 204, "Rate it and tell us what you think!", 26, rgba(INK))
    return cv


def badge():
    cv = Canvas(150, 40)
    cv.rrect(0, 0, 150, 40, 20, rgba(BLUE))
    icons.star(cv, 24, 20, 22, rgba(GOLD), None)
    cv.text(84, 20, "MY BEST", 20, rgba(WHITE))
    return cv


def corner_pattern():
    """Decorative square of blocks with three corner marks, on white."""
    cv = Canvas(120, 120)
    cv.rrect(0, 0, 120, 120, 14, rgba(WHITE))
    n, m = 13, 8
    cell = (120 - 2 * m) / n
    rng = random.Random(7)

    def finder(cx, cy):
        x, y = m + cx * cell, m + cy * cell
        cv.rrect(x, y, x + 4 * cell, y + 4 * cell, 4, rgba(BLUE))
        cv.rrect(x + cell * 0.7, y + cell * 0.7, x + 3.3 * cell, y + 3.3 * cell, 2, rgba(WHITE))
        cv.rrect(x + cell * 1.3, y + cell * 1.3, x + 2.7 * cell, y + 2.7 * cell, 2, rgba(BLUE))

    reserved = set()
    for (fx, fy) in ((0, 0), (n - 4, 0), (0, n - 4)):
        for i in range(-1, 5):
            for j in range(-1, 5):
                reserved.add((fx + i, fy + j))
    for i in range(n):
        for j in range(n):
            if (i, j) in reserved or rng.random() < 0.5:
                continue
            c = BLOCKS[rng.randrange(4)]
            x, y = m + i * cell, m + j * cell
            cv.rrect(x + 0.6, y + 0.6, x + cell - 0.6, y + cell - 0.6, 1.5, rgba(c))
    for f in ((0, 0), (n - 4, 0), (0, n - 4)):
        finder(*f)
    return cv


def game_icon(size):
    """The game's icon: blocks stacked on a deep blue tile, one falling into the gap."""
    cv = Canvas(size, size)
    k = size / 100
    top, bottom = BLUE, BLOCKS[3]
    mask = Canvas(size, size)
    mask.rrect(0, 0, size, size, 22 * k, (255, 255, 255, 255))
    grad = Image.new("RGBA", (size * SS, size * SS))
    for y in range(size * SS):
        t = y / (size * SS - 1)
        grad.paste(tuple(int(top[j] + (bottom[j] - top[j]) * t) for j in range(3)) + (255,),
                   (0, y, size * SS, y + 1))
    cv.im.paste(grad, (0, 0), mask.im)
    w, h, g = 24 * k, 17 * k, 3 * k
    x0 = (size - 3 * w - 2 * g) / 2
    yb = 84 * k
    cells = [(0, 0, BLOCKS[0]), (1, 0, WHITE), (2, 0, BLOCKS[1]),
             (0, 1, BLOCKS[1]), (2, 1, BLOCKS[0]),
             (0, 2, WHITE)]
    for (c, r, col) in cells:
        x, y = x0 + c * (w + g), yb - (r + 1) * h - r * g
        cv.rrect(x, y, x + w, y + h, 3 * k, rgba(col))
    x, y = x0 + (w + g), 22 * k
    cv.rrect(x + 5 * k, y - 9 * k, x + w - 5 * k, y - 6.5 * k, 1.2 * k, rgba(WHITE, 80))
    cv.rrect(x + 2.5 * k, y - 4.5 * k, x + w - 2.5 * k, y - 2 * k, 1.2 * k, rgba(WHITE, 150))
    cv.rrect(x, y, x + w, y + h, 3 * k, rgba(CORAL))
    return cv


def promo_poster(cn):
    """A sample picture for the promotion overlay, deliberately in another style."""
    w, h = 520, 760
    cv = Canvas(w, h)
    top, bottom = (34, 22, 74), (150, 52, 112)
    for i in range(0, h, 2):
        t = i / h
        c = tuple(int(top[j] + (bottom[j] - top[j]) * t) for j in range(3))
        cv.rrect(0, i, w, i + 2, 0, rgba(c))
    rng = random.Random(11)
    for _ in range(60):
        x, y, r = rng.uniform(10, w - 10), rng.uniform(10, 430), rng.uniform(0.8, 2.4)
        cv.circle(x, y, r, rgba(WHITE, rng.randrange(120, 255)))
    cv.circle(380, 170, 70, rgba((255, 236, 190), 60), blur=12)
    cv.circle(380, 170, 56, rgba((255, 236, 190)))
    # rolling hills
    for (base, amp, col, ph) in ((540, 40, (86, 40, 110), 0.3), (600, 34, (60, 26, 84), 1.7),
                                 (660, 28, (38, 16, 58), 3.1)):
        pts = [(0, h)]
        for x in range(0, w + 1, 10):
            pts.append((x, base + amp * math.sin(x / 70 + ph)))
        pts.append((w, h))
        cv.polygon(pts, rgba(col))
    # lanterns on strings
    for (x, y, s) in ((120, 300, 1.0), (230, 360, 0.8), (330, 320, 0.9)):
        cv.line([(x, 0), (x, y - 30 * s)], 2, rgba(WHITE, 120), caps=False)
        cv.circle(x, y, 44 * s, rgba((255, 170, 60), 70), blur=10)
        cv.rrect(x - 26 * s, y - 32 * s, x + 26 * s, y + 32 * s, 22 * s, rgba((255, 150, 50)))
        cv.rrect(x - 12 * s, y - 36 * s, x + 12 * s, y - 28 * s, 2, rgba((120, 60, 30)))
        cv.rrect(x - 12 * s, y + 28 * s, x + 12 * s, y + 36 * s, 2, rgba((120, 60, 30)))
    if cn:
        cv.text(w / 2, 70, "\u8bd5\u8bd5\u6211\u4eec\u7684\u65b0\u6e38\u620f\uff01", 38,
                rgba(WHITE), "cjk", valign="ink")
        cv.text(w / 2, 470, "\u706f\u7b3c\u8df3\u8df3", 72, rgba((255, 214, 120)), "cjk", valign="ink")
        cv.rrect(w / 2 - 120, 556, w / 2 + 120, 616, 30, rgba(WHITE))
        cv.text(w / 2, 586, "\u7acb\u5373\u4e0b\u8f7d", 30, rgba((150, 52, 112)), "cjk", valign="ink")
    else:
        cv.text(w / 2, 70, "Try our other game!", 38, rgba(WHITE), "serif")
        cv.text(w / 2, 470, "Lantern Hop", 70, rgba((255, 214, 120)), "serif")
        cv.rrect(w / 2 - 120, 556, w / 2 + 120, 616, 30, rgba(WHITE))
        cv.text(w / 2, 586, "Play free", 30, rgba((150, 52, 112)), "serif")
    return cv


# ---------------------------------------------------------------------------


# Colour-blind symbols: one white shape per colour kind, on transparent.
SYMBOL_SIZE = 40


def symbol_shape(cv, shape, cx, cy, r, fill):
    if shape == "circle":
        cv.circle(cx, cy, r, fill)
    elif shape == "triangle":
        cv.polygon([(cx, cy - r), (cx + r * 0.95, cy + r * 0.75), (cx - r * 0.95, cy + r * 0.75)], fill)
    elif shape == "square":
        cv.rrect(cx - r * 0.8, cy - r * 0.8, cx + r * 0.8, cy + r * 0.8, r * 0.08, fill)
    else:
        cv.polygon([(cx, cy - r), (cx + r, cy), (cx, cy + r), (cx - r, cy)], fill)


def symbol(shape):
    cv = Canvas(SYMBOL_SIZE, SYMBOL_SIZE)
    symbol_shape(cv, shape, SYMBOL_SIZE / 2, SYMBOL_SIZE / 2, SYMBOL_SIZE * 0.42, rgba(WHITE))
    return cv


def symbols_glyph(cv, cx, cy, s, fg, bg, on=True):
    # The four symbols; struck through while the option is off.
    d = s * 0.24
    for shape, (i, j) in zip(("circle", "triangle", "square", "diamond"), ((-1, -1), (1, -1), (-1, 1), (1, 1))):
        symbol_shape(cv, shape, cx + i * d, cy + j * d, s * 0.17, fg)
    if not on:
        e = s * 0.44
        cv.line([(cx - e, cy - e), (cx + e, cy + e)], s * 0.13, bg)
        cv.line([(cx - e, cy - e), (cx + e, cy + e)], s * 0.065, fg)


def glyph(fn, **kw):
    return lambda cv, x, y, s, fg, bg: fn(cv, x, y, s, fg, bg, **kw)


def build(out, only):
    ui = os.path.join(out, "ui")
    icon_dir = os.path.join(ui, "ICON")
    os.makedirs(icon_dir, exist_ok=True)
    jobs = []

    def job(name, fn):
        jobs.append((name, fn))

    def pair(name, fn):
        job(name, lambda: save_pair(ui, name, fn))

    def single(name, fn, folder=None):
        job(name, lambda: fn().save(os.path.join(folder or ui, name + ".png")))

    # main menu
    pair("Icon_Start01", lambda p: pill_button(360, 110, BLUE, "START", glyph(icons.play), p, 48))
    pair("Icon_StVoice_ON01", lambda p: round_button(110, SKY, glyph(icons.speaker, on=True), p))
    pair("Icon_StVoice_Off01", lambda p: round_button(110, SKY, glyph(icons.speaker, on=False), p))
    pair("Icon_StRanking01", lambda p: round_button(110, GOLD, glyph(icons.trophy), p))
    pair("Icon_StMore01", lambda p: round_button(110, MINT, glyph(icons.grid), p))
    pair("Icon_StMail", lambda p: round_button(110, CORAL, glyph(icons.envelope), p))
    pair("Button_8", lambda p: round_button(90, BLUE, glyph(icons.question), p))
    single("Icon_StName01", title_en)
    single("Icon_StName02", title_cn)
    single("help01", help01)
    single("help02", help02)
    single("help03", help03)
    single("Icon_Stspot01", page_dot)
    single("OFF", close_button)

    # game screen
    single("Image_9", score_plate)
    pair("Icon_Pause01", lambda p: round_button(90, BLUE, glyph(icons.pause), p, ring=3))
    single("Icon_PaBlack01", pause_panel)
    pair("Icon_PaStart01", lambda p: pill_button(380, 90, BLUE, "CONTINUE", glyph(icons.play), p, 36))
    pair("Icon_PaReset01", lambda p: pill_button(380, 90, SKY, "RESTART", glyph(icons.restart), p, 36))
    pair("Icon_PaInterface01", lambda p: pill_button(380, 90, CORAL, "HOME", glyph(icons.home), p, 36))
    pair("Icon_PaVoice_ON01", lambda p: round_button(100, SKY, glyph(icons.speaker, on=True), p))
    pair("Icon_PaVoice_Off01", lambda p: round_button(100, SKY, glyph(icons.speaker, on=False), p))
    pair("Button_15", lambda p: round_button(100, MINT, glyph(icons.grid), p))
    pair("Icon_PaSymbols01", lambda p: round_button(100, GOLD, glyph(symbols_glyph, on=True), p))
    pair("Icon_PaSymbolsOff01", lambda p: round_button(100, GOLD, glyph(symbols_glyph, on=False), p))
    for shape in ("circle", "triangle", "square", "diamond"):
        single("sym_" + shape, lambda shape=shape: symbol(shape))

    # result screen
    pair("Icon_ReScore01", score_card)
    pair("Icon_ReShare01", lambda p: round_button(110, SKY, glyph(icons.share), p))
    pair("Icon_ReHome01", lambda p: round_button(110, CORAL, glyph(icons.home), p))
    pair("Icon_ReRanking01", lambda p: round_button(110, GOLD, glyph(icons.trophy), p))
    pair("Icon_ReRate01", lambda p: round_button(110, MINT, glyph(icons.star), p))
    pair("Icon_ReRetry01", lambda p: pill_button(360, 110, BLUE, "RETRY", glyph(icons.restart), p, 48))

    # rating prompt
    single("pinfenBg", lambda: rating_card(False))
    single("pinfenBgCN", lambda: rating_card(True))
    job("button_yes", lambda: (
        pill_button(180, 70, BLUE, "YES").save(os.path.join(ui, "button_yes.png")),
        pill_button(180, 70, BLUE, "YES", pressed=True).save(os.path.join(ui, "button_yes_P.png"))))
    job("button_no", lambda: (
        pill_button(180, 70, NEUTRAL, "NO").save(os.path.join(ui, "button_no.png")),
        pill_button(180, 70, NEUTRAL, "NO", pressed=True).save(os.path.join(ui, "button_no_P.png"))))
    yes_cn, no_cn = "\u597d\u7684", "\u4e0d\u4e86"
    job("button_yesCN", lambda: (
        pill_button(180, 70, BLUE, yes_cn, kind="cjk", size=30).save(
            os.path.join(ui, "button_yesCN.png")),
        pill_button(180, 70, BLUE, yes_cn, pressed=True, kind="cjk", size=30).save(
            os.path.join(ui, "button_yesCN_P.png"))))
    job("button_noCN", lambda: (
        pill_button(180, 70, NEUTRAL, no_cn, kind="cjk", size=30).save(
            os.path.join(ui, "button_noCN.png")),
        pill_button(180, 70, NEUTRAL, no_cn, pressed=True, kind="cjk", size=30).save(
            os.path.join(ui, "button_noCN_P.png"))))

    # promotion overlay
    single("buttonNo", lambda: round_button(140, CORAL, glyph(icons.cross), ring=8))
    single("buttonYes", lambda: round_button(140, MINT, glyph(icons.check), ring=8))
    single("promo_sample_en", lambda: promo_poster(False))
    single("promo_sample_cn", lambda: promo_poster(True))

    # share picture and icons
    single("Icon-100", lambda: game_icon(100), icon_dir)
    single("tilvane", lambda: game_icon(256), icon_dir)
    single("Sp_WxBeiJing02", badge)
    single("Sp_WxBeiJing01", corner_pattern)
    job("zhezhao", lambda: Image.new("RGBA", (4, 4), (0, 0, 0, 0)).save(
        os.path.join(ui, "zhezhao.png"), optimize=True))

    for name, fn in jobs:
        if only and name not in only:
            continue
        fn()
        print("wrote", name)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", default="res", help="resource folder (default: res)")
    ap.add_argument("--only", nargs="*", default=[], help="names to make (default: all)")
    args = ap.parse_args()
    build(args.out, set(args.only))


if __name__ == "__main__":
    main()
