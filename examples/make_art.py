#!/usr/bin/env python3
"""Writes the sample art of this folder: ANSI files in code page 437 with
CR LF line ends, a byte 26 at the end of the text and, for some, a SAUCE
record. Run it from anywhere; the files land in art/ beside this script.

    short.ans                   a small night scene, shorter than a screen
    deepdive.ans                60 rows from the sky to the sea floor, SAUCE
    wide80.ans                  every line exactly 80 columns, then CR LF
    a-long-lower-case-name.ans  a plasma under a name longer than 8.3
    colours.ans                 bold and the eight backgrounds, SAUCE
    more/waves.ans              rolling waves in a subdirectory, SAUCE
    tall.ans                    a 5000-row tower of numbered rows, SAUCE
    wide160.ans                 a 160-column ruler and sky, SAUCE width 160

Pictures are drawn on a pixel canvas of two pixels a text row and turned
into upper and lower half blocks; a cell can show two colours only when the
lower one (or the upper one, for a lower half block) is one of the eight
dark colours, because the background cannot be bright.
"""

import math
import struct
from pathlib import Path

HERE = Path(__file__).resolve().parent / "art"

BLANK, LIGHT, MEDIUM, DARK = 32, 176, 177, 178
FULL, LOWER, LEFT, RIGHT, UPPER = 219, 220, 221, 222, 223
SQUARE, DOT = 254, 250

# Colour numbers of the text screen; 8-15 are the bright ones (bold).
BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, GREY = range(8)
DARK_GREY, LIGHT_BLUE, LIGHT_GREEN, LIGHT_CYAN = 8, 9, 10, 11
LIGHT_RED, LIGHT_MAGENTA, YELLOW, WHITE = 12, 13, 14, 15

# ANSI colour numbers run red, green, yellow; the screen's run blue, green, cyan.
ANSI_OF_COLOUR = [0, 4, 2, 6, 1, 5, 3, 7]
COLOUR_OF_ANSI = [ANSI_OF_COLOUR.index(a) for a in range(8)]

BAYER = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def dither(x, y, fraction):
    """True where an ordered dither of `fraction` (0..1) turns a pixel on."""
    return BAYER[y % 4][x % 4] < fraction * 16


class Page:
    """Rows of cells (character byte, foreground 0-15, background 0-7)."""

    def __init__(self, width, height):
        self.width = width
        self.cells = [[(BLANK, GREY, BLACK)] * width for _ in range(height)]

    def put(self, column, row, character, fg, bg=BLACK):
        if 0 <= row < len(self.cells) and 0 <= column < self.width:
            self.cells[row][column] = (character, fg, bg)

    def text(self, column, row, string, fg, bg=BLACK):
        for i, ch in enumerate(string):
            self.put(column + i, row, ord(ch) if isinstance(ch, str) else ch, fg, bg)


class Canvas:
    """Square pixels, two per text row; None is see-through."""

    def __init__(self, width, rows):
        self.width = width
        self.height = rows * 2
        self.px = [[None] * width for _ in range(self.height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[y][x] = colour

    def get(self, x, y):
        return self.px[y][x] if 0 <= x < self.width and 0 <= y < self.height else None

    def disc(self, cx, cy, r, colour_of):
        for y in range(int(cy - r), int(cy + r) + 1):
            for x in range(int(cx - r), int(cx + r) + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.put(x, y, colour_of(x, y))

    def sprite(self, x0, y0, rows, palette):
        for dy, line in enumerate(rows):
            for dx, key in enumerate(line):
                if key in palette:
                    self.put(x0 + dx, y0 + dy, palette[key])

    def draw_on(self, page, column=0, row=0):
        for r in range(self.height // 2):
            for x in range(self.width):
                top, bottom = self.px[2 * r][x], self.px[2 * r + 1][x]
                if top is None and bottom is None:
                    continue
                page.put(column + x, row + r, *half_block(top or BLACK, bottom or BLACK))


def half_block(top, bottom):
    if top == bottom:
        return (FULL, top, BLACK) if top else (BLANK, GREY, BLACK)
    if bottom < 8:
        return (UPPER, top, bottom)
    if top < 8:
        return (LOWER, bottom, top)
    return (FULL, top, BLACK)  # two bright colours: the upper one wins


# ---------------------------------------------------------------- encoding


def sgr(fg, bg, state):
    """The escape sequence that takes the terminal from `state` to fg on bg."""
    bold = fg >= 8
    parts = []
    if state["bold"] and not bold:
        parts.append("0")
        state.update(bold=False, fg=GREY, bg=BLACK)
    if bold and not state["bold"]:
        parts.append("1")
    if fg & 7 != state["fg"] & 7:
        parts.append(str(30 + ANSI_OF_COLOUR[fg & 7]))
    if bg != state["bg"]:
        parts.append(str(40 + ANSI_OF_COLOUR[bg]))
    state.update(bold=bold, fg=fg, bg=bg)
    return "\x1b[" + ";".join(parts) + "m" if parts else ""


def encode(page, full_width=False, fold_full_rows=False):
    """CP437 bytes with CR LF after each row. Trailing blanks on black are
    left out unless `full_width` keeps every row at the page's width. With
    `fold_full_rows`, a row that fills the width ends without CR LF, as
    editors save wide art: the fold at the width starts the next row."""
    out = bytearray()
    state = {"bold": False, "fg": GREY, "bg": BLACK}
    for row in page.cells:
        cells = list(row)
        while not full_width and cells and cells[-1][0] == BLANK and cells[-1][2] == BLACK:
            cells.pop()
        for character, fg, bg in cells:
            if character == BLANK:
                fg = state["fg"]  # a blank shows only its background
            out += sgr(fg, bg, state).encode("ascii")
            out.append(character)
        if fold_full_rows and len(cells) == page.width:
            continue
        if state["bg"] != BLACK:
            out += sgr(state["fg"], BLACK, state).encode("ascii")
        out += b"\r\n"
    out += b"\x1b[0m"
    return bytes(out)


def sauce(data_size, rows, title, width=80, author="halfblock crew", group="halfblock",
          date="20261222"):
    def field(text, size):
        return text.encode("cp437").ljust(size, b" ")[:size]

    record = (
        b"SAUCE"
        + b"00"
        + field(title, 35)
        + field(author, 20)
        + field(group, 20)
        + date.encode("ascii")
        + struct.pack("<I", data_size)
        + bytes([1, 1])  # character data, ANSi
        + struct.pack("<HHHH", width, rows, 0, 0)
        + bytes([0, 0])  # no comments, no flags
        + b"IBM VGA".ljust(22, b"\0")
    )
    assert len(record) == 128
    return record


def write(name, page, title=None, full_width=False, fold_full_rows=False):
    text = encode(page, full_width, fold_full_rows)
    data = text + b"\x1a"
    if title:
        data += sauce(len(text), len(page.cells), title, max(80, page.width))
    path = HERE / name
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)


# ---------------------------------------------------------------- pictures


def night_scene():
    """A moon over two hills and a cottage with a lit window: 11 rows."""
    page = Page(64, 11)
    canvas = Canvas(64, 11)
    stars = [(3, 1), (11, 4), (19, 0), (27, 3), (36, 1), (58, 2), (62, 5), (8, 7), (33, 6)]
    for x, y in stars:
        page.put(x, y, DOT if (x + y) % 3 else ord("*"), WHITE if x % 2 else DARK_GREY)
    canvas.disc(48, 6, 5.2, lambda x, y: YELLOW if (x - 46) ** 2 + (y - 4) ** 2 > 6 else WHITE)
    for x, y in ((50, 8), (51, 8), (47, 9)):  # craters
        canvas.put(x, y, BROWN)
    for x in range(64):
        far = 13 + 3 * math.sin(x / 9.0 + 1.0)
        near = 17 + 2.5 * math.sin(x / 6.0 + 4.0)
        for y in range(int(far), 22):
            canvas.put(x, y, LIGHT_BLUE if y == int(far) else BLUE)
        for y in range(int(near), 22):
            canvas.put(x, y, LIGHT_GREEN if y == int(near) else GREEN)
    cottage = [
        "....RR....",
        "...RRRR...",
        "..RRRRRR..",
        ".RRRRRRRR.",
        "..wwwwww..",
        "..wwyyww..",
        "..wwyyww..",
        "..wwwwdd..",
        "..wwwwdd..",
    ]
    canvas.sprite(12, 10, cottage, {"R": RED, "w": GREY, "y": YELLOW, "d": BROWN})
    canvas.draw_on(page)
    return page


def deep_dive():
    """60 rows: sky, sun and clouds, the surface, fish, light falling through
    the water, and the sea floor with weed and a sunken chest."""
    width, rows = 79, 60
    page = Page(width, rows)
    canvas = Canvas(width, rows)
    surface = 26
    for y in range(canvas.height):
        for x in range(width):
            if y < surface:
                colour = BLUE if dither(x, y, y / surface) else BLACK
            elif y < 60:
                colour = CYAN if not dither(x, y, (y - surface) / 34) else BLUE
            elif y < 100:
                colour = BLUE if not dither(x, y, (y - 60) / 40) else BLACK
            else:
                colour = BLACK
            canvas.put(x, y, colour)
    canvas.disc(60, 9, 6.5, lambda x, y: YELLOW if y > 6 else WHITE)
    for cx, cy, w in ((14, 8, 9), (27, 12, 6), (42, 5, 5)):
        for k in range(-w, w + 1):
            h = int(math.sqrt(max(0, w * w - k * k)) / 2)
            for y in range(cy - h, cy + 1):
                canvas.put(cx + k, y, WHITE if y < cy - h + 2 else GREY)
    for x in range(width):
        crest = surface + int(1.5 + 1.5 * math.sin(x / 3.0))
        canvas.put(x, crest - 1, WHITE)
        canvas.put(x, crest, LIGHT_CYAN)
        for y in range(crest + 1, crest + 3):
            canvas.put(x, y, LIGHT_CYAN if dither(x, y, 0.5) else CYAN)
    for x0 in range(6, width, 17):  # shafts of light
        for y in range(surface + 4, 70):
            x = x0 + (y - surface) // 4
            if dither(x, y, 0.35):
                canvas.put(x, y, LIGHT_CYAN)
    fish = ["..YY.Y", ".YYYYY", "YkYYY.", ".YYYYY", "..YY.Y"]
    for x, y, colour in ((8, 40, YELLOW), (50, 46, LIGHT_RED), (30, 58, YELLOW),
                         (64, 66, LIGHT_MAGENTA), (16, 78, LIGHT_RED)):
        canvas.sprite(x, y, fish, {"Y": colour, "k": BLACK})
    for x0, y0 in ((12, 36), (57, 44), (36, 64), (70, 74)):  # bubbles
        for k in range(4):
            canvas.put(x0 + (k % 2), y0 - 4 * k, WHITE if k % 2 else LIGHT_CYAN)
    for x in range(width):
        floor = 108 + int(2 * math.sin(x / 5.0) + math.sin(x / 2.3))
        for y in range(floor, canvas.height):
            canvas.put(x, y, BROWN if dither(x, y, 0.75) else DARK_GREY)
        canvas.put(x, floor, YELLOW if dither(x, floor, 0.3) else BROWN)
    for x0 in (4, 9, 23, 47, 52, 74):  # weed
        height = 14 + (x0 * 7) % 11
        for k in range(height):
            x = x0 + int(1.5 * math.sin(k / 2.5 + x0))
            canvas.put(x, 110 - k, LIGHT_GREEN if k % 3 == 0 else GREEN)
    chest = [
        ".bbbbbbbbbb.",
        "bBBBBBBBBBBb",
        "bBBBByyBBBBb",
        "bbbbbyybbbbb",
        "bBBBBBBBBBBb",
        "bBBBBBBBBBBb",
    ]
    canvas.sprite(31, 103, chest, {"b": BROWN, "B": YELLOW, "y": WHITE})
    canvas.draw_on(page)
    page.text(width - 4, rows - 1, "hb!", DARK_GREY)
    return page


def rainbow_bars():
    """Twelve rows of exactly 80 columns: colour ramps in shade characters."""
    page = Page(80, 12)
    ramps = [(BLUE, LIGHT_BLUE), (CYAN, LIGHT_CYAN), (GREEN, LIGHT_GREEN), (BROWN, YELLOW),
             (RED, LIGHT_RED), (MAGENTA, LIGHT_MAGENTA)]
    steps = [(LIGHT, 0), (MEDIUM, 0), (DARK, 0), (FULL, 0), (DARK, 1), (MEDIUM, 1), (LIGHT, 1)]
    for r in range(12):
        dark, bright = ramps[(r // 2) % len(ramps)]
        for c in range(80):
            phase = (c + 2 * r) % 20
            character, lit = steps[min(phase, 19 - phase) * len(steps) // 10]
            page.put(c, r, character, bright if lit else dark, BLACK if r % 2 else dark)
    caption = " every line here is exactly eighty columns wide "
    start = (80 - len(caption)) // 2
    page.text(start, 5, caption, WHITE, BLUE)
    return page


def plasma():
    """A plasma of shade characters in reds and magentas: 16 rows."""
    page = Page(79, 16)
    shades = [(BLANK, BLACK), (LIGHT, RED), (MEDIUM, RED), (DARK, RED), (LIGHT, LIGHT_RED),
              (MEDIUM, LIGHT_MAGENTA), (DARK, LIGHT_MAGENTA), (FULL, WHITE)]
    for r in range(16):
        for c in range(79):
            v = (math.sin(c / 5.0) + math.sin(r / 2.0) + math.sin((c + 2 * r) / 7.0)
                 + math.sin(math.hypot(c - 40, 2 * r - 16) / 3.5))
            level = int((v + 4) / 8 * len(shades))
            character, fg = shades[min(level, len(shades) - 1)]
            page.put(c, r, character, fg, MAGENTA if level >= 4 else BLACK)
    name = " a-long-lower-case-name.ans "
    page.text((79 - len(name)) // 2, 7, name, WHITE, BLACK)
    return page


def colour_chart():
    """Each of the eight backgrounds with the eight foregrounds, plain and bold."""
    page = Page(79, 21)
    page.text(2, 0, "colour chart", WHITE)
    page.text(15, 0, "- eight backgrounds, each foreground plain and bold", GREY)
    for column in range(8):
        page.text(14 + column * 8, 2, "3%d" % column, DARK_GREY)
    for line in range(8):
        bg = COLOUR_OF_ANSI[line]
        for bold in (0, 1):
            row = 3 + line * 2 + bold
            label = "4%d %s" % (line, "bold " if bold else "plain")
            page.text(2, row, label, GREY if not bold else WHITE)
            for fg in range(8):
                colour = COLOUR_OF_ANSI[fg] + 8 * bold
                page.text(13 + fg * 8, row, [DARK, MEDIUM, LIGHT], colour, bg)
                page.text(16 + fg * 8, row, "Ab", colour, bg)
                page.text(18 + fg * 8, row, [UPPER, LOWER], colour, bg)
                page.put(20 + fg * 8, row, BLANK, colour, bg)
    page.text(2, 20, "bold lends the foreground its bright half; backgrounds stay dark.", DARK_GREY)
    return page


def waves():
    """Rolling waves under a dusk sky: 20 rows."""
    width, rows = 79, 20
    page = Page(width, rows)
    canvas = Canvas(width, rows)
    for y in range(canvas.height):
        for x in range(width):
            canvas.put(x, y, MAGENTA if dither(x, y, 0.6 - y / 24) else BLACK)
    canvas.disc(20, 7, 4.5, lambda x, y: LIGHT_RED if y > 6 else YELLOW)
    layers = [(14, 2.0, 7.0, 0.0, BLUE, LIGHT_BLUE), (20, 2.5, 9.0, 2.0, CYAN, LIGHT_CYAN),
              (27, 3.0, 11.0, 4.0, BLUE, WHITE), (33, 2.5, 6.0, 1.0, CYAN, LIGHT_CYAN)]
    for base, amplitude, period, phase, body, crest in layers:
        for x in range(width):
            top = int(base + amplitude * math.sin(x / period + phase))
            for y in range(top, canvas.height):
                canvas.put(x, y, body if y > top else crest)
    canvas.draw_on(page)
    return page


def tower():
    """5000 rows, each numbered, with a bar that swings left and right and
    changes colour every 25 rows, so every screen of it looks different."""
    rows = 5000
    page = Page(80, rows)
    bright = [LIGHT_BLUE, LIGHT_GREEN, LIGHT_CYAN, LIGHT_RED, LIGHT_MAGENTA, YELLOW, WHITE]
    for row in range(rows):
        page.text(0, row, "%04d" % (row + 1), DARK_GREY)
        length = 8 + int(30 * (1 + math.sin(row / 40)))
        colour = bright[(row // 25) % len(bright)]
        for column in range(6, 6 + length):
            page.put(column, row, FULL if column < 6 + length - 1 else MEDIUM, colour)
    return page


def ruler_sky():
    """160 columns: a ruler with every tenth column numbered, and a sky
    whose colour runs from the left edge to the right, with a sun on each
    half so that the halves cannot be mistaken for each other."""
    width, rows = 160, 50
    page = Page(width, rows)
    for column in range(width):
        if column % 10 == 0:
            page.text(column, 0, str(column + 1), YELLOW)
        page.put(column, 1, DOT if column % 10 else SQUARE, WHITE)
    canvas = Canvas(width, rows - 2)
    sky = [BLUE, LIGHT_BLUE, CYAN, LIGHT_CYAN, GREEN, LIGHT_GREEN, MAGENTA, LIGHT_MAGENTA]
    for y in range(canvas.height):
        for x in range(width):
            canvas.put(x, y, sky[x * len(sky) // width] if dither(x, y, 0.5) else BLACK)
    canvas.disc(40, 40, 12, lambda x, y: YELLOW)
    canvas.disc(120, 40, 12, lambda x, y: LIGHT_RED)
    canvas.draw_on(page, 0, 2)
    page.text(34, 24, " LEFT HALF ", BLACK, BROWN)
    page.text(113, 24, " RIGHT HALF ", WHITE, RED)
    return page


def main():
    write("short.ans", night_scene())
    write("deepdive.ans", deep_dive(), title="deep dive")
    write("wide80.ans", rainbow_bars(), full_width=True)
    write("a-long-lower-case-name.ans", plasma())
    write("colours.ans", colour_chart(), title="colour chart")
    write("more/waves.ans", waves(), title="waves at dusk")
    write("tall.ans", tower(), title="a tower of 5000 rows")
    write("wide160.ans", ruler_sky(), title="ruler and sky, 160 wide", fold_full_rows=True)


if __name__ == "__main__":
    main()
