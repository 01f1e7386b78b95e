#!/usr/bin/env bash
# Remakes the program's icons from the splash picture: the tree and the open book cut square (the
# sky's gradient runs top to bottom, so the sides are widened by repeating their edge columns),
# rounded corners, and one PNG per size of the hicolor theme. Needs ImageMagick.
set -euo pipefail
cd "$(dirname "$0")"
splash=../../src/app/splash.png
convert "$splash" -crop 213x226+0+70 +repage \
  -virtual-pixel Edge -define distort:viewport=226x226-6+0 -distort SRT 0 +repage \
  -filter Lanczos -resize 256x256 \
  \( -size 256x256 xc:none -fill white -draw "roundrectangle 0,0,255,255,36,36" \) \
  -alpha set -compose DstIn -composite master.png
for size in 16 24 32 48 64 128 256; do
  convert master.png -filter Lanczos -resize "${size}x${size}" -strip "png32:${size}.png"
done
rm master.png
