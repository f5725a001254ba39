#!/usr/bin/env bash
# Made orientation-1.tif .. orientation-8.tif beside this script once, with ImageMagick (Debian's
# imagemagick; /usr/bin/convert, not a stand-in earlier on the PATH). Each shows the picture of
# make-tiffs.sh upright (24 x 16: red top left, green top right, blue bottom left, white bottom
# right) but stores its rows turned the way its orientation tag says, so that a reader must turn
# them back; 5 to 8 store the columns as rows (16 x 24). Every file is checked: ImageMagick's own
# turning (-auto-orient) gives the upright picture back, pixel for pixel.
set -euo pipefail
cd "$(dirname "$0")"
im=/usr/bin/convert
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$im" \( -size 12x8 xc:red -size 12x8 xc:lime +append \) \( -size 12x8 xc:blue -size 12x8 xc:white +append \) \
  -append +repage -type TrueColor -depth 8 "$tmp/upright.png"
# What each orientation stores: the upright picture turned by the inverse of the tag's turn.
stored=("" "-flop" "-rotate 180" "-flip" "-transpose" "-rotate 270" "-transverse" "-rotate 90")
names=(TopLeft TopRight BottomRight BottomLeft LeftTop RightTop RightBottom LeftBottom)
for i in "${!names[@]}"; do
  n=$((i + 1))
  # shellcheck disable=SC2086
  "$im" "$tmp/upright.png" ${stored[$i]} +repage -orient "${names[$i]}" -type TrueColor -depth 8 -compress none \
    "orientation-$n.tif"
  "$im" "orientation-$n.tif" -auto-orient "$tmp/back.png"
  diff=$(/usr/bin/compare -metric AE "$tmp/upright.png" "$tmp/back.png" null: 2>&1 || true)
  [ "$diff" = 0 ] || { echo "orientation-$n.tif does not turn back upright ($diff pixels differ)" >&2; exit 1; }
done
