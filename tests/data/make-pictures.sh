#!/bin/sh
# Remakes the small picture fixtures of tests/picture/picture_test.cpp (ImageMagick, Python).
# A 3 x 2 picture: red, green, blue over black, grey 128, white; its odd width
# makes every BMP row padded.
set -eu
cd "$(dirname "$0")"
src=$(mktemp --suffix=.ppm)
trap 'rm -f "$src"' EXIT
printf 'P3\n3 2\n255\n255 0 0  0 255 0  0 0 255\n0 0 0  128 128 128  255 255 255\n' >"$src"
convert "$src" -strip PNG24:colours-3x2.png
convert "$src" -strip PNG8:colours-3x2-palette.png
convert "$src" -strip -interlace PNG PNG24:colours-3x2-interlaced.png
convert "$src" -strip colours-3x2.gif
convert "$src" -strip -compress none BMP3:colours-3x2-24bit.bmp
convert "$src" -strip -alpha on -compress none -define bmp:format=bmp4 colours-3x2-32bit.bmp
convert "$src" -strip -compress none -type palette BMP3:colours-3x2-4bit.bmp
convert "$src" -strip -sampling-factor 1x1 -quality 100 colours-3x2.jpg
# ImageMagick writes 4 bits for so few colours, and TGA rows top first while
# its header says bottom first; these by hand.
python3 - <<'PY'
import struct
pal = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (0, 0, 0), (128, 128, 128), (255, 255, 255)]
data = bytes([3, 4, 5, 0, 0, 1, 2, 0])  # bottom row first, padded to 4 bytes
colours = b"".join(bytes((b, g, r, 0)) for r, g, b in pal)
offset = 14 + 40 + len(colours)
head = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
info = struct.pack("<IiiHHIIiiII", 40, 3, 2, 1, 8, 0, len(data), 2835, 2835, len(pal), 0)
open("colours-3x2-8bit.bmp", "wb").write(head + info + colours + data)

def tga(kind, descriptor, body):
    return struct.pack("<BBBHHBHHHHBB", 0, 0, kind, 0, 0, 0, 0, 0, 3, 2, 24, descriptor) + body

bgr = [bytes((b, g, r)) for r, g, b in pal]
# Uncompressed, top row first (descriptor bit 5).
open("colours-3x2-24bit.tga", "wb").write(tga(2, 0x20, b"".join(bgr)))
# Run-length coded, bottom row first: a run of one raw pixel per packet, and
# the white pixel as a repeat packet of one.
packets = b"\x00" + bgr[3] + b"\x00" + bgr[4] + b"\x80" + bgr[5] + b"\x02" + b"".join(bgr[0:3])
open("colours-3x2-rle.tga", "wb").write(tga(10, 0x00, packets))
PY
# Dark, light, light / light, dark, dark, as 1-bit files.
printf 'P1\n3 2\n100\n011\n' >"$src"
convert "$src" -strip -compress none -type bilevel BMP3:bilevel-3x2-1bit.bmp
convert "$src" -strip -type bilevel PNG:bilevel-3x2-1bit.png
# Black: fully transparent, opaque, half transparent.
printf '# ImageMagick pixel enumeration: 3,1,255,srgba\n0,0: (0,0,0,0)\n1,0: (0,0,0,255)\n2,0: (0,0,0,128)\n' >"$src.txt"
convert "txt:$src.txt" -strip PNG32:alpha-3x1.png
convert "txt:$src.txt" -strip -channel A -threshold 50% alpha-3x1.gif
rm -f "$src.txt"
