#!/bin/sh
# The emitted Z80 decoder's cycles per frame, counted by sz80, on the
# 1,000-frame silhouette video that bench/pack_bench makes (full screens of
# 864 bytes): each frame's call from walk_next's first instruction to its
# return, plus the call itself. Prints the frames, the mean and the worst
# frame, and the frames a second each gives at 4 MHz.
#
#   bench/pack_z80_cycles.sh [BUILD]     (default: build)
#
# Needs pasmo and sz80 (packages pasmo, sdcc-ucsim).
set -eu
build=${1:-build}
cmake --build "$build" --target pack_bench pack_z80_sample >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/pack_bench" --frames "$work" >/dev/null
"$build/tests/pack/pack_z80_sample" "$work/silhouette.raw" 864 144 "$work" >"$work/parts"

# The address of a label in pasmo's symbol file, as sz80 takes it.
address() { sed -n "s/^$1[[:space:]]*EQU 0*\([0-9A-F]*\)H\$/0x\1/p" "$2"; }

: >"$work/cycles"
stream=0
while read -r part frames bytes; do
  stream=$((stream + bytes))
  pasmo --hex "$part" "$part.hex" "$part.sym" >/dev/null
  {
    echo "file \"$part.hex\""
    echo "break $(address walk_next "$part.sym")"
    echo "break $(address mark "$part.sym")"
    i=0
    while [ "$i" -lt "$frames" ]; do
      printf 'run\nstate\nrun\nstate\n'
      i=$((i + 1))
    done
    echo quit
  } >"$work/commands"
  # Each stop's total; a frame is a stop at mark less the stop at walk_next
  # before it.
  sz80 -I "if=rom[0xffff]" -C "$work/commands" </dev/null 2>&1 |
    sed -n 's/^Total time since last reset=.*(\([0-9]*\) clks)$/\1/p' |
    awk 'NR % 2 == 1 { start = $1 } NR % 2 == 0 { print $1 - start + 17 }' >>"$work/cycles"
done <"$work/parts"

awk -v stream="$stream" -v parts="$(wc -l <"$work/parts")" '
  { total += $1; if ($1 > worst) worst = $1; n++ }
  END {
    printf "frames %d (%d program%s, %d bytes of stream)\n", n, parts, parts == 1 ? "" : "s", stream
    printf "cycles a frame: mean %d, worst %d\n", total / n, worst
    printf "at 4 MHz: %.1f frames a second on average, %.1f at the worst frame\n",
      4e6 * n / total, 4e6 / worst
  }' "$work/cycles"
