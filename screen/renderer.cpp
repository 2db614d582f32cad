#include "screen/renderer.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace screen {
namespace {

// The text as the screen holds it: one byte per column and band, and how many
// columns of each band the text drew (always the first ones, as pairs are
// read from the left). 870 bytes on the stack stand in for the working image,
// so a draw allocates nothing.
struct ScreenBytes {
  std::array<std::array<std::uint8_t, kScreenColumns>, kBands> bytes;
  std::array<int, kBands> drawn{};
};

ReadOutcome ReadScreen(std::string_view text, ScreenBytes& screen) {
  return ReadDotPattern(text, [&](int band, int column, std::uint8_t v) {
    if (column >= kScreenColumns) return;
    screen.bytes[band][column] = v;
    screen.drawn[band] = column + 1;
  });
}

// Dot row y (0..47) of the working image: the palette's row y % 8 at each
// drawn byte, back where the text drew nothing.
void WorkingRow(const ScreenBytes& screen, const Raster& pallet, Pixel back, int y,
                Pixel* __restrict out) {
  const int band = y / 8;
  const int drawn =
      pallet.width == kPalletWidth && pallet.height == kPalletHeight ? screen.drawn[band] : 0;
  const Pixel* column = drawn > 0 ? pallet.row(y % 8) : nullptr;
  const std::uint8_t* bytes = screen.bytes[band].data();
  for (int k = 0; k < drawn; ++k) out[k] = column[bytes[k]];
  for (int k = drawn; k < kScreenColumns; ++k) out[k] = back;
}

// One working row widened F times. F is a constant, so the compiler turns
// the inner loop into whole-register stores.
template <int F>
void Widen(const Pixel* __restrict in, Pixel* __restrict out) {
  for (int k = 0; k < kScreenColumns; ++k) {
    for (int i = 0; i < F; ++i) out[k * F + i] = in[k];
  }
}

void WidenBy(int factor, const Pixel* __restrict in, Pixel* __restrict out) {
  switch (factor) {
    case 1:
      std::memcpy(out, in, sizeof(Pixel) * kScreenColumns);
      return;
    case 2:
      Widen<2>(in, out);
      return;
    case 3:
      Widen<3>(in, out);
      return;
    case 4:
      Widen<4>(in, out);
      return;
    default:
      for (int k = 0; k < kScreenColumns; ++k) std::fill_n(out + k * factor, factor, in[k]);
  }
}

// Nearest neighbour onto a surface of any size: each distinct source row is
// widened once, the rows that repeat it are copies.
void Enlarge(const ScreenBytes& screen, const Raster& pallet, Pixel back, Raster& surface) {
  if (surface.width <= 0 || surface.height <= 0) return;
  const std::size_t rowBytes = sizeof(Pixel) * static_cast<std::size_t>(surface.width);
  const int factor = surface.width / kScreenColumns;
  const bool whole =
      surface.width == factor * kScreenColumns && surface.height == factor * kScreenRows;
  Pixel line[kScreenColumns];
  int previous = -1;
  for (int y = 0; y < surface.height; ++y) {
    const int sy = whole
                       ? y / factor
                       : static_cast<int>(static_cast<long long>(y) * kScreenRows / surface.height);
    Pixel* out = surface.row(y);
    if (sy == previous) {
      std::memcpy(out, out - surface.width, rowBytes);
      continue;
    }
    previous = sy;
    WorkingRow(screen, pallet, back, sy, line);
    if (whole) {
      WidenBy(factor, line, out);
    } else {
      for (int x = 0; x < surface.width; ++x) {
        out[x] = line[static_cast<long long>(x) * kScreenColumns / surface.width];
      }
    }
  }
}

}  // namespace

void CreateBmpPallet(Raster& pallet, ColorValue back, ColorValue word) {
  pallet.resize(kPalletWidth, kPalletHeight);
  const Pixel off = ToPixel(back);
  const Pixel on = ToPixel(word);
  for (int j = 0; j < kPalletHeight; ++j) {
    Pixel* row = pallet.row(j);
    for (int i = 0; i < kPalletWidth; ++i) row[i] = (i & (1 << j)) ? on : off;
  }
}

void DobleScreenClear(Raster& surface, ColorValue back) {
  if (surface.width <= 0 || surface.height <= 0) return;
  // One row filled, the others copied: as fast as a fill, and a pixel loop
  // short enough that an instrumented build (the fuzzer's) stays quick.
  std::fill_n(surface.row(0), surface.width, ToPixel(back));
  const std::size_t rowBytes = sizeof(Pixel) * static_cast<std::size_t>(surface.width);
  for (int y = 1; y < surface.height; ++y) std::memcpy(surface.row(y), surface.row(0), rowBytes);
}

ReadOutcome DrawDotPattern(std::string_view text, const Raster& pallet, ColorValue back,
                           Raster& surface) {
  ScreenBytes screen;
  const ReadOutcome outcome = ReadScreen(text, screen);
  if (outcome.kind == ReadOutcome::kComplete) Enlarge(screen, pallet, ToPixel(back), surface);
  return outcome;
}

ReadOutcome DrawScreen(std::string_view text, const Raster& pallet, ColorValue back,
                       Raster& surface) {
  ScreenBytes screen;
  const ReadOutcome outcome = ReadScreen(text, screen);
  // A complete picture covers every pixel, so only a text that draws nothing
  // needs the clear.
  if (outcome.kind == ReadOutcome::kComplete) {
    Enlarge(screen, pallet, ToPixel(back), surface);
  } else {
    DobleScreenClear(surface, back);
  }
  return outcome;
}

}  // namespace screen
