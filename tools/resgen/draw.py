"""Drawing helpers shared by the image generator.

A Canvas is drawn at SS times its final size and reduced with a box filter when
saved, which gives smooth edges to every shape and glyph. All coordinates taken
by its methods are in final pixels, y growing downward (image convention).
"""

import math
import os
import subprocess

from PIL import Image, ImageDraw, ImageFilter, ImageFont

SS = 4

# The one palette of the interface. The block colours are the game's blue set.
SAND = (232, 216, 208)
SAND_DARK = (206, 186, 176)
CREAM = (252, 248, 244)
CARD_EDGE = (222, 204, 194)
BLUE = (8, 99, 180)
SKY = (0, 153, 204)
CORAL = (232, 102, 82)
GOLD = (240, 170, 40)
MINT = (38, 166, 120)
INK = (48, 48, 54)
MUTED = (120, 110, 106)
BOARD = (50, 50, 50)
WHITE = (255, 255, 255)
BOMB = (255, 0, 0)
BLOCKS = [(107, 221, 255), (0, 153, 204), (8, 99, 180), (0, 67, 123)]

_LIB = "/usr/share/fonts/truetype/liberation"
_font_cache = {}


def shade(c, f):
    """Darkens (f < 1) or lightens toward white (f > 1) an RGB colour."""
    if f <= 1:
        return tuple(int(round(v * f)) for v in c[:3])
    t = f - 1
    return tuple(int(round(v + (255 - v) * t)) for v in c[:3])


def rgba(c, a=255):
    return (c[0], c[1], c[2], a)


def _cjk_font_path():
    known = [
        ("/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", 2),  # SC face
        ("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", 0),
        ("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0),
    ]
    for path, index in known:
        if os.path.exists(path):
            return path, index
    try:
        out = subprocess.run(["fc-match", "-f", "%{file}\n%{index}", ":lang=zh:weight=bold"],
                             capture_output=True, text=True, check=True).stdout.split("\n")
        return out[0], int(out[1] or 0)
    except (OSError, subprocess.CalledProcessError, ValueError, IndexError):
        raise SystemExit("resgen: no Chinese font found; install fonts-noto-cjk")


def font(size, kind="bold"):
    """Liberation Sans Bold ('bold') or Regular, Liberation Serif Bold Italic ('serif'),
    or a bold CJK face ('cjk'); size in final px."""
    key = (kind, size)
    if key not in _font_cache:
        px = int(round(size * SS))
        if kind == "cjk":
            path, index = _cjk_font_path()
            _font_cache[key] = ImageFont.truetype(path, px, index=index)
        else:
            name = {"bold": "LiberationSans-Bold.ttf", "regular": "LiberationSans-Regular.ttf",
                    "serif": "LiberationSerif-BoldItalic.ttf"}[kind]
            _font_cache[key] = ImageFont.truetype(os.path.join(_LIB, name), px)
    return _font_cache[key]


class Canvas:
    def __init__(self, w, h, bg=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.im = Image.new("RGBA", (w * SS, h * SS), bg)

    # -- internals -------------------------------------------------------
    def _blit(self, bbox, paint, blur=0.0):
        """Paints onto a transparent layer covering bbox (final px), optionally
        blurs it, and composites it over the canvas."""
        pad = blur * 3 + 2
        x0 = max(0, int(math.floor((bbox[0] - pad) * SS)))
        y0 = max(0, int(math.floor((bbox[1] - pad) * SS)))
        x1 = min(self.w * SS, int(math.ceil((bbox[2] + pad) * SS)))
        y1 = min(self.h * SS, int(math.ceil((bbox[3] + pad) * SS)))
        if x1 <= x0 or y1 <= y0:
            return
        layer = Image.new("RGBA", (x1 - x0, y1 - y0), (0, 0, 0, 0))
        d = ImageDraw.Draw(layer)

        def p(x, y):
            return (x * SS - x0, y * SS - y0)

        paint(d, p)
        if blur:
            layer = layer.filter(ImageFilter.GaussianBlur(blur * SS))
        self.im.alpha_composite(layer, (x0, y0))

    # -- shapes ----------------------------------------------------------
    def rrect(self, x0, y0, x1, y1, r, fill, blur=0.0):
        def paint(d, p):
            a, b = p(x0, y0), p(x1, y1)
            d.rounded_rectangle([a, (b[0] - 1, b[1] - 1)], radius=r * SS, fill=fill)
        self._blit((x0, y0, x1, y1), paint, blur)

    def rrect_outline(self, x0, y0, x1, y1, r, fill, width):
        def paint(d, p):
            a, b = p(x0, y0), p(x1, y1)
            d.rounded_rectangle([a, (b[0] - 1, b[1] - 1)], radius=r * SS,
                                outline=fill, width=int(round(width * SS)))
        self._blit((x0, y0, x1, y1), paint)

    def circle(self, cx, cy, r, fill, blur=0.0):
        def paint(d, p):
            a, b = p(cx - r, cy - r), p(cx + r, cy + r)
            d.ellipse([a, (b[0] - 1, b[1] - 1)], fill=fill)
        self._blit((cx - r, cy - r, cx + r, cy + r), paint, blur)

    def ring(self, cx, cy, r, fill, width):
        def paint(d, p):
            a, b = p(cx - r, cy - r), p(cx + r, cy + r)
            d.ellipse([a, (b[0] - 1, b[1] - 1)], outline=fill, width=int(round(width * SS)))
        self._blit((cx - r, cy - r, cx + r, cy + r), paint)

    def polygon(self, pts, fill, blur=0.0):
        xs = [q[0] for q in pts]
        ys = [q[1] for q in pts]

        def paint(d, p):
            d.polygon([p(*q) for q in pts], fill=fill)
        self._blit((min(xs), min(ys), max(xs), max(ys)), paint, blur)

    def line(self, pts, width, fill, caps=True):
        """A polyline with round joints and, unless caps is false, round ends."""
        xs = [q[0] for q in pts]
        ys = [q[1] for q in pts]
        hw = width / 2

        def paint(d, p):
            d.line([p(*q) for q in pts], fill=fill, width=int(round(width * SS)), joint="curve")
            ends = pts if caps else pts[1:-1]
            for q in ends:
                a, b = p(q[0] - hw, q[1] - hw), p(q[0] + hw, q[1] + hw)
                d.ellipse([a, b], fill=fill)
        self._blit((min(xs) - hw, min(ys) - hw, max(xs) + hw, max(ys) + hw), paint)

    def arc(self, cx, cy, r, start, end, width, fill, caps=True):
        """Arc of centre line radius r, angles in degrees clockwise from 3 o'clock."""
        ro = r + width / 2

        def paint(d, p):
            a, b = p(cx - ro, cy - ro), p(cx + ro, cy + ro)
            d.arc([a, b], start, end, fill=fill, width=int(round(width * SS)))
            if caps:
                hw = width / 2
                for ang in (start, end):
                    ex = cx + r * math.cos(math.radians(ang))
                    ey = cy + r * math.sin(math.radians(ang))
                    a2, b2 = p(ex - hw, ey - hw), p(ex + hw, ey + hw)
                    d.ellipse([a2, b2], fill=fill)
        self._blit((cx - ro, cy - ro, cx + ro, cy + ro), paint)

    def dashed_rrect(self, x0, y0, x1, y1, fill, width, dash=10, gap=7):
        """Dashed straight-cornered outline."""
        def seg(ax, ay, bx, by):
            length = math.hypot(bx - ax, by - ay)
            t = 0.0
            while t < length:
                t2 = min(length, t + dash)
                self.line([(ax + (bx - ax) * t / length, ay + (by - ay) * t / length),
                           (ax + (bx - ax) * t2 / length, ay + (by - ay) * t2 / length)],
                          width, fill)
                t = t2 + gap
        seg(x0, y0, x1, y0)
        seg(x1, y0, x1, y1)
        seg(x1, y1, x0, y1)
        seg(x0, y1, x0, y0)

    # -- text ------------------------------------------------------------
    def text(self, x, y, s, size, fill, kind="bold", align="center", valign="cap"):
        """Draws s with its horizontal anchor at x (left/center/right) and,
        for valign 'cap', the middle of the capital height at y; for 'ink',
        the middle of the string's own ink box at y; for 'base', the baseline at y."""
        f = font(size, kind)
        left, top, right, bottom = f.getbbox(s, anchor="ls")
        width = (right - left) / SS
        if align == "center":
            ox = x - width / 2 - left / SS
        elif align == "right":
            ox = x - width - left / SS
        else:
            ox = x - left / SS
        if valign == "cap":
            ref = "H" if kind != "cjk" else s
            _, ct, _, cb = f.getbbox(ref, anchor="ls")
            base = y - (ct + cb) / 2 / SS
        elif valign == "ink":
            base = y - (top + bottom) / 2 / SS
        else:
            base = y

        def paint(d, p):
            d.text(p(ox, base), s, font=f, fill=fill, anchor="ls")
        self._blit((ox + left / SS, base + top / SS, ox + right / SS, base + bottom / SS), paint)
        return width

    def text_width(self, s, size, kind="bold"):
        f = font(size, kind)
        left, _, right, _ = f.getbbox(s, anchor="ls")
        return (right - left) / SS

    def wrap(self, s, size, max_w, kind="bold"):
        """Greedy word wrap of s into lines no wider than max_w."""
        words, lines, cur = s.split(), [], ""
        for w in words:
            cand = (cur + " " + w).strip()
            if cur and self.text_width(cand, size, kind) > max_w:
                lines.append(cur)
                cur = w
            else:
                cur = cand
        if cur:
            lines.append(cur)
        return lines

    def paragraph(self, x, y, s, size, fill, max_w, leading=1.3, kind="bold", align="center"):
        """Wrapped text whose first line's cap middle is at y; returns the y after it."""
        for ln in self.wrap(s, size, max_w, kind):
            self.text(x, y, ln, size, fill, kind, align)
            y += size * leading
        return y

    # -- composition -----------------------------------------------------
    def paste(self, other, x, y):
        """Composites another canvas with its top-left corner at (x, y)."""
        self.im.alpha_composite(other.im, (int(round(x * SS)), int(round(y * SS))))

    def image(self):
        return self.im.resize((self.w, self.h), Image.BOX)

    def save(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        self.image().save(path, optimize=True)
