#!/usr/bin/env bash
# Made the genuine pictures beside this script once, with Pillow (python3-pil) and tiffcp
# (libtiff-tools): what a viewer pays for a picture of the size each found hostile file declares
# (tests/platform/graphics/pictures/), which PictureBench.cpp loads beside them.
#   gif-1-frame-WxH.gif        one frame of one colour filling a W x H screen
#   tiff-jpeg-WxH.tif          a W x H RGB page of one colour, JPEG-compressed in one strip
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
/usr/bin/python3 - "$tmp" <<'PY'
import sys
from PIL import Image
for w, h in ((1800, 1000), (4096, 4096), (16, 16)):
    Image.new("P", (w, h), 1).save(f"gif-1-frame-{w}x{h}.gif", palette=bytes([255, 0, 0, 0, 0, 255] + [0] * 762))
for w, h in ((32, 24), (16384, 2048)):
    Image.new("RGB", (w, h), (40, 120, 200)).save(f"{sys.argv[1]}/plain-{w}x{h}.tif")
PY
for size in 32x24 16384x2048; do
  tiffcp -c jpeg:r:75 -r 100000 "$tmp/plain-$size.tif" "tiff-jpeg-$size.tif"
done
