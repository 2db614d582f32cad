#!/bin/sh
# img2lvx on files no camera makes, as real files: a named pipe fed a clip,
# /dev/zero and /dev/urandom, a link to a clip, an empty .mp4, a clip cut in
# its header, in its middle and near its end, sound alone, an 8000 x 8000
# frame, and noise after a video's first bytes. Each run must end within
# its time (30 s), stay under its peak memory (400 MB), and either give the
# clip's frames or a reason with nothing written. The seconds and peak
# memory of each are printed.
#   tests/video_hostile.sh build/tools/img2lvx
set -eu
img2lvx=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
make_clip() {  # make_clip NAME SOURCE ARGS...
  name=$1 source=$2
  shift 2
  ffmpeg -nostdin -v error -y -f lavfi -i "$source" "$@" "$name"
}
make_clip clip.mp4 testsrc2=size=320x180:rate=10:duration=3 -c:v libx264 -pix_fmt yuv420p
make_clip fast.mp4 testsrc2=size=320x180:rate=10:duration=3 -c:v libx264 -pix_fmt yuv420p \
  -movflags +faststart
make_clip sound.m4a sine=duration=1 -c:a aac
make_clip huge.mkv color=size=8000x8000:rate=1:duration=1 -c:v mjpeg -q:v 31
size=$(stat -c %s clip.mp4)
fast=$(stat -c %s fast.mp4)
: >empty.mp4
head -c 100 clip.mp4 >header.mp4
head -c $((size / 2)) clip.mp4 >half.mp4
head -c $((fast / 2)) fast.mp4 >streamed-half.mp4
head -c $((fast - 1000)) fast.mp4 >streamed-end.mp4
{ head -c 4096 fast.mp4; head -c 20000000 /dev/urandom; } >noise.mp4
ln -s clip.mp4 link.mp4
mkfifo fed.mp4

failed=0
printf '%-20s %6s %8s  %s\n' file seconds "peak MB" result
check() {  # check FILE WANT(frames|refused)
  file=$1 want=$2
  rm -f out.txt
  if [ "$file" = fed.mp4 ]; then timeout 30 sh -c 'cat clip.mp4 >fed.mp4' & fi
  status=0
  timeout 30 /usr/bin/time -f '%e %M' -o time.txt "$img2lvx" "$file" out.txt 2>err.txt || status=$?
  [ "$file" = fed.mp4 ] && wait
  read -r seconds kb <<EOT || { seconds=- kb=0; }
$(tail -n 1 time.txt)
EOT
  result=$(head -c 100 err.txt | tr '\n' ' ')
  case $want in
    frames) [ "$status" -eq 0 ] && [ "$(wc -l <out.txt)" -eq 180 ] || {
      echo "video_hostile: $file: not its 30 frames (status $status) $result"
      failed=1
    }
      result="30 frames" ;;
    refused) [ "$status" -eq 2 ] && [ ! -e out.txt ] && [ -s err.txt ] || {
      echo "video_hostile: $file: status $status, output written or no reason"
      failed=1
    } ;;
  esac
  [ "$status" -ne 124 ] || { echo "video_hostile: $file: still running after 30 s"; failed=1; }
  [ "$kb" -le 409600 ] || { echo "video_hostile: $file: $((kb / 1024)) MB at its peak"; failed=1; }
  printf '%-20s %6s %8s  %s\n' "$file" "$seconds" "$((kb / 1024))" "$result"
}
check fed.mp4 frames
check link.mp4 frames
check /dev/zero refused
check /dev/urandom refused
check empty.mp4 refused
check header.mp4 refused
check half.mp4 refused
check streamed-half.mp4 refused
check streamed-end.mp4 refused
check sound.m4a refused
check huge.mkv refused
check noise.mp4 refused
[ "$failed" -eq 0 ] || exit 1
echo "video_hostile: every file ended in time and memory, with its frames or its reason"
