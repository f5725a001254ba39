#!/usr/bin/env python3
"""Draws the search footer's button glyphs as bitmaps next to this script.

The find arrows are 16 x 16 at 24 bits, the close cross 14 x 14 and the highlighter 16 x 16 at
8 bits with a palette. The bottom-left pixel is the transparent colour (magenta) the buttons take,
so no glyph uses it itself. Run it again after changing a picture and commit the bitmaps.
"""
import os
import struct

KEY = (255, 0, 255)
HERE = os.path.dirname(os.path.abspath(__file__))


def header(w, h, bits, data_len, colours):
    off = 54 + 4 * colours
    head = struct.pack('<2sIHHI', b'BM', off + data_len, 0, 0, off)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, bits, 0, data_len, 2835, 2835, colours, colours)
    return head + info


def save24(name, pixels):
    h, w = len(pixels), len(pixels[0])
    row = (w * 3 + 3) & ~3
    data = bytearray()
    for y in range(h - 1, -1, -1):
        line = bytearray()
        for (r, g, b) in pixels[y]:
            line += bytes((b, g, r))
        data += line + bytes(row - len(line))
    with open(os.path.join(HERE, name + '.bmp'), 'wb') as f:
        f.write(header(w, h, 24, len(data), 0) + data)


def save8(name, pixels):
    h, w = len(pixels), len(pixels[0])
    palette = []
    for line in pixels:
        for p in line:
            if p not in palette:
                palette.append(p)
    row = (w + 3) & ~3
    data = bytearray()
    for y in range(h - 1, -1, -1):
        line = bytes(palette.index(p) for p in pixels[y])
        data += line + bytes(row - len(line))
    pal = b''.join(bytes((b, g, r, 0)) for (r, g, b) in palette)
    with open(os.path.join(HERE, name + '.bmp'), 'wb') as f:
        f.write(header(w, h, 8, len(data), len(palette)) + pal + data)


def blank(w, h):
    return [[KEY] * w for _ in range(h)]


def grey(p):
    if p == KEY:
        return p
    v = (p[0] + p[1] + p[2]) // 3 // 2 + 96
    return (v, v, v)


def greyed(pixels):
    return [[grey(p) for p in line] for line in pixels]


def arrow(down):
    """A thick arrow: a stem of 4 columns and a head 11 wide, dark outline round a green body."""
    body, edge = (64, 160, 64), (24, 88, 24)
    p = blank(16, 16)
    inside = set()
    for y in range(2, 9):
        for x in range(6, 10):
            inside.add((x, y))
    for i, y in enumerate(range(8, 14)):
        for x in range(2 + i, 14 - i):
            inside.add((x, y))
    for (x, y) in inside:
        p[y][x] = body
    for (x, y) in inside:
        if any((x + dx, y + dy) not in inside for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
            p[y][x] = edge
    if not down:
        p = p[::-1]
        # keep the transparent colour in the bottom-left corner after the flip
        p = [line[:] for line in p]
    return p


def cross(frame, back, ink):
    p = blank(14, 14)
    if frame:
        for y in range(1, 13):
            for x in range(1, 13):
                p[y][x] = frame if x in (1, 12) or y in (1, 12) else back
    for i in range(3, 11):
        for d in (0, 1):
            if 3 <= i + d <= 10:
                p[i][i + d] = ink
                p[i][13 - i - d] = ink
    return p


def highlighter():
    """A marker pen held slanting over a yellow stroke."""
    p = blank(16, 16)
    for x in range(1, 15):
        for y in (12, 13):
            p[y][x] = (255, 230, 0)
    body, tip, edge = (250, 210, 40), (60, 60, 60), (120, 90, 0)
    for i in range(8):
        x, y = 6 + i, 9 - i
        for d in range(-1, 2):
            if 0 <= y + d < 16:
                p[y + d][x] = edge if d != 0 else body
    p[10][5] = tip
    p[11][4] = tip
    p[10][4] = tip
    return p


save24('AsgArDown', arrow(True))
save24('AsgArDownD', greyed(arrow(True)))
save24('AsgArUp', arrow(False))
save24('AsgArUpD', greyed(arrow(False)))
save8('AsgClose', cross(None, None, (64, 64, 64)))
save8('AsgCloseH', cross((128, 128, 128), (232, 232, 232), (200, 0, 0)))
save8('AsgCloseD', cross((64, 64, 64), (192, 192, 192), (128, 0, 0)))
save8('AsgHi', highlighter())
save8('AsgHiD', greyed(highlighter()))
