#!/bin/bash
# The window under a Wayland compositor (Debian's weston, headless), with an X
# server beside it (Xvfb) for the cases where one is there:
#  - run natively (QT_QPA_PLATFORM=wayland, and chosen by Qt in a Wayland
#    session), it starts with a file named on the command line, closes on
#    SIGTERM the normal way, and writes the same settings file, byte for
#    byte, as the same run under X;
#  - natively it keeps the stored place of a window it cannot place;
#  - in a Wayland session with an X server there, the window goes through X
#    when its place is kept, and stays on Wayland when it is not or when the
#    user chose the platform.
# Which platform plugin ran is read from Qt's own plugin log (QT_DEBUG_PLUGINS).
#
#   tests/wayland_check.sh BUILD/forms/q_lvx
set -uo pipefail
exe=$(realpath "$1")
data=$(realpath "$(dirname "$0")/../docs/demo.lxv")
. "$(dirname "$0")/x_harness.sh"
xh_in_x 1024x768x24 "$0" "$@"
x_display=$DISPLAY
work=$(mktemp -d)
chmod 700 "$work"
export XDG_RUNTIME_DIR=$work
socket=q_lvx-check-$$
weston --backend=headless-backend.so --socket="$socket" --idle-time=0 --no-config \
  >"$work/weston.log" 2>&1 &
weston=$!
trap 'kill $weston 2>/dev/null; wait $weston 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do
  [ -S "$work/$socket" ] && break
  sleep 0.1
done
[ -S "$work/$socket" ] || { cat "$work/weston.log"; echo "wayland_check: weston did not start"; exit 1; }

check() { xh_check "$@"; }  # check NAME CONDITION...

# Runs a fresh portable copy in $work/NAME with the environment given and the
# demo file named at start, until its window is up and the file is read, then
# ends it with SIGTERM. SETTINGS, when not empty, is its settings file before
# the start. Leaves $work/NAME/q_lvx.ini, .../log (Qt's plugin log) and
# .../status.
run() {  # run NAME SETTINGS ENV...
  local dir=$work/$1 settings=$2 pid
  shift 2
  mkdir "$dir" && cp "$exe" "$dir/q_lvx"
  [ -z "$settings" ] || printf '%s' "$settings" >"$dir/q_lvx.ini"
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE \
    QT_DEBUG_PLUGINS=1 "$@" "$dir/q_lvx" "$data" >"$dir/log" 2>&1 &
  pid=$!
  # Up: the Wayland shell integration is loaded when the window is made, and
  # under X the window can be found. The file is read as soon as the event
  # loop runs.
  for _ in $(seq 300); do
    grep -q 'wayland-shell-integration/.*loaded library' "$dir/log" && break
    xdotool search --onlyvisible --pid $pid --name '^Q_LVX$' >/dev/null 2>&1 && break
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
  done
  sleep 1
  kill -TERM $pid 2>/dev/null
  wait $pid
  echo $? >"$dir/status"
}
platform_of() {  # the platform plugin the run in $work/NAME loaded: xcb, wayland-generic...
  sed -n 's|.*/platforms/libq\([a-z-]*\)\.so" loaded library.*|\1|p' "$work/$1/log" | head -n 1
}
on_wayland() { case $(platform_of "$1") in wayland*) true ;; *) false ;; esac; }
ended_well() { [ "$(cat "$work/$1/status")" = 0 ] && [ -s "$work/$1/q_lvx.ini" ]; }
ini_value() { sed -n "s/^$2=\(.*\)\r\$/\1/p" "$work/$1/q_lvx.ini"; }

wayland=WAYLAND_DISPLAY=$socket
x=DISPLAY=$x_display
kept=$(printf '[basic]\r\nPosition=1\r\n\r\n[window]\r\ntop=200\r\nleft=300\r\n')

run x "" "$x" QT_QPA_PLATFORM=xcb
check "X: the xcb plugin ran ($(platform_of x))" test "$(platform_of x)" = xcb
check "X: SIGTERM ends it with the settings written" ended_well x

run native "" "$wayland" QT_QPA_PLATFORM=wayland
check "Wayland: a wayland plugin ran ($(platform_of native))" on_wayland native
check "Wayland: SIGTERM ends it with the settings written" ended_well native
check "Wayland: the settings file is the X run's, byte for byte" \
  cmp "$work/x/q_lvx.ini" "$work/native/q_lvx.ini"

run session "" "$wayland" XDG_SESSION_TYPE=wayland
check "Wayland session: Qt chose wayland ($(platform_of session))" on_wayland session
check "Wayland session: the settings file is the X run's" \
  cmp "$work/x/q_lvx.ini" "$work/session/q_lvx.ini"

run kept-native "$kept" "$wayland" XDG_SESSION_TYPE=wayland
check "place kept, no X server: on wayland ($(platform_of kept-native))" on_wayland kept-native
check "place kept, no X server: the stored place stays" \
  test "$(ini_value kept-native left) $(ini_value kept-native top)" = "300 200"

run kept-x "$kept" "$wayland" "$x" XDG_SESSION_TYPE=wayland
check "place kept, X server there: through X ($(platform_of kept-x))" \
  test "$(platform_of kept-x)" = xcb
check "place kept, X server there: the place is where it was" \
  test "$(ini_value kept-x left) $(ini_value kept-x top)" = "300 200"

run unkept-x "" "$wayland" "$x" XDG_SESSION_TYPE=wayland
check "place not kept, X server there: on wayland ($(platform_of unkept-x))" on_wayland unkept-x

run chosen "$kept" "$wayland" "$x" XDG_SESSION_TYPE=wayland QT_QPA_PLATFORM=wayland
check "the user's QT_QPA_PLATFORM stays ($(platform_of chosen))" on_wayland chosen

xh_summary wayland_check
