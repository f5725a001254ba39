#!/usr/bin/env bash
# Made the 16-bit interlaced PNGs below once, and their reference decodes, with ImageMagick 6
# (Debian's imagemagick) from samples written by python3; the tests only read them.
#   png16-adam7-{grey,grey-alpha,rgb,rgba}.png  13 x 11, 16 bits a sample, Adam7, no gamma chunk:
#       varied samples (a ramp and pseudo-random low bits), alpha cycling through 0, 0xFFFF, 0x8080,
#       0x0101, 0x4000 and 0xC000
#   png-rgb16-adam7-8x8.png  8 x 8 RGB, 16-bit, Adam7, with an sRGB chunk (a found file, not made here)
#   *.rgba  each PNG as ImageMagick decodes it: 8-bit R, G, B, A a pixel, rows top down
set -euo pipefail
cd "$(dirname "$0")"
convert=/usr/bin/convert-im6.q16  # the real one, whatever else is first on the path
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
/usr/bin/python3 - "$tmp" <<'PY'
import sys
W, H = 13, 11
kinds = {"grey": ("GRAYSCALE", 1), "grey-alpha": ("GRAYSCALE_ALPHA", 2), "rgb": ("RGB", 3), "rgba": ("RGB_ALPHA", 4)}
seed = 7
def rnd():
    global seed
    seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
    return seed >> 15
for name, (tupltype, channels) in kinds.items():
    out = bytearray()
    for y in range(H):
        for x in range(W):
            s = [(x * 5000 + y * 3000 + rnd()) & 0xFFFF, (y * 6000 + rnd()) & 0xFFFF, (65535 - x * 4000 + rnd()) & 0xFFFF]
            v = s[:1] if channels <= 2 else s
            if channels in (2, 4):
                v = v + [[0, 65535, 0x8080, 0x0101, 0xFFFF, 0x4000, 0xC000][(x + 2 * y) % 7]]
            for c in v:
                out += bytes([c >> 8, c & 255])
    header = f"P7\nWIDTH {W}\nHEIGHT {H}\nDEPTH {channels}\nMAXVAL 65535\nTUPLTYPE {tupltype}\nENDHDR\n"
    open(f"{sys.argv[1]}/{name}.pam", "wb").write(header.encode() + out)
PY
for kind in grey:0 grey-alpha:4 rgb:2 rgba:6; do
  name=${kind%%:*}
  "$convert" "$tmp/$name.pam" -strip -define png:bit-depth=16 -define "png:color-type=${kind##*:}" -interlace PNG \
    "png16-adam7-$name.png"
  "$convert" "png16-adam7-$name.png" -depth 8 "rgba:png16-adam7-$name.rgba"
done
"$convert" png-rgb16-adam7-8x8.png -depth 8 rgba:png-rgb16-adam7-8x8.rgba
