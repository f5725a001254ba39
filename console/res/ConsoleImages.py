#!/usr/bin/env python3
"""Draws the pictures of the console's form resources and prints them as their data blocks:
  ConsoleImages.py icons   the message dialog's four 40 x 40 icons (link/res/MessagesForm.dfm, Picture.Data),
                           laid over the dialog's sky-blue background, so they need no transparency
  ConsoleImages.py rx      the four 16 x 16 frames of the status bar's receive animation
                           (MainForm.dfm, ImageList1.Bitmap: a PNG row with alpha)
  ConsoleImages.py flag    the 10 x 12 flag that marks the accounting row updated last (MainForm.dfm,
                           FlagIcon.Picture.Data), on white: drawn transparent, its lower left pixel
                           gives the colour left out
Shapes are signed distances sampled 4 x 4 per pixel."""
import math
import struct
import sys
import zlib

SIZE = 40
BACK = (166, 202, 240)  # clSkyBlue


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def cover(d):
    """Coverage of a sample from its signed distance in samples (negative inside)."""
    return max(0.0, min(1.0, 0.5 - d))


def seg(px, py, ax, ay, bx, by):
    vx, vy, wx, wy = bx - ax, by - ay, px - ax, py - ay
    t = max(0.0, min(1.0, (wx * vx + wy * vy) / (vx * vx + vy * vy)))
    return math.hypot(wx - vx * t, wy - vy * t)


def disc(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def capsule(ax, ay, bx, by, r):
    return lambda x, y: seg(x, y, ax, ay, bx, by) - r


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def arc(cx, cy, radius, width, a0, a1):
    """A stroke along a circle from angle a0 to a1 (degrees, counter-clockwise, y down)."""
    def d(x, y):
        ang = math.degrees(math.atan2(cy - y, x - cx)) % 360
        lo, hi = a0 % 360, a1 % 360
        inside = lo <= ang <= hi if lo <= hi else (ang >= lo or ang <= hi)
        if inside:
            return abs(math.hypot(x - cx, y - cy) - radius) - width
        ends = []
        for a in (a0, a1):
            ex = cx + radius * math.cos(math.radians(a))
            ey = cy - radius * math.sin(math.radians(a))
            ends.append(math.hypot(x - ex, y - ey) - width)
        return min(ends)
    return d


def triangle(ax, ay, bx, by, cx, cy, rounding):
    def d(x, y):
        edges = ((ax, ay, bx, by), (bx, by, cx, cy), (cx, cy, ax, ay))
        dist = min(seg(x, y, *e) for e in edges)
        inside = True
        for (x0, y0, x1, y1) in edges:
            if (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0) < 0:
                inside = False
        return (-dist if inside else dist) - rounding
    return d


def render(layers, size=SIZE):
    """layers: (shape, colour function of (x, y)) painted in order over the background."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0]
            for sy in range(4):
                for sx in range(4):
                    x, y = px + (sx + 0.5) / 4, py + (sy + 0.5) / 4
                    c = BACK
                    for shape, colour in layers:
                        t = cover(shape(x, y) * 4)  # distances in samples
                        if t > 0:
                            c = mix(c, colour(x, y), t)
                    for i in range(3):
                        acc[i] += c[i]
            row.append(tuple(int(round(v / 16)) for v in acc))
        rows.append(row)
    return rows


def round_badge(top, bottom, rim):
    face = disc(20, 20, 17.5)
    edge = disc(20, 20, 18.5)
    def shade(x, y):
        t = max(0.0, min(1.0, (y - 2) / 36))
        glow = max(0.0, 1 - math.hypot(x - 15, y - 12) / 14) * 0.35
        return mix(mix(top, bottom, t), (255, 255, 255), glow)
    return [(edge, lambda x, y: rim), (face, shade)]


WHITE = lambda x, y: (255, 255, 255)


def info():
    glyph = union(disc(20, 11.5, 2.8), capsule(20, 18, 20, 30, 2.6))
    return render(round_badge((120, 170, 255), (20, 70, 190), (15, 45, 130)) + [(glyph, WHITE)])


def error():
    glyph = union(capsule(13.5, 13.5, 26.5, 26.5, 2.6), capsule(26.5, 13.5, 13.5, 26.5, 2.6))
    return render(round_badge((255, 120, 110), (190, 20, 20), (120, 10, 10)) + [(glyph, WHITE)])


def question():
    glyph = union(arc(20, 15.5, 5.5, 2.4, -90, 180), capsule(20, 21, 20, 24, 2.4), disc(20, 30, 2.6))
    return render(round_badge((110, 200, 120), (20, 120, 40), (10, 80, 25)) + [(glyph, WHITE)])


def warning():
    edge = triangle(20, 2.5, 38, 36, 2, 36, 1.8)
    face = triangle(20, 4.5, 36, 34.5, 4, 34.5, 1.2)
    def shade(x, y):
        t = max(0.0, min(1.0, (y - 4) / 30))
        return mix((255, 236, 120), (240, 170, 0), t)
    glyph = union(capsule(20, 14, 20, 24.5, 2.3), disc(20, 30, 2.4))
    return render([(edge, lambda x, y: (150, 95, 0)), (face, shade), (glyph, lambda x, y: (40, 30, 0))])


def bmp(rows):
    width, height = len(rows[0]), len(rows)
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for (r, g, b) in row:
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        pixels += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


def picture_data(rows):
    """The bytes of a picture's "Data": class name, then the bitmap's size and file."""
    name = b"TBitmap"
    data = bmp(rows)
    return bytes((len(name),)) + name + struct.pack("<I", len(data)) + data


def flag():
    """A red pennant on a dark pole, pixel by pixel: the picture is too small for sampled shapes."""
    white, pole, red, dark = (255, 255, 255), (64, 64, 64), (220, 30, 30), (150, 10, 10)
    rows = [[white] * 10 for _ in range(12)]
    for y in range(12):
        rows[y][1] = pole
    for y in range(1, 7):
        reach = 9 - abs(y - 3.5) * 1.2  # the pennant narrows to a point at the right
        for x in range(2, int(reach) + 1):
            rows[y][x] = dark if y in (1, 6) or x == int(reach) else red
    return rows


def rx_frame(step):
    """A green lamp that sends out step arcs, the line's receive indicator; alpha in the 4th value."""
    lamp = disc(3.5, 12.5, 2.8)
    arcs = [arc(3.5, 12.5, 2 + 3 * k, 0.9, -5, 95) for k in range(1, step + 1)]
    rows = []
    for py in range(16):
        row = []
        for px in range(16):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(4):
                for sx in range(4):
                    x, y = px + (sx + 0.5) / 4, py + (sy + 0.5) / 4
                    a, c = 0.0, (0, 0, 0)
                    t = cover(lamp(x, y) * 4)
                    if t > 0:
                        glow = max(0.0, 1 - math.hypot(x - 2.7, y - 11.6) / 2.6)
                        c, a = mix((20, 150, 40), (200, 255, 200), glow), t
                    for shape in arcs:
                        t2 = cover(shape(x, y) * 4)
                        if t2 > 0:
                            c = mix(c, (30, 160, 50), t2) if a > 0 else (30, 160, 50)
                            a = a + (1 - a) * t2
                    for i in range(3):
                        acc[i] += c[i] * a
                    acc[3] += a
            alpha = acc[3] / 16
            colour = tuple(int(round(acc[i] / acc[3])) if acc[3] > 0 else 0 for i in range(3))
            row.append(colour + (int(round(alpha * 255)),))
        rows.append(row)
    return rows


def png_row(frames):
    """Frames of equal size side by side as an RGBA PNG."""
    height, width = len(frames[0]), len(frames[0][0])
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for f in frames:
            for px in f[y]:
                raw += bytes(px)
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width * len(frames), height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")


def print_block(prefix, data, indent):
    text = data.hex().upper()
    print(f"{prefix} = {{")
    for i in range(0, len(text), 64):
        print(" " * indent + text[i:i + 64] + ("}" if i + 64 >= len(text) else ""))


def main():
    what = sys.argv[1] if len(sys.argv) > 1 else "icons"
    if what == "flag":
        print_block("    Picture.Data", picture_data(flag()), 6)
        return
    if what == "rx":
        data = png_row([rx_frame(k) for k in range(4)])
        print_block("    Bitmap", data, 6)
        if len(sys.argv) > 2:
            with open(f"{sys.argv[2]}/rx_frames.png", "wb") as f:
                f.write(data)
        return
    for component, draw in (("ImgErrorIcon", error), ("ImgInfoIcon", info), ("ImgQestionIcon", question),
                            ("ImgWarningIcon", warning)):
        data = picture_data(draw()).hex().upper()
        print(f"  {component}.Picture.Data = {{")
        for i in range(0, len(data), 64):
            print("    " + data[i:i + 64] + ("}" if i + 64 >= len(data) else ""))
    if len(sys.argv) > 2:  # also write the pictures as files to look at
        for name, draw in (("error", error), ("info", info), ("question", question), ("warning", warning)):
            with open(f"{sys.argv[2]}/icon_{name}.bmp", "wb") as f:
                f.write(bmp(draw()))


if __name__ == "__main__":
    main()
