#include "renderer.h"

#include <algorithm>
#include <cstring>

namespace screen {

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
  std::fill(surface.pixels.begin(), surface.pixels.end(), ToPixel(back));
}

ReadOutcome DrawDotPattern(std::string_view text, const Raster& pallet, ColorValue back,
                           Raster& surface) {
  Raster work(kScreenColumns, kScreenRows, ToPixel(back));
  const bool palletOk = pallet.width == kPalletWidth && pallet.height == kPalletHeight;
  ReadOutcome outcome = ReadDotPattern(text, [&](int band, int column, std::uint8_t v) {
    if (column >= kScreenColumns || !palletOk) return;
    Pixel* dst = work.row(band * 8) + column;
    const Pixel* src = pallet.pixels.data() + v;
    for (int j = 0; j < 8; ++j) dst[j * kScreenColumns] = src[j * kPalletWidth];
  });
  if (outcome.kind == ReadOutcome::kComplete) StretchCopy(work, surface);
  return outcome;
}

void StretchCopy(const Raster& src, Raster& dst) {
  if (src.width <= 0 || src.height <= 0 || dst.width <= 0 || dst.height <= 0) return;
  // Each source row is enlarged once; the destination rows that share it are
  // plain copies of the first.
  std::vector<int> sx(static_cast<std::size_t>(dst.width));
  for (int x = 0; x < dst.width; ++x) {
    sx[x] = static_cast<int>(static_cast<long long>(x) * src.width / dst.width);
  }
  int previous = -1;
  for (int y = 0; y < dst.height; ++y) {
    const int syRow = static_cast<int>(static_cast<long long>(y) * src.height / dst.height);
    Pixel* out = dst.row(y);
    if (syRow == previous) {
      std::memcpy(out, dst.row(y - 1), sizeof(Pixel) * dst.width);
      continue;
    }
    const Pixel* in = src.row(syRow);
    for (int x = 0; x < dst.width; ++x) out[x] = in[sx[x]];
    previous = syRow;
  }
}

}  // namespace screen
