#!/bin/bash
# The bash completion of lvx2bmp, driven as bash drives it: each case gives
# the words on the line (bash splits "--scale=" into "--scale" "=") and the
# completions expected for the last one.
source "$(dirname "$0")/completion_harness.sh" "$1" _lvx2bmp
mkdir pictures && touch demo.lxv
expect "--format=" lvx2bmp --fo
expect "--help" lvx2bmp -s 2 --he
expect "--frame=" lvx2bmp --fr
expect "" lvx2bmp --sheet ""
expect "bmp png gif" lvx2bmp --format ""
expect "bmp png gif" lvx2bmp -f ""
expect "png" lvx2bmp --format = p
expect "1 24" lvx2bmp --depth=
expect "1 2 3 4" lvx2bmp --scale = ""
expect "1 2 3 4" lvx2bmp -s ""
expect "pictures" lvx2bmp -o pic
expect "demo.lxv" lvx2bmp dem
expect "" lvx2bmp --back ""
finish
