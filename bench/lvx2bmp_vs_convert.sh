#!/bin/sh
# Times whole processes side by side in one run: lvx2bmp turning a full-screen
# dot-pattern file into a 576 x 192 BMP, and ImageMagick turning a 144 x 48
# PBM into the same two-colour BMP.
set -eu
lvx2bmp=${1:-build-release/tools/lvx2bmp}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 6 lines of 144 pairs each, and the PBM of the same size.
awk 'BEGIN { for (r = 0; r < 6; r++) { s = ""; for (k = 0; k < 144; k++) s = s sprintf("%02X", (k * 7 + r * 31) % 256); printf "%s\r\n", s } }' >"$work/full.lxv"
awk 'BEGIN { print "P1"; print "144 48"; for (y = 0; y < 48; y++) { s = ""; for (x = 0; x < 144; x++) s = s ((x + y) % 3 == 0 ? "1 " : "0 "); print s } }' >"$work/in.pbm"

hyperfine --warmup 5 --min-runs 50 --export-markdown "$work/result.md" \
  -n lvx2bmp "$lvx2bmp --scale 4 $work/full.lxv $work/out.bmp" \
  -n convert "/usr/bin/convert $work/in.pbm -scale 400% -fill '#315800' -opaque black -fill '#58C177' -opaque white BMP3:$work/out2.bmp"
cat "$work/result.md"
