#!/bin/bash
# The bash completion of lvx2code, driven as bash drives it: each case gives
# the words on the line (bash splits "--format=" into "--format" "=") and the
# completions expected for the last one.
set -u
source "$1"
cd "$(mktemp -d)" && mkdir code && touch demo.lxv
failures=0
expect() {
  local want=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _lvx2code 2>/dev/null
  if [[ "${COMPREPLY[*]}" != "$want" ]]; then
    echo "FAIL: [$*] gave [${COMPREPLY[*]}], want [$want]"
    failures=$((failures + 1))
  fi
}
expect "--format=" lvx2code --fo
expect "--reverse" lvx2code -i --rev
expect "--dialect= --decimal" lvx2code --d
expect "c asm basic text list" lvx2code --format ""
expect "asm" lvx2code -f a
expect "basic" lvx2code --format = b
expect "db-h db-dollar defb" lvx2code --dialect=d
expect "gnu" lvx2code -a g
expect "0 0-5" lvx2code --bands 0
expect "" lvx2code --name ""
expect "" lvx2code --rect=
expect "code" lvx2code -o co
expect "demo.lxv" lvx2code dem
rm -rf "$PWD"
exit $((failures > 0))
