#!/usr/bin/env python3
"""Draws the advance mode's block pictures (assets/blocks/adv_block_00..19.svg).

Each block carries its number in large white stroked digits with a dark outline, so IDs read
apart without telling colours apart, and a small emblem in its corner. The colours step through
hue and lightness. Run from the repository root; the emblems are read from the files it
rewrites, so it can be run again.
"""
import pathlib
import re

OUT = pathlib.Path("assets/blocks")

COLOURS = [
    "#8A92B2",  # 0 stone, never dealt
    "#E8485C", "#F08A24", "#E9B824", "#94C13A", "#2E9E4F",
    "#1AADA0", "#2C8BD6", "#3E58D6", "#7A4CD4", "#B04CC8",
    "#E0529F", "#A3304A", "#8A5A2A", "#5E6A7C", "#1B6B67",
    "#B8860B", "#C23A2B", "#2B3C8C", "#E6B800",
]
EMBLEMS = ["stone", "dot", "diamond", "triangle", "leaf", "heart", "star", "drop", "moon",
           "bolt", "clover", "hexagon", "flower", "cross", "ring", "shield", "gem", "sun",
           "sparkle", "crown"]

# Digits on a 40 x 60 grid, drawn as strokes.
DIGITS = {
    "0": "M20 2 C8 2 2 14 2 30 C2 46 8 58 20 58 C32 58 38 46 38 30 C38 14 32 2 20 2 Z",
    "1": "M9 13 L22 2 L22 58",
    "2": "M4 14 C6 5 13 2 20 2 C30 2 36 8 36 17 C36 28 26 35 4 58 L37 58",
    "3": "M5 8 C10 3 15 2 20 2 C30 2 35 8 35 15 C35 23 28 28 17 28 C30 28 37 34 37 43 "
         "C37 53 29 58 20 58 C13 58 7 56 3 51",
    "4": "M28 58 L28 2 L3 42 L39 42",
    "5": "M34 2 L8 2 L5 27 C10 24 15 23 20 23 C30 23 37 30 37 40 C37 51 29 58 19 58 "
         "C12 58 7 56 3 52",
    "6": "M33 5 C29 3 25 2 21 2 C9 2 3 16 3 34 C3 49 10 58 20 58 C30 58 37 51 37 41 "
         "C37 31 30 25 21 25 C12 25 5 31 3 38",
    "7": "M3 2 L37 2 L15 58",
    "8": "M20 28 C11 28 6 23 6 15 C6 7 12 2 20 2 C28 2 34 7 34 15 C34 23 29 28 20 28 "
         "C10 28 4 34 4 43 C4 52 11 58 20 58 C29 58 36 52 36 43 C36 34 30 28 20 28 Z",
    "9": "M37 22 C35 29 29 35 20 35 C10 35 3 28 3 19 C3 9 10 2 20 2 C31 2 37 11 37 26 "
         "C37 44 31 58 18 58 C13 58 10 57 7 55",
}


def shade(hex_colour, factor):
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    mix = (lambda c: int(c * factor)) if factor < 1 else (lambda c: int(c + (255 - c) * (factor - 1)))
    return "#%02X%02X%02X" % tuple(max(0, min(255, mix(c))) for c in (r, g, b))


def emblem_shapes(index):
    """The emblem's shapes of the current file (the first group), or a dot."""
    path = OUT / ("adv_block_%02d.svg" % index)
    if path.exists():
        text = path.read_text()
        found = re.search(r"<!-- emblem -->\s*<g[^>]*>(.*?)</g>", text, re.S)
        if not found:
            found = re.search(r'<g transform="translate\(0 3\)" opacity="0.3">(.*?)</g>', text, re.S)
        if found:
            return found.group(1).strip()
    return '<circle cx="75" cy="75" r="22" fill="#FFFFFF"/>'


def number(value):
    text = str(value)
    scale = 1.0 if len(text) == 1 else 0.86
    width = 40 * len(text) + 10 * (len(text) - 1)
    x0 = 75 - width * scale / 2
    y0 = 80 - 30 * scale
    parts = []
    for stroke, colour, opacity in ((20, "#1B1D4A", "0.55"), (11, "#FFFFFF", "1")):
        for i, ch in enumerate(text):
            x = x0 + i * 50 * scale
            parts.append(
                '<path d="%s" transform="translate(%.1f %.1f) scale(%.2f)" fill="none" '
                'stroke="%s" stroke-opacity="%s" stroke-width="%d" stroke-linecap="round" '
                'stroke-linejoin="round"/>' % (DIGITS[ch], x, y0, scale, colour, opacity,
                                              round(stroke / scale)))
    return "\n  ".join(parts)


def block(index):
    base = COLOURS[index]
    top, bottom, edge = shade(base, 1.18), base, shade(base, 0.55)
    label = number(index) if index > 0 else ""
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="150" height="150" viewBox="0 0 150 150">
  <!-- advance-mode block ID {index} ({EMBLEMS[index]}), 150x150 -->
  <defs>
    <linearGradient id="face" x1="0%" y1="0%" x2="0%" y2="100%">
      <stop offset="0%" stop-color="{top}"/>
      <stop offset="100%" stop-color="{bottom}"/>
    </linearGradient>
    <linearGradient id="sheen" x1="0%" y1="0%" x2="0%" y2="100%">
      <stop offset="0%" stop-color="#FFFFFF" stop-opacity="0.4"/>
      <stop offset="100%" stop-color="#FFFFFF" stop-opacity="0"/>
    </linearGradient>
  </defs>
  <rect x="0" y="0" width="150" height="150" rx="27" fill="{edge}"/>
  <rect x="0" y="0" width="150" height="138" rx="27" fill="url(#face)"/>
  <rect x="9" y="7" width="132" height="44" rx="20" fill="url(#sheen)"/>
  <!-- emblem -->
  <g transform="translate(96 6) scale(0.34)" opacity="0.75">
    {emblem_shapes(index)}
  </g>
  {label}
  <rect x="2" y="2" width="146" height="134" rx="25" fill="none" stroke="#FFFFFF" stroke-opacity="0.3" stroke-width="3"/>
</svg>
"""


def main():
    pictures = [block(i) for i in range(20)]
    for i, svg in enumerate(pictures):
        (OUT / ("adv_block_%02d.svg" % i)).write_text(svg)


if __name__ == "__main__":
    main()
