"""Words on the pictures, in English or Chinese. English is Liberation Sans Bold centred
on its capital height; Chinese is Noto Sans CJK SC Bold, a little smaller (its glyphs fill
more of the em), centred on its ink."""

CJK_SCALE = 0.92


def say(cv, lang, x, y, en, zh, size, fill, align="center", kind="bold"):
    """Draws the word of the language; answers its width."""
    if lang == "zh":
        return cv.text(x, y, zh, size * CJK_SCALE, fill, "cjk", align, valign="ink")
    return cv.text(x, y, en, size, fill, kind, align)


def say_lines(cv, x, y, lines, size, fill, align="center", leading=1.3, lang="en"):
    """Lines of one language, the first one's middle at y; answers the y after them."""
    for ln in lines:
        say(cv, lang, x, y, ln, ln, size, fill, align)
        y += size * leading
    return y
