#!/usr/bin/env bash
# Made the JPEG and PNG files below once, with ImageMagick 6 (Debian's imagemagick); the tests only
# read them. Each is the 24 x 16 picture of four quadrants of make-tiffs.sh in another colour model:
#   cmyk.jpg          red, green, blue, white as CMYK (four components, Adobe's marker, inverted inks)
#   grey.jpg          one component: grey 0, 85, 170, 255
#   rgba16.png        16 bits a sample: red, green, blue, and 0x8080 grey at alpha 0x8080; no gamma chunk
#   palette-trns.png  a palette with a transparent entry: red, green, blue, transparent
# (fuzz-jpeg-block-overflow.jpg beside them is no picture of ours: the fuzzer found it, fuzz_gdipicture.)
set -euo pipefail
cd "$(dirname "$0")"
convert=/usr/bin/convert-im6.q16  # the real one, whatever else is first on the path
quadrants() {
  "$convert" -size 12x8 "xc:$1" "xc:$2" +append \( -size 12x8 "xc:$3" "xc:$4" +append \) -append "${@:5}"
}
quadrants red lime blue white -colorspace CMYK -quality 95 -sampling-factor 1x1 cmyk.jpg
quadrants 'gray(0)' 'gray(85)' 'gray(170)' 'gray(255)' -colorspace Gray -type Grayscale -quality 95 -strip grey.jpg
quadrants '#FFFF00000000' '#0000FFFF0000' '#00000000FFFF' '#8080808080808080' -depth 16 -strip png64:rgba16.png
quadrants red lime blue none -strip png8:palette-trns.png
