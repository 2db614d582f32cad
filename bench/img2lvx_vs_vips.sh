#!/bin/bash
# img2lvx against libvips' vipsthumbnail and ImageMagick on large real
# pictures: Debian's wallpaper packages, fetched with apt-get download into a
# cache folder (never into the tree). Runs the three tools in turn, round after
# round, so that a change in the machine's load hits all of them alike, and
# reports each one's median wall time and its largest peak memory (RSS).
#
# The progressive JPEG is read from its DC coefficients alone; its targets are
# at least 3 times vipsthumbnail's speed and at most a quarter of its memory,
# checked in the last column.
#
#   bench/img2lvx_vs_vips.sh build-release/tools/img2lvx [ROUNDS]
set -euo pipefail
bench=$(dirname "$(realpath "$0")")
img2lvx=$(realpath "${1:-build-release/tools/img2lvx}")
rounds=${2:-9}
cache=${QLVX_BENCH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/q_lvx-bench}
mkdir -p "$cache"
cd "$cache"

# name | package | file in the package
pictures=(
  "baseline JPEG 5120x2880 4:2:0|plasma-workspace-wallpapers|usr/share/wallpapers/SafeLanding/contents/images/5120x2880.jpg"
  "progressive JPEG 5120x2880 4:4:4|plasma-workspace-wallpapers|usr/share/wallpapers/Volna/contents/images/5120x2880.jpg"
  "PNG 5120x2880 RGB|plasma-workspace-wallpapers|usr/share/wallpapers/Kay/contents/images/5120x2880.png"
  "WebP 4096x4096 lossy|gnome-backgrounds|usr/share/backgrounds/gnome/adwaita-l.webp"
)
for entry in "${pictures[@]}"; do
  IFS='|' read -r _ package path <<<"$entry"
  if [ ! -s "unpacked/$path" ]; then
    ls "$package"_*.deb >/dev/null 2>&1 || apt-get download "$package" >/dev/null
    mkdir -p unpacked
    dpkg-deb -x "$package"_*.deb unpacked
  fi
done

. "$bench/process_runs.sh"

printf '| picture | img2lvx | vipsthumbnail -s 144x48 | convert -define jpeg:size=288x96 -resize 144x48 -threshold 50%% | time vips / img2lvx | RSS img2lvx / vips | targets |\n'
printf '|---|---|---|---|---|---|---|\n'
for entry in "${pictures[@]}"; do
  IFS='|' read -r name _ path <<<"$entry"
  picture="unpacked/$path"
  : >"$out/a"
  : >"$out/b"
  : >"$out/c"
  for ((i = 0; i < rounds; i++)); do
    run "$img2lvx" "$picture" "$out/out.lxv" >>"$out/a"
    run vipsthumbnail "$picture" -s 144x48 -o "$out/tn.png" >>"$out/b"
    run convert -define jpeg:size=288x96 "$picture" -resize 144x48 -threshold 50% "$out/out.pbm" >>"$out/c"
  done
  ta=$(cut -d' ' -f1 "$out/a" | median)
  tb=$(cut -d' ' -f1 "$out/b" | median)
  tc=$(cut -d' ' -f1 "$out/c" | median)
  ra=$(cut -d' ' -f2 "$out/a" | largest)
  rb=$(cut -d' ' -f2 "$out/b" | largest)
  rc=$(cut -d' ' -f2 "$out/c" | largest)
  target=
  case $name in
  progressive*)
    target=$(awk -v ta="$ta" -v tb="$tb" -v ra="$ra" -v rb="$rb" 'BEGIN {
      print (tb >= 3 * ta ? "time met" : "time MISSED") ", " (4 * ra <= rb ? "memory met" : "memory MISSED") }')
    ;;
  esac
  printf '| %s | %d ms, %d MiB | %d ms, %d MiB | %d ms, %d MiB | %s | %s | %s |\n' "$name" \
    "$ta" $((ra / 1024)) "$tb" $((rb / 1024)) "$tc" $((rc / 1024)) \
    "$(awk -v a="$ta" -v b="$tb" 'BEGIN {printf "%.2f", b / (a ? a : 1)}')" \
    "$(awk -v a="$ra" -v b="$rb" 'BEGIN {printf "%.2f", a / b}')" "$target"
done
