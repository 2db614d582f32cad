#!/bin/sh
# End-to-end: the built program in a real X server starts without a settings
# file, shows its window, and writes the settings file when it is closed.
set -eu
exe=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$exe" "$work/q_lvx"

export WORK="$work"
xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
  "$WORK/q_lvx" 2>"$WORK/stderr" &
  pid=$!
  wid=
  for i in $(seq 100); do
    wid=$(xdotool search --onlyvisible --name "^Q_LVX\$" 2>/dev/null | head -n 1) && [ -n "$wid" ] && break
    sleep 0.1
  done
  if [ -z "$wid" ]; then echo "smoke: no window appeared"; kill $pid; exit 1; fi
  [ ! -e "$WORK/q_lvx.ini" ] || { echo "smoke: settings written before close"; exit 1; }
  xdotool windowfocus --sync "$wid" key ctrl+x
  for i in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  if kill -0 $pid 2>/dev/null; then echo "smoke: Ctrl+X did not close the window"; kill $pid; exit 1; fi
  wait $pid
'
grep -q '^size=1' "$work/q_lvx.ini" && grep -q '^back_color=7848280' "$work/q_lvx.ini" || {
  echo "smoke: settings file missing or wrong"; cat "$work/q_lvx.ini" 2>/dev/null; exit 1; }
echo "smoke: 1 passed, 0 failed"
