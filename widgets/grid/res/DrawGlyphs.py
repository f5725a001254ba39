#!/usr/bin/env python3
"""Draws the grid's radio and node glyphs as 24-bit bitmaps next to this script.

The top-left pixel of each glyph is its transparent colour (magenta), so nothing of the glyph
itself may use that colour. Run it again after changing a picture and commit the bitmaps.
"""
import math
import os
import struct

KEY = (255, 0, 255)
HERE = os.path.dirname(os.path.abspath(__file__))


def save(name, pixels):
    h = len(pixels)
    w = len(pixels[0])
    row = (w * 3 + 3) & ~3
    data = bytearray()
    for y in range(h - 1, -1, -1):
        line = bytearray()
        for (r, g, b) in pixels[y]:
            line += bytes((b, g, r))
        line += bytes(row - len(line))
        data += line
    header = struct.pack('<2sIHHI', b'BM', 54 + len(data), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(os.path.join(HERE, name + '.bmp'), 'wb') as f:
        f.write(header + info + data)


def canvas(w, h):
    return [[KEY] * w for _ in range(h)]


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def box(p, x0, y0, x1, y1, border, top, bottom, round_corners):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            corner = (x in (x0, x1)) and (y in (y0, y1))
            if corner and round_corners:
                continue
            edge = x in (x0, x1) or y in (y0, y1)
            p[y][x] = border if edge else mix(top, bottom, (y - y0) / max(1, y1 - y0))


def radio(style, checked, enabled):
    p = canvas(16, 16)
    cx = cy = 7.5
    if style == 'xp':
        border = (28, 81, 128) if enabled else (202, 200, 187)
        top, bottom = ((220, 220, 215), (255, 255, 255)) if enabled else ((245, 244, 234), (245, 244, 234))
        dot = (33, 161, 33) if enabled else (202, 200, 187)
    else:
        border = (60, 96, 160) if enabled else (168, 168, 168)
        top, bottom = ((255, 255, 255), (198, 214, 240)) if enabled else ((236, 236, 236), (214, 214, 214))
        dot = (24, 48, 120) if enabled else (150, 150, 150)
    for y in range(16):
        for x in range(16):
            d = math.hypot(x - cx, y - cy)
            if d <= 5.6:
                p[y][x] = mix(top, bottom, y / 15)
            elif d <= 6.9:
                p[y][x] = border
            if checked and d <= 2.6:
                p[y][x] = dot
    return p


def node_xp(expanded):
    p = canvas(9, 9)
    box(p, 0, 0, 8, 8, (145, 155, 156), (255, 255, 255), (212, 208, 200), True)
    for x in range(2, 7):
        p[4][x] = (0, 0, 0)
    if not expanded:
        for y in range(2, 7):
            p[y][4] = (0, 0, 0)
    return p


def leaf(expanded):
    # A filled arrow: pointing down when the node is open, right when it is closed.
    p = canvas(16, 16)
    colour = (64, 112, 48)
    for i in range(5):
        for j in range(-i, i + 1):
            if expanded:
                p[10 - i][8 + j] = colour
            else:
                p[8 + j][10 - i] = colour
    return p


if __name__ == '__main__':
    states = [(True, True), (False, True), (True, False), (False, False)]  # 1..4: checked/unchecked, enabled/not
    for i, (c, e) in enumerate(states):
        save('AsgRad%02d' % (i + 1), radio('kdr', c, e))
        save('AsgRad%02d' % (i + 5), radio('xp', c, e))
    save('XPNodeO', node_xp(True))
    save('XPNodeC', node_xp(False))
    save('AsgLeafOpen', leaf(True))
    save('AsgLeafClose', leaf(False))
