#include "picture/dither.h"

#include <algorithm>

#include "screen/ordered_matrix.h"

namespace picture::dither {
namespace {

// Levels in sixteenths; rows alternate direction (serpentine) so that the
// error does not drift to one side. A border of one column each side and one
// row below takes the error that leaves the screen.
void FloydSteinberg(const Levels& level, Marks& dark, const Marks* keep) {
  constexpr int kStride = kW + 2;
  std::array<int, kStride*(kH + 1)> value{};
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) value[y * kStride + x + 1] = level[y * kW + x] * 16;
  }
  for (int y = 0; y < kH; ++y) {
    const bool forward = (y & 1) == 0;
    const int step = forward ? 1 : -1;
    for (int n = 0; n < kW; ++n) {
      const int x = forward ? n : kW - 1 - n;
      int* v = &value[y * kStride + x + 1];
      const int i = y * kW + x;
      const bool isDot = keep != nullptr && (*keep)[i] ? dark[i] : *v < 128 * 16;
      dark[i] = isDot;
      const int error = *v - (isDot ? 0 : 255 * 16);
      v[step] += error * 7 / 16;
      v[kStride - step] += error * 3 / 16;
      v[kStride] += error * 5 / 16;
      v[kStride + step] += error * 1 / 16;
    }
  }
}

// An eighth of the error to each of six neighbours ahead; the other quarter
// is let go, which keeps light and dark areas clean. A border of two columns
// each side and two rows below takes what leaves the screen. Rows all run
// left to right, as Atkinson's did.
void Atkinson(const Levels& level, Marks& dark, const Marks* keep) {
  constexpr int kStride = kW + 4;
  std::array<int, kStride*(kH + 2)> value{};
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) value[y * kStride + x + 2] = level[y * kW + x] * 8;
  }
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      int* v = &value[y * kStride + x + 2];
      const int i = y * kW + x;
      const bool isDot = keep != nullptr && (*keep)[i] ? dark[i] : *v < 128 * 8;
      dark[i] = isDot;
      const int share = (*v - (isDot ? 0 : 255 * 8)) / 8;
      for (int at : {1, 2, kStride - 1, kStride, kStride + 1, 2 * kStride}) v[at] += share;
    }
  }
}

}  // namespace

Levels Shifted(const GreyScreen& adjusted, int threshold) {
  Levels level;
  for (std::size_t i = 0; i < adjusted.size(); ++i) {
    level[i] = std::clamp(adjusted[i] + 128 - threshold, 0, 255);
  }
  return level;
}

int ThresholdFor(const GreyScreen& adjusted, const DotOptions& options) {
  return options.autoThreshold ? OtsuThreshold(adjusted, options.autoArea)
                               : std::clamp(options.threshold, 0, 255);
}

// Bayer's 4 x 4 order, spread evenly around 128: -120 to +120.
int DotThreshold(Dither dither, int x, int y) {
  return dither == Dither::kOrdered ? 128 + (2 * screen::OrderedRank(x, y) - 15) * 8 : 128;
}

void Decide(const Levels& level, Dither dither, Marks& dark, const Marks* keep) {
  switch (dither) {
    case Dither::kFloydSteinberg:
      FloydSteinberg(level, dark, keep);
      return;
    case Dither::kAtkinson:
      Atkinson(level, dark, keep);
      return;
    case Dither::kOrdered:
    case Dither::kNone:
      break;
  }
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const int i = y * kW + x;
      if (keep == nullptr || !(*keep)[i]) dark[i] = level[i] < DotThreshold(dither, x, y);
    }
  }
}

screen::DotScreen DotsOf(const Marks& dark, bool invert) {
  screen::DotScreen dots{};
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      if (dark[y * kW + x] != invert) {
        dots[(y / 8) * kW + x] |= static_cast<std::uint8_t>(1u << (y % 8));
      }
    }
  }
  return dots;
}

}  // namespace picture::dither
