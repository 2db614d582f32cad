#!/bin/bash
# The Debian package for real: build it with cpack, install it with dpkg, run
# what it installed (the window under Xvfb, as root, which must keep its
# settings under ~/.config), remove it and check that nothing is left. Also
# checks that a build without the window still installs lvx2bmp.
#
#   tests/package_check.sh [BUILD_DIR]     (default build-package; run as root)
#
# The build without the window goes to BUILD_DIR-nogui.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-package}
version=$(sed -n 's/^project(q_lvx VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package_check: $*" >&2; exit 1; }

if dpkg-query -W -f='${Status}' q-lvx 2>/dev/null | grep -q 'ok installed'; then
  fail "q-lvx is installed already; remove it first (dpkg -r q-lvx)"
fi

# Without the window: lvx2bmp and its manual page still install.
cmake -S . -B "$build-nogui" -G Ninja -DQLVX_GUI=OFF -DBUILD_TESTING=OFF \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build "$build-nogui" -j 2 >/dev/null
cmake --install "$build-nogui" --prefix "$work/nogui" >/dev/null
for f in bin/lvx2bmp share/man/man1/lvx2bmp.1; do
  [ -e "$work/nogui/$f" ] || fail "without the window, $f is not installed"
done
[ ! -e "$work/nogui/bin/q_lvx" ] || fail "without the window, q_lvx is installed"

# The package, from a build whose prefix is the package's: an existing one
# (CI's, configured with -DCMAKE_INSTALL_PREFIX=/usr) or a fresh release build.
if [ -e "$build/CMakeCache.txt" ]; then
  grep -qx 'CMAKE_INSTALL_PREFIX:PATH=/usr' "$build/CMakeCache.txt" ||
    fail "$build is not configured with -DCMAKE_INSTALL_PREFIX=/usr"
else
  cmake -S . -B "$build" -G Ninja -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
fi
cmake --build "$build" -j 2 >/dev/null
rm -f "$build"/q-lvx_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/q-lvx_"$version"_*.deb)
echo "built $(basename "$deb") ($(stat -c %s "$deb") bytes)"

[ "$(dpkg-deb -f "$deb" Package)" = q-lvx ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# The picture libraries are linked shared; dpkg-shlibdeps names their packages.
for dep in libc6 libqt6widgets6 qt6-translations-l10n libjpeg62-turbo libpng16-16 libgif7 \
  libwebp7 libwebpdemux2; do
  grep -q "$dep" <<<"$depends" || fail "Depends lacks $dep"
done
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' | grep -v '/$' >"$work/files"
for f in /usr/bin/q_lvx /usr/bin/lvx2bmp /usr/share/man/man1/q_lvx.1 \
  /usr/share/man/man1/lvx2bmp.1 /usr/share/applications/q_lvx.desktop \
  /usr/share/mime/packages/q_lvx.xml /usr/share/metainfo/io.github.q_lvx.metainfo.xml \
  /usr/share/icons/hicolor/48x48/apps/q_lvx.png /usr/share/doc/q-lvx/copyright; do
  grep -qx "$f" "$work/files" || fail "the package lacks $f"
done

dpkg -i "$deb" >/dev/null
removed=no
cleanup() { [ $removed = yes ] || dpkg -r q-lvx >/dev/null 2>&1 || true; rm -rf "$work"; }
trap cleanup EXIT

[ "$(q_lvx --version)" = "q_lvx $version" ] || fail "q_lvx --version"
# The version note the About dialog reads survived stripping, and names the package.
for exe in /usr/bin/q_lvx /usr/bin/lvx2bmp; do
  readelf -n "$exe" | grep -qF "{\"type\":\"deb\",\"name\":\"q-lvx\",\"version\":\"$version\"}" ||
    fail "$exe has no version note for q-lvx $version"
done
lvx2bmp --help >/dev/null || fail "lvx2bmp --help"
lvx2bmp docs/demo.lxv "$work/demo.bmp" && [ -s "$work/demo.bmp" ] || fail "lvx2bmp conversion"
desktop-file-validate /usr/share/applications/q_lvx.desktop || fail "desktop entry"
appstreamcli validate --no-net /usr/share/metainfo/io.github.q_lvx.metainfo.xml >/dev/null ||
  fail "AppStream data"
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

dpkg -r q-lvx >/dev/null
removed=yes
while read -r f; do
  [ ! -e "$f" ] || fail "$f is left after dpkg -r"
done <"$work/files"
! grep -q 'text/x-lxv' /usr/share/mime/globs2 || fail "*.lxv is left in the MIME database"
echo "package_check: built, installed, ran and removed $(basename "$deb")"
