// The draw the window and lvx2bmp run, a full screen of text at 4x, beside
// the floor for producing that output: a plain fill of the same surface.
// The two are timed interleaved, block by block, in one run, so that machine
// noise moves both alike and their ratio holds still. Also the encoders.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "screen/geometry.h"
#include "screen/image_file.h"
#include "screen/renderer.h"

namespace {

std::string FullScreenText() {
  std::string text;
  for (int line = 0; line < screen::kBands; ++line) {
    for (int column = 0; column < screen::kScreenColumns; ++column) {
      static const char kHex[] = "0123456789ABCDEF";
      const int v = (column * 7 + line * 31) & 0xFF;
      text += kHex[v >> 4];
      text += kHex[v & 15];
    }
    text += "\r\n";
  }
  return text;
}

struct Scene {
  std::string text = FullScreenText();
  screen::Raster pallet;
  screen::Raster surface;
  explicit Scene(int scaleIndex) {
    const auto g = screen::GeometryForScale(scaleIndex);
    surface.resize(g.displayWidth, g.displayHeight);
    screen::CreateBmpPallet(pallet, screen::kDefaultBackColor, screen::kDefaultWordColor);
  }
};

template <class F>
double BlockMicros(int repeats, F&& body) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < repeats; ++i) {
    body();
    benchmark::ClobberMemory();
  }
  const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
  return took.count() / repeats;
}

double Median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

// Each iteration times a block of plain fills (std::fill of the colour, as
// any fill loop), a block of the program's clear (one row filled, the rest
// copied, which glibc does with its widest stores) and a block of draws; the
// counters are the medians of the blocks and the draw's ratio to each.
void BM_DrawVersusFill(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  constexpr int kBlock = 50;
  const screen::Pixel back = screen::ToPixel(screen::kDefaultBackColor);
  std::vector<double> fill, clear, draw;
  for (auto _ : state) {
    fill.push_back(BlockMicros(kBlock, [&] {
      std::fill(scene.surface.pixels.begin(), scene.surface.pixels.end(), back);
      benchmark::DoNotOptimize(scene.surface.pixels.data());
    }));
    clear.push_back(BlockMicros(kBlock, [&] {
      screen::DobleScreenClear(scene.surface, screen::kDefaultBackColor);
      benchmark::DoNotOptimize(scene.surface.pixels.data());
    }));
    draw.push_back(BlockMicros(kBlock, [&] {
      auto outcome =
          screen::DrawScreen(scene.text, scene.pallet, screen::kDefaultBackColor, scene.surface);
      benchmark::DoNotOptimize(outcome);
      benchmark::DoNotOptimize(scene.surface.pixels.data());
    }));
  }
  state.counters["fill_us"] = Median(fill);
  state.counters["clear_us"] = Median(clear);
  state.counters["draw_us"] = Median(draw);
  state.counters["draw/fill"] = Median(draw) / Median(fill);
  state.counters["draw/clear"] = Median(draw) / Median(clear);
}
BENCHMARK(BM_DrawVersusFill)->Arg(3)->Arg(1)->Arg(0)->Iterations(400);

// The old order of a draw, for comparison: a full clear, then the pass.
void BM_ClearThenDrawDotPattern(benchmark::State& state) {
  Scene scene(3);
  for (auto _ : state) {
    screen::DobleScreenClear(scene.surface, screen::kDefaultBackColor);
    auto outcome =
        screen::DrawDotPattern(scene.text, scene.pallet, screen::kDefaultBackColor, scene.surface);
    benchmark::DoNotOptimize(outcome);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ClearThenDrawDotPattern);

void BM_Encode(benchmark::State& state) {
  Scene scene(3);
  screen::DrawScreen(scene.text, scene.pallet, screen::kDefaultBackColor, scene.surface);
  screen::ImageOptions options;
  options.format = state.range(0) ? screen::ImageFormat::kPng : screen::ImageFormat::kBmp;
  options.depth = static_cast<int>(state.range(1));
  std::size_t size = 0;
  for (auto _ : state) {
    const std::string bytes = screen::EncodeImage(scene.surface, options);
    size = bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_Encode)->ArgNames({"png", "depth"})->Args({0, 1})->Args({0, 24})->Args({1, 1});

}  // namespace

BENCHMARK_MAIN();
