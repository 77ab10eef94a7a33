#!/bin/sh
# Renders the icon's PNG sizes from the two drawings (run by hand after changing one; the PNGs
# are committed, so a build needs no renderer). Needs rsvg-convert (Debian: librsvg2-bin).
set -eu
cd "$(dirname "$0")"
for size in 16 24; do
    rsvg-convert -w $size -h $size ../quarnel-frontend-small.svg -o quarnel-frontend-$size.png
done
for size in 32 48 64 128 256; do
    rsvg-convert -w $size -h $size ../quarnel-frontend.svg -o quarnel-frontend-$size.png
done
