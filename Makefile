# The two set-up commands: `make run` builds and starts the program, `make test`
# builds and runs every test. Both install missing Debian packages first.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

PACKAGES := cmake ninja-build g++ pkgconf qt6-base-dev qt6-base-dev-tools libgl-dev \
  libgtest-dev libgmock-dev libbenchmark-dev libpng-dev libjpeg62-turbo-dev \
  libgif-dev libwebp-dev fonts-ipafont-gothic \
  xvfb xauth xdotool openbox imagemagick qt6-translations-l10n libxkbcommon-dev \
  dpkg-dev desktop-file-utils appstream libsm-dev valgrind
FUZZ_PACKAGES := clang libclang-rt-14-dev

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

define install_missing
	@missing=$$(for p in $(1); do dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y --no-install-recommends $$missing; \
	fi
endef

.PHONY: deps build test run bench fuzz clean

deps:
	$(call install_missing,$(PACKAGES))

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DBUILD_TESTING=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Only what the program needs, so that the window comes up before the tests are built.
run: deps
	cmake -S . -B $(BUILD) -G Ninja -DBUILD_TESTING=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target q_lvx
	$(BUILD)/forms/q_lvx

bench: deps
	$(call install_missing,imagemagick hyperfine libvips-tools)
	cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQLVX_GUI=OFF -DBUILD_TESTING=OFF
	cmake --build build-release -j $(JOBS) --target draw_bench lvx2bmp picture_bench img2lvx
	build-release/bench/draw_bench
	bench/lvx2bmp_vs_convert.sh build-release/tools/lvx2bmp
	build-release/bench/picture_bench
	bench/img2lvx_vs_convert.sh build-release/tools/img2lvx
	bench/img2lvx_vs_vips.sh build-release/tools/img2lvx

# FUZZ_SECONDS per target, on the seed corpus in fuzz/corpus.
FUZZ_SECONDS ?= 60
fuzz: deps
	$(call install_missing,$(FUZZ_PACKAGES))
	CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DQLVX_FUZZ=ON -DQLVX_GUI=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build-fuzz -j $(JOBS)
	fuzz/run_all.sh build-fuzz/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) build-release build-fuzz build-package build-package-nogui $(BUILD)-nogui
