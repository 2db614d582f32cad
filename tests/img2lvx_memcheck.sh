#!/bin/sh
# img2lvx on every picture fixture, fitted under valgrind's memcheck: no report (no
# invalid or uninitialised read, no definite leak, on refusals as well), and
# the same text, message and exit status as a first plain run, for every
# placement.
#   tests/img2lvx_memcheck.sh build/tools/img2lvx
set -eu
img2lvx=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
checked=0
for picture in "$here"/data/real/* "$here"/data/findings/* "$here"/data/*.png "$here"/data/*.gif \
  "$here"/data/*.jpg "$here"/data/*.bmp "$here"/data/*.tga; do
  case $picture in *.grey.pgm) continue ;; esac
  for placement in --fit --fill "--crop=3,2"; do
    status=0
    "$img2lvx" "$placement" "$picture" - >"$work/plain.out" 2>"$work/plain.err" || status=$?
    checked=$((checked + 1))
    # Memcheck once a picture, fitted (which reads all of it); the other
    # placements run again plainly, to show the same result on every run.
    if [ "$placement" = --fit ]; then
      set -- valgrind -q --error-exitcode=99 --leak-check=full \
        --errors-for-leak-kinds=definite --log-file="$work/valgrind.log"
    else
      set --
    fi
    : >"$work/valgrind.log"
    again=0
    "$@" "$img2lvx" "$placement" "$picture" - >"$work/run.out" 2>"$work/run.err" || again=$?
    if [ "$again" -eq 99 ] || [ -s "$work/valgrind.log" ]; then
      echo "memcheck report: $picture $placement" >&2
      cat "$work/valgrind.log" >&2
      failed=1
    elif [ "$again" -ne "$status" ] || ! cmp -s "$work/plain.out" "$work/run.out" ||
      ! cmp -s "$work/plain.err" "$work/run.err"; then
      echo "a different result the second time: $picture $placement" >&2
      failed=1
    fi
  done
done
echo "img2lvx_memcheck: $checked runs checked, each picture once under memcheck"
exit "$failed"
