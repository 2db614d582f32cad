# The two set-up commands: `make run` builds and starts the program, `make test`
# builds and runs every test. Both install missing Debian packages first.
# Every build folder and its options come from CMakePresets.json (dev, asan,
# release, package, fuzz), so that `cmake --preset NAME` gives the same build.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

# man-db, groff-base and locales: the package check reads every manual page
# as man shows it in the C, English and Japanese locales. sdcc, sdcc-ucsim,
# binutils-z80, pasmo, bwbasic and make: the packed frames' decoders built
# and run where they run (the Z80 simulator, BASIC); lz4 and xz-utils: the
# packed frames' benchmark beside them.
# xfonts-base and xfonts-utils: a PCF font for the font sheets' tests, and
# bdftopcf, the X tools' reader of the BDF fonts a sheet is written as.
PACKAGES := cmake ninja-build g++ pkgconf qt6-base-dev qt6-base-dev-tools libgl-dev \
  libgtest-dev libgmock-dev libbenchmark-dev libpng-dev libjpeg62-turbo-dev libgif-dev libwebp-dev fonts-ipafont-gothic \
  fonts-misaki libfreetype-dev xfonts-base xfonts-utils \
  xvfb xauth xdotool openbox imagemagick qt6-translations-l10n libxkbcommon-dev \
  dpkg-dev desktop-file-utils appstream libsm-dev x11-utils x11-xserver-utils clang-format lintian \
  weston qt6-wayland valgrind man-db groff-base locales \
  sdcc sdcc-ucsim binutils-z80 pasmo bwbasic lz4 xz-utils make \
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev ffmpeg time
FUZZ_PACKAGES := clang libclang-rt-14-dev
BENCH_PACKAGES := hyperfine imagemagick libvips-tools
# The fixtures in tests/data are remade with ImageMagick and Python.
DATA_PACKAGES := python3 libjpeg-turbo-progs

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

define install_missing
	@missing=$$(for p in $(1); do dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y --no-install-recommends $$missing; \
	fi
endef

.PHONY: deps build test run asan-test format-check package package-check test-data bench fuzz clean

deps:
	$(call install_missing,$(PACKAGES))

build: deps
	cmake --preset dev -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Only what the program needs, so that the window comes up before the tests are built.
run: deps
	cmake --preset dev -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target q_lvx
	$(BUILD)/forms/q_lvx

# Every test again with AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer, the offscreen GUI tests too. ASAN_CTEST_ARGS
# narrows the run (e.g. -E 'Forms|Import') where time is short.
ASAN_CTEST_ARGS ?=
asan-test: deps
	cmake --preset asan $(CMAKE_FLAGS)
	cmake --build build-asan -j $(JOBS)
	cd build-asan && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) $(ASAN_CTEST_ARGS)

# Every C++ file as clang-format (.clang-format) would write it; changes nothing.
FORMAT_SOURCES = $(shell find common screen drawing picture code choices forms tools tests bench fuzz -name '*.cpp' -o -name '*.h')
format-check: deps
	clang-format --dry-run --Werror $(sort $(FORMAT_SOURCES))

# The Debian package (build-package/q-lvx_*.deb); package-check also installs,
# runs and removes it (as root) and runs lintian on it.
package: deps
	cmake --preset package $(CMAKE_FLAGS)
	cmake --build build-package -j $(JOBS)
	cd build-package && cpack -G DEB

package-check: deps
	$(SUDO) tests/package_check.sh build-package

test-data: deps
	$(call install_missing,$(DATA_PACKAGES))
	tests/data/make-pictures.sh

bench: deps
	$(call install_missing,$(BENCH_PACKAGES))
	cmake --preset release
	cmake --build build-release -j $(JOBS) --target draw_bench lvx2bmp picture_bench img2lvx pack_bench
	build-release/bench/draw_bench
	bench/lvx2bmp_vs_convert.sh build-release/tools/lvx2bmp
	build-release/bench/picture_bench
	bench/img2lvx_vs_convert.sh build-release/tools/img2lvx
	bench/img2lvx_vs_vips.sh build-release/tools/img2lvx
	bench/pack_vs_general.sh build-release/bench/pack_bench
	bench/video_vs_ffmpeg.sh build-release/tools/img2lvx

# FUZZ_SECONDS per target, on the seed corpus in fuzz/corpus.
FUZZ_SECONDS ?= 60
# FUZZ_SEED fixes the fuzzer's choices (0: new ones each run).
FUZZ_SEED ?= 1
fuzz: deps
	$(call install_missing,$(FUZZ_PACKAGES))
	cmake --preset fuzz
	cmake --build build-fuzz -j $(JOBS)
	FUZZ_SEED=$(FUZZ_SEED) fuzz/run_all.sh build-fuzz/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) build-asan build-release build-fuzz build-package build-package-nogui
