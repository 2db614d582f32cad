#!/bin/bash
# Every include names its library's folder ("picture/picture.h"): a path up
# and out of a folder ("../screen/...") would pass the build's one-way rule
# by the back door.
set -euo pipefail
cd "${1:?usage: include_check.sh SOURCE_DIR}"
found=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^">]*\.\./' \
  --include='*.cpp' --include='*.h' --include='*.c' \
  common screen drawing picture code choices tools forms tests bench fuzz || true)
if [ -n "$found" ]; then
  echo "includes that climb out of their folder (name the library's folder instead):" >&2
  echo "$found" >&2
  exit 1
fi
