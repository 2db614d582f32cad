#!/bin/bash
# The bash completion of lvx2code, driven as bash drives it: each case gives
# the words on the line (bash splits "--format=" into "--format" "=") and the
# completions expected for the last one.
source "$(dirname "$0")/completion_harness.sh" "$1" _lvx2code
mkdir code && touch demo.lxv
expect "--format=" lvx2code --for
expect "--format= --font=" lvx2code --fo
expect "--reverse" lvx2code -i --rev
expect "--dialect= --decimal" lvx2code --d
expect "c asm basic text xbm list" lvx2code --format ""
expect "asm" lvx2code -f a
expect "basic" lvx2code --format = b
expect "db-h db-dollar defb" lvx2code --dialect=d
expect "gnu" lvx2code -a g
expect "0 0-5" lvx2code --bands 0
expect "" lvx2code --name ""
expect "" lvx2code --rect=
expect "code" lvx2code -o co
expect "demo.lxv" lvx2code dem
expect "--picture-comment" lvx2code --pic
expect "all" lvx2code --frames a
expect "all 1" lvx2code -k ""
expect "--columns= --crop --constants --counts --crlf" lvx2code --c
expect "--counts" lvx2code -k all --cou
expect "--step= --sprite --sheet= --spacing= --size= --static" lvx2code --s
expect "--bands= --binary --basic-strings --budget=" lvx2code --b
expect "" lvx2code --glyphs ""
touch font.bdf notes.txt
expect "font.bdf code" lvx2code -F ""
expect "elf coff" lvx2code --linkable ""
expect "--uint8" lvx2code --ui
expect "" lvx2code -t ""
expect "" lvx2code -y 8x8 -W ""
expect "" lvx2code -J ""
finish
