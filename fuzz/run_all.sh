#!/bin/sh
# Runs every fuzz target in $1 for $2 seconds on its seed corpus; fails on the
# first crash or sanitizer report, keeping the input that caused it.
#   fuzz/run_all.sh BUILD/fuzz [SECONDS]
# The inputs a failing target leaves (crash-*, leak-*, timeout-*, oom-*) are
# kept in BUILD/fuzz/artifacts/NAME/ and named in the output, with the command
# that runs the target on one again.
# FUZZ_SEED (default 1) fixes the fuzzer's choices, so that a run that passed
# passes again on the same build and a failure can be had again at will; 0
# lets each run choose anew, for the long runs that look for new faults.
set -eu
dir=$(cd "$1" && pwd)
seconds=${2:-60}
seed=${FUZZ_SEED:-1}
here=$(cd "$(dirname "$0")" && pwd)
ran=0
for target in "$dir"/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target" _fuzz)
  work=$(mktemp -d)
  mkdir "$work/corpus"
  [ -d "$here/corpus/$name" ] || { echo "fuzz: no seed corpus fuzz/corpus/$name"; exit 1; }
  cp -r "$here/corpus/$name/." "$work/corpus/"
  # The decoders' test fixtures seed the picture target too.
  if [ "$name" = picture ]; then
    cp "$here"/../tests/data/real/* "$here"/../tests/data/findings/* \
      "$here"/../tests/data/jpeg-dc/* "$work/corpus/"
    # Small videos, made here by ffmpeg from its own test source (no video
    # file is kept in the tree): each container and a codec it often holds.
    if command -v ffmpeg >/dev/null; then
      # (not $seed: that is the fuzzer's)
      for video in "mkv:-c:v libx264 -preset ultrafast" "webm:-c:v libvpx-vp9 -deadline realtime" \
        "mp4:-c:v libx264 -preset ultrafast" "avi:-c:v mjpeg" "mov:-c:v mpeg4"; do
        extension=${video%%:*}
        # shellcheck disable=SC2086
        ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=32x18:rate=4:duration=1 \
          ${video#*:} -pix_fmt yuv420p "$work/corpus/video.$extension" || true
      done
    fi
  fi
  artifacts=$dir/artifacts/$name
  rm -rf "$artifacts"
  mkdir -p "$artifacts"
  echo "fuzzing $name for ${seconds}s"
  status=0
  "$target" -seed="$seed" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$work/corpus" >"$work/log" 2>&1 || status=$?
  ran=$((ran + 1))
  if [ "$status" -ne 0 ]; then
    # From the report's first line (the check or sanitizer that failed), or
    # the log's end where there is no such line.
    report=$(sed -n '/check at line\|^==[0-9]*==\|deadly signal/,$p' "$work/log" | head -n 120)
    if [ -n "$report" ]; then echo "$report"; else tail -n 80 "$work/log"; fi
    rm -rf "$work"
    echo "fuzz target $name failed (status $status); the input is kept:"
    for input in "$artifacts"/*; do
      [ -e "$input" ] || { echo "  (libFuzzer wrote none)"; break; }
      echo "  $input"
      echo "  run it again with: $target $input"
    done
    exit "$status"
  fi
  tail -n 15 "$work/log"
  rm -rf "$work" "$artifacts"
done
# A compiler without libFuzzer builds no targets; that is a failure here, not
# a quiet pass.
[ "$ran" -gt 0 ] || { echo "fuzz: no fuzz targets in $dir"; exit 1; }
