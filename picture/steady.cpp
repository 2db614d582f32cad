#include "picture/steady.h"

#include <algorithm>
#include <cstdlib>

#include "screen/ordered_matrix.h"

namespace picture {
namespace {

constexpr int kW = 144;
constexpr int kH = 48;

using Levels = std::array<int, kW * kH>;
using Marks = std::array<bool, kW * kH>;

// The diffusion of ToDots, with the dots marked kept given their state
// instead of decided; their error still spreads, so the tone around a
// changed part stays right.
void FloydSteinberg(const Levels& level, const Marks& keep, Marks& dark) {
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
      const bool isDot = keep[i] ? dark[i] : *v < 128 * 16;
      dark[i] = isDot;
      const int error = *v - (isDot ? 0 : 255 * 16);
      v[step] += error * 7 / 16;
      v[kStride - step] += error * 3 / 16;
      v[kStride] += error * 5 / 16;
      v[kStride + step] += error * 1 / 16;
    }
  }
}

void Atkinson(const Levels& level, const Marks& keep, Marks& dark) {
  constexpr int kStride = kW + 4;
  std::array<int, kStride*(kH + 2)> value{};
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) value[y * kStride + x + 2] = level[y * kW + x] * 8;
  }
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      int* v = &value[y * kStride + x + 2];
      const int i = y * kW + x;
      const bool isDot = keep[i] ? dark[i] : *v < 128 * 8;
      dark[i] = isDot;
      const int share = (*v - (isDot ? 0 : 255 * 8)) / 8;
      for (int at : {1, 2, kStride - 1, kStride, kStride + 1, 2 * kStride}) v[at] += share;
    }
  }
}

}  // namespace

screen::DotScreen SteadyDots::Next(const GreyScreen& original, const DotOptions& options) {
  // The levels exactly as ToDots makes them.
  const GreyScreen grey = AdjustLevels(original, options);
  const int threshold =
      options.autoThreshold ? OtsuThreshold(grey) : std::clamp(options.threshold, 0, 255);
  Levels level;
  for (std::size_t i = 0; i < grey.size(); ++i) {
    level[i] = std::clamp(grey[i] + 128 - threshold, 0, 255);
  }
  Marks keep{};
  const bool diffused =
      options.dither == Dither::kFloydSteinberg || options.dither == Dither::kAtkinson;
  for (int i = 0; i < kW * kH; ++i) {
    if (!started_) {
      keep[i] = false;
    } else if (diffused) {
      keep[i] = std::abs(level[i] - decided_[i]) <= kSteadyMargin;
    } else {
      const int x = i % kW, y = i / kW;
      const int t =
          options.dither == Dither::kOrdered ? 128 + (2 * screen::OrderedRank(x, y) - 15) * 8 : 128;
      // Within the margin either side of its threshold a dot stays as it was.
      keep[i] = level[i] >= t - kSteadyMargin && level[i] < t + kSteadyMargin;
      if (!keep[i]) dark_[i] = level[i] < t;
    }
  }
  if (options.dither == Dither::kFloydSteinberg) {
    FloydSteinberg(level, keep, dark_);
  } else if (options.dither == Dither::kAtkinson) {
    Atkinson(level, keep, dark_);
  } else if (!started_) {
    for (int i = 0; i < kW * kH; ++i) {
      const int t = options.dither == Dither::kOrdered
                        ? 128 + (2 * screen::OrderedRank(i % kW, i / kW) - 15) * 8
                        : 128;
      dark_[i] = level[i] < t;
    }
  }
  for (int i = 0; i < kW * kH; ++i) {
    if (!keep[i]) decided_[i] = level[i];
  }
  started_ = true;
  screen::DotScreen dots{};
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      if (dark_[y * kW + x] != options.invert) {
        dots[(y / 8) * kW + x] |= static_cast<std::uint8_t>(1u << (y % 8));
      }
    }
  }
  return dots;
}

}  // namespace picture
