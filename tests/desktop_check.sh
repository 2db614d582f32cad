#!/bin/bash
# The program from outside, in a real X server under a window manager: a file
# named on the command line is opened at start (and drawn by the focused
# draw button), a refused one brings up the error box, and SIGTERM, SIGINT,
# SIGHUP and a log-out close the window the normal way, a modal dialog open
# or not, so that the settings are written.
#
#   tests/desktop_check.sh BUILD/forms/q_lvx
set -uo pipefail
exe=$(realpath "$1")
data=$(realpath "$(dirname "$0")/../docs/demo.lxv")
. "$(dirname "$0")/x_harness.sh"
xh_in_x 1024x768x24 "$0" "$@"
# Job control, so that programs started in the background get SIGINT as
# they would from a terminal instead of ignoring it.
set -m
xh_openbox

work=$(mktemp -d)
trap 'kill "$xh_wm" 2>/dev/null; rm -rf "$work"' EXIT
check() { xh_check "$@"; }  # check NAME CONDITION...
# Waits until COUNT visible windows of PID are titled TITLE; prints the last one's id.
windows() { xh_windows "^$1\$" "$2" "$3"; }  # windows TITLE COUNT PID

# How many pixels of the window have the default dot colour (red 49, green 88).
dots() {
  import -window "$1" -depth 8 rgb:- 2>/dev/null |
    od -An -v -tu1 -w3 | awk '$1 == 49 && $2 == 88 && $3 == 0 { n++ } END { print n + 0 }'
}

# A fresh portable copy in its own folder, so that its settings land there.
copy() {
  rm -rf "$work/app" && mkdir "$work/app" && cp "$exe" "$work/app/q_lvx"
}

# Ends the program with SIGNAL; true when it exited with 0 and wrote its settings.
ends_cleanly() {  # ends_cleanly PID SIGNAL
  kill -"$2" "$1"
  for _ in $(seq 100); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$1" 2>/dev/null; then
    # What it still shows, for the report.
    echo "  still running after SIG$2; its windows:" \
      "$(xdotool search --onlyvisible --pid "$1" --name . getwindowname %@ 2>/dev/null | paste -sd,)" >&2
    kill -KILL "$1" 2>/dev/null
  fi
  wait "$1"
  local status=$?
  [ $status -eq 0 ] || echo "  exit status $status after SIG$2" >&2
  [ $status -eq 0 ] && grep -q '^\[window\]' "$work/app/q_lvx.ini"
}

# A file named at start is in the text area: the draw button, which has the
# focus, draws it.
copy
"$work/app/q_lvx" "$data" &
pid=$!
wid=$(windows Q_LVX 1 $pid)
check "window appears" test -n "$wid"
xdotool windowactivate --sync "$wid" 2>/dev/null
before=$(dots "$wid")
xdotool key --window "$wid" space
for _ in $(seq 50); do
  after=$(dots "$wid")
  [ "$after" -gt 1000 ] && break
  sleep 0.1
done
check "FILE at start is drawn ($before dot pixels before, $after after)" \
  test "$before" -eq 0 -a "$after" -gt 1000
check "SIGTERM ends it with the settings written" ends_cleanly $pid TERM

# A refused file at start: the error box, titled as the open command's.
copy
"$work/app/q_lvx" "$work/absent.lxv" &
pid=$!
check "a refused FILE at start brings the error box" windows Q_LVX 2 $pid >/dev/null
check "SIGINT with the error box open" ends_cleanly $pid INT

# The About dialog's nested loop does not keep the window from closing.
# SIGHUP as the terminal's default, even where this check runs under nohup:
# the program rightly keeps a signal ignored that it was started with.
copy
env --default-signal=HUP "$work/app/q_lvx" &
pid=$!
wid=$(windows Q_LVX 1 $pid)
xdotool windowactivate --sync "$wid" 2>/dev/null
xdotool key --window "$wid" alt+h
sleep 0.3
xdotool key a
check "About opens" windows "バージョン情報" 1 $pid >/dev/null
check "SIGHUP with the About dialog open" ends_cleanly $pid HUP

# Text typed and never saved is kept when the window closes, by a signal or
# by the exit key, and nothing is kept for a window closed untouched.
kept() {  # kept TEXT: the newest recovery file holds TEXT
  local newest
  newest=$(ls "$work/state/q_lvx"/recovery-*.lxv 2>/dev/null | tail -n 1)
  [ -n "$newest" ] && [ "$(cat "$newest")" = "$1" ]
}
for way in TERM ctrl+x; do
  copy
  rm -rf "$work/state"
  XDG_STATE_HOME="$work/state" "$work/app/q_lvx" &
  pid=$!
  wid=$(windows Q_LVX 1 $pid)
  xdotool windowactivate --sync "$wid" 2>/dev/null
  xdotool key --window "$wid" Tab  # from the draw button into the text area
  xdotool type --window "$wid" "0102$way"
  sleep 0.3
  if [ "$way" = TERM ]; then
    ends_cleanly $pid TERM
  else
    xdotool key --window "$wid" Tab ctrl+x  # on the save button: the exit key
    xh_ended $pid 50
  fi
  check "typed text kept on closing by $way" kept "0102$way"
done
copy
rm -rf "$work/state"
XDG_STATE_HOME="$work/state" "$work/app/q_lvx" &
pid=$!
windows Q_LVX 1 $pid >/dev/null
ends_cleanly $pid TERM
check "nothing kept for an untouched window" test ! -e "$work/state"

# The end of the desktop session: a session manager logs out its one client.
sm=${QLVX_SESSION_MANAGER:-$(dirname "$exe")/../tests/tiny_session_manager}
if [ -x "$sm" ]; then
  copy
  # The manager kills the program once it has answered: only what it wrote
  # in answer to the request is kept.
  timeout -k 5 60 "$sm" "$work/app/q_lvx"
  answered=$?
  check "log-out: the program answers (status $answered)" test $answered -eq 0
  check "log-out: the settings are written" grep -q '^\[window\]' "$work/app/q_lvx.ini"
else
  check "log-out: a session manager to log out with ($sm)" false
fi

xh_summary desktop_check
