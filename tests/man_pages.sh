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
# standing after the start of a line, a space or one of [ | , (.
options_in() {
  grep -oE '(^|[][ |,(])--?[A-Za-z][A-Za-z0-9-]*' | sed 's/^[^-]*//' | sort -u
}

# The page as a reader sees its words: "\-" is a dash, and font changes are
# no break between an option and the value after it.
plain_page() {
  sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\f(..//g' -e 's/\\f\[[A-Z]*\]//g' "$1"
}

help=$("$program" --help)
mapfile -t options < <(options_in <<<"$help")
[ ${#options[@]} -gt 0 ] || { echo "$program --help names no option"; exit 1; }

for page in "$@"; do
  locales=C.UTF-8
  [[ $page == */ja/* ]] || locales="C $locales"
  for loc in $locales; do
    warnings=$(LC_ALL=$loc MANWIDTH=80 MANPAGER=cat man --warnings -l "$page" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
      echo "$page in $loc: groff warns:"
      echo "$warnings"
      fail=1
    fi
  done
  text=$(plain_page "$page")
  for option in "${options[@]}"; do
    # Whole words only: "-d" must not be found inside "--dither".
    if ! grep -qE "(^|[^A-Za-z0-9-])${option}([^A-Za-z0-9-]|$)" <<<"$text"; then
      echo "$page: does not name $option, which $(basename "$program") --help prints"
      fail=1
    fi
  done
  # The items of the options' list: the line after each .TP.
  listed=$(plain_page "$page" | sed -n '/^\.TP/{n;p}' | grep -E '^\.[BI]?R? *"?-' |
    sed -E 's/^\.[A-Z]* *//' | tr -d '"' | options_in || true)
  for option in $listed; do
    if ! printf '%s\n' "${options[@]}" | grep -qx -- "$option"; then
      echo "$page: lists $option, which $(basename "$program") --help does not print"
      fail=1
    fi
  done
done
exit $fail
