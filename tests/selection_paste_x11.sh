#!/bin/sh
# A picture pasted into the dot editor's selection in a real X server under
# openbox: the main window's 画像をコピー puts a screen with an L in its top
# left 16 x 16 dots on the real clipboard (at scale 1, one pixel a dot), the
# text is cleared, a 16 x 16 selection is dragged at (40, 16) with the real
# mouse, Ctrl+V brings up the import dialog, そのまま切り抜く (Alt+C) and
# Enter place the picture 1:1 at the selection's corner, and the text the
# window keeps when it closes holds the L there and nothing else.
#   tests/selection_paste_x11.sh Q_LVX
set -eu
exe=$(realpath "$1")
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
cp "$exe" "$work/q_lvx"
mkdir "$work/state"
printf '[view]\r\nsize=0\r\n' >"$work/q_lvx.ini"
pairs() { n=$2; while [ "$n" -gt 0 ]; do printf %s "$1"; n=$((n - 1)); done; }
# The L: column 0 down rows 0-15, row 0 across columns 0-15.
printf '%s\r\n%s\r\n' "FF$(pairs 01 15)" "FF" >"$work/l.lxv"

export KEEP="${KEEP:-}" WORK="$work" XDG_STATE_HOME="$work/state"
export HARNESS="$(realpath "$(dirname "$0")")/x_harness.sh"
xvfb-run -a -s "-screen 0 1600x900x24" sh -c '
  . "$HARNESS"
  fail() { echo "selection_paste_x11: $*"; kill $pid 2>/dev/null; exit 1; }
  xh_openbox || fail "openbox did not start"
  "$WORK/q_lvx" "$WORK/l.lxv" 2>"$WORK/stderr" &
  pid=$!
  main=$(xh_window "^Q_LVX\$") || fail "no window appeared"
  sleep 1
  xdotool windowactivate --sync "$main" key F5
  sleep 0.3
  xdotool key ctrl+shift+c
  sleep 0.3
  xdotool key ctrl+n
  sleep 0.3
  xdotool key ctrl+e
  editor=$(xh_window " - ドットエディタ\$") || fail "no editor after Ctrl+E"
  sleep 1
  origin=$(xh_dots_origin "$editor" "#58C177") || fail "no dots found in the editor"
  left=${origin% *} top=${origin#* }
  at() { echo $((left + 8 * $1 + 4)) $((top + 8 * $2 + 4)); }
  xdotool windowactivate --sync "$editor" key s
  xdotool mousemove --window "$editor" $(at 40 16) mousedown 1 \
    mousemove --window "$editor" $(at 48 24) mousemove --window "$editor" $(at 55 31) mouseup 1
  sleep 0.3
  xdotool key ctrl+v
  dialog=$(xh_window "^画像の読み込み\$") || fail "no import dialog after Ctrl+V"
  sleep 0.5
  xdotool key alt+c
  sleep 0.3
  xdotool key Return
  for i in $(seq 50); do xdotool search --onlyvisible --name "^画像の読み込み\$" >/dev/null 2>&1 || break; sleep 0.1; done
  sleep 0.3
  [ -z "${KEEP:-}" ] || { xh_shot "$editor" "$WORK/editor.png"; xh_shot "$main" "$WORK/main.png"; }
  xh_close "$main" $pid alt+F4 || fail "the window did not close"
'
kept=$(ls -t "$work/state/q_lvx"/* 2>/dev/null | head -n 1)
[ -n "$kept" ] || { echo "selection_paste_x11: no text was kept at the close"; exit 1; }
# Bands 2 and 3 (rows 16-31): the L from column 40; nothing anywhere else.
got=$(tr -d "\r" <"$kept" | sed "s/\(00\)*\$//" | tr "\n" "/" | sed "s,/*\$,,")
want="//$(pairs 00 40)FF$(pairs 01 15)/$(pairs 00 40)FF"
[ "$got" = "$want" ] || {
  echo "selection_paste_x11: the picture did not land at the selection's corner:"
  echo "  got  $got"
  echo "  want $want"
  exit 1
}
echo "selection_paste_x11: 1 passed, 0 failed"
