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
from blocks import edge_picture  # noqa: E402
from help_pages import PAGES  # noqa: E402
from words import say  # noqa: E402
from draw import (BLOCKS, BLUE, CORAL, CREAM, GOLD, INK, MINT,  # noqa: E402
                  MUTED, SAND_DARK, SKY, SS, WHITE, Canvas, font, rgba, shade)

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


# The score pill and the pause button stand over the top row of the board: both are see-
# through enough that a block there, or its game-over blink, shows through them.
def score_plate():
    cv = Canvas(260, 90)
    cv.rrect(0, 0, 260, 90, 45, rgba((0, 0, 0), 64))
    cv.rrect_outline(0, 0, 260, 90, 45, rgba(WHITE, 90), 2)
    return cv


def glass_button(size, colour, glyph_fn, pressed=False):
    """A see-through disc with a white ring and a white pictogram; pressed, it fills in."""
    cv = Canvas(size, size)
    c, r = size / 2, size / 2 - 2
    cv.circle(c, c, r, rgba(colour, 190 if pressed else 96))
    cv.ring(c, c, r, rgba(WHITE, 230), 3)
    glyph_fn(cv, c, c, r * 1.05, rgba(WHITE), rgba(colour))
    return cv


def pause_panel(lang):
    cv = Canvas(500, 560)
    cv.rrect(0, 0, 500, 560, 40, rgba(CREAM))
    cv.rrect(0, 0, 500, 100, 40, rgba(BLUE))
    cv.rrect(0, 60, 500, 100, 0, rgba(BLUE))
    say(cv, lang, 250, 50, "PAUSED", "暂停", 44, rgba(WHITE))
    cv.rrect_outline(0, 0, 500, 560, 40, rgba(SAND_DARK), 3)
    return cv


def score_card(pressed, lang="en"):
    """The result card; the game writes SCORE and BEST on it (centred 60 and 180 px from
    its top). The Chinese card carries the Chinese words just right of them."""
    cv = Canvas(440, 290)
    top = LIP if pressed else 0
    cv.rrect(0, LIP, 440, 290, 30, rgba(SAND_DARK))
    cv.rrect(0, top, 440, 290 - LIP + top, 30, rgba(shade(CREAM, 0.96) if pressed else CREAM))
    if lang == "zh":
        english = font(28, "bold")
        for word, caption_y, zh in (("SCORE", 60, "得分"), ("BEST", 180, "最高分")):
            right = 220 + english.getlength(word) / SS / 2
            say(cv, lang, right + 14, caption_y + top, word, zh, 24, rgba(MUTED), align="left")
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


def badge(lang):
    cv = Canvas(150, 40)
    cv.rrect(0, 0, 150, 40, 20, rgba(BLUE))
    icons.star(cv, 24, 20, 22, rgba(GOLD), None)
    say(cv, lang, 84, 20, "MY BEST", "我的最佳", 20, rgba(WHITE))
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


def symbol_shape(cv, shape, cx, cy, r, fill, blur=0.0):
    if shape == "circle":
        cv.circle(cx, cy, r, fill, blur)
    elif shape == "triangle":
        cv.polygon([(cx, cy - r), (cx + r * 0.95, cy + r * 0.75), (cx - r * 0.95, cy + r * 0.75)], fill, blur)
    elif shape == "square":
        cv.rrect(cx - r * 0.8, cy - r * 0.8, cx + r * 0.8, cy + r * 0.8, r * 0.08, fill, blur)
    else:
        cv.polygon([(cx, cy - r), (cx + r, cy), (cx, cy + r), (cx - r, cy)], fill, blur)


def symbol(shape):
    """White on a dark rim: the white reads on the dark colours, the rim on the palest ones.
    The diamond covers less of its circle than the others, so it is drawn larger."""
    cv = Canvas(SYMBOL_SIZE, SYMBOL_SIZE)
    c = SYMBOL_SIZE / 2
    r = SYMBOL_SIZE * (0.48 if shape == "diamond" else 0.44)
    rim = SYMBOL_SIZE * 0.09
    symbol_shape(cv, shape, c, c, r, rgba((0, 0, 0), 150), blur=0.4)
    symbol_shape(cv, shape, c, c, r - rim * (1.6 if shape == "triangle" else 1.0), rgba(WHITE))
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


def worded_pill(w, h, colour, en, zh, icon, size):
    """A pill button with a word, per language: lang -> pressed -> canvas."""
    def make(lang):
        if lang == "zh":
            return lambda p: pill_button(w, h, colour, zh, glyph(icon), p, size * CJK_PILL, kind="cjk")
        return lambda p: pill_button(w, h, colour, en, glyph(icon), p, size)
    return make


CJK_PILL = 0.9  # Chinese labels a little smaller than their English twins


# Pictures that carry words: name -> (kind, maker of lang). Each is written in English to
# ui/ and in Chinese to ui/zh/, which the game searches first on a Chinese device.
WORDED = {
    "Icon_Start01": ("pair", worded_pill(360, 110, BLUE, "START", "开始", icons.play, 48)),
    "Icon_PaStart01": ("pair", worded_pill(380, 90, BLUE, "CONTINUE", "继续", icons.play, 36)),
    "Icon_PaReset01": ("pair", worded_pill(380, 90, SKY, "RESTART", "重新开始", icons.restart, 36)),
    "Icon_PaInterface01": ("pair", worded_pill(380, 90, CORAL, "HOME", "主菜单", icons.home, 36)),
    "Icon_ReRetry01": ("pair", worded_pill(360, 110, BLUE, "RETRY", "再玩一次", icons.restart, 48)),
    "Icon_ReScore01": ("pair", lambda lang: lambda p: score_card(p, lang)),
    "Icon_PaBlack01": ("single", lambda lang: lambda: pause_panel(lang)),
    "Sp_WxBeiJing02": ("single", lambda lang: lambda: badge(lang)),
    "help01": ("single", lambda lang: lambda: PAGES["help01"](lang)),
    "help02": ("single", lambda lang: lambda: PAGES["help02"](lang)),
    "help03": ("single", lambda lang: lambda: PAGES["help03"](lang)),
}


def build(out, only):
    ui = os.path.join(out, "ui")
    icon_dir = os.path.join(ui, "ICON")
    zh_dir = os.path.join(ui, "zh")
    os.makedirs(icon_dir, exist_ok=True)
    os.makedirs(zh_dir, exist_ok=True)
    jobs = []

    def job(name, fn):
        jobs.append((name, fn))

    def pair(name, fn, folder=None):
        job(name, lambda: save_pair(folder or ui, name, fn))

    def single(name, fn, folder=None):
        job(name, lambda: fn().save(os.path.join(folder or ui, name + ".png")))

    for name, (kind, make) in WORDED.items():
        for lang, folder in (("en", ui), ("zh", zh_dir)):
            (pair if kind == "pair" else single)(name, make(lang), folder)

    # main menu
    pair("Icon_StVoice_ON01", lambda p: round_button(110, SKY, glyph(icons.speaker, on=True), p))
    pair("Icon_StVoice_Off01", lambda p: round_button(110, SKY, glyph(icons.speaker, on=False), p))
    pair("Icon_StRanking01", lambda p: round_button(110, GOLD, glyph(icons.trophy), p))
    pair("Icon_StMore01", lambda p: round_button(110, MINT, glyph(icons.grid), p))
    pair("Icon_StMail", lambda p: round_button(110, CORAL, glyph(icons.envelope), p))
    pair("Button_8", lambda p: round_button(90, BLUE, glyph(icons.question), p))
    single("Icon_StName01", title_en)
    single("Icon_StName02", title_cn)
    single("Icon_Stspot01", page_dot)
    single("OFF", close_button)

    # game screen
    single("Image_9", score_plate)
    pair("Icon_Pause01", lambda p: glass_button(90, BLUE, glyph(icons.pause), p))
    pair("Icon_PaVoice_ON01", lambda p: round_button(100, SKY, glyph(icons.speaker, on=True), p))
    pair("Icon_PaVoice_Off01", lambda p: round_button(100, SKY, glyph(icons.speaker, on=False), p))
    pair("Button_15", lambda p: round_button(100, MINT, glyph(icons.grid), p))
    pair("Icon_PaSymbols01", lambda p: round_button(100, GOLD, glyph(symbols_glyph, on=True), p))
    pair("Icon_PaSymbolsOff01", lambda p: round_button(100, GOLD, glyph(symbols_glyph, on=False), p))
    single("block_edge", edge_picture)
    for shape in ("circle", "triangle", "square", "diamond"):
        single("sym_" + shape, lambda shape=shape: symbol(shape))

    # result screen
    pair("Icon_ReShare01", lambda p: round_button(110, SKY, glyph(icons.share), p))
    pair("Icon_ReHome01", lambda p: round_button(110, CORAL, glyph(icons.home), p))
    pair("Icon_ReRanking01", lambda p: round_button(110, GOLD, glyph(icons.trophy), p))
    pair("Icon_ReRate01", lambda p: round_button(110, MINT, glyph(icons.star), p))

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
