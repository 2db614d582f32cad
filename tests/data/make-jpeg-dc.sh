#!/bin/sh
# Remakes the JPEGs of tests/picture/jpeg_dc_test.cpp (cjpeg and jpegtran of
# libjpeg-turbo-progs, ImageMagick): the shapes real files come in, each
# small and of an odd size, for comparing the DC reader with libjpeg.
set -eu
cd "$(dirname "$0")/jpeg-dc"
src=$(mktemp --suffix=.ppm)
grey=$(mktemp --suffix=.pgm)
scans=$(mktemp)
trap 'rm -f "$src" "$grey" "$scans"' EXIT
convert -seed 3 -size 91x67 plasma:fractal "$src"
convert "$src" -colorspace Gray "$grey"
cjpeg -sample 2x2 "$src" >baseline-420.jpg
cjpeg -sample 1x1 -quality 95 "$src" >baseline-444.jpg
cjpeg -sample 2x1 -optimize "$src" >baseline-422.jpg
cjpeg -sample 4x1 "$src" >baseline-411.jpg
cjpeg -sample 1x2 "$src" >baseline-440.jpg
cjpeg "$grey" >baseline-grey.jpg
cjpeg -sample 2x2 -restart 1 "$src" >baseline-restart-rows.jpg
cjpeg -sample 1x1 -restart 5B "$src" >baseline-restart-blocks.jpg
cjpeg -sample 2x2 -progressive "$src" >progressive-420.jpg
cjpeg -sample 1x1 -progressive -quality 90 "$src" >progressive-444.jpg
cjpeg -sample 2x1 -progressive -restart 2B "$src" >progressive-422-restart.jpg
cjpeg -progressive "$grey" >progressive-grey.jpg
convert "$src" -sampling-factor 2x2 -interlace Plane -define jpeg:restart-interval=3 progressive-magick.jpg
cjpeg -sample 1x1 -quality 100 "$src" >baseline-quality-100.jpg
# A flat white and a flat black picture at quality 100: DC values at the
# ends of the range.
convert -size 17x9 xc:white -quality 100 -sampling-factor 1x1 white.jpg
convert -size 17x9 xc:black -quality 100 -sampling-factor 1x1 black.jpg
convert -size 1x1 xc:gray40 one-pixel.jpg
# Scans in an order of their own: each component's DC alone, refined twice,
# the AC bands split and refined, the chroma interleaved with the luma.
cat >"$scans" <<'S'
1: 0 0 0 2; 0: 0 0 0 2; 2: 0 0 0 2;
0: 1 9 0 1; 0,1,2: 0 0 2 1; 0: 10 63 0 1;
0,1,2: 0 0 1 0; 1: 1 63 0 0; 0: 1 63 1 0; 2: 1 63 0 0;
S
cjpeg -sample 2x2 -scans "$scans" "$src" >progressive-own-scans.jpg
# Sequential, one scan a component.
printf '0;\n1;\n2;\n' >"$scans"
cjpeg -sample 2x2 -scans "$scans" "$src" >sequential-three-scans.jpg
# DC only: libjpeg smooths such blocks, so it is left to libjpeg.
printf '0,1,2: 0 0 0 0;\n' >"$scans"
cjpeg -sample 2x2 -scans "$scans" "$src" >progressive-dc-only.jpg
cjpeg -sample 2x2 -arithmetic "$src" >arithmetic.jpg
cjpeg -rgb "$src" >rgb.jpg
# Ends early: inside the last scan, and without its end marker.
head -c 1500 progressive-420.jpg >cut-progressive.jpg
head -c "$(($(wc -c <baseline-420.jpg) - 2))" baseline-420.jpg >cut-baseline-no-end.jpg
# Bad Huffman codes (0xFF bytes, all ones) in the middle of one AC scan:
# the luma's first AC band, then the second colour's whole AC. At an eighth
# neither can change a level.
sos() { LC_ALL=C grep -obUaP '\xff\xda' "$1" | cut -d: -f1 | sed -n "$2p"; }
spoil() {
  at=$((($(sos "$1" "$2") + $(sos "$1" $(($2 + 1)))) / 2))
  cp "$1" "$3"
  printf '\377\000\377\000\377\000\377\000' | dd of="$3" bs=1 seek="$at" conv=notrunc 2>/dev/null
}
spoil progressive-420.jpg 2 progressive-luma-ac-bad-codes.jpg
spoil progressive-420.jpg 3 progressive-colour-ac-bad-codes.jpg
# A restart marker out of order in an AC scan: libjpeg resynchronises.
cp progressive-422-restart.jpg progressive-restart-out-of-order.jpg
at=$(LC_ALL=C grep -obUaP '\xff\xd0' progressive-422-restart.jpg | cut -d: -f1 |
  awk -F: -v after="$(sos progressive-422-restart.jpg 2)" '$1 > after { print $1; exit }')
printf '\323' | dd of=progressive-restart-out-of-order.jpg bs=1 seek=$((at + 1)) conv=notrunc 2>/dev/null
