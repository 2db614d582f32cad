// A full screen of text drawn at 4x, beside the floor for writing that output:
// a plain fill of the same surface.
#include <benchmark/benchmark.h>

#include <string>

#include "geometry.h"
#include "renderer.h"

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

void BM_PlainFill(benchmark::State& state) {
  const auto g = screen::GeometryForScale(3);
  screen::Raster surface(g.displayWidth, g.displayHeight);
  for (auto _ : state) {
    screen::DobleScreenClear(surface, screen::kDefaultBackColor);
    benchmark::DoNotOptimize(surface.pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainFill);

void BM_FullScreenDraw(benchmark::State& state) {
  const std::string text = FullScreenText();
  const auto g = screen::GeometryForScale(3);
  screen::Raster surface(g.displayWidth, g.displayHeight);
  screen::Raster pallet;
  screen::CreateBmpPallet(pallet, screen::kDefaultBackColor, screen::kDefaultWordColor);
  for (auto _ : state) {
    auto outcome = screen::DrawDotPattern(text, pallet, screen::kDefaultBackColor, surface);
    benchmark::DoNotOptimize(outcome);
    benchmark::DoNotOptimize(surface.pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FullScreenDraw);

}  // namespace

BENCHMARK_MAIN();
