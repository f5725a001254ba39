#!/usr/bin/env bash
# Made the TIFF files beside this script once, with Pillow (python3-pil) and libtiff's own tools
# (libtiff-tools); the tests only read them. Every file shows the same 24 x 16 picture: four
# quadrants, red (top left), green (top right), blue (bottom left) and white (bottom right), except
# the bilevel one (black left half, white right half) and the second page of two-pages.tif (black).
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
/usr/bin/python3 - "$tmp" <<'PY'
import sys
from PIL import Image
tmp = sys.argv[1]
W, H = 24, 16
def quadrants(mode, colours):
    im = Image.new(mode, (W, H))
    for y in range(H):
        for x in range(W):
            im.putpixel((x, y), colours[(y >= H // 2) * 2 + (x >= W // 2)])
    return im
rgb = quadrants("RGB", [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)])
rgb.save("rgb-lzw.tif", compression="tiff_lzw")
rgb.convert("P", palette=Image.ADAPTIVE, colors=4).save("palette.tif")
rgb.convert("L").save("grey-deflate.tif", compression="tiff_adobe_deflate")
rgb.convert("CMYK").save("cmyk.tif", compression="packbits")
quadrants("I;16", [0, 65535, 0, 65535]).save("grey16.tif")
bilevel = Image.new("1", (W, H), 1)
for y in range(H):
    for x in range(W // 2):
        bilevel.putpixel((x, y), 0)
bilevel.save("bilevel-g4.tif", compression="group4")
# Alpha: the red quadrant opaque, green half transparent, blue fully transparent, white opaque.
quadrants("RGBA", [(255, 0, 0, 255), (0, 255, 0, 128), (0, 0, 255, 0), (255, 255, 255, 255)]).save(
    tmp + "/rgba.tif")
black = Image.new("RGB", (W, H), (0, 0, 0))
rgb.save("two-pages.tif", save_all=True, append_images=[black])
rgb.save(tmp + "/rgb.tif")
# Stored bottom row first: the orientation tag says so.
rgb.transpose(Image.FLIP_TOP_BOTTOM).save("bottom-up.tif")
PY
tiffcp -t -w 16 -l 16 -c zip "$tmp/rgba.tif" rgba-tiled.tif
tiffcp -c jpeg:95 -p contig "$tmp/rgb.tif" jpeg.tif
tiffset -s 274 4 bottom-up.tif
