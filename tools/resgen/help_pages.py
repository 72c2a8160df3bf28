"""The three help cards (help01.png ... help03.png), in English and in Chinese.

Each card is 640x900 and shows the game as it plays: blocks flush on the board under the
game's own bevel, the wild block flashing through the palette's colours, the bomb red and
blinking, stacks without holes. Pages 1 and 2 end with a swipe cue (page 3 carries the
close button instead).
"""

import math

import icons
from blocks import block
from draw import BLOCKS, BLUE, BOARD, CARD_EDGE, CORAL, CREAM, GOLD, INK, MUTED, SKY, WHITE, Canvas, rgba, shade
from words import say, say_lines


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


def blink_rays(cv, x0, y0, x1, y1, colour):
    """Short rays around a box: it blinks."""
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    rx, ry = (x1 - x0) / 2 + 6, (y1 - y0) / 2 + 6
    for i in range(8):
        a = i * math.pi / 4 + math.pi / 8
        dx, dy = math.cos(a), math.sin(a)
        cv.line([(cx + dx * rx, cy + dy * ry), (cx + dx * (rx + 12), cy + dy * (ry + 12))], 3.5, colour)


def help_card(lang, number, en, zh):
    cv = Canvas(640, 900)
    cv.rrect(14, 14, 626, 892, 36, rgba((120, 90, 70), 70), blur=6)
    cv.rrect(12, 6, 628, 884, 36, rgba(CREAM))
    cv.circle(72, 66, 30, rgba(BLUE))
    cv.text(72, 66, str(number), 36, rgba(WHITE))
    say(cv, lang, 118, 66, en, zh, 42, rgba(BLUE), align="left")
    return cv


def section_rule(cv, y):
    cv.rrect(60, y - 1.5, 580, y + 1.5, 1.5, rgba(CARD_EDGE))


def swipe_cue(cv, lang):
    """Chevrons and a finger dragging to the left, with "more" beside them, at the card's foot."""
    y = 846
    en, zh = "Swipe for more", "滑动看下一页"
    tw = cv.text_width(en, 24) if lang == "en" else cv.text_width(zh, 24 * 0.92, "cjk")
    width = 130 + tw
    x0 = 320 - width / 2
    cv.rrect(x0, y - 24, x0 + width, y + 24, 24, rgba(shade(CARD_EDGE, 1.25)))
    for i in range(3):  # the way the page moves
        x = x0 + 26 + i * 18
        cv.line([(x + 8, y - 10), (x, y), (x + 8, y + 10)], 4, rgba(BLUE, 120 + 60 * i))
    cv.circle(x0 + 96, y, 11, rgba(GOLD))
    cv.ring(x0 + 96, y, 15, rgba(GOLD, 140), 2.5)
    say(cv, lang, x0 + 120, y, en, zh, 24, rgba(BLUE), align="left")


def help01(lang):
    cv = help_card(lang, 1, "STEER THE BLOCK", "移动方块")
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
    # the falling block's column is lit, as in the game
    hx, hy = at(0, 1)
    cv.rrect(hx, hy, hx + cw, hy + ch * 5, 0, rgba(WHITE, 26))
    fx, fy = at(0, 1)
    block(cv, fx, fy, cw, ch, "2")
    tx, ty = at(0, 4)
    cv.rrect_outline(tx + 3, ty + 3, tx + cw - 3, ty + ch - 3, 5, rgba(WHITE, 200), 2.5)
    arrow(cv, fx + cw + 8, fy + ch / 2, tx - 8, ty + ch / 2, 5, rgba(GOLD))
    mx, my = at(2, 4)
    touch_mark(cv, mx + cw / 2, my + ch / 2 + 8)
    say(cv, lang, mx + cw / 2, my + ch / 2 + 58, "TAP", "点击", 24, rgba(WHITE))
    if lang == "zh":
        y = say_lines(cv, 320, 474, ["点击一列或左右滑动，", "移动正在下落的方块。"], 32, rgba(INK),
                      lang=lang)
    else:
        y = cv.paragraph(320, 474, "Tap a column or swipe sideways to steer the falling block.",
                         32, rgba(INK), 540)
    section_rule(cv, y + 10)

    # swipe down: a small column with a block and its motion trail
    at2 = board(cv, 70, 600, ["...", "...", "...", "2.3", "411"], 52, 36)
    sx, sy = at2(0, 1)
    for fx, top in ((0.2, 26), (0.5, 8), (0.8, 26)):  # speed lines above the dropping block
        cv.line([(sx + 52 * fx, sy + top), (sx + 52 * fx, sy + 2 * 36)], 4, rgba(WHITE, 110))
    block(cv, sx, sy + 2 * 36 + 8, 52, 36, "2")
    icons.arrow_down(cv, 300, 700, 110, rgba(GOLD))
    say(cv, lang, 360, 670, "Swipe down", "向下滑动", 36, rgba(BLUE), align="left")
    say_lines(cv, 360, 718, {"en": ["to drop it", "faster."], "zh": ["方块落得", "更快。"]}[lang],
              30, rgba(INK), align="left", leading=1.35, lang=lang)
    swipe_cue(cv, lang)
    return cv


def help02(lang):
    cv = help_card(lang, 2, "MATCH AND CLEAR", "消除与连锁")
    cw, ch = 40, 30
    # the 2 lands on a 2 beside a 2; the three clear and the 4 above settles
    before = ["......",
              "342.2.",
              "422313",
              "134134"]
    after = ["......",
             "3...2.",
             "44.313",
             "134134"]
    at = board(cv, 44, 122, before, cw, ch)
    for (r, c) in ((1, 2), (2, 2), (2, 1)):
        x, y = at(r, c)
        cv.rrect_outline(x - 1, y - 1, x + cw + 1, y + ch + 1, 5, rgba(GOLD), 4)
    lx, ly = at(0, 2)
    icons.arrow_down(cv, lx + cw / 2, ly + ch / 2, 24, rgba(WHITE))
    arrow(cv, 306, 190, 334, 190, 6, rgba(GOLD))
    at2 = board(cv, 340, 122, after, cw, ch)
    x, y = at2(2, 1)  # the 4 that dropped
    cv.line([(x + cw / 2 - 6, y + 8), (x + cw / 2, y + 14), (x + cw / 2 + 6, y + 8)], 3, rgba(WHITE, 220))
    lines = {"en": ["Three or more touching blocks", "of one colour clear.",
                    "Blocks above drop and can chain."],
             "zh": ["三个或更多同色方块相连就会消除，", "上方的方块落下，还能连锁消除。"]}[lang]
    say_lines(cv, 320, 300, lines, 29, rgba(INK), leading=1.38, lang=lang)

    # scoring
    cv.rrect(110, 420, 530, 486, 33, rgba(BLUE))
    say(cv, lang, 320, 453, "SCORE  2 \u00d7 n\u00b2", "得分  2 \u00d7 n\u00b2", 36, rgba(WHITE))
    say(cv, lang, 320, 518, "3 blocks: 18    4 blocks: 32    5 blocks: 50",
        "3块: 18    4块: 32    5块: 50", 24, rgba(MUTED))
    section_rule(cv, 556)

    # wild block: it flashes through the palette's colours
    y = 578
    cv.rrect(50, y, 236, y + 62, 12, rgba(BOARD))
    for i in range(3):
        block(cv, 60 + i * 60, y + 10, 46, 42, "W", wild_colour=BLOCKS[i])
        if i < 2:
            arrow(cv, 60 + i * 60 + 48, y + 31, 60 + i * 60 + 58, y + 31, 2.5, rgba(WHITE, 200), head=7)
    say(cv, lang, 262, y + 12, "WILD", "万能方块", 32, rgba(BLUE), align="left")
    say_lines(cv, 262, y + 48, {"en": ["The flashing block counts", "as any colour."],
                                "zh": ["不停变色闪烁的方块，", "可以当作任何颜色。"]}[lang],
              25, rgba(INK), align="left", leading=1.2, lang=lang)

    # bomb block: red and blinking
    y = 680
    at4 = board(cv, 56, y, ["142", "3B1", "214"], 56, 38, pad=7)
    x, yy = at4(1, 1)
    blink_rays(cv, x, yy, x + 56, yy + 38, rgba(WHITE, 230))
    x, yy = at4(0, 0)
    cv.dashed_rrect(x - 1, yy - 1, x + 56 * 3 + 1, yy + 38 * 3 + 1, rgba(GOLD), 4, 12, 8)
    say(cv, lang, 262, y + 30, "BOMB", "炸弹", 32, rgba(CORAL), align="left")
    say_lines(cv, 262, y + 66, {"en": ["The blinking red block", "clears its 3\u00d73 neighbours."],
                                "zh": ["闪烁的红色方块落下时，", "清除周围 3\u00d73 的方块。"]}[lang],
              25, rgba(INK), align="left", leading=1.2, lang=lang)
    swipe_cue(cv, lang)
    return cv


def help03(lang):
    cv = help_card(lang, 3, "STAY BELOW THE TOP", "别让方块堆到顶")
    cw, ch = 44, 30
    # rising rows: the new row comes in under the board
    at = board(cv, 40, 128, ["......", "......", "3.....", "24.1.3", "132412", "......"], cw, ch)
    x, y = at(5, 0)
    for c, k in enumerate("241312"):
        block(cv, x + c * cw, y, cw, ch, k)
    cv.dashed_rrect(x - 2, y - 2, x + 6 * cw + 2, y + ch + 2, rgba(WHITE, 220), 3, 10, 6)
    for c in range(6):
        mx, my = x + c * cw + cw / 2, y + ch / 2
        cv.line([(mx - 7, my + 4), (mx, my - 4), (mx + 7, my + 4)], 3.5, rgba(WHITE, 230))
    icons.clock(cv, 350 + 72, 172, 64, rgba(BLUE), rgba(CREAM))
    cv.text(350 + 118, 172, "10 s", 36, rgba(BLUE), align="left")
    say_lines(cv, 350, 240, {"en": ["A new row", "rises every", "10 seconds."],
                             "zh": ["每 10 秒", "从底部升起", "一行新方块。"]}[lang],
              28, rgba(INK), align="left", leading=1.22, lang=lang)
    section_rule(cv, 362)

    # levels
    cv.rrect(60, 392, 240, 450, 29, rgba(GOLD))
    say(cv, lang, 150, 421, "LEVEL UP", "升级", 28, rgba(WHITE))
    say_lines(cv, 262, 404, {"en": ["every 500 points:", "rows rise faster."],
                             "zh": ["每 500 分升一级：", "新行升起得更快。"]}[lang],
              28, rgba(INK), align="left", leading=1.3, lang=lang)
    steps = ["10 s", "9 s", "8 s", "7 s", "6 s", "5 s", "4 s"]
    x = 60
    for i, s in enumerate(steps):
        w = cv.text_width(s, 24) + 22
        cv.rrect(x, 482, x + w, 520, 19, rgba(shade(SKY, 1 + i * 0.09)))
        cv.text(x + w / 2, 501, s, 24, rgba(WHITE if i < 4 else BLUE))
        x += w + 10
    section_rule(cv, 560)

    # game over: a block in the top row when the next one comes
    at2 = board(cv, 40, 590, ["..1...", ".34.2.", "23142.", "414313", "132421", "241134"],
                cw, ch, top_pad=22)
    lx0, ly = at2(0, 0)
    cv.rrect(lx0 - 4, ly - 5, lx0 + 6 * cw + 4, ly - 1, 2, rgba(CORAL))
    touch = at2(0, 2)
    cv.rrect_outline(touch[0] - 1, touch[1] - 1, touch[0] + cw + 1, touch[1] + ch + 1, 5,
                     rgba(CORAL), 4)
    say(cv, lang, 350, 640, "GAME OVER", "游戏结束", 36, rgba(CORAL), align="left")
    say_lines(cv, 350, 688, {"en": ["when the stack", "reaches the top."],
                             "zh": ["方块堆到", "顶端的时候。"]}[lang],
              28, rgba(INK), align="left", leading=1.22, lang=lang)
    say_lines(cv, 350, 790, {"en": ["Clear often and", "keep it low!"],
                             "zh": ["多多消除，", "让方块保持低矮！"]}[lang],
              26, rgba(MUTED), align="left", leading=1.22, lang=lang)
    return cv


PAGES = {"help01": help01, "help02": help02, "help03": help03}
