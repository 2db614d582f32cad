#!/bin/sh
# Pictures into dots in a real X server under openbox: Ctrl+I, a picture chosen
# in the real file chooser, the import dialog centred on the window with its
# title, OK drawing the picture, a click and a drag of the real mouse editing
# dots (no menu pops up on the right button), and the dialog's choices in the
# settings file after the window is closed.
#   tests/import_x11.sh Q_LVX [SCREENSHOT_FOLDER]
# With a folder, the dialog and the edited picture are saved there as
# import-dialog.png and dot-edit.png.
set -eu
exe=$(realpath "$1")
shots=${2:+$(realpath "$2")}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$exe" "$work/q_lvx"
/usr/bin/convert -size 600x200 radial-gradient:'#ffffff-#202020' \
  -font IPAGothic -pointsize 150 -fill black -gravity center -annotate 0 'Q_LVX' \
  "$work/picture.png"

export WORK="$work" SHOTS="$shots" HARNESS="$(realpath "$(dirname "$0")")/x_harness.sh"
xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
  . "$HARNESS"
  fail() { echo "import_x11: $*"; kill $pid 2>/dev/null; exit 1; }

  xh_openbox || fail "openbox did not start"
  "$WORK/q_lvx" 2>"$WORK/stderr" &
  pid=$!
  main=$(xh_window "^Q_LVX\$") || fail "no window appeared"
  sleep 0.5
  # The display is the first row in the background colour below the menu bar.
  back="srgb(88,193,119)"
  top=
  for y in $(seq 0 80); do
    [ "$(xh_pixel "$main" 10 "$y")" = "$back" ] && { top=$y; break; }
  done
  [ -n "$top" ] || fail "no display found"
  xdotool windowactivate --sync "$main" key ctrl+i
  sleep 1.5  # the file chooser, its name field focused
  xdotool type --delay 10 "$WORK/picture.png"
  xdotool key Return
  dialog=$(xh_window "^画像の読み込み\$") || fail "no import dialog after Ctrl+I"
  sleep 0.5
  set -- $(xh_centre "$main") $(xh_centre "$dialog")
  [ $(( ($1 - $3) * ($1 - $3) + ($2 - $4) * ($2 - $4) )) -le 100 ] ||
    fail "dialog centred at $3,$4, the window at $1,$2"
  xdotool key alt+r  # invert: the choice to find in the settings file
  sleep 0.3
  [ -z "$SHOTS" ] || xh_shot "$dialog" "$SHOTS/import-dialog.png"
  xdotool key Return
  for i in $(seq 50); do xdotool search --onlyvisible --name "^画像の読み込み\$" >/dev/null 2>&1 || break; sleep 0.1; done

  # At the default scale dot (x, y) is the 2 x 2 square at (8 + 2x, top + 2y).
  before=$(xh_pixel "$main" 16 $((top + 4)))
  xdotool mousemove --window "$main" 17 $((top + 5)) click 1
  sleep 0.3
  after=$(xh_pixel "$main" 16 $((top + 4)))
  [ "$before" != "$after" ] || fail "a click left dot (4, 2) as it was ($before)"
  # A right drag through the middle rubs out a row of dots.
  xdotool mousemove --window "$main" 60 $((top + 48)) mousedown 3 \
    mousemove --window "$main" 150 $((top + 48)) mousemove --window "$main" 240 $((top + 49)) mouseup 3
  sleep 0.3
  [ "$(xh_pixel "$main" 150 $((top + 48)))" = "$back" ] || fail "the right drag left a dot"
  # A left drag draws a line under it.
  xdotool mousemove --window "$main" 40 $((top + 80)) mousedown 1 \
    mousemove --window "$main" 150 $((top + 82)) mousemove --window "$main" 260 $((top + 84)) mouseup 1
  sleep 0.3
  [ "$(xh_pixel "$main" 150 $((top + 82)))" != "$back" ] || fail "the left drag drew nothing"
  [ -z "$SHOTS" ] || xh_shot "$main" "$SHOTS/dot-edit.png"
  xdotool search --onlyvisible --name "^画像の読み込み\$" >/dev/null 2>&1 && fail "a dialog is open"
  xh_close "$main" $pid alt+F4 || fail "the window did not close"
'
grep -q '^invert=1' "$work/q_lvx.ini" || {
  echo "import_x11: the import choices are not in the settings file"; cat "$work/q_lvx.ini"; exit 1; }
echo "import_x11: 1 passed, 0 failed"

# The import dialog under the window manager: made larger, its preview takes
# a larger whole scale (each dot a square of whole pixels).
export WORK
xvfb-run -a -s "-screen 0 1600x1000x24" sh -c '
  . "$HARNESS"
  fail() { echo "import_x11: $*"; kill $pid 2>/dev/null; exit 1; }
  # The size of the preview: the box around the pixels in the two colours.
  preview() {
    xh_shot "$1" "$WORK/dialog.png"
    convert "$WORK/dialog.png" -fill "srgb(255,0,255)" -opaque "srgb(88,193,119)" \
      -opaque "srgb(49,88,0)" -fill black +opaque "srgb(255,0,255)" -trim -format "%w %h" info:
  }
  xh_openbox || fail "openbox did not start"
  "$WORK/q_lvx" 2>>"$WORK/stderr" &
  pid=$!
  main=$(xh_window "^Q_LVX\$") || fail "no window appeared"
  sleep 0.5
  xdotool windowactivate --sync "$main" key ctrl+i
  sleep 1.5
  xdotool type --delay 10 "$WORK/picture.png"
  xdotool key Return
  dialog=$(xh_window "^画像の読み込み\$") || fail "no import dialog after Ctrl+I"
  sleep 0.5
  set -- $(preview "$dialog")
  [ "$1" -eq 288 ] && [ "$2" -eq 96 ] || fail "the preview is $1 x $2 at first, not 288 x 96"
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  xdotool windowsize --sync "$dialog" $((WIDTH + 500)) $((HEIGHT + 300))
  sleep 0.5
  set -- $(preview "$dialog")
  scale=$(($1 / 144))
  [ "$1" -eq $((144 * scale)) ] && [ "$2" -eq $((48 * scale)) ] && [ "$scale" -gt 2 ] ||
    fail "grown by 500 x 300, the preview is $1 x $2"
  xdotool key Escape
  for i in $(seq 50); do xdotool search --onlyvisible --name "^画像の読み込み\$" >/dev/null 2>&1 || break; sleep 0.1; done
  xh_close "$main" $pid alt+F4 || fail "the window did not close"
'
echo "import_x11: the dialog grows its preview in whole steps"
