"""Pictograms drawn into a box of side s centred at (cx, cy).

fg is the pictogram's colour; bg the colour under it, used for cut-outs.
"""

import math


def speaker(cv, cx, cy, s, fg, bg, on=True):
    # The speaker sits left of centre so that the waves or the cross balance it.
    x = cx - s * 0.30
    cv.rrect(x - s * 0.16, cy - s * 0.13, x + s * 0.02, cy + s * 0.13, s * 0.03, fg)
    cv.polygon([(x - s * 0.02, cy - s * 0.13), (x + s * 0.20, cy - s * 0.33),
                (x + s * 0.20, cy + s * 0.33), (x - s * 0.02, cy + s * 0.13)], fg)
    w = s * 0.075
    if on:
        cv.arc(x + s * 0.20, cy, s * 0.19, -45, 45, w, fg)
        cv.arc(x + s * 0.20, cy, s * 0.36, -48, 48, w, fg)
    else:
        c = x + s * 0.47
        d = s * 0.14
        cv.line([(c - d, cy - d), (c + d, cy + d)], w * 1.1, fg)
        cv.line([(c - d, cy + d), (c + d, cy - d)], w * 1.1, fg)


def trophy(cv, cx, cy, s, fg, bg):
    s *= 1.2
    top = cy - s * 0.33
    cw = s * 0.22  # half width of the cup
    # handles
    cv.arc(cx - cw, top + s * 0.17, s * 0.12, 90, 270, s * 0.065, fg)
    cv.arc(cx + cw, top + s * 0.17, s * 0.12, -90, 90, s * 0.065, fg)
    # cup: a flat top with a round bottom
    cv.rrect(cx - cw, top, cx + cw, top + s * 0.16, s * 0.02, fg)
    cv.circle(cx, top + s * 0.14, cw, fg)
    cv.rrect(cx - s * 0.05, top + s * 0.30, cx + s * 0.05, top + s * 0.50, 0, fg)
    cv.rrect(cx - s * 0.20, top + s * 0.50, cx + s * 0.20, top + s * 0.64, s * 0.035, fg)
    # a star on the cup
    star(cv, cx, top + s * 0.14, s * 0.24, bg, bg)


def star(cv, cx, cy, s, fg, bg, inner=0.45):
    pts = []
    for i in range(10):
        r = s * 0.5 if i % 2 == 0 else s * 0.5 * inner
        a = math.radians(-90 + i * 36)
        pts.append((cx + r * math.cos(a), cy + s * 0.05 + r * math.sin(a)))
    cv.polygon(pts, fg)


def grid(cv, cx, cy, s, fg, bg):
    g = s * 0.09
    b = s * 0.27
    for i in (-1, 1):
        for j in (-1, 1):
            x = cx + i * (g / 2 + b / 2)
            y = cy + j * (g / 2 + b / 2)
            cv.rrect(x - b / 2, y - b / 2, x + b / 2, y + b / 2, s * 0.06, fg)


def envelope(cv, cx, cy, s, fg, bg):
    w, h = s * 0.40, s * 0.28
    cv.rrect(cx - w, cy - h, cx + w, cy + h, s * 0.05, fg)
    lw = s * 0.06
    cv.line([(cx - w + s * 0.07, cy - h + s * 0.08), (cx, cy + s * 0.03),
             (cx + w - s * 0.07, cy - h + s * 0.08)], lw, bg)


def pause(cv, cx, cy, s, fg, bg):
    bw, bh = s * 0.13, s * 0.30
    for dx in (-s * 0.12, s * 0.12):
        cv.rrect(cx + dx - bw / 2, cy - bh, cx + dx + bw / 2, cy + bh, s * 0.04, fg)


def play(cv, cx, cy, s, fg, bg):
    r = s * 0.32
    x = cx + r * 0.15
    pts = [(x + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a)))
           for a in (0, 120, 240)]
    cv.polygon(pts, fg)
    cv.line(pts + [pts[0]], s * 0.06, fg)  # rounds the corners a little


def restart(cv, cx, cy, s, fg, bg):
    r = s * 0.26
    w = s * 0.085
    cv.arc(cx, cy, r, -40, 250, w, fg)
    # arrow head at the upper right end, pointing along the turn
    a = math.radians(-40)
    ex, ey = cx + r * math.cos(a), cy + r * math.sin(a)
    h = s * 0.22
    tx, ty = -math.sin(a), math.cos(a)  # tangent, clockwise
    nx, ny = math.cos(a), math.sin(a)
    cv.polygon([(ex + nx * h * 0.65 + tx * h * 0.25, ey + ny * h * 0.65 + ty * h * 0.25),
                (ex - nx * h * 0.65 + tx * h * 0.25, ey - ny * h * 0.65 + ty * h * 0.25),
                (ex - tx * h * 0.75, ey - ty * h * 0.75)], fg)


def home(cv, cx, cy, s, fg, bg):
    w = s * 0.30
    roof = cy - s * 0.34
    cv.line([(cx - w - s * 0.06, cy - s * 0.02), (cx, roof), (cx + w + s * 0.06, cy - s * 0.02)],
            s * 0.09, fg)
    cv.polygon([(cx - w, cy - s * 0.02), (cx, roof + s * 0.02), (cx + w, cy - s * 0.02),
                (cx + w, cy + s * 0.32), (cx - w, cy + s * 0.32)], fg)
    cv.rrect(cx - w, cy - s * 0.05, cx + w, cy + s * 0.32, s * 0.04, fg)
    cv.rrect(cx - s * 0.08, cy + s * 0.10, cx + s * 0.08, cy + s * 0.33, s * 0.03, bg)


def share(cv, cx, cy, s, fg, bg):
    a = (cx + s * 0.20, cy - s * 0.24)
    b = (cx - s * 0.22, cy)
    c = (cx + s * 0.20, cy + s * 0.24)
    cv.line([a, b, c], s * 0.07, fg)
    for q in (a, b, c):
        cv.circle(q[0], q[1], s * 0.12, fg)


def question(cv, cx, cy, s, fg, bg):
    cv.text(cx, cy + s * 0.01, "?", s * 1.05, fg)


def cross(cv, cx, cy, s, fg, bg, width=0.12):
    d = s * 0.22
    cv.line([(cx - d, cy - d), (cx + d, cy + d)], s * width, fg)
    cv.line([(cx - d, cy + d), (cx + d, cy - d)], s * width, fg)


def check(cv, cx, cy, s, fg, bg, width=0.12):
    cv.line([(cx - s * 0.25, cy + s * 0.01), (cx - s * 0.07, cy + s * 0.20),
             (cx + s * 0.27, cy - s * 0.20)], s * width, fg)


def arrow_up(cv, cx, cy, s, fg):
    cv.line([(cx, cy + s * 0.35), (cx, cy - s * 0.20)], s * 0.16, fg)
    cv.polygon([(cx - s * 0.30, cy - s * 0.08), (cx, cy - s * 0.42), (cx + s * 0.30, cy - s * 0.08)], fg)


def arrow_down(cv, cx, cy, s, fg):
    cv.line([(cx, cy - s * 0.35), (cx, cy + s * 0.20)], s * 0.16, fg)
    cv.polygon([(cx - s * 0.30, cy + s * 0.08), (cx, cy + s * 0.42), (cx + s * 0.30, cy + s * 0.08)], fg)


def clock(cv, cx, cy, s, fg, bg):
    cv.circle(cx, cy, s * 0.45, fg)
    cv.circle(cx, cy, s * 0.36, bg)
    cv.line([(cx, cy), (cx, cy - s * 0.24)], s * 0.08, fg)
    cv.line([(cx, cy), (cx + s * 0.17, cy + s * 0.05)], s * 0.08, fg)


def burst(cv, cx, cy, s, fg):
    """An eight-pointed spark, the mark of a bomb block."""
    pts = []
    for i in range(16):
        r = s * 0.5 if i % 2 == 0 else s * 0.22
        a = math.radians(-90 + i * 22.5)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    cv.polygon(pts, fg)
