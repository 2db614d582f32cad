#!/bin/bash
# The bash completion of img2lvx, driven as bash drives it: each case gives
# the words on the line (bash splits "--dither=" into "--dither" "=") and the
# completions expected for the last one.
source "$(dirname "$0")/completion_harness.sh" "$1" _img2lvx
mkdir pictures && touch photo.png
expect "--fit --fill" img2lvx --fi
expect "--dither=" img2lvx --di
expect "--invert" img2lvx --fill --in
expect "--all-frames" img2lvx --al
expect "none fs ordered atkinson" img2lvx --dither ""
expect "none fs ordered atkinson" img2lvx -d ""
expect "fs" img2lvx --dither = f
expect "ordered" img2lvx --dither=o
expect "auto" img2lvx --threshold=
expect "auto" img2lvx -t a
expect "" img2lvx --crop ""
expect "--rate=" img2lvx --ra
expect "--start= --steady" img2lvx --st
expect "" img2lvx --rate ""
expect "photo.png" img2lvx pho
expect "pictures" img2lvx --invert pic
finish
