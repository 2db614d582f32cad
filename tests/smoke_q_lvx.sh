#!/bin/sh
# End-to-end, in a real X server under a window manager (openbox): the built
# program's window place over several starts, the window titles, the tab
# order, dialog centring, Japanese standard dialogs, a save dialog that
# lists /proc/ and leaves the window answering, and the settings file
# written at every close.
#   tests/smoke_q_lvx.sh build/forms/q_lvx [SCREENSHOT_FOLDER]
# With a folder, the About dialog and the settings pages are saved there as
# about.png and settings-basic.png, settings-view.png, settings-file.png.
set -eu
. "$(dirname "$0")/x_harness.sh"
xh_in_x 1024x768x24 "$0" "$@"
exe=$(realpath "$1")
SHOTS=${2:+$(realpath "$2")}
# The window manager's ping, answered from the program's event loop.
XH_PING_PROBE=${XH_PING_PROBE:-$(dirname "$exe")/../bench/wm_ping_probe}
W=$(mktemp -d)
# SMOKE_KEEP=1 keeps the folder (settings, stderr, openbox.log) for a look.
trap '[ -n "${SMOKE_KEEP:-}" ] || rm -rf "$W"' EXIT
# A copy of its own keeps its settings file beside it, in the fresh folder.
cp "$exe" "$W/q_lvx"

shot() { [ -z "$SHOTS" ] || { sleep 0.5; xh_shot "$1" "$SHOTS/$2.png"; }; }
ini=$W/q_lvx.ini
check() { xh_same "$@"; }  # what, got, expected

xh_openbox "$W/openbox.log"

ini_value() { sed -n "s/^$1=\(.*\)\r\$/\1/p" "$ini"; }
start() {
  "$W/q_lvx" 2>>"$W/stderr" &
  pid=$!
  # A busy machine starts it slowly.
  wid=$(xh_window '^Q_LVX$' "$pid" 300) || { echo "smoke: no window appeared"; kill "$pid"; exit 1; }
  xdotool windowfocus --sync "$wid"
  sleep 0.3
}
stop() {
  xdotool windowfocus --sync "$wid" key ctrl+x
  xh_ended "$pid" || { echo "smoke: Ctrl+X did not close the window"; kill "$pid"; exit 1; }
}
# Centred by the outer frames, neither edge above or left of 0.
check_centred() {  # what, dialog window
  set -- "$1" $(xh_frame "$wid") $(xh_frame "$2")
  left=$(($2 + ($4 - $8) / 2)); [ "$left" -ge 0 ] || left=0
  top=$(($3 + ($5 - $9) / 2)); [ "$top" -ge 0 ] || top=0
  check "$1 centred on the window" "$6 $7" "$left $top"
}

# A fresh start: the frame at 192, 106, and those numbers in the settings.
start
xh_check "settings not written before the close" test ! -e "$ini"
check "first place" "$(xh_frame "$wid" | cut -d' ' -f1,2)" "192 106"
check "main title" "$(xh_title "$wid")" "Q_LVX"
stop
check "fresh settings" "$(ini_value top) $(ini_value left) $(ini_value size) $(ini_value back_color)" \
  "106 192 1 7848280"

# With the place kept, five rounds keep it where it is.
sed -i 's/^Position=0/Position=1/' "$ini"
for round in 1 2 3 4 5; do
  start
  check "place in round $round" "$(xh_frame "$wid" | cut -d' ' -f1,2)" "192 106"
  stop
  check "stored place in round $round" "$(ini_value left) $(ini_value top)" "192 106"
done

# A moved window stores where it was moved to, and opens there again.
start
xdotool windowmove --sync "$wid" 300 200 || true
sleep 0.3
moved=$(xh_frame "$wid" | cut -d' ' -f1,2)
xh_check "the window moved" test "$moved" != "192 106"
stop
check "stored after a move" "$(ini_value left) $(ini_value top)" "$moved"
start
check "opened where it was moved" "$(xh_frame "$wid" | cut -d' ' -f1,2)" "$moved"

# The dialogs' titles, and their frames centred on the window's.
xdotool key alt+h a
about=$(xh_next_active "$wid")
check "About title" "$(xh_title "$about")" "バージョン情報"
check_centred "About" "$about"
shot "$about" about
xdotool key Return
xdotool key alt+e s
settings=$(xh_next_active "$wid")
check "settings title" "$(xh_title "$settings")" "プログラム設定"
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
box=$(xh_next_active "$wid")
check "message box title" "$(xh_title "$box")" "もじ"
xdotool key Return
sleep 0.3

# A standard dialog speaks Japanese: its title has characters beyond ASCII.
xdotool key ctrl+o
open=$(xh_next_active "$wid")
open_title=$(xh_title "$open")
check "open dialog title is Japanese ($open_title)" \
  "$(printf '%s' "$open_title" | LC_ALL=C grep -c '[^ -~]')" 1
xdotool key Escape
sleep 0.3

# The save dialog names its files' types without reading them: with /proc/
# typed into the file name (where reading kmsg waits for the kernel to log
# something) the window still answers, and Escape still closes the dialog.
xdotool key alt+s
save=$(xh_next_active "$wid")
check "the save dialog opens with Alt+S" "$([ -n "$save" ] && echo dialog)" dialog
xdotool type --delay 20 /proc/
sleep 2
xh_check "the window answers with /proc/ listed" xh_answers "$save"
for _ in 1 2 3; do  # the name completer's list first, then the dialog
  [ "$(xdotool getactivewindow)" = "$wid" ] && break
  xdotool key Escape
  sleep 0.5
done
check "Escape closes the save dialog over /proc/" "$(xdotool getactivewindow)" "$wid"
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
export_dialog=$(xh_next_active "$wid")
check "export dialog title" "$(xh_title "$export_dialog")" "コードとして書き出す"
shot "$export_dialog" export-dialog
xdotool key Escape
sleep 0.3
xdotool key Tab space
save=$(xh_next_active "$wid")
check "second Tab reaches the save button" "$([ -n "$save" ] && echo dialog)" dialog
xdotool key Escape
sleep 0.3
xdotool key Tab space F5
box=$(xh_next_active "$wid")
check "third Tab reaches the clear button (then nothing to draw)" "$(xh_title "$box")" "もじ"
xdotool key Return
sleep 0.3
stop

xh_summary smoke
