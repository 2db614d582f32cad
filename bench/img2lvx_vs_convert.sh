#!/bin/sh
# Times whole processes side by side in one run: img2lvx turning a
# 12-megapixel JPEG into a screen of dot-pattern text, and ImageMagick
# shrinking the same JPEG to 144 x 48 and thresholding it into a PBM.
set -eu
img2lvx=${1:-build-release/tools/img2lvx}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A photo-sized picture with detail everywhere: a plasma, 4000 x 3000.
convert -seed 4 -size 4000x3000 plasma:fractal -quality 90 "$work/photo.jpg"
identify "$work/photo.jpg"

hyperfine --warmup 3 --min-runs 20 --export-markdown "$work/result.md" \
  -n img2lvx "$img2lvx $work/photo.jpg $work/out.lxv" \
  -n convert "/usr/bin/convert $work/photo.jpg -resize 144x48 -threshold 50% $work/out.pbm"
cat "$work/result.md"
