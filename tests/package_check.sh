#!/bin/bash
# The Debian package for real: build it with cpack, check it with lintian
# (no error, no warning), install it with dpkg, run what it installed (the
# window under Xvfb, as root, which must keep its settings under ~/.config),
# remove it and check that nothing is left. Every installed manual page is
# read as man shows it in the C, an English and the Japanese locale, and
# groff may warn of nothing. Also checks that a build without the window
# still installs the command-line tools and their manual pages.
#
#   tests/package_check.sh [BUILD_DIR]     (default build-package; run as root)
#
# BUILD_DIR is configured with the "package" preset when it is new; the build
# without the window goes to BUILD_DIR-nogui.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-package}
version=$(sed -n 's/^project(q_lvx VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
revision=$(sed -n 's/^set(QLVX_DEBIAN_REVISION \([0-9]*\))$/\1/p' CMakeLists.txt)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package_check: $*" >&2; exit 1; }
# A step's output is shown only when it fails, so that nothing it said is lost.
quietly() {
  "$@" >"$work/step.log" 2>&1 || { cat "$work/step.log" >&2; fail "failed: $*"; }
}

if dpkg-query -W -f='${Status}' q-lvx 2>/dev/null | grep -q 'ok installed'; then
  fail "q-lvx is installed already; remove it first (dpkg -r q-lvx)"
fi

# Without the window: every tool and its manual page still install, and the
# Japanese pages there are.
quietly cmake --preset package -B "$build-nogui" -DQLVX_GUI=OFF
quietly cmake --build "$build-nogui" -j 2
quietly cmake --install "$build-nogui" --prefix "$work/nogui"
for tool in $(sed -n 's/^qlvx_add_tool(\([a-z0-9_]*\).*/\1/p' tools/CMakeLists.txt); do
  for f in bin/$tool share/man/man1/$tool.1.gz; do
    [ -e "$work/nogui/$f" ] || fail "without the window, $f is not installed"
  done
done
for f in share/man/ja/man1/lvx2bmp.1.gz share/man/ja/man1/img2lvx.1.gz \
  share/man/ja/man1/lvx2code.1.gz; do
  [ -e "$work/nogui/$f" ] || fail "without the window, $f is not installed"
done
[ ! -e "$work/nogui/bin/q_lvx" ] || fail "without the window, q_lvx is installed"

# The package, from a build configured as the "package" preset: prefix /usr,
# and nothing compiled that the package does not ship (no tests, benchmarks
# or fuzz targets).
if [ -e "$build/CMakeCache.txt" ]; then
  grep -qx 'CMAKE_INSTALL_PREFIX:PATH=/usr' "$build/CMakeCache.txt" ||
    fail "$build is not configured with -DCMAKE_INSTALL_PREFIX=/usr"
  for option in BUILD_TESTING QLVX_BENCH QLVX_FUZZ; do
    grep -qx "$option:BOOL=OFF" "$build/CMakeCache.txt" ||
      fail "$build has $option on (configure it with --preset package)"
  done
else
  quietly cmake --preset package -B "$build"
fi
quietly cmake --build "$build" -j 2
rm -f "$build"/q-lvx_*.deb
(cd "$build" && quietly cpack -G DEB)
deb=$(ls "$build"/q-lvx_"$version-$revision"_*.deb)
echo "built $(basename "$deb") ($(stat -c %s "$deb") bytes)"

# Every error and warning lintian knows fails the check; the informational
# tags are shown for a look.
lintian --display-info --fail-on error,warning "$deb" >"$work/lintian" 2>&1 ||
  { cat "$work/lintian"; fail "lintian reports errors or warnings (lintian --info explains them)"; }
echo "lintian: no error or warning, $(grep -c '^I:' "$work/lintian" || true) informational tags"
cat "$work/lintian"

[ "$(dpkg-deb -f "$deb" Package)" = q-lvx ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version-$revision" ] || fail "package version"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Every library is linked shared, the tools' libpng, zlib and C++ runtime and
# the picture libraries too; dpkg-shlibdeps names their packages.
for dep in libc6 libqt6widgets6 qt6-translations-l10n qt6-qpa-plugins libpng16-16 zlib1g \
  libstdc++6 libjpeg62-turbo libgif7 libwebp7 libwebpdemux2 libavformat59 libavcodec59 \
  libswscale6 libavutil57; do
  grep -q "$dep" <<<"$depends" || fail "Depends lacks $dep"
done
description=$(dpkg-deb -f "$deb" Description)
for word in q_lvx lvx2bmp img2lvx lvx2code import WebP; do
  grep -q "$word" <<<"$description" || fail "the description does not name $word"
done
! grep -q ';' <<<"$description" || fail "the description has a ';' in it"
dpkg-deb -c "$deb" | sed -n 's|.* \./usr/bin/\([^/][^/]*\)$|\1|p' >"$work/programs"
while read -r program; do
  grep -q "^  \* $program: " <<<"$description" || fail "the description has no item for $program"
done <"$work/programs"
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' | grep -v '/$' >"$work/files"
for f in /usr/bin/q_lvx /usr/bin/lvx2bmp /usr/bin/img2lvx /usr/bin/lvx2code \
  /usr/share/applications/q_lvx.desktop \
  /usr/share/mime/packages/q_lvx.xml /usr/share/metainfo/io.github.q_lvx.metainfo.xml \
  /usr/share/icons/hicolor/48x48/apps/q_lvx.png /usr/share/doc/q-lvx/copyright \
  /usr/share/doc/q-lvx/changelog.Debian.gz /usr/share/doc/q-lvx/examples/demo.lxv \
  "/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/q-lvx/libqlvx_video.so"; do
  grep -qx "$f" "$work/files" || fail "the package lacks $f"
done
for page in q_lvx lvx2bmp img2lvx lvx2code; do
  for dir in man1 ja/man1; do
    grep -qx "/usr/share/man/$dir/$page.1.gz" "$work/files" ||
      fail "the package lacks /usr/share/man/$dir/$page.1.gz"
  done
done

quietly dpkg -i "$deb"
removed=no
cleanup() { [ $removed = yes ] || dpkg -r q-lvx >/dev/null 2>&1 || true; rm -rf "$work"; }
trap cleanup EXIT

[ "$(q_lvx --version)" = "q_lvx $version" ] || fail "q_lvx --version"
# The version note the About dialog reads survived stripping, and names the package.
for exe in /usr/bin/q_lvx /usr/bin/lvx2bmp /usr/bin/img2lvx /usr/bin/lvx2code; do
  readelf -n "$exe" | grep -qF "{\"type\":\"deb\",\"name\":\"q-lvx\",\"version\":\"$version\"}" ||
    fail "$exe has no version note for q-lvx $version"
done
lvx2bmp --help >/dev/null || fail "lvx2bmp --help"
example=/usr/share/doc/q-lvx/examples/demo.lxv
lvx2code -x 0-7 -b 0 $example - | lvx2code -r - - | grep -q . || fail "lvx2code round trip"
img2lvx --help >/dev/null || fail "img2lvx --help"
# Every installed manual page has its version and nothing left unreplaced.
for page in $(grep '^/usr/share/man/.*\.gz$' "$work/files"); do
  zcat "$page" | head -n 1 | grep -qF " $version\"" || fail "$page has no version $version"
  ! zgrep -q '@[A-Z_]*@' "$page" || fail "$page has an unreplaced @VARIABLE@"
done
lvx2bmp $example "$work/demo.bmp" && [ -s "$work/demo.bmp" ] || fail "lvx2bmp conversion"
desktop-file-validate /usr/share/applications/q_lvx.desktop || fail "desktop entry"
quietly appstreamcli validate --no-net /usr/share/metainfo/io.github.q_lvx.metainfo.xml
for program in $(grep '^/usr/bin/' "$work/files"); do
  grep -qF "<binary>${program##*/}</binary>" /usr/share/metainfo/io.github.q_lvx.metainfo.xml ||
    fail "the AppStream data does not list ${program##*/}"
done

# The manual pages as man shows them: the English ones in the C locale
# (ASCII), an English and the Japanese UTF-8 locale, the Japanese ones in the
# two UTF-8 locales (man picks them only in a Japanese one, and ASCII has no
# way to show them); groff warns of nothing, a character it cannot show or a
# line it cannot break included. A locale the machine lacks is compiled into
# the check's own folder from the locales package's sources, leaving the
# system's locales as they are.
declare -A locpath=([C]=)
mkdir -p "$work/locale"
for loc in en_US.UTF-8 ja_JP.UTF-8; do
  locpath[$loc]=
  if [ "$(LC_ALL=$loc locale charmap 2>/dev/null)" != UTF-8 ]; then
    locpath[$loc]=$work/locale
    quietly localedef -i "${loc%.UTF-8}" -f UTF-8 "$work/locale/$loc"
  fi
done
read_page() { # LOCALE PAGE: the page as text, groff's warnings in $work/man.err
  env ${locpath[$1]:+LOCPATH=${locpath[$1]}} LC_ALL=$1 MANWIDTH=80 MANPAGER=cat \
    man --warnings -l "$2" 2>"$work/man.err"
}
for page in $(grep '^/usr/share/man/.*\.gz$' "$work/files"); do
  case $page in
    /usr/share/man/ja/*) locales="en_US.UTF-8 ja_JP.UTF-8" ;;
    *) locales="C en_US.UTF-8 ja_JP.UTF-8" ;;
  esac
  for loc in $locales; do
    read_page "$loc" "$page" >"$work/man.txt" || fail "man -l $page in $loc"
    [ ! -s "$work/man.err" ] || { cat "$work/man.err" >&2; fail "$page in $loc: groff warns"; }
    [ -s "$work/man.txt" ] || fail "$page in $loc shows nothing"
  done
  # The files its examples name are installed.
  for f in $(grep -oE '/usr/share/doc/q-lvx/examples/[A-Za-z0-9._-]+' "$work/man.txt"); do
    [ -e "$f" ] || fail "$page names $f, which is not installed"
  done
done
# In the Japanese locale man finds the Japanese page by its name.
for page in $(grep '^/usr/share/man/ja/man1/.*\.gz$' "$work/files"); do
  name=$(basename "$page" .1.gz)
  [ "$(env ${locpath[ja_JP.UTF-8]:+LOCPATH=${locpath[ja_JP.UTF-8]}} LC_ALL=ja_JP.UTF-8 \
    man -w "$name")" = "$page" ] || fail "man $name in ja_JP.UTF-8 does not find $page"
done
# dpkg's trigger has rebuilt the MIME database with the new type.
grep -q 'text/x-lxv:\*\.lxv' /usr/share/mime/globs2 || fail "*.lxv is not in the MIME database"

# The installed copy under a window system, run as root: SIGTERM closes the
# window the normal way and the settings go to ~/.config, never beside it.
export HOME=$work/home XDG_CONFIG_HOME=
mkdir -p "$HOME"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  q_lvx & pid=$!
  for _ in $(seq 100); do
    xdotool search --name "^Q_LVX$" >/dev/null 2>&1 && break
    sleep 0.1
  done
  kill -TERM $pid
  wait $pid'
[ -s "$HOME/.config/q_lvx/q_lvx.ini" ] || fail "the installed copy wrote no ~/.config/q_lvx/q_lvx.ini"
[ ! -e /usr/bin/q_lvx.ini ] || fail "the installed copy wrote /usr/bin/q_lvx.ini"

quietly dpkg -r q-lvx
removed=yes
while read -r f; do
  [ ! -e "$f" ] || fail "$f is left after dpkg -r"
done <"$work/files"
! grep -q 'text/x-lxv' /usr/share/mime/globs2 || fail "*.lxv is left in the MIME database"
echo "package_check: built, installed, ran and removed $(basename "$deb")"
