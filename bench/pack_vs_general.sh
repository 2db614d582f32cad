#!/bin/bash
# The packed stream of frames against the general compressors, on the same
# raw frames: pack_bench makes three sets (an 8-frame 16 x 16 walk cycle,
# 1,000 screens of a silhouette video, 100 unrelated dithered photographs),
# writes their raw frames and packs them; gzip -9, xz -9e and lz4 -9 then
# take each raw file whole. One table, then the targets: packed below lz4 -9
# and gzip -9 on the walk and the video, at most 1.5 x xz -9e on the video,
# and the 1,000 frames packed within a second.
#
#   bench/pack_vs_general.sh build-release/bench/pack_bench
set -euo pipefail
bench=$(realpath "${1:-build-release/bench/pack_bench}")
for tool in gzip xz lz4; do
  command -v "$tool" >/dev/null || { echo "pack_vs_general: $tool is not installed" >&2; exit 1; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$bench" --frames "$out" >"$out/sizes"

size() { "$@" | wc -c; }
printf '%-11s %6s %6s %8s %8s %8s %8s %8s %9s %9s\n' set frames bytes raw packed gzip-9 xz-9e lz4-9 \
  bytes/frm pack-ms
missed=0
while read -r name frames bytes raw packed ms; do
  file=$out/$name.raw
  gz=$(size gzip -9 -c <"$file")
  xz=$(size xz -9e -c <"$file")
  lz=$(size lz4 -9 -c <"$file")
  printf '%-11s %6s %6s %8s %8s %8s %8s %8s %9.1f %9s\n' "$name" "$frames" "$bytes" "$raw" "$packed" \
    "$gz" "$xz" "$lz" "$(awk "BEGIN { print $packed / $frames }")" "$ms"
  echo "$name $packed $gz $xz $lz $ms" >>"$out/rows"
done <"$out/sizes"

echo
check() {  # what, met (1 or 0)
  if [ "$2" = 1 ]; then echo "met:    $1"; else echo "MISSED: $1"; missed=1; fi
}
while read -r name packed gz xz lz ms; do
  case $name in
    walk | silhouette)
      check "$name packed $packed < lz4 -9 $lz" "$((packed < lz))"
      check "$name packed $packed < gzip -9 $gz" "$((packed < gz))"
      ;;
  esac
  if [ "$name" = silhouette ]; then
    check "$name packed $packed <= 1.5 x xz -9e $xz ($(awk "BEGIN { printf \"%.2f\", $packed / $xz }") x)" \
      "$((2 * packed <= 3 * xz))"
    check "$name 1,000 frames packed in $ms ms <= 1000 ms" "$(awk "BEGIN { print ($ms <= 1000) }")"
  fi
done <"$out/rows"
exit "$missed"
