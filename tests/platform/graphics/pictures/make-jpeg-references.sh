#!/usr/bin/env bash
# Made the files below once with ImageMagick 6 (Debian's imagemagick, which reads and writes JPEG
# through libjpeg); the tests only read them.
#   jpeg-arith-page-a4.png   the reference decode of jpeg-arith-page-a4.jpg, a found arithmetic-coded
#                            A4 page (2480 x 3508, two lines of text); jpeg-arith-cut.jpg beside it
#                            is another found file: the first quarter of an arithmetic-coded 301 x 203
#   progressive-blank-512.jpg  a plain 512 x 512 picture as libjpeg's standard progression writes it
#                            (ten scans, colour subsampled): the most scans a byte its encoder spends
set -euo pipefail
cd "$(dirname "$0")"
convert=/usr/bin/convert-im6.q16  # the real one, whatever else is first on the path
"$convert" jpeg-arith-page-a4.jpg jpeg-arith-page-a4.png
"$convert" -size 512x512 'xc:#3080c0' -interlace JPEG -quality 75 progressive-blank-512.jpg
