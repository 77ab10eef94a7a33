#!/bin/sh
# Renders the icon's PNG sizes from the two drawings, and the Windows icon file from those PNGs
# (run by hand after changing a drawing; the results are committed, so a build needs neither
# tool). Needs rsvg-convert (Debian: librsvg2-bin) and icotool (Debian: icoutils).
set -eu
cd "$(dirname "$0")"
for size in 16 24; do
    rsvg-convert -w $size -h $size ../quarnel-frontend-small.svg -o quarnel-frontend-$size.png
done
for size in 32 48 64 128 256; do
    rsvg-convert -w $size -h $size ../quarnel-frontend.svg -o quarnel-frontend-$size.png
done
# The small sizes as 32-bit bitmaps, which every part of Windows reads; the large ones as PNG.
icotool -c -o quarnel-frontend.ico quarnel-frontend-16.png quarnel-frontend-24.png \
    quarnel-frontend-32.png quarnel-frontend-48.png -r quarnel-frontend-64.png \
    -r quarnel-frontend-128.png -r quarnel-frontend-256.png
