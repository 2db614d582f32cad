#!/bin/sh
# Whole processes, side by side in one hyperfine run per question:
#  1. one full-screen dot-pattern file to a 576 x 192 two-colour BMP: lvx2bmp
#     against ImageMagick's convert making the same BMP (identical pixels,
#     checked) from a 144 x 48 PBM of the same dots;
#  2. COUNT such files: one `lvx2bmp -o DIR` run, COUNT lvx2bmp processes and
#     COUNT convert processes.
# Every output goes to a fresh folder under $TMPDIR (or /tmp), where lvx2bmp
# makes each file durable (fsync of the file and its folder) and convert
# does not.
set -eu
lvx2bmp=$(realpath "${1:-build-release/tools/lvx2bmp}")
count=${2:-1000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir in out-batch out-single out-convert

# File i: byte of column k in line r is (7k + 31r + i) mod 256; the PBM sets
# pixel (x, y) black where bit y mod 8 of the byte of column x, line y / 8 is 1.
awk -v count="$count" 'BEGIN {
  for (i = 0; i < count; i++) {
    name = sprintf("in/%04d", i)
    printf "" >(name ".lxv")
    for (r = 0; r < 6; r++) {
      s = ""
      for (k = 0; k < 144; k++) s = s sprintf("%02X", (k * 7 + r * 31 + i) % 256)
      printf "%s\r\n", s >>(name ".lxv")
    }
    close(name ".lxv")
    print "P1\n144 48" >(name ".pbm")
    for (y = 0; y < 48; y++) {
      s = ""
      for (x = 0; x < 144; x++) {
        v = (x * 7 + int(y / 8) * 31 + i) % 256
        s = s (int(v / 2 ^ (y % 8)) % 2 ? "1 " : "0 ")
      }
      print s >>(name ".pbm")
    }
    close(name ".pbm")
  }
}'

# The window's default colours. convert writes these pixels fastest as a
# 24-bit BMP; asked for a two-entry palette (-type Palette) it quantises and
# takes ten times as long, so the comparison gives it the fast form.
colours="-scale 400% -fill '#315800' -opaque black -fill '#58C177' -opaque white"
eval /usr/bin/convert in/0000.pbm "$colours" BMP3:convert.bmp
"$lvx2bmp" --scale=4 in/0000.lxv lvx2bmp.bmp
differ=$(compare -metric AE convert.bmp lvx2bmp.bmp null: 2>&1 || true)
echo "same pixels check: $differ pixels differ; sizes $(wc -c <lvx2bmp.bmp) and $(wc -c <convert.bmp) bytes"
[ "$differ" = 0 ]

hyperfine -N --warmup 5 --min-runs 50 --export-markdown one.md \
  -n lvx2bmp "$lvx2bmp --scale=4 in/0000.lxv lvx2bmp.bmp" \
  -n convert "/usr/bin/convert in/0000.pbm $colours BMP3:convert.bmp"

hyperfine --runs 2 --export-markdown many.md \
  -n "lvx2bmp -o, one process" "$lvx2bmp --scale=4 -o out-batch in/*.lxv" \
  -n "lvx2bmp, $count processes" \
  "for f in in/*.lxv; do n=\${f#in/}; $lvx2bmp --scale=4 \$f out-single/\${n%.lxv}.bmp; done" \
  -n "convert, $count processes" \
  "for f in in/*.pbm; do n=\${f#in/}; /usr/bin/convert \$f $colours BMP3:out-convert/\${n%.pbm}.bmp; done"

cat one.md many.md
