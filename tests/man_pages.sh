#!/bin/bash
# A program's manual pages keep up with its options: every option its --help
# prints is named in each page, and every option a page lists as an item
# (its .TP lines) is one --help prints, so a page can neither miss a new
# option nor keep one that is gone. And each page reads without a warning
# from groff, in C.UTF-8 and, a page outside a language folder (ja/), in the
# plain C locale too, where only ASCII can be shown. (The package check reads
# the installed pages in the English and Japanese locales as well.)
#
#   tests/man_pages.sh PROGRAM PAGE...
set -euo pipefail
program=$1
shift
fail=0

# "-s", "--scale": a dash or two, a letter, then letters, digits and dashes,
# standing after the start of a line, a space or one of [ | , ( " and not
# inside a longer word ("-d" is not found in "--dither" or "db-h").
options_in() {
  grep -oE '(^|[][ |,("])--?[A-Za-z][A-Za-z0-9-]*' | sed 's/^[^-]*//' | sort -u
}

# The page as a reader sees its words: "\-" is a dash, and font changes are
# no break between an option and the value after it.
plain_page() {
  sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\f(..//g' -e 's/\\f\[[A-Z]*\]//g' "$1"
}

options=$("$program" --help | options_in) || true
[ -n "$options" ] || { echo "$program --help names no option"; exit 1; }
name=$(basename "$program")

for page in "$@"; do
  locales=C.UTF-8
  [[ $page == */ja/* ]] || locales="C $locales"
  for loc in $locales; do
    warnings=$(LC_ALL=$loc MANWIDTH=80 MANPAGER=cat man --warnings -l "$page" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
      printf '%s in %s: groff warns:\n%s\n' "$page" "$loc" "$warnings"
      fail=1
    fi
  done
  named=$(plain_page "$page" | options_in || true)
  for option in $(comm -23 <(echo "$options") <(echo "$named")); do
    echo "$page: does not name $option, which $name --help prints"
    fail=1
  done
  # The items of the options' list: the line after each .TP.
  listed=$(plain_page "$page" | sed -n '/^\.TP/{n;p}' | grep -E '^\.[BI]?R? *"?-' |
    sed -E 's/^\.[A-Z]* *//' | tr -d '"' | options_in || true)
  for option in $(comm -13 <(echo "$options") <(echo "$listed")); do
    echo "$page: lists $option, which $name --help does not print"
    fail=1
  done
done
exit $fail
