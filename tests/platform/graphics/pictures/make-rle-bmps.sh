#!/usr/bin/env bash
# Made the run-length coded BMPs beside this script once, with ImageMagick (Debian's imagemagick;
# /usr/bin/convert, not a stand-in earlier on the PATH) and Python. rle.png is a 40 x 20 picture of
# 16 palette colours; rle8.bmp is ImageMagick's own 8-bit run-length coding of it. ImageMagick
# writes no 4-bit runs, so rle4.bmp is coded here (runs, and indices given one by one where the
# colour changes often) from the picture's uncompressed 4-bit palette indices; ImageMagick then reads
# both files back, and each must give rle.png pixel for pixel.
set -euo pipefail
cd "$(dirname "$0")"
im=/usr/bin/convert
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$im" -size 40x20 xc:white -fill red -draw "rectangle 2,2 17,9" -fill blue -draw "circle 28,10 33,14" \
  -fill lime -draw "line 0,19 39,0" -fill '#808000' -draw "point 5,15" -colors 16 -type Palette \
  -define png:color-type=3 rle.png
"$im" rle.png -type Palette -compress RLE BMP3:rle8.bmp
"$im" rle.png -type Palette -compress None BMP3:"$tmp/plain.bmp"
python3 - "$tmp/plain.bmp" rle4.bmp <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
off, hsz = struct.unpack('<I', d[10:14])[0], struct.unpack('<I', d[14:18])[0]
w, h, bpp = struct.unpack('<i', d[18:22])[0], struct.unpack('<i', d[22:26])[0], struct.unpack('<H', d[28:30])[0]
used = struct.unpack('<I', d[46:50])[0] or (1 << bpp)
assert bpp in (4, 8) and h > 0 and used <= 16, (bpp, h, used)
palette = d[14 + hsz:14 + hsz + 4 * used]
stride = (w * bpp + 31) // 32 * 4
def indices(y):  # bottom row first, as stored
    raw = d[off + y * stride:off + (y + 1) * stride]
    return raw[:w] if bpp == 8 else bytes((raw[x // 2] >> (0 if x % 2 else 4)) & 15 for x in range(w))
rows = [indices(y) for y in range(h)]
out = bytearray()
for row in rows:
    x = 0
    while x < w:
        n = 1
        while x + n < w and n < 255 and row[x + n] == row[x]:
            n += 1
        if n >= 3 or w - x < 3:
            out += bytes([n, row[x] << 4 | row[x]])
            x += n
            continue
        # Indices one by one up to the next run of three, at least three of them.
        k = 3
        while x + k < w and k < 255 and not (x + k + 2 < w and row[x + k] == row[x + k + 1] == row[x + k + 2]):
            k += 1
        k = min(k, w - x)
        packed = bytes((row[x + i] << 4) | (row[x + i + 1] if i + 1 < k else 0) for i in range(0, k, 2))
        out += bytes([0, k]) + packed + (b'\0' if len(packed) % 2 else b'')
        x += k
    out += b'\0\0'
out[-2:] = b'\0\1'
header = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 4, 2, len(out), 2835, 2835, used, 0)
pal = palette + b'\0' * (64 - len(palette))
offset = 14 + 40 + 64
open(sys.argv[2], 'wb').write(b'BM' + struct.pack('<IHHI', offset + len(out), 0, 0, offset) + header + pal + out)
PY
for f in rle8 rle4; do
  "$im" "$f.bmp" "$tmp/$f.png"
  diff=$(/usr/bin/compare -metric AE rle.png "$tmp/$f.png" null: 2>&1 || true)
  [ "$diff" = 0 ] || { echo "$f.bmp does not read back as rle.png ($diff pixels differ)" >&2; exit 1; }
done
