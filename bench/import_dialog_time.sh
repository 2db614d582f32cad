#!/bin/sh
# The import dialog's first preview of a 50-megapixel JPEG: made once with
# ImageMagick into a cache folder, then timed by import_dialog_time.
#   bench/import_dialog_time.sh build/bench/import_dialog_time
set -eu
program=${1:-build/bench/import_dialog_time}
cache=${QLVX_BENCH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/q_lvx-bench}
mkdir -p "$cache"
picture=$cache/photo-50mp.jpg
if [ ! -s "$picture" ]; then
  # Smooth shading with grain: a photograph's worth of detail for the coder.
  convert -size 8660x5773 plasma:fractal -seed 7 -attenuate 0.3 +noise Gaussian \
    -sampling-factor 2x2 -quality 90 "$picture"
fi
QT_QPA_PLATFORM=offscreen "$program" "$picture"
