#!/usr/bin/env bash
# Made the JPEG files beside this script once, with Pillow (python3-pil); the tests only read them.
# The picture of make-tiffs.sh (24 x 16, red, green, blue and white quadrants) as a progressive JPEG
# with optimised tables and colour subsampling, the kind cameras and web tools write.
set -euo pipefail
cd "$(dirname "$0")"
/usr/bin/python3 - <<'PY'
from PIL import Image
W, H = 24, 16
im = Image.new("RGB", (W, H))
colours = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)]
for y in range(H):
    for x in range(W):
        im.putpixel((x, y), colours[(y >= H // 2) * 2 + (x >= W // 2)])
im.save("progressive.jpg", quality=95, progressive=True, optimize=True, subsampling="4:2:0")
PY
