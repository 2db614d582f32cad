#!/bin/sh
# Frames in a real X server under openbox: in the dot editor a filled 4 x 4
# square is drawn on frame 1 and copied, Alt+N makes frame 2, and the copy
# is pasted there with its top at row 21 (off the 8-row bands), moved one
# dot right with the arrow key and put down with Enter. The export dialog
# then offers both frames (alt+A: all of them). The text the window keeps
# at its close holds the two frames, and lvx2code writes each, cropped to
# its dots and packed from its top row, as the same 4 x 4 sprite.
#   tests/frames_x11.sh Q_LVX LVX2CODE [SCREENSHOT_FOLDER]
# With a folder, the editor is saved there as frames.png and the export
# dialog as export-frames.png.
set -eu
exe=$(realpath "$1")
lvx2code=$(realpath "$2")
shots=${3:+$(realpath "$3")}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$exe" "$work/q_lvx"
mkdir "$work/state"

export WORK="$work" SHOTS="$shots" XDG_STATE_HOME="$work/state"
export HARNESS="$(realpath "$(dirname "$0")")/x_harness.sh"
xvfb-run -a -s "-screen 0 1600x900x24" sh -c '
  . "$HARNESS"
  fail() { echo "frames_x11: $*"; kill $pid 2>/dev/null; exit 1; }
  xh_openbox || fail "openbox did not start"
  "$WORK/q_lvx" 2>"$WORK/stderr" &
  pid=$!
  main=$(xh_window "^Q_LVX\$") || fail "no window appeared"
  sleep 0.5
  xdotool windowactivate --sync "$main" key ctrl+e
  editor=$(xh_window " - ドットエディタ\$") || fail "no editor after Ctrl+E"
  sleep 1
  origin=$(xh_dots_origin "$editor" "#58C177") || fail "no dots found in the editor"
  set -- $origin
  left=$1 top=$2
  at() { echo $((left + 8 * $1 + 4)) $((top + 8 * $2 + 4)); }

  xdotool windowactivate --sync "$editor"
  xdotool key shift+r
  xdotool mousemove --window "$editor" $(at 2 2) mousedown 1 \
    mousemove --window "$editor" $(at 4 4) mousemove --window "$editor" $(at 5 5) mouseup 1
  xdotool key s
  xdotool mousemove --window "$editor" $(at 2 2) mousedown 1 \
    mousemove --window "$editor" $(at 4 4) mousemove --window "$editor" $(at 5 5) mouseup 1
  xdotool key ctrl+c alt+n
  sleep 0.3
  xdotool mousemove --window "$editor" $(at 29 21)
  sleep 0.2
  xdotool key ctrl+v Right Return
  sleep 0.5
  xdotool key F3
  sleep 0.5
  [ -z "$SHOTS" ] || xh_shot "$editor" "$SHOTS/frames.png"

  xdotool windowactivate --sync "$main" key alt+f
  sleep 0.5
  xdotool key e
  dialog=$(xh_window "^コードとして書き出す\$") || fail "no export dialog"
  xdotool windowactivate --sync "$dialog" key alt+a alt+w
  sleep 0.5
  [ -z "$SHOTS" ] || xh_shot "$dialog" "$SHOTS/export-frames.png"
  xdotool key Escape
  sleep 0.3
  xh_close "$main" $pid alt+F4 || fail "the window did not close"
'
kept=$(ls -t "$work/state/q_lvx"/* 2>/dev/null | head -n 1)
[ -n "$kept" ] || { echo "frames_x11: no text was kept at the close"; exit 1; }
lines=$(wc -l <"$kept")
[ "$lines" -ge 10 ] || { echo "frames_x11: the text has no second frame:"; cat "$kept"; exit 1; }
sprite() {
  "$lvx2code" --frames "$1" --crop --sprite -f c -n s "$kept" - | tr -d " \n"
}
one=$(sprite 1) two=$(sprite 2)
case "$one" in
  *"{0x0F,0x0F,0x0F,0x0F}"*) ;;
  *) echo "frames_x11: frame 1 is not the 4 x 4 square: $one"; exit 1 ;;
esac
[ "$two" = "$one" ] || { echo "frames_x11: frame 2 is not the same square: $two"; exit 1; }
# Where it landed: columns 30-33 and rows 21-24, across bands 2 and 3.
band2=$(sed -n 9p "$kept" | tr -d "\r")
band3=$(sed -n 10p "$kept" | tr -d "\r")
case "$band2" in
  "$(printf "%060d" 0)E0E0E0E0"*) ;;
  *) echo "frames_x11: rows 21-23 are not at columns 30-33: $band2"; exit 1 ;;
esac
case "$band3" in
  "$(printf "%060d" 0)01010101"*) ;;
  *) echo "frames_x11: row 24 is not at columns 30-33: $band3"; exit 1 ;;
esac
echo "frames_x11: two frames drawn, pasted off the bands and written as sprites"
