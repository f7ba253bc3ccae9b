#!/usr/bin/env python3
"""Draws the advance mode's "How to play" pictures and its mode-card thumbnail.

Writes assets/ui/tutorial_adv_{drag,merge,lines,hearts,levels}.svg (720x720, like the main
mode's pages) and assets/ui/advance_thumb.svg (a grid in play), laying the real block pictures
(assets/blocks/adv_block_NN.svg) onto a grid well. Run from the repository root after
advance_blocks.py.
"""
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).parent))
from advance_blocks import DIGITS  # noqa: E402

BLOCKS = pathlib.Path("assets/blocks")
OUT = pathlib.Path("assets/ui")

WELL_EDGE = "#0E1138"
WELL = "#171B50"
CELL_A, CELL_B = "#2C3282", "#272C78"
WHITE = "#FFFFFF"
INK = "#2A2766"
DANGER = "#FF5A6E"
GLOW = "#FFE47A"

HAND = ("M0 0 C-8 0 -12 6 -12 14 V56 L-26 44 C-34 38 -44 44 -38 54 L-10 96 C-4 106 6 110 18 110 "
        "H40 C56 110 66 98 66 82 V46 C66 38 56 34 50 40 C50 30 40 26 34 32 C32 24 22 20 16 28 "
        "V14 C16 6 10 0 0 0 Z")


class Picture:
    """One SVG being drawn: shapes in order, gradients gathered into one defs block."""

    def __init__(self, width, height, comment):
        self.width, self.height, self.comment = width, height, comment
        self.defs, self.body, self.placed = [], [], 0

    def add(self, shape):
        self.body.append(shape)

    def block(self, block_id, x, y, size):
        """The block picture of that ID with its top-left corner at (x, y), size wide."""
        text = (BLOCKS / ("adv_block_%02d.svg" % block_id)).read_text()
        self.placed += 1
        suffix = "b%d" % self.placed
        text = re.sub(r'id="(\w+)"', lambda m: 'id="%s%s"' % (m.group(1), suffix), text)
        text = re.sub(r"url\(#(\w+)\)", lambda m: "url(#%s%s)" % (m.group(1), suffix), text)
        defs = re.search(r"<defs>(.*?)</defs>", text, re.S).group(1).strip()
        body = re.search(r"</defs>(.*)</svg>", text, re.S).group(1)
        body = re.sub(r"<!--.*?-->", "", body).strip()
        self.defs.append(defs)
        self.add('<g transform="translate(%.1f %.1f) scale(%.4f)">%s</g>' % (x, y, size / 150, body))

    def svg(self):
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
                "  <!-- %s -->\n  <defs>\n    %s\n  </defs>\n  %s\n</svg>\n" % (
                    self.width, self.height, self.width, self.height, self.comment,
                    "\n    ".join(self.defs), "\n  ".join(self.body)))


def well(p, x, y, cols, rows, cell, gap=6, pad=18):
    """A grid well with its cells; returns the top-left corner of cell (0, 0) (top row)."""
    w = cols * cell + (cols - 1) * gap + 2 * pad
    h = rows * cell + (rows - 1) * gap + 2 * pad
    p.add('<rect x="%d" y="%d" width="%d" height="%d" rx="36" fill="%s"/>' % (x, y, w, h + 10, WELL_EDGE))
    p.add('<rect x="%d" y="%d" width="%d" height="%d" rx="36" fill="%s"/>' % (x, y, w, h, WELL))
    for r in range(rows):
        for c in range(cols):
            p.add('<rect x="%d" y="%d" width="%d" height="%d" rx="%d" fill="%s" opacity="0.9"/>' % (
                x + pad + c * (cell + gap), y + pad + r * (cell + gap), cell, cell, cell * 0.18,
                CELL_A if (r + c) % 2 == 0 else CELL_B))
    return x + pad, y + pad


def cell_at(origin, col, row, cell, gap=6):
    return origin[0] + col * (cell + gap), origin[1] + row * (cell + gap)


def blocks(p, origin, layout, cell, gap=6):
    """layout: rows from the top, one string of IDs (hex-like digits, '.' empty) each."""
    for r, line in enumerate(layout):
        for c, ch in enumerate(line):
            if ch != ".":
                x, y = cell_at(origin, c, r, cell, gap)
                p.block(int(ch, 36), x, y, cell)


def arrow(p, x1, y1, x2, y2, width=14, colour=WHITE, dashed=False):
    """A straight arrow with a round-capped shaft and a triangular head at (x2, y2)."""
    dx, dy = x2 - x1, y2 - y1
    length = (dx * dx + dy * dy) ** 0.5
    ux, uy = dx / length, dy / length
    head = width * 2.6
    bx, by = x2 - ux * head, y2 - uy * head
    dash = ' stroke-dasharray="4 26"' if dashed else ""
    p.add('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="%s" stroke-width="%d" '
          'stroke-linecap="round"%s/>' % (x1, y1, bx, by, colour, width, dash))
    nx, ny = -uy * head * 0.7, ux * head * 0.7
    p.add('<polygon points="%.1f,%.1f %.1f,%.1f %.1f,%.1f" fill="%s" stroke="%s" stroke-width="6" '
          'stroke-linejoin="round"/>' % (x2, y2, bx + nx, by + ny, bx - nx, by - ny, colour, colour))


def hand(p, x, y, scale=1.0):
    p.add('<g transform="translate(%.1f %.1f) scale(%.2f)"><path d="%s" fill="%s" stroke="%s" '
          'stroke-width="6" stroke-linejoin="round"/></g>' % (x, y, scale, HAND, WHITE, INK))


def glow(p, cx, cy, r, name="glow"):
    p.defs.append('<radialGradient id="%s" cx="50%%" cy="50%%" r="50%%"><stop offset="0%%" '
                  'stop-color="%s" stop-opacity="0.8"/><stop offset="100%%" stop-color="%s" '
                  'stop-opacity="0"/></radialGradient>' % (name, GLOW, GLOW))
    p.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="url(#%s)"/>' % (cx, cy, r, name))


def sparkle(p, cx, cy, r):
    p.add('<path d="M%.1f %.1f Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f '
          'Q%.1f %.1f %.1f %.1f Z" fill="%s"/>' % (
              cx, cy - r, cx, cy, cx + r, cy, cx, cy, cx, cy + r, cx, cy, cx - r, cy, cx, cy,
              cx, cy - r, WHITE))


def digits(p, text, cx, cy, height, colour=WHITE, outline=INK):
    """A number in the blocks' stroked digits, centred on (cx, cy)."""
    scale = height / 60
    width = (40 * len(text) + 10 * (len(text) - 1)) * scale
    x0, y0 = cx - width / 2, cy - height / 2
    for stroke, col in ((20, outline), (11, colour)):
        for i, ch in enumerate(text):
            p.add('<path d="%s" transform="translate(%.1f %.1f) scale(%.3f)" fill="none" '
                  'stroke="%s" stroke-width="%.1f" stroke-linecap="round" stroke-linejoin="round"/>'
                  % (DIGITS[ch], x0 + i * 50 * scale, y0, scale, col, stroke / 1.0))


def page_drag():
    p = Picture(720, 720, "advance tutorial: drag a block to a free spot, it falls to rest, 720x720")
    cell = 92
    o = well(p, 60, 60, 6, 6, cell)
    blocks(p, o, ["......", "......", "......", "2.....", "13.2..", "212313"], cell)
    # The dragged block, lifted above column 1, and where it goes: the top of column 4.
    fx, fy = cell_at(o, 1, 1, cell)
    tx, ty = cell_at(o, 4, 4, cell)
    p.add('<rect x="%d" y="%d" width="%d" height="%d" rx="17" fill="none" stroke="%s" '
          'stroke-width="6" stroke-dasharray="16 12" opacity="0.9"/>' % (tx, ty, cell, cell, GLOW))
    arrow(p, fx + cell + 16, fy + cell / 2, tx + cell / 2, ty - 18, dashed=True)
    p.block(3, fx - 6, fy - 6, cell + 12)
    hand(p, fx + cell * 0.55, fy + cell * 0.5, 0.9)
    return p


def page_merge():
    p = Picture(720, 720, "advance tutorial: two equal blocks merge into the next number, 720x720")
    cell = 170
    o = well(p, 40, 250, 2, 1, cell)
    # A block of 2 rests; a second one is dragged onto it.
    rx, ry = cell_at(o, 0, 0, cell)
    p.block(2, rx, ry, cell)
    p.block(2, rx + 60, ry - 150, cell)
    hand(p, rx + 60 + cell * 0.55, ry - 150 + cell * 0.5, 1.1)
    arrow(p, rx + 120, ry - 170 + cell, rx + 100, ry + 40, width=12)
    arrow(p, 440, 335, 490, 335, width=16)
    # And they become one block of 3, with a glow.
    glow(p, 590, 335, 120)
    p.block(3, 515, 260, 150)
    for cx, cy, r in ((515, 225, 20), (672, 262, 16), (665, 430, 18), (525, 440, 14)):
        sparkle(p, cx, cy, r)
    # Underneath: the rule in pictures, 2 + 2 -> 3.
    cell2 = 110
    y = 560
    p.block(2, 70, y, cell2)
    p.add('<path d="M215 %d H255 M235 %d V%d" stroke="%s" stroke-width="14" stroke-linecap="round"/>'
          % (y + 55, y + 35, y + 75, WHITE))
    p.block(2, 285, y, cell2)
    arrow(p, 420, y + 55, 500, y + 55, width=14)
    p.block(3, 540, y, cell2)
    return p


def page_lines():
    p = Picture(720, 720, "advance tutorial: the time line runs out and a new line rises, 720x720")
    # The time line across the top, a third left.
    p.add('<rect x="60" y="40" width="600" height="56" rx="28" fill="%s"/>' % WELL_EDGE)
    p.add('<rect x="70" y="50" width="580" height="36" rx="18" fill="#2C3282"/>')
    p.defs.append('<linearGradient id="time" x1="0%" y1="0%" x2="100%" y2="0%"><stop offset="0%" '
                  'stop-color="#FFB23F"/><stop offset="100%" stop-color="#FFD66B"/></linearGradient>')
    p.add('<rect x="70" y="50" width="200" height="36" rx="18" fill="url(#time)"/>')
    p.add('<rect x="80" y="54" width="180" height="12" rx="6" fill="%s" opacity="0.45"/>' % WHITE)
    cell = 78
    o = well(p, 90, 120, 6, 5, cell)
    # The top row is the danger row: a block there when a line is due ends the round.
    tx, ty = cell_at(o, 0, 0, cell)
    p.add('<rect x="%d" y="%d" width="%d" height="%d" rx="16" fill="%s" fill-opacity="0.18" '
          'stroke="%s" stroke-width="6" stroke-dasharray="18 12"/>' % (
              tx - 6, ty - 6, 6 * cell + 5 * 6 + 12, cell + 12, DANGER, DANGER))
    blocks(p, o, ["......", "......", "1.....", "32.1..", "123142"], cell)
    # The new line, coming in from below the grid, and the rise of every column.
    nx, ny = cell_at(o, 0, 5, cell)
    ny += 40
    for c, b in enumerate([2, 1, 3, 2, 1, 3]):
        p.block(b, nx + c * (cell + 6), ny, cell)
    for x in (48, 672):
        arrow(p, x, 640, x, 250, width=14)
    return p


def page_hearts():
    p = Picture(720, 720, "advance tutorial: hearts, and a continue clears two rows, 720x720")
    for i, x in enumerate((250, 380)):
        p.add('<g transform="translate(%d 30) scale(1.15)">' % (x - 55) +
              '<path d="M48 84 C20 64 6 48 8 30 C10 14 24 8 34 10 C42 12 46 18 48 22 C50 18 54 12 62 10 '
              'C72 8 86 14 88 30 C90 48 76 64 48 84 Z" fill="#A81F33" transform="translate(0 5)"/>'
              '<path d="M48 84 C20 64 6 48 8 30 C10 14 24 8 34 10 C42 12 46 18 48 22 C50 18 54 12 62 10 '
              'C72 8 86 14 88 30 C90 48 76 64 48 84 Z" fill="#F0465C"/>'
              '<ellipse cx="28" cy="28" rx="10" ry="6" fill="#FFFFFF" opacity="0.75" '
              'transform="rotate(-35 28 28)"/></g>')
    cell = 70
    o = well(p, 120, 160, 6, 7, cell)
    # Rows 4 and 5 from the bottom are cleared; what stood above them falls into the gap.
    blocks(p, o, ["1.3...", "2132.1", "......", "......", "31.2..", "232131", "123213"], cell)
    gx, gy = cell_at(o, 0, 2, cell)
    p.add('<rect x="%d" y="%d" width="%d" height="%d" rx="16" fill="%s" fill-opacity="0.16" '
          'stroke="%s" stroke-width="6" stroke-dasharray="18 12"/>' % (
              gx - 6, gy - 6, 6 * cell + 5 * 6 + 12, 2 * cell + 6 + 12, GLOW, GLOW))
    for c in range(6):
        sparkle(p, gx + c * (cell + 6) + cell / 2, gy + cell + 3, 12 if c % 2 else 18)
    for x in (70, 650):
        arrow(p, x, 200, x, 420, width=14)
    return p


def level_badge(p, cx, cy, text, face, edge, locked=False):
    w, h = 190, 200
    x, y = cx - w / 2, cy - h / 2
    p.add('<rect x="%.1f" y="%.1f" width="%d" height="%d" rx="40" fill="%s"/>' % (x, y, w, h, edge))
    p.add('<rect x="%.1f" y="%.1f" width="%d" height="%d" rx="40" fill="%s"/>' % (x, y, w, h - 16, face))
    p.add('<rect x="%.1f" y="%.1f" width="%d" height="%d" rx="28" fill="%s" opacity="0.25"/>' % (
        x + 14, y + 10, w - 28, 60, WHITE))
    digits(p, text, cx, cy - 8, 80, WHITE if not locked else "#C9CCE6", INK)
    if locked:
        p.add('<g transform="translate(%.1f %.1f) scale(0.75)">'
              '<circle cx="64" cy="64" r="60" fill="%s"/>'
              '<path d="M42 60 V44 A22 22 0 0 1 86 44 V60" fill="none" stroke="%s" stroke-width="12" '
              'stroke-linecap="round"/><path d="M42 56 H86 Q100 56 100 70 V98 Q100 112 86 112 H42 '
              'Q28 112 28 98 V70 Q28 56 42 56 Z" fill="%s"/></g>' % (
                  cx + 30, cy + 30, INK, WHITE, WHITE))


def page_levels():
    p = Picture(720, 720, "advance tutorial: start levels, unlocked by the numbers reached, 720x720")
    p.add('<rect x="40" y="150" width="640" height="300" rx="48" fill="%s"/>' % WELL_EDGE)
    p.add('<rect x="40" y="150" width="640" height="290" rx="48" fill="%s"/>' % WELL)
    level_badge(p, 150, 295, "5", "#34C46A", "#1E7A41")
    level_badge(p, 360, 295, "10", "#F5B82E", "#A87512")
    level_badge(p, 570, 295, "15", "#5B5F8E", "#33365E", locked=True)
    # The chosen one is marked.
    p.add('<rect x="45" y="185" width="210" height="220" rx="48" fill="none" stroke="%s" '
          'stroke-width="10"/>' % GLOW)
    hand(p, 170, 330, 1.0)
    # Below: the highest number reached opens the levels up to it.
    p.block(10, 300, 540, 120)
    arrow(p, 360, 530, 360, 420, width=12)
    return p


def advance_thumb():
    # The well with its edge is 382 tall from y 6: the picture leaves 6 below it too.
    p = Picture(300, 394, "mode card: the advance grid in play, 300x394")
    cell = 40
    o = well(p, 6, 6, 6, 8, cell, gap=4, pad=12)
    blocks(p, o, ["......", "......", "......", "......", "2.....", "13..2.", "3214.1",
                  "124231"], cell, gap=4)
    x, y = cell_at(o, 3, 3, cell, gap=4)
    p.block(4, x - 4, y - 4, cell + 8)
    hand(p, x + 26, y + 24, 0.45)
    return p


def main():
    pages = {
        "tutorial_adv_drag.svg": page_drag(),
        "tutorial_adv_merge.svg": page_merge(),
        "tutorial_adv_lines.svg": page_lines(),
        "tutorial_adv_hearts.svg": page_hearts(),
        "tutorial_adv_levels.svg": page_levels(),
        "advance_thumb.svg": advance_thumb(),
    }
    for name, picture in pages.items():
        (OUT / name).write_text(picture.svg())


if __name__ == "__main__":
    main()
