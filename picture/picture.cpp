#include "picture/picture.h"

#include <algorithm>
#include <cmath>

#include "picture/dither.h"
#include "picture/placer.h"
#include "screen/dot_pattern.h"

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

screen::DotScreen ToDots(const GreyScreen& original, const DotOptions& options) {
  const GreyScreen grey = AdjustLevels(original, options);
  dither::Marks dark{};
  dither::Decide(dither::Shifted(grey, dither::ThresholdFor(grey, options)), options.dither, dark);
  return dither::DotsOf(dark, options.invert);
}

}  // namespace picture
