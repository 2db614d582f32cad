#!/bin/sh
# Runs every fuzz target in $1 for $2 seconds on its seed corpus; fails on the
# first crash or sanitizer report.
set -eu
dir=$1
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
for target in "$dir"/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target" _fuzz)
  work=$(mktemp -d)
  mkdir "$work/corpus"
  cp -r "$here/corpus/$name/." "$work/corpus/" 2>/dev/null || true
  # The decoders' test fixtures seed the picture target too.
  if [ "$name" = picture ]; then
    cp "$here"/../tests/data/real/* "$here"/../tests/data/findings/* "$work/corpus/"
  fi
  echo "fuzzing $name for ${seconds}s"
  status=0
  "$target" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$work/" "$work/corpus" >"$work/log" 2>&1 || status=$?
  tail -n 15 "$work/log"
  rm -rf "$work"
  if [ "$status" -ne 0 ]; then
    echo "fuzz target $name failed"
    exit "$status"
  fi
done
