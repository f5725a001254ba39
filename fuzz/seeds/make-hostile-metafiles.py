#!/usr/bin/env python3
"""Writes the hostile metafiles (hostile-*.emf): files that ask the player for as much work as their
bytes allow (clip paths and regions of many pieces far beyond the picture, wide pens on long point
runs, huge text, many full-picture fills). Full size into tests/platform/graphics/pictures/hostile/,
and a twentieth of each into fuzz_metafile_play/ beside this script. The player's tests play all of
them, and every seed of the fuzz target, within a time and memory bound.

Run from anywhere: python3 fuzz/seeds/make-hostile-metafiles.py"""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fuzz_metafile_play")

RGN_COPY = 5
NULL_PEN = 0x80000008


def rec(kind, *fields):
    return struct.pack("<II", kind, 8 + 4 * len(fields)) + b"".join(struct.pack("<I", f & 0xFFFFFFFF) for f in fields)


def emf(width, height, body):
    """An EMF of a width x height frame on a reference device of 10 pixels a millimetre."""
    records = [rec(1, 0, 0, width - 1, height - 1, 0, 0, 10 * width, 10 * height, 0x464D4520, 0x10000, 0, 0, 8,
                   0, 0, 0, 1000, 1000, 100, 100, 0, 0, 0, 100000, 100000)]
    records += body
    records.append(rec(14, 0, 16, 20))
    data = bytearray(b"".join(records))
    struct.pack_into("<II", data, 48, len(data), len(records))
    return bytes(data)


def points16(kind, pts):
    raw = b"".join(struct.pack("<hh", x, y) for x, y in pts)
    return struct.pack("<II", kind, 8 + 20 + len(raw)) + struct.pack("<iiiiI", 0, 0, 0, 0, len(pts)) + raw


def black_fill():
    return [rec(39, 1, 0, 0, 0), rec(37, 1), rec(37, NULL_PEN)]


def wide_pen(width):
    """A solid red pen `width` logical units wide in slot 2, selected, and a black brush."""
    return [rec(38, 2, 0, width, 0, 0x0000FF), rec(37, 2), rec(39, 1, 0, 0, 0), rec(37, 1)]


def region(rects, mode=RGN_COPY):
    """EXTSELECTCLIPRGN of the rectangles (reference-device pixels)."""
    xs = [r[0] for r in rects] + [r[2] for r in rects]
    ys = [r[1] for r in rects] + [r[3] for r in rects]
    data = struct.pack("<IIII", 32, 1, len(rects), 16 * len(rects)) + struct.pack("<iiii", min(xs), min(ys), max(xs), max(ys))
    data += b"".join(struct.pack("<iiii", *r) for r in rects)
    return struct.pack("<IIII", 75, 16 + len(data), len(data), mode) + data


class Random:
    def __init__(self, seed):
        self.state = seed

    def below(self, n):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return (self.state >> 8) % n


def comb(teeth, left, step, top, bottom):
    """A comb of `teeth` teeth: a zigzag between two far rows, closed as one polygon."""
    pts = []
    for i in range(teeth):
        x = left + i * step
        pts += [(x, top), (x + step // 2, top), (x + step // 2, bottom), (x + step, bottom)]
    return pts


def clip_path(pts):
    return [rec(59), points16(86, pts), rec(60), rec(67, RGN_COPY)]


def cover(width, height):
    return [rec(43, -10, -10, width + 10, height + 10)]


def huge_text(records, chars):
    """Text in the largest font, every record of its own characters (Latin, Cyrillic, Greek, CJK)."""
    face = "DejaVu Sans".encode("utf-16-le").ljust(64, b"\0")
    font = struct.pack("<II", 82, 8 + 4 + 28 + 64) + struct.pack("<Iiiiii", 3, -2000, 0, 0, 0, 400) + bytes(8) + face
    body = [font, rec(37, 3)]
    alphabet = list(range(0x41, 0x5B)) + list(range(0x410, 0x450)) + list(range(0x391, 0x3AA)) + list(range(0x4E00, 0x5E00))
    for k in range(records):
        text = b"".join(struct.pack("<H", alphabet[(k * chars + i) % len(alphabet)]) for i in range(chars))
        head = struct.pack("<iiiiIff", 0, 0, 0, 0, 1, 1.0, 1.0)
        emrtext = struct.pack("<iiIIIiiiiI", -200 * k, -900, chars, 8 + 28 + 40, 0, 0, 0, 0, 0, 0)
        body.append(struct.pack("<II", 84, 8 + 28 + 40 + len(text)) + head + emrtext + text)
    return body


def files(n):
    """The hostile files, their counts of pieces scaled by n (1: full size)."""
    def k(count):
        return max(1, int(count * n))
    out = {}
    checker = [(x, y, x + 1, y + 1) for y in range(100) for x in range(200) if (x + y) % 2 == 0][:k(10000)]
    out["hostile-clip-region-many-rects.emf"] = emf(200, 100, [region(checker)] + black_fill() + cover(200, 100))
    stairs = [(i % 100, i - 5000, i % 100 + 1, i - 4999) for i in range(k(10000))]
    out["hostile-clip-region-many-bands.emf"] = emf(100, 100, [region(stairs)] + black_fill() + cover(100, 100))
    fills = [rec(43, x, y, x + 1, y + 1) for y in range(0, 100, 2) for x in range(0, 200, 2)][:k(5000)]
    out["hostile-clip-region-then-fills.emf"] = emf(200, 100, [region(checker)] + black_fill() + fills)
    out["hostile-clip-comb.emf"] = emf(117, 117, clip_path(comb(250, -500, 4, -30000, 30000)) + black_fill()
                                                 + cover(117, 117))
    out["hostile-clip-comb-many-teeth.emf"] = emf(117, 117, clip_path(comb(k(8000), -16000, 4, -32000, 32000))
                                                  + black_fill() + cover(117, 117))
    out["hostile-clip-comb-fine-teeth.emf"] = emf(117, 117, clip_path(comb(k(16000), 0, 2, -32000, 32000))
                                                  + black_fill() + cover(117, 117))
    rnd = Random(7)
    near = [(rnd.below(220) - 50, rnd.below(220) - 50) for _ in range(k(200000))]
    out["hostile-wide-pen-polyline.emf"] = emf(117, 117, wide_pen(1000) + [points16(87, near)])
    far = [(rnd.below(60000) - 30000, rnd.below(60000) - 30000) for _ in range(k(200000))]
    out["hostile-wide-pen-polyline-far.emf"] = emf(117, 117, wide_pen(1000) + [points16(87, far)])
    out["hostile-thin-pen-polyline-far.emf"] = emf(117, 117, [rec(38, 2, 0, 0, 0, 0), rec(37, 2), points16(87, far)])
    out["hostile-wide-pen-polygon.emf"] = emf(117, 117, wide_pen(1000) + [points16(86, near)])
    out["hostile-wide-pen-path.emf"] = emf(117, 117, wide_pen(1000) + [rec(59), points16(87, near[:k(50000)]), rec(60),
                                                                            rec(63, 0, 0, 0, 0)])
    out["hostile-wide-pen-bezier.emf"] = emf(117, 117, wide_pen(1000) + [points16(85, near[:k(60000) // 3 * 3 + 1])])
    lines = []
    for i in range(k(20000)):
        lines += [rec(27, 0, (i * 7) % 117), rec(54, 117, 117 - (i * 7) % 117)]
    out["hostile-wide-pen-lines.emf"] = emf(117, 117, wide_pen(1000) + lines)
    out["hostile-many-fills.emf"] = emf(400, 300, black_fill() + cover(400, 300) * k(20000))
    out["hostile-text-huge-font.emf"] = emf(117, 117, huge_text(k(20), 8192 if n == 1 else 2048))
    return out


def main():
    # Full size for the player's tests; a twentieth for the fuzz target, whose inputs must stay small
    # to be mutated quickly.
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    for n, folder in ((1, os.path.join(root, "tests/platform/graphics/pictures/hostile")), (0.05, HERE)):
        os.makedirs(folder, exist_ok=True)
        for name, data in files(n).items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
            print("%-44s %8d bytes  %s" % (name, len(data), os.path.relpath(folder, root)))


if __name__ == "__main__":
    main()
