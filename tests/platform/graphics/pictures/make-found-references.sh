#!/usr/bin/env bash
# Made the reference decodes of the found BMPs beside this script once: <file>.rgba, 8-bit R, G, B,
# A a pixel, rows top down, as Pillow (python3-pil) decodes the file, and only where ImageMagick 6
# (Debian's imagemagick) decodes it to the same pixels. The BMPs themselves are found files:
#   bmp-os2-1bpp.bmp, bmp-os2-8bpp.bmp  the core (OS/2 1.x) header that ImageMagick's BMP2: writes
#   bmp-topdown-24bpp.bmp              rows stored top first (a negative height)
#   bmp-24bpp-colour-table.bmp         a 24-bit picture with a 16-entry colour table before its pixels
set -euo pipefail
cd "$(dirname "$0")"
exec /usr/bin/python3 - <<'PY'
import subprocess, sys
from PIL import Image
for name in ("bmp-os2-1bpp.bmp", "bmp-os2-8bpp.bmp", "bmp-topdown-24bpp.bmp", "bmp-24bpp-colour-table.bmp"):
    pil = Image.open(name).convert("RGBA").tobytes()
    im = subprocess.run(["/usr/bin/convert-im6.q16", name, "-depth", "8", "rgba:-"], check=True, capture_output=True).stdout
    if pil != im:
        sys.exit(f"{name}: Pillow and ImageMagick disagree")
    open(name + ".rgba", "wb").write(pil)
PY
