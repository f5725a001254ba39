#!/usr/bin/env bash
# Made the files below once with ImageMagick 6 (Debian's imagemagick, which reads and writes JPEG
# through libjpeg) and cjpeg (libjpeg-turbo-progs); the tests only read them.
#   jpeg-arith-page-a4.png   the reference decode of jpeg-arith-page-a4.jpg, a found arithmetic-coded
#                            A4 page (2480 x 3508, two lines of text); jpeg-arith-cut.jpg beside it
#                            is another found file: the first quarter of an arithmetic-coded 301 x 203
#   jpeg-arith-stray-marker.jpg  no picture of ours: the fuzzer made it of the page (a marker inside
#                            its coded data, after which an arithmetic decoder reads zeros)
#   jpeg-arith-restarts.jpg, jpeg-arith-progressive-restarts.jpg  a 160 x 120 drawing, arithmetic
#                            coded with a restart marker every 3 (every 2) rows of blocks, sequential
#                            and progressive; .png beside each is ImageMagick's decode of it
#   progressive-blank-512.jpg  a plain 512 x 512 picture as libjpeg's standard progression writes it
#                            (ten scans, colour subsampled): the most scans a byte its encoder spends
set -euo pipefail
cd "$(dirname "$0")"
convert=/usr/bin/convert-im6.q16  # the real one, whatever else is first on the path
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$convert" jpeg-arith-page-a4.jpg -strip jpeg-arith-page-a4.png
"$convert" -size 512x512 'xc:#3080c0' -interlace JPEG -quality 75 progressive-blank-512.jpg
"$convert" -size 160x120 gradient:navy-orange -fill white -draw "circle 80,60 110,80" ppm:- >"$tmp/drawing.ppm"
cjpeg -arithmetic -restart 3 -outfile jpeg-arith-restarts.jpg "$tmp/drawing.ppm"
cjpeg -arithmetic -progressive -restart 2 -outfile jpeg-arith-progressive-restarts.jpg "$tmp/drawing.ppm"
for f in jpeg-arith-restarts jpeg-arith-progressive-restarts; do "$convert" "$f.jpg" -strip "$f.png"; done
