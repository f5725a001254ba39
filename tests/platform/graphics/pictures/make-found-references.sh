#!/usr/bin/env bash
# Made the reference decodes of the found pictures beside this script once: <file>.rgba, 8-bit R, G,
# B, A a pixel, rows top down (every frame of an animation one after another, each as a viewer
# shows it), as Pillow (python3-pil) decodes the file, and only where ImageMagick 6 (Debian's
# imagemagick) decodes it to the same pixels (transparent pixels count as equal whatever their
# colour). The pictures themselves are found files:
#   bmp-os2-1bpp.bmp, bmp-os2-8bpp.bmp  the core (OS/2 1.x) header that ImageMagick's BMP2: writes
#   bmp-topdown-24bpp.bmp              rows stored top first (a negative height)
#   bmp-24bpp-colour-table.bmp         a 24-bit picture with a 16-entry colour table before its pixels
#   gif-first-frame-previous-transparent-im.gif, gif-first-frame-previous-transparent-min.gif
#                                      a first frame with a transparent colour disposed of by restoring
#                                      what was before it (one written by ImageMagick, one cut down)
#   ico-directory-bytes-100-for-48.ico the directory giving the 48 x 48 entry 100 bytes, far too few
set -euo pipefail
cd "$(dirname "$0")"
exec /usr/bin/python3 - <<'PY'
import subprocess, sys
from PIL import Image, ImageSequence

def norm(rgba):
    out = bytearray(rgba)
    for i in range(0, len(out), 4):
        if out[i + 3] == 0:
            out[i:i + 4] = b"\0\0\0\0"
    return bytes(out)

# (file, what ImageMagick is asked to read of it)
found = [(name, [name]) for name in ("bmp-os2-1bpp.bmp", "bmp-os2-8bpp.bmp", "bmp-topdown-24bpp.bmp",
                                     "bmp-24bpp-colour-table.bmp")]
found += [(name, [name, "-coalesce"]) for name in ("gif-first-frame-previous-transparent-im.gif",
                                                   "gif-first-frame-previous-transparent-min.gif")]
found += [("ico-directory-bytes-100-for-48.ico", ["ico-directory-bytes-100-for-48.ico[2]"])]  # its 48 x 48 entry
for name, im_args in found:
    pil = norm(b"".join(f.convert("RGBA").tobytes() for f in ImageSequence.Iterator(Image.open(name))))
    im = norm(subprocess.run(["/usr/bin/convert-im6.q16", *im_args, "-depth", "8", "rgba:-"], check=True,
                             capture_output=True).stdout)
    if pil != im:
        sys.exit(f"{name}: Pillow and ImageMagick disagree")
    open(name + ".rgba", "wb").write(pil)
PY
