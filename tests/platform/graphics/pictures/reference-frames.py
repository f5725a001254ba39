#!/usr/bin/python3
# Prints how Pillow (python3-pil) and ImageMagick 6 (Debian's imagemagick) show a picture, frame by
# frame, for a test to compare with: a text line "W H N D1 .. DN", then for every frame, every
# pixel, rows top down, five bytes: R, G, B, A as Pillow shows it and 1 where ImageMagick shows the
# same (transparent pixels are equal whatever their colour and come as 0, 0, 0, 0), else 0.
# Frames are the screen as it stands at each (Pillow's ImageSequence converted to RGBA,
# ImageMagick's -coalesce); Dk is frame k's delay in hundredths of a second where both give the
# same, else -1. An icon is its entry Pillow shows, compared with ImageMagick's entry of that size
# that agrees best.
import subprocess
import sys

from PIL import Image, ImageSequence

CONVERT = "/usr/bin/convert-im6.q16"
IDENTIFY = "/usr/bin/identify-im6.q16"


def norm(rgba):
    out = bytearray(rgba)
    for i in range(0, len(out), 4):
        if out[i + 3] == 0:
            out[i:i + 4] = b"\0\0\0\0"
    return bytes(out)


def magick(args):
    return subprocess.run([CONVERT, *args, "-depth", "8", "rgba:-"], check=True, capture_output=True).stdout


def agreement(a, b):
    return sum(1 for i in range(0, min(len(a), len(b)), 4) if a[i:i + 4] == b[i:i + 4])


def main(name):
    picture = Image.open(name)
    width, height = picture.size
    pillow, pillow_delays = [], []
    for frame in ImageSequence.Iterator(picture):
        pillow.append(norm(frame.convert("RGBA").tobytes()))
        duration = frame.info.get("duration")
        pillow_delays.append(None if duration is None else duration // 10)
    size = width * height * 4
    if picture.format == "ICO":
        sizes = subprocess.run([IDENTIFY, "-format", "%w %h\n", name], check=True, capture_output=True,
                               text=True).stdout.split("\n")
        candidates = [norm(magick([f"{name}[{i}]"])) for i, s in enumerate(sizes) if s == f"{width} {height}"]
        ours = [max(candidates, key=lambda c: agreement(c, pillow[0]))] if candidates else [b""]
        magick_delays = [None]
    else:
        raw = norm(magick([name, "-coalesce"]))
        ours = [raw[i:i + size] for i in range(0, len(raw), size)]
        magick_delays = [int(d) if d else None for d in subprocess.run(
            [IDENTIFY, "-format", "%T\n", name], check=True, capture_output=True, text=True).stdout.split("\n")[:-1]]
    if len(ours) != len(pillow):
        sys.exit(f"{name}: Pillow shows {len(pillow)} frames, ImageMagick {len(ours)}")
    delays = [p if p is not None and p == (magick_delays[k] if k < len(magick_delays) else None) else -1
              for k, p in enumerate(pillow_delays)]
    out = sys.stdout.buffer
    out.write((" ".join(str(v) for v in [width, height, len(pillow), *delays]) + "\n").encode())
    for a, b in zip(pillow, ours):
        frame = bytearray()
        for i in range(0, size, 4):
            frame += a[i:i + 4]
            frame.append(1 if a[i:i + 4] == b[i:i + 4] else 0)
        out.write(frame)


if __name__ == "__main__":
    main(sys.argv[1])
