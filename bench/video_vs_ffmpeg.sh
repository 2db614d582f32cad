#!/bin/bash
# img2lvx against the ffmpeg command line turning a video into 144 x 48
# grey frames: a 1080p H.264 clip and a 480p VP9 clip, made once by ffmpeg
# from its own test sources into a cache folder (never into the tree), at 10
# and 30 frames a second. The two run in turn, round after round, so that a
# change in the machine's load hits both alike; the table gives each one's
# median wall time and largest peak memory (RSS). Target: img2lvx at least as
# fast, with no more memory.
#
# Then the steady dots: the dots that change from frame to frame (the mean
# over the frames after the first) with error diffusion, without and with
# --steady, on a still clip under fresh noise each frame and on a panning one.
#
#   bench/video_vs_ffmpeg.sh build-release/tools/img2lvx [ROUNDS]
set -euo pipefail
bench=$(dirname "$(realpath "$0")")
img2lvx=$(realpath "${1:-build-release/tools/img2lvx}")
rounds=${2:-5}
cache=${QLVX_BENCH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/q_lvx-bench}/video
mkdir -p "$cache"
cd "$cache"

make_clip() {  # name source args...
  local name=$1 source=$2
  shift 2
  [ -s "$name" ] && return
  ffmpeg -nostdin -v error -y -f lavfi -i "$source" "$@" "part.$name"
  mv "part.$name" "$name"
}
make_clip h264-1080p.mp4 testsrc2=size=1920x1080:rate=30:duration=10 \
  -c:v libx264 -preset medium -pix_fmt yuv420p
make_clip vp9-480p.webm testsrc2=size=854x480:rate=30:duration=10 \
  -c:v libvpx-vp9 -deadline good -cpu-used 4 -b:v 1M
make_clip still.mkv "nullsrc=size=640x360:rate=30,geq=lum=X*255/W:cb=128:cr=128,noise=alls=6:allf=t+u" \
  -t 10 -c:v libx264 -pix_fmt yuv420p
make_clip pan.mkv "nullsrc=size=640x360:rate=30,geq=lum='128+100*sin((X+40*T)/9)*cos(Y/7)':cb=128:cr=128" \
  -t 10 -c:v libx264 -pix_fmt yuv420p

. "$bench/process_runs.sh"

printf '| clip | rate | img2lvx ms | ffmpeg ms | img2lvx RSS KiB | ffmpeg RSS KiB | time ffmpeg / img2lvx |\n'
printf '|---|---|---|---|---|---|---|\n'
for clip in h264-1080p.mp4 vp9-480p.webm; do
  for rate in 10 30; do
    : >"$out/a"
    : >"$out/b"
    for ((i = 0; i < rounds; i++)); do
      run "$img2lvx" --rate "$rate" "$clip" "$out/out.lxv" >>"$out/a"
      run ffmpeg -nostdin -v error -i "$clip" \
        -vf "fps=$rate,scale=144:48:flags=area,format=gray" -f rawvideo - >>"$out/b"
    done
    ta=$(cut -d' ' -f1 "$out/a" | median)
    tb=$(cut -d' ' -f1 "$out/b" | median)
    ra=$(cut -d' ' -f2 "$out/a" | largest)
    rb=$(cut -d' ' -f2 "$out/b" | largest)
    printf '| %s | %s | %s | %s | %s | %s | %s |\n' "$clip" "$rate" "$ta" "$tb" "$ra" "$rb" \
      "$(awk -v a="$ta" -v b="$tb" 'BEGIN {printf "%.2f", b / a}')"
  done
done

# The dots that change between consecutive frames of a text, as a mean.
changed() {
  python3 - "$1" <<'PY'
import sys
lines = open(sys.argv[1], newline="").read().split("\r\n")[:-1]
frames = [lines[i:i + 6] for i in range(0, len(lines), 6)]
total = 0
for a, b in zip(frames, frames[1:]):
    for la, lb in zip(a, b):
        total += bin(int(la, 16) ^ int(lb, 16)).count("1")
print(f"{total / max(len(frames) - 1, 1):.1f}")
PY
}
printf '\n| clip (30 a second, --dither fs) | dots changed a frame | with --steady |\n|---|---|---|\n'
for clip in still.mkv pan.mkv; do
  "$img2lvx" --dither fs "$clip" "$out/plain.lxv"
  "$img2lvx" --dither fs --steady "$clip" "$out/steady.lxv"
  printf '| %s | %s | %s |\n' "$clip" "$(changed "$out/plain.lxv")" "$(changed "$out/steady.lxv")"
done
