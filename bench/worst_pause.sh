#!/bin/sh
# The longest time the window stops answering while it opens and draws the
# worst data files it accepts (8 MiB, lines up to 65,536 characters, 262,144
# lines), measured
# in the real program under an X server with a window manager: a probe pings
# the window (_NET_WM_PING) over and over, and the longest wait for an answer
# is the longest time the program's event loop was busy. Beside it, the
# processor time the program used in that phase: on a loaded machine the wait
# grows with the load, the processor time hardly; and the program's peak
# memory (VmHWM) by then. It reports figures and asserts nothing; the
# program's promise is 0.25 s.
#
#   bench/worst_pause.sh [BUILD-DIR]    (needs q_lvx and bench/wm_ping_probe built)
set -eu
build=$(realpath "${1:-build}")
[ -x "$build/forms/q_lvx" ] && [ -x "$build/bench/wm_ping_probe" ] || {
  echo "worst_pause: build q_lvx and wm_ping_probe in $build first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/forms/q_lvx" "$build/bench/wm_ping_probe" "$work/"

# The files, each as large as the window takes.
export LC_ALL=C
awk 'BEGIN { for (l = 0; l < 16; l++) { for (i = 0; i < 65521; i++) printf "0"; printf "\n" } }' \
  >"$work/long-lines.lxv"
head -c 262144 /dev/zero | tr '\0' '\n' >"$work/line-breaks.lxv"
yes 00 | head -n 262144 | sed 's/$/\r/' >"$work/short-lines.lxv"
# As many lines as it takes, of a length that makes them 8 MiB in all.
yes 000000000000000000000000000000 | head -n 262144 | sed 's/$/\r/' >"$work/many-lines.lxv"
awk 'BEGIN { for (l = 0; l < 16; l++) { for (i = 0; i < 65521; i++) printf "%c", 128 + i % 128; printf "\n" } }' \
  >"$work/high-bytes.lxv"

export WORK="$work"
xvfb-run -a -s "-screen 0 1024x768x24" sh -eu -c '
  cd "$WORK"
  openbox >/dev/null 2>&1 &
  for i in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1
  done
  window_of() {  # the first visible window of process $1 named $2, waited for
    for i in $(seq 100); do
      w=$(xdotool search --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -n 1) && [ -n "$w" ] && { echo "$w"; return; }
      sleep 0.1
    done
  }
  tick=$(getconf CLK_TCK)
  cpu() { awk -v t="$tick" "{ printf \"%.2f\", (\$14 + \$15) / t }" "/proc/$1/stat"; }
  echo "load average: $(cut -d" " -f1-3 /proc/loadavg)"
  printf "%-14s %9s %12s %12s %12s %12s %10s\n" file bytes "open wait" "open cpu" "draw wait" "draw cpu" \
    "peak MB"
  for f in long-lines line-breaks short-lines many-lines high-bytes; do
    ./q_lvx & pid=$!
    wid=$(window_of $pid "^Q_LVX\$")
    xdotool windowfocus --sync "$wid"
    ./wm_ping_probe "$wid" 0.5 >/dev/null
    before=$(cpu $pid)
    ./wm_ping_probe "$wid" 8 >open.txt & probe=$!
    sleep 0.3
    xdotool key ctrl+o
    dialog=$(window_of $pid ".")
    for i in $(seq 50); do [ "$dialog" != "$wid" ] && break; sleep 0.1; dialog=$(xdotool getactivewindow); done
    xdotool type --delay 1 "$WORK/$f.lxv"
    xdotool key Return
    wait $probe
    open_cpu=$(echo "$(cpu $pid) $before" | awk "{ printf \"%.2f\", \$1 - \$2 }")
    before=$(cpu $pid)
    ./wm_ping_probe "$wid" 3 >draw.txt & probe=$!
    sleep 0.3
    for i in 1 2 3; do xdotool key F5; sleep 0.5; done
    wait $probe
    draw_cpu=$(echo "$(cpu $pid) $before" | awk "{ printf \"%.2f\", \$1 - \$2 }")
    peak=$(awk "/^VmHWM:/ { printf \"%.0f\", \$2 / 1024 }" "/proc/$pid/status")
    printf "%-14s %9s %11ss %11ss %11ss %11ss %10s\n" "$f" "$(wc -c <"$f.lxv")" \
      "$(cut -d" " -f1 open.txt)" "$open_cpu" "$(cut -d" " -f1 draw.txt)" "$draw_cpu" "$peak"
    # Closed through the window manager: after a fault the focus is in the
    # text area, where Ctrl+X cuts.
    xdotool windowfocus --sync "$wid" key alt+F4
    for i in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
    kill $pid 2>/dev/null || true
    wait $pid || true
  done
'
