#include "picture/picture.h"

#include <algorithm>
#include <cmath>

#include "picture/placer.h"
#include "screen/dot_pattern.h"
#include "screen/ordered_matrix.h"

namespace picture {
namespace {

constexpr int kW = 144;
constexpr int kH = 48;

}  // namespace

GreyScreen PlacePicture(const Picture& picture, const PlaceOptions& options) {
  const int w = picture.width, h = picture.height;
  if (w <= 0 || h <= 0 || picture.luma.size() != static_cast<std::size_t>(w) * h) {
    GreyScreen white;
    white.fill(255);
    return white;
  }
  detail::Placer placer(options);
  // A crop that misses the picture leaves the screen white here; PlaceFile
  // reports it instead.
  if (placer.Begin(w, h)) return placer.Result();
  for (int y = std::max(0, placer.rowBegin); y < std::min(h, placer.rowEnd); ++y) {
    placer.Row(y, picture.luma.data() + static_cast<std::size_t>(y) * w);
  }
  return placer.Result();
}

GreyScreen AdjustLevels(const GreyScreen& grey, const DotOptions& options) {
  if (options.brightness == 0 && options.contrast == 0 && options.gamma == 1.0) return grey;
  // Gamma first on the 0..1 level, then contrast about the middle grey, then
  // brightness; a table of rounded results, the same on every build.
  const double gamma = std::clamp(options.gamma, 0.1, 10.0);
  const double contrast = std::clamp(options.contrast, -100, 100) / 100.0;
  const double gain = contrast >= 0 ? 1.0 / std::max(1.0 - contrast, 1.0 / 256) : 1.0 + contrast;
  const double brightness = std::clamp(options.brightness, -100, 100) / 100.0;
  std::uint8_t table[256];
  for (int v = 0; v < 256; ++v) {
    double x = std::pow(v / 255.0, 1.0 / gamma);
    x = (x - 0.5) * gain + 0.5 + brightness;
    table[v] = static_cast<std::uint8_t>(std::lround(std::clamp(x, 0.0, 1.0) * 255));
  }
  GreyScreen out;
  for (std::size_t i = 0; i < grey.size(); ++i) out[i] = table[grey[i]];
  return out;
}

int OtsuThreshold(const GreyScreen& grey) { return OtsuThreshold(grey, screen::kWholeScreen); }

int OtsuThreshold(const GreyScreen& grey, screen::DotRect area) {
  if (!screen::ClipToScreen(area)) return 128;
  long long histogram[256] = {};
  long long levelSum = 0;
  for (int y = area.top; y <= area.bottom; ++y) {
    for (int x = area.left; x <= area.right; ++x) {
      const std::uint8_t v = grey[static_cast<std::size_t>(y) * kW + x];
      ++histogram[v];
      levelSum += v;
    }
  }
  const long long n = 1LL * area.Width() * area.Height();
  // Between-class variance times n^2 for "dark is k and below". A two-level
  // screen has the same maximum for every k between its levels; the middle
  // of that run is taken so that slightly noisy copies still split there.
  double best = -1;
  int firstBest = 0, lastBest = 0;
  long long count0 = 0, sum0 = 0;
  for (int k = 0; k < 255; ++k) {
    count0 += histogram[k];
    sum0 += static_cast<long long>(k) * histogram[k];
    const long long count1 = n - count0;
    if (count0 == 0 || count1 == 0) continue;
    const double d = static_cast<double>(levelSum * count0 - sum0 * n);
    const double variance = d * d / (static_cast<double>(count0) * static_cast<double>(count1));
    if (variance > best) {
      best = variance;
      firstBest = lastBest = k;
    } else if (variance == best && lastBest == k - 1) {
      lastBest = k;
    }
  }
  if (best < 0) return 128;  // a single level: nothing to split
  return (firstBest + lastBest) / 2 + 1;
}

namespace {

using Levels = std::array<int, kW * kH>;
using Dark = std::array<bool, kW * kH>;

Dark Threshold(const Levels& level) {
  Dark dot{};
  for (std::size_t i = 0; i < level.size(); ++i) dot[i] = level[i] < 128;
  return dot;
}

// Bayer's 4 x 4 order, spread evenly around 128: -120 to +120.
Dark Ordered(const Levels& level) {
  Dark dot{};
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      dot[y * kW + x] = level[y * kW + x] < 128 + (2 * screen::OrderedRank(x, y) - 15) * 8;
    }
  }
  return dot;
}

// Levels in sixteenths; rows alternate direction (serpentine) so that the
// error does not drift to one side. A border of one column each side and one
// row below takes the error that leaves the screen.
Dark FloydSteinberg(const Levels& level) {
  constexpr int kStride = kW + 2;
  std::array<int, kStride*(kH + 1)> value{};
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) value[y * kStride + x + 1] = level[y * kW + x] * 16;
  }
  Dark dot{};
  for (int y = 0; y < kH; ++y) {
    const bool forward = (y & 1) == 0;
    const int step = forward ? 1 : -1;
    for (int n = 0; n < kW; ++n) {
      const int x = forward ? n : kW - 1 - n;
      int* v = &value[y * kStride + x + 1];
      const bool isDot = *v < 128 * 16;
      dot[y * kW + x] = isDot;
      const int error = *v - (isDot ? 0 : 255 * 16);
      v[step] += error * 7 / 16;
      v[kStride - step] += error * 3 / 16;
      v[kStride] += error * 5 / 16;
      v[kStride + step] += error * 1 / 16;
    }
  }
  return dot;
}

// An eighth of the error to each of six neighbours ahead; the other quarter
// is let go, which keeps light and dark areas clean. A border of two columns
// each side and two rows below takes what leaves the screen. Rows all run
// left to right, as Atkinson's did.
Dark Atkinson(const Levels& level) {
  constexpr int kStride = kW + 4;
  std::array<int, kStride*(kH + 2)> value{};
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) value[y * kStride + x + 2] = level[y * kW + x] * 8;
  }
  Dark dot{};
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      int* v = &value[y * kStride + x + 2];
      const bool isDot = *v < 128 * 8;
      dot[y * kW + x] = isDot;
      const int share = (*v - (isDot ? 0 : 255 * 8)) / 8;
      for (int at : {1, 2, kStride - 1, kStride, kStride + 1, 2 * kStride}) v[at] += share;
    }
  }
  return dot;
}

Dark DarkDots(const Levels& level, Dither dither) {
  switch (dither) {
    case Dither::kOrdered:
      return Ordered(level);
    case Dither::kFloydSteinberg:
      return FloydSteinberg(level);
    case Dither::kAtkinson:
      return Atkinson(level);
    case Dither::kNone:
      break;
  }
  return Threshold(level);
}

}  // namespace

screen::DotScreen ToDots(const GreyScreen& original, const DotOptions& options) {
  const GreyScreen grey = AdjustLevels(original, options);
  const int threshold = options.autoThreshold ? OtsuThreshold(grey, options.autoArea)
                                              : std::clamp(options.threshold, 0, 255);
  // Every mode decides against a middle grey of 128; the threshold shifts the
  // levels instead, so that it darkens or lightens a dithered picture too,
  // and "level < threshold" stays exact without dithering.
  Levels level;
  for (std::size_t i = 0; i < grey.size(); ++i) {
    level[i] = std::clamp(grey[i] + 128 - threshold, 0, 255);
  }
  const Dark dot = DarkDots(level, options.dither);
  screen::DotScreen dots{};
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      if (dot[y * kW + x] != options.invert) {
        dots[(y / 8) * kW + x] |= static_cast<std::uint8_t>(1u << (y % 8));
      }
    }
  }
  return dots;
}

}  // namespace picture
