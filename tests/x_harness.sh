# The window helpers the X checks share (smoke_q_lvx.sh, import_x11.sh,
# editor_x11.sh, frames_x11.sh, desktop_check.sh, wayland_check.sh), in plain sh so that
# both sh and bash scripts can source it:
#   . "$(dirname "$0")/x_harness.sh"
# It needs Xvfb (xvfb-run), openbox, xdotool, xprop, xwininfo and
# ImageMagick's import.

# Runs the calling script again inside a fresh X server of SIZE (WxHxDEPTH)
# unless it already runs in one, and ends with its status:
#   xh_in_x 1024x768x24 "$0" "$@"
xh_in_x() {
  [ -z "${QLVX_IN_X:-}" ] || return 0
  xh_size=$1
  shift
  export QLVX_IN_X=1
  exec xvfb-run -a -s "-screen 0 $xh_size" "$@"
}

# Starts openbox (its output to LOG, default none) and waits until it
# manages the screen; xh_wm is its process.
xh_openbox() {
  openbox >"${1:-/dev/null}" 2>&1 &
  xh_wm=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  return 1
}

# Waits until COUNT visible windows (of process PID, when given) have a title
# matching the pattern TITLE, for up to TENTHS tenths of a second (default
# 100); prints the newest one's id, or fails.
xh_windows() {  # TITLE COUNT [PID] [TENTHS]
  for _ in $(seq "${4:-100}"); do
    xh_ids=$(xdotool search --onlyvisible ${3:+--pid "$3"} --name "$1" 2>/dev/null || true)
    if [ "$(printf '%s\n' "$xh_ids" | grep -c .)" -ge "$2" ]; then
      printf '%s\n' "$xh_ids" | tail -n 1
      return 0
    fi
    sleep 0.1
  done
  return 1
}
xh_window() { xh_windows "$1" 1 "${2:-}" "${3:-100}"; }  # TITLE [PID] [TENTHS]

# The window that has the focus once it is another than WINDOW, or nothing.
xh_next_active() {
  for _ in $(seq 50); do
    xh_a=$(xdotool getactivewindow 2>/dev/null || true)
    [ -n "$xh_a" ] && [ "$xh_a" != "$1" ] && { echo "$xh_a"; return; }
    sleep 0.1
  done
}

xh_title() { xprop -id "$1" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'; }

# The outer frame "LEFT TOP WIDTH HEIGHT" of a client window, as the user sees it.
xh_frame() {
  xh_extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  xwininfo -id "$1" | awk -v e="$xh_extents" '
    BEGIN { split(e, m, " ") }  # left right top bottom
    /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF }
    END { print x - m[1], y - m[3], w + m[1] + m[2], h + m[3] + m[4] }'
}

# The centre "X Y" of a window.
xh_centre() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
}

# The colour of the pixel at X, Y of a window, as "srgb(r,g,b)".
xh_pixel() { import -window "$1" -crop "1x1+$2+$3" +repage -format "%[pixel:p{0,0}]" info:; }

# A picture of a window in FILE (PNG).
xh_shot() { import -window "$1" "$2"; }

# Waits up to TENTHS tenths of a second (default 100) for process PID to end,
# then collects it; fails, leaving it running, when it did not end.
xh_ended() {  # PID [TENTHS]
  for _ in $(seq "${2:-100}"); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$1" 2>/dev/null && return 1
  wait "$1" 2>/dev/null || true
}

# Sends KEY to WINDOW and waits for its program, PID, to end.
xh_close() {  # WINDOW PID KEY
  xdotool windowactivate --sync "$1" key "$3" 2>/dev/null || true
  xh_ended "$2"
}

# Whether WINDOW's program still answers the window manager's ping
# (_NET_WM_PING) from its event loop within SECONDS (default 5), asked by
# the probe bench/wm_ping_probe at XH_PING_PROBE. Without the probe the
# answer is unknown: a note, and success.
xh_answers() {  # WINDOW [SECONDS]
  if [ ! -x "${XH_PING_PROBE:-}" ]; then
    echo "x_harness: no ping probe (XH_PING_PROBE=${XH_PING_PROBE:-}), the ping is not checked" >&2
    return 0
  fi
  xh_ping=$(timeout "${2:-5}" "$XH_PING_PROBE" "$1" 1) || return 1
  [ "${xh_ping#* }" -gt 0 ]
}

# Counted checks: xh_check NAME COMMAND... passes when COMMAND does;
# xh_same WHAT GOT EXPECTED when the two texts are equal; xh_summary NAME
# prints the counts and fails when any check failed.
xh_passed=0
xh_failed=0
xh_check() {
  xh_name=$1
  shift
  if "$@"; then
    xh_passed=$((xh_passed + 1))
  else
    xh_failed=$((xh_failed + 1))
    echo "FAILED: $xh_name" >&2
  fi
}
xh_same() {
  if [ "$2" = "$3" ]; then
    xh_passed=$((xh_passed + 1))
  else
    echo "FAILED: $1: got '$2', expected '$3'" >&2
    xh_failed=$((xh_failed + 1))
  fi
}
xh_summary() {
  echo "$1: $xh_passed passed, $xh_failed failed"
  [ "$xh_failed" -eq 0 ]
}

# The window position "LEFT TOP" of the dot editor's first dot, where the
# background colour BACK ("#RRGGBB") starts: down the middle for the top,
# along a row inside the first dot row for the left.
xh_dots_origin() {  # WINDOW BACK
  xh_shot "$1" /tmp/xh_origin.$$.png
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xh_first() {
    convert /tmp/xh_origin.$$.png -crop "$1" +repage txt:- |
      awk -v back="$2" 'NR > 1 && $0 ~ back { split($1, p, /[,:]/); print p[1] + p[2]; exit }'
  }
  xh_top=
  for xh_x in $((WIDTH / 2)) $((WIDTH / 2 + 3)) $((WIDTH / 2 + 5)); do
    xh_top=$(xh_first "1x400+$xh_x+0" "$2")
    [ -n "$xh_top" ] && break
  done
  xh_left=
  [ -z "$xh_top" ] || xh_left=$(xh_first "${WIDTH}x1+0+$((xh_top + 3))" "$2")
  rm -f /tmp/xh_origin.$$.png
  [ -n "$xh_left" ] && echo "$xh_left $xh_top"
}
