#!/bin/sh
# End-to-end, in a real X server under a window manager (openbox): the built
# program's window place over several starts, the window titles, the tab
# order, dialog centring, Japanese standard dialogs, and the settings file
# written at every close.
#   tests/smoke_q_lvx.sh build/forms/q_lvx [SCREENSHOT_FOLDER]
# With a folder, the About dialog and the settings pages are saved there as
# about.png and settings-basic.png, settings-view.png, settings-file.png.
set -eu
if [ "${SMOKE_INSIDE:-}" != 1 ]; then
  exe=$(realpath "$1")
  export SHOTS=${2:+$(realpath "$2")}
  work=$(mktemp -d)
  # SMOKE_KEEP=1 keeps the folder (settings, stderr, openbox.log) for a look.
  trap '[ -n "${SMOKE_KEEP:-}" ] || rm -rf "$work"' EXIT
  # A copy of its own keeps its settings file beside it, in the fresh folder.
  cp "$exe" "$work/q_lvx"
  SMOKE_INSIDE=1 WORK="$work" xvfb-run -a -s "-screen 0 1024x768x24" "$0"
  exit
fi

W=$WORK
shot() { [ -z "$SHOTS" ] || { sleep 0.5; import -window "$1" "$SHOTS/$2.png"; }; }
ini=$W/q_lvx.ini
passed=0
failed=0
check() {  # what, got, expected
  if [ "$2" = "$3" ]; then
    passed=$((passed + 1))
  else
    echo "smoke: $1: got '$2', expected '$3'"
    failed=$((failed + 1))
  fi
}

openbox >"$W/openbox.log" 2>&1 &
for i in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

title_of() { xprop -id "$1" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'; }
# The outer frame "LEFT TOP WIDTH HEIGHT" of a client window, as the user sees it.
frame_of() {
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  xwininfo -id "$1" | awk -v e="$extents" '
    BEGIN { split(e, m, " ") }  # left right top bottom
    /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF }
    END { print x - m[1], y - m[3], w + m[1] + m[2], h + m[3] + m[4] }'
}
ini_value() { sed -n "s/^$1=\(.*\)\r\$/\1/p" "$ini"; }
# The window that has the focus once it is another than $1, or nothing.
next_active() {
  for i in $(seq 50); do
    a=$(xdotool getactivewindow 2>/dev/null || true)
    [ -n "$a" ] && [ "$a" != "$1" ] && { echo "$a"; return; }
    sleep 0.1
  done
}
start() {
  "$W/q_lvx" 2>>"$W/stderr" &
  pid=$!
  wid=
  for i in $(seq 300); do  # a busy machine starts it slowly
    wid=$(xdotool search --onlyvisible --pid "$pid" --name '^Q_LVX$' 2>/dev/null | head -n 1) &&
      [ -n "$wid" ] && break
    sleep 0.1
  done
  [ -n "$wid" ] || { echo "smoke: no window appeared"; kill "$pid"; exit 1; }
  xdotool windowfocus --sync "$wid"
  sleep 0.3
}
stop() {
  xdotool windowfocus --sync "$wid" key ctrl+x
  for i in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then echo "smoke: Ctrl+X did not close the window"; kill "$pid"; exit 1; fi
  wait "$pid" || true
}
# Centred by the outer frames, neither edge above or left of 0.
check_centred() {  # what, dialog window
  set -- "$1" $(frame_of "$wid") $(frame_of "$2")
  left=$(($2 + ($4 - $8) / 2)); [ "$left" -ge 0 ] || left=0
  top=$(($3 + ($5 - $9) / 2)); [ "$top" -ge 0 ] || top=0
  check "$1 centred on the window" "$6 $7" "$left $top"
}

# A fresh start: the frame at 192, 106, and those numbers in the settings.
start
[ ! -e "$ini" ] || { echo "smoke: settings written before close"; failed=$((failed + 1)); }
check "first place" "$(frame_of "$wid" | cut -d' ' -f1,2)" "192 106"
check "main title" "$(title_of "$wid")" "Q_LVX"
stop
check "fresh settings" "$(ini_value top) $(ini_value left) $(ini_value size) $(ini_value back_color)" \
  "106 192 1 7848280"

# With the place kept, five rounds keep it where it is.
sed -i 's/^Position=0/Position=1/' "$ini"
for round in 1 2 3 4 5; do
  start
  check "place in round $round" "$(frame_of "$wid" | cut -d' ' -f1,2)" "192 106"
  stop
  check "stored place in round $round" "$(ini_value left) $(ini_value top)" "192 106"
done

# A moved window stores where it was moved to, and opens there again.
start
xdotool windowmove --sync "$wid" 300 200 || true
sleep 0.3
moved=$(frame_of "$wid" | cut -d' ' -f1,2)
[ "$moved" != "192 106" ] || { echo "smoke: the window did not move"; failed=$((failed + 1)); }
stop
check "stored after a move" "$(ini_value left) $(ini_value top)" "$moved"
start
check "opened where it was moved" "$(frame_of "$wid" | cut -d' ' -f1,2)" "$moved"

# The dialogs' titles, and their frames centred on the window's.
xdotool key alt+h a
about=$(next_active "$wid")
check "About title" "$(title_of "$about")" "バージョン情報"
check_centred "About" "$about"
shot "$about" about
xdotool key Return
xdotool key alt+e s
settings=$(next_active "$wid")
check "settings title" "$(title_of "$settings")" "プログラム設定"
check_centred "settings" "$settings"
if [ -n "$SHOTS" ]; then
  # The page tree has the focus: each page in its order.
  shot "$settings" settings-basic
  xdotool key Down
  shot "$settings" settings-view
  xdotool key Down
  shot "$settings" settings-file
fi
xdotool key alt+F4
xdotool key F5  # nothing typed yet
box=$(next_active "$wid")
check "message box title" "$(title_of "$box")" "もじ"
xdotool key Return
sleep 0.3

# A standard dialog speaks Japanese: its title has characters beyond ASCII.
xdotool key ctrl+o
open=$(next_active "$wid")
open_title=$(title_of "$open")
check "open dialog title is Japanese ($open_title)" \
  "$(printf '%s' "$open_title" | LC_ALL=C grep -c '[^ -~]')" 1
xdotool key Escape
sleep 0.3
stop

# Tab order from the button the focus starts on: the text area, where typed
# text goes; then the save button (its dialog opens); then the clear button.
start
xdotool key Tab type FF
xdotool key F5
sleep 0.5
check "FF typed into the text area draws without a message" "$(xdotool getactivewindow)" "$wid"
# The export dialog from the File menu, its title, and a look at it.
xdotool key alt+f e
export_dialog=$(next_active "$wid")
check "export dialog title" "$(title_of "$export_dialog")" "コードとして書き出す"
shot "$export_dialog" export-dialog
xdotool key Escape
sleep 0.3
xdotool key Tab space
save=$(next_active "$wid")
check "second Tab reaches the save button" "$([ -n "$save" ] && echo dialog)" dialog
xdotool key Escape
sleep 0.3
xdotool key Tab space F5
box=$(next_active "$wid")
check "third Tab reaches the clear button (then nothing to draw)" "$(title_of "$box")" "もじ"
xdotool key Return
sleep 0.3
stop

echo "smoke: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
