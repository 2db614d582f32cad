#!/bin/sh
# The dot editor in a real X server under openbox: Ctrl+E opens it, the real
# mouse draws a line and a filled rectangle at 8x, the text tool takes
# 「ドット」 typed through xdotool, the rectangle is copied and pasted
# between bands, and the text the window keeps when it closes holds exactly
# the expected pairs; the editor is kept open in the settings file and opens
# again at the next start.
#   tests/editor_x11.sh Q_LVX [SCREENSHOT_FOLDER]
# With a folder, the editor is saved there as dot-editor.png, and with a
# tracing picture under a drawing as tracing.png. Then, on a small screen, a
# size kept from a large one is fitted onto it, and on a larger one the
# default size shows every column at 8x, and the export dialog of a text of
# frames fits a 1024 x 600 and a 960 x 540 screen.
set -eu
exe=$(realpath "$1")
shots=${2:+$(realpath "$2")}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$exe" "$work/q_lvx"
mkdir "$work/state"

export WORK="$work" SHOTS="$shots" XDG_STATE_HOME="$work/state"
export HARNESS="$(realpath "$(dirname "$0")")/x_harness.sh"
xvfb-run -a -s "-screen 0 1600x900x24" sh -c '
  . "$HARNESS"
  fail() { echo "editor_x11: $*"; kill $pid 2>/dev/null; exit 1; }
  xh_openbox || fail "openbox did not start"
  # Keys of their own for the word, in the keyboard map before the program
  # starts: xdotool would remap a key for each character as it types, and
  # the program, not yet seeing the new map, lost the first one now and then.
  for k in U30C9 U30C3 U30C8; do
    code=$(xmodmap -pke | awk "NF == 3 && \$2 > 200 { print \$2; exit }")
    xmodmap -e "keycode $code = $k"
  done
  "$WORK/q_lvx" 2>"$WORK/stderr" &
  pid=$!
  main=$(xh_window "^Q_LVX\$") || fail "no window appeared"
  sleep 0.5
  xdotool windowactivate --sync "$main" key ctrl+e
  editor=$(xh_window " - ドットエディタ\$") || fail "no editor after Ctrl+E"
  sleep 1
  origin=$(xh_dots_origin "$editor" "#58C177") || fail "no dots found in the editor"
  left=${origin% *} top=${origin#* }
  at() { echo $((left + 8 * $1 + 4)) $((top + 8 * $2 + 4)); }

  xdotool windowactivate --sync "$editor"
  # A line from dot (2, 2) to (40, 2), with the pointer wandering on the way.
  xdotool key l
  xdotool mousemove --window "$editor" $(at 2 2) mousedown 1 \
    mousemove --window "$editor" $(at 20 9) mousemove --window "$editor" $(at 40 2) mouseup 1
  # A filled rectangle from (50, 1) to (60, 6).
  xdotool key shift+r
  xdotool mousemove --window "$editor" $(at 50 1) mousedown 1 \
    mousemove --window "$editor" $(at 55 3) mousemove --window "$editor" $(at 60 6) mouseup 1
  # The rectangle copied and pasted off the band lines at (100, 20): it
  # floats, is carried 2 dots right with the mouse and back with the
  # arrows, and Enter puts it down (before the word: the keys xdotool sends
  # soon after typing characters outside the keymap are not always the ones
  # asked for).
  xdotool key s
  xdotool mousemove --window "$editor" $(at 50 1) mousedown 1 \
    mousemove --window "$editor" $(at 55 3) mousemove --window "$editor" $(at 60 6) mouseup 1
  xdotool key ctrl+c mousemove --window "$editor" $(at 100 20)
  sleep 0.2
  xdotool key ctrl+v
  sleep 0.2
  xdotool mousemove --window "$editor" $(at 102 21) mousedown 1 \
    mousemove --window "$editor" $(at 103 21) mousemove --window "$editor" $(at 104 21) mouseup 1
  xdotool key Left Left Return
  sleep 0.3
  # Text at (70, 0).
  xdotool key t
  xdotool mousemove --window "$editor" $(at 70 0) click 1
  sleep 0.3
  xdotool key --delay 50 U30C9 U30C3 U30C8  # ドット
  xdotool key Return
  sleep 0.5
  xdotool mousemove --window "$editor" $(at 37 2)
  sleep 0.3
  [ -z "$SHOTS" ] || xh_shot "$editor" "$SHOTS/dot-editor.png"
  # Moved, to be found at the same place at the next start.
  xdotool windowmove --sync "$editor" 150 120
  sleep 0.5
  placed=$(xdotool getwindowgeometry "$editor" | grep Position)
  xh_close "$main" $pid alt+F4 || fail "the window did not close"

  # Open at the end, open again at the next start.
  "$WORK/q_lvx" 2>>"$WORK/stderr" &
  pid=$!
  main=$(xh_window "^Q_LVX\$") || fail "no window appeared the second time"
  editor=$(xh_window " - ドットエディタ\$") || fail "the editor did not open again at the start"
  sleep 0.5
  again=$(xdotool getwindowgeometry "$editor" | grep Position)
  [ -n "$placed" ] && [ "$again" = "$placed" ] || fail "the editor came back at $again, not $placed"
  xh_close "$main" $pid alt+F4 || fail "the window did not close the second time"
'
# The text the window kept when it closed unsaved: one line, band 0.
kept=$(ls -t "$work/state/q_lvx"/* 2>/dev/null | head -n 1)
[ -n "$kept" ] || { echo "editor_x11: no text was kept at the close"; exit 1; }
# Columns 0-1 clear, the line (bit 2) over columns 2-40, clear to 49, the
# rectangle (bits 1-6) over 50-60, clear to 69, then the word in the
# Misaki gothic font, three full-width cells of 8 columns.
pairs() { n=$2; while [ "$n" -gt 0 ]; do printf %s "$1"; n=$((n - 1)); done; }
# ド, ッ and ト as the gothic face's 8-dot bitmaps draw them; the line ends
# with the last pair that has a dot.
word_pairs=00007F0809100100001840582018000000007F080810
got=$(head -n 1 "$kept" | tr -d "\r\n")
case "$got" in
  "$(pairs 00 2)$(pairs 04 39)$(pairs 00 9)$(pairs 7E 11)$(pairs 00 9)"*) ;;
  *) echo "editor_x11: the line and the rectangle are not as drawn: $got"; exit 1 ;;
esac
word=$(echo "${got#"$(pairs 00 2)$(pairs 04 39)$(pairs 00 9)$(pairs 7E 11)$(pairs 00 9)"}" |
  sed "s/\(00\)*\$//")
[ "$word" = "$word_pairs" ] || { echo "editor_x11: the word is not ドット: $word"; exit 1; }
# The pasted rectangle's rows 20-25: bits 4-7 of band 2, bits 0-1 of band 3.
pasted=$(sed -n 2,4p "$kept" | tr -d "\r" | tr "\n" "/")
[ "${pasted%/}" = "/$(pairs 00 100)$(pairs F0 11)/$(pairs 00 100)$(pairs 03 11)" ] || {
  echo "editor_x11: the paste did not land at (100, 20): $pasted"; exit 1; }
grep -q "^open=1" "$work/q_lvx.ini" || {
  echo "editor_x11: the editor is not kept open in the settings file"; cat "$work/q_lvx.ini"; exit 1; }

# A tracing picture at half strength under a drawing: a soft disc, and a
# circle drawn over its edge with the ellipse tool.
rm -f "$work/q_lvx.ini" "$work/state/q_lvx"/*
convert -size 432x144 xc:white -fill gray20 -draw "circle 216,72 216,12" -blur 0x6 "$work/disc.png"
printf '[editor]\r\nopen=1\r\ntracing=%s\r\ntracing_opacity=50\r\n' "$work/disc.png" >"$work/q_lvx.ini"
xvfb-run -a -s "-screen 0 1600x900x24" sh -c '
  . "$HARNESS"
  fail() { echo "editor_x11: $*"; kill $pid 2>/dev/null; exit 1; }
  xh_openbox || fail "openbox did not start"
  "$WORK/q_lvx" 2>>"$WORK/stderr" &
  pid=$!
  main=$(xh_window "^Q_LVX\$") || fail "no window appeared"
  editor=$(xh_window " - ドットエディタ\$") || fail "the editor did not open at the start"
  sleep 1
  xh_shot "$editor" "$WORK/before.png"
  # The disc shows under the clear dots: darker than the background there.
  eval "$(xdotool getwindowgeometry --shell "$editor")"
  dark=$(convert "$WORK/before.png" -gravity center -crop 40x40+0+0 -format "%[fx:mean]" info:)
  light=$(convert "$WORK/before.png" -gravity west -crop 40x40+40+0 -format "%[fx:mean]" info:)
  awk -v d="$dark" -v l="$light" "BEGIN { exit !(d < l - 0.05) }" ||
    fail "the tracing picture does not show ($dark in the middle, $light at the side)"
  xdotool windowactivate --sync "$editor" key o
  xdotool mousemove --window "$editor" $((WIDTH / 2 - 160)) $((HEIGHT / 2 - 150)) mousedown 1 \
    mousemove --window "$editor" $((WIDTH / 2 + 160)) $((HEIGHT / 2 + 170)) mouseup 1
  sleep 0.5
  [ -z "$SHOTS" ] || xh_shot "$editor" "$SHOTS/tracing.png"
  xh_close "$main" $pid alt+F4 || fail "the window did not close"
'
grep -q "^tracing_opacity=50" "$work/q_lvx.ini" || {
  echo "editor_x11: the tracing picture is not kept"; cat "$work/q_lvx.ini"; exit 1; }
# Nothing of the picture went into the text: the kept text holds the circle alone.
kept=$(ls -t "$work/state/q_lvx"/* 2>/dev/null | head -n 1)
[ -n "$kept" ] && [ "$(tr -d "0\r\n" <"$kept" | wc -c)" -gt 0 ] || {
  echo "editor_x11: the circle was not drawn"; exit 1; }

# Sizes: kept from a 4K screen or from 1366 x 768, opened on 1024 x 600, the window is fitted
# onto the screen; on 1280 x 1024 the default size shows all 144 columns.
fits() {  # SCREEN INI-TEXT CHECK
  rm -f "$work/q_lvx.ini"
  printf "%b" "$2" >"$work/q_lvx.ini"
  export CHECK="$3"
  xvfb-run -a -s "-screen 0 $1" sh -c '
    . "$HARNESS"
    fail() { echo "editor_x11: $*"; kill $pid 2>/dev/null; exit 1; }
    xh_openbox || fail "openbox did not start"
    "$WORK/q_lvx" 2>>"$WORK/stderr" &
    pid=$!
    main=$(xh_window "^Q_LVX\$") || fail "no window appeared"
    sleep 0.5
    xdotool windowactivate --sync "$main" key ctrl+e
    editor=$(xh_window " - ドットエディタ\$") || fail "no editor"
    sleep 1
    set -- $(xh_frame "$editor")
    screen=$(xdpyinfo | awk "/dimensions:/ { print \$2 }")
    eval "$CHECK" || fail "the editor frame $* on a $screen screen"
    xh_close "$main" $pid alt+F4 || fail "the window did not close"
  '
}
fits 1024x600x24 "[editor]\r\nleft=0\r\ntop=0\r\nwidth=3800\r\nheight=2000\r\n" \
  "[ \$1 -ge 0 ] && [ \$2 -ge 0 ] && [ \$((\$1 + \$3)) -le 1024 ] && [ \$((\$2 + \$4)) -le 600 ]"
# Kept near the bottom right of 1366 x 768: moved as well as shrunk.
fits 1024x600x24 "[editor]\r\nleft=340\r\ntop=160\r\nwidth=1000\r\nheight=560\r\n" \
  "[ \$1 -ge 0 ] && [ \$2 -ge 0 ] && [ \$((\$1 + \$3)) -le 1024 ] && [ \$((\$2 + \$4)) -le 600 ]"
fits 1280x1024x24 "" \
  "[ \$3 -ge $((144 * 8 + 12)) ] && [ \$((\$1 + \$3)) -le 1280 ] && [ \$((\$2 + \$4)) -le 1024 ]"
# The export dialog of a text of frames (the tallest it gets) on 1024 x 600
# and on 960 x 540 (1920 x 1080 at 200 %): its whole frame, buttons
# included, is on the screen.
printf '01\r\n\r\n\r\n\r\n\r\n\r\n02\r\n\r\n\r\n\r\n\r\n\r\n03\r\n' >"$work/frames.lxv"
export_fits() {  # WIDTH HEIGHT
  rm -f "$work/q_lvx.ini"
  export W="$1" H="$2"
  xvfb-run -a -s "-screen 0 ${1}x${2}x24" sh -c '
    . "$HARNESS"
    fail() { echo "editor_x11: $*"; kill $pid 2>/dev/null; exit 1; }
    xh_openbox || fail "openbox did not start"
    "$WORK/q_lvx" "$WORK/frames.lxv" 2>>"$WORK/stderr" &
    pid=$!
    main=$(xh_window "^Q_LVX\$") || fail "no window appeared"
    sleep 0.5
    xdotool windowactivate --sync "$main" key alt+f
    sleep 0.5
    xdotool key e
    dialog=$(xh_window "^コードとして書き出す\$") || fail "no export dialog"
    sleep 1
    set -- $(xh_frame "$dialog")
    [ "$1" -ge 0 ] && [ "$2" -ge 0 ] && [ $(($1 + $3)) -le "$W" ] && [ $(($2 + $4)) -le "$H" ] ||
      fail "the export dialog frame $* on a ${W}x${H} screen"
    xdotool key Escape
    sleep 0.3
    xh_close "$main" $pid alt+F4 || fail "the window did not close"
  '
}
export_fits 1024 600
export_fits 960 540
echo "editor_x11: 7 passed, 0 failed"
