# What the completion tests share, sourced with the completion file and the
# function it defines: each `expect WANT WORD...` gives the words on the line
# (bash splits "--format=" into "--format" "=") and the completions expected
# for the last one, as bash drives the function. Runs in a fresh folder.
set -u
source "$1"
complete_fn=$2
cd "$(mktemp -d)"
failures=0
expect() {
  local want=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  "$complete_fn" 2>/dev/null
  if [[ "${COMPREPLY[*]}" != "$want" ]]; then
    echo "FAIL: [$*] gave [${COMPREPLY[*]}], want [$want]"
    failures=$((failures + 1))
  fi
}
# Ends the test: removes its folder and fails when any case did.
finish() {
  rm -rf "$PWD"
  exit $((failures > 0))
}
