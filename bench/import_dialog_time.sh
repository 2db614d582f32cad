#!/bin/sh
# The import dialog's first preview of a 50-megapixel JPEG, baseline and
# progressive: made once with ImageMagick into a cache folder, then timed by
# import_dialog_time.
#   bench/import_dialog_time.sh build/bench/import_dialog_time
set -eu
program=${1:-build/bench/import_dialog_time}
cache=${QLVX_BENCH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/q_lvx-bench}
mkdir -p "$cache"
picture=$cache/photo-50mp.jpg
photo=$cache/unpacked/usr/share/wallpapers/SafeLanding/contents/images/5120x2880.jpg
if [ ! -s "$picture" ]; then
  # A real photograph enlarged to 50 megapixels where bench/img2lvx_vs_vips.sh
  # has fetched one; else smooth shading with grain.
  if [ -s "$photo" ]; then
    convert "$photo" -resize '8660x5773!' -sampling-factor 2x2 -quality 90 "$picture"
  else
    convert -size 8660x5773 plasma:fractal -seed 7 -attenuate 0.3 +noise Gaussian \
      -sampling-factor 2x2 -quality 90 "$picture"
  fi
fi
progressive=$cache/photo-50mp-progressive.jpg
[ -s "$progressive" ] || convert "$picture" -interlace JPEG "$progressive"
QT_QPA_PLATFORM=offscreen "$program" "$picture"
QT_QPA_PLATFORM=offscreen "$program" "$progressive"
