#!/bin/sh
# A video into frames in a real X server under openbox: Ctrl+I, a short clip
# (made here by ffmpeg from its own test source) chosen in the real file
# chooser, the video import dialog with its title, 読み込み (Alt+O) decoding
# it while the dialog answers, and the frames in the text the window keeps
# at its close, which lvx2code then exports as C, frame by frame.
#   tests/video_x11.sh Q_LVX LVX2CODE [SCREENSHOT_FOLDER]
# With a folder, the dialog is saved there as video-dialog.png.
set -eu
exe=$(realpath "$1")
lvx2code=$(realpath "$2")
shots=${3:+$(realpath "$3")}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The program beside its video module, as the build tree has them.
mkdir "$work/bin" "$work/picture" "$work/state"
cp "$exe" "$work/bin/q_lvx"
cp "$(dirname "$exe")/../picture/libqlvx_video.so" "$work/picture/"
ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=320x180:rate=10:duration=2 \
  -c:v libx264 -pix_fmt yuv420p "$work/clip.mkv"

export WORK="$work" SHOTS="$shots" XDG_STATE_HOME="$work/state"
export HARNESS="$(realpath "$(dirname "$0")")/x_harness.sh"
xvfb-run -a -s "-screen 0 1280x900x24" sh -c '
  . "$HARNESS"
  fail() { echo "video_x11: $*"; kill $pid 2>/dev/null; exit 1; }

  xh_openbox || fail "openbox did not start"
  "$WORK/bin/q_lvx" 2>"$WORK/stderr" &
  pid=$!
  main=$(xh_window "^Q_LVX\$") || fail "no window appeared"
  sleep 0.5
  xdotool windowactivate --sync "$main" key ctrl+i
  sleep 1.5  # the file chooser, its name field focused
  xdotool type --delay 10 "$WORK/clip.mkv"
  xdotool key Return
  dialog=$(xh_window "^動画の読み込み\$") || fail "no video import dialog after Ctrl+I"
  sleep 0.5
  [ -z "$SHOTS" ] || xh_shot "$dialog" "$SHOTS/video-dialog.png"
  xdotool windowactivate --sync "$dialog" key alt+o
  for i in $(seq 100); do
    xdotool search --onlyvisible --name "^動画の読み込み\$" >/dev/null 2>&1 || break
    sleep 0.1
  done
  ! xdotool search --onlyvisible --name "^動画の読み込み\$" >/dev/null 2>&1 ||
    fail "the dialog is still open after 10 s"
  xh_close "$main" $pid alt+F4 || fail "the window did not close"
'
kept=$(ls -t "$work/state/q_lvx"/* 2>/dev/null | head -n 1)
[ -n "$kept" ] || { echo "video_x11: no text was kept at the close"; exit 1; }
lines=$(wc -l <"$kept")
[ "$lines" -eq 120 ] || { echo "video_x11: $lines lines, not the 20 frames of 2 s at 10 a second"; exit 1; }
"$lvx2code" --frames all -f c -n clip "$kept" "$work/clip.c" ||
  { echo "video_x11: lvx2code did not export the frames"; exit 1; }
grep -q "clip" "$work/clip.c" || { echo "video_x11: the export names no array"; exit 1; }
echo "video_x11: a 2 s clip imported through the dialog as 20 frames and exported"
