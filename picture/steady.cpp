#include "picture/steady.h"

#include <cstdlib>

#include "picture/dither.h"

namespace picture {

screen::DotScreen SteadyDots::Next(const GreyScreen& original, const DotOptions& options) {
  // The levels exactly as ToDots makes them.
  const GreyScreen grey = AdjustLevels(original, options);
  const dither::Levels level = dither::Shifted(grey, dither::ThresholdFor(grey, options));
  dither::Marks keep{};
  if (started_) {
    const bool diffused =
        options.dither == Dither::kFloydSteinberg || options.dither == Dither::kAtkinson;
    for (int i = 0; i < dither::kW * dither::kH; ++i) {
      if (diffused) {
        keep[i] = std::abs(level[i] - decided_[i]) <= kSteadyMargin;
      } else {
        // Within the margin either side of its threshold a dot stays as it was.
        const int t = dither::DotThreshold(options.dither, i % dither::kW, i / dither::kW);
        keep[i] = level[i] >= t - kSteadyMargin && level[i] < t + kSteadyMargin;
      }
    }
  }
  dither::Decide(level, options.dither, dark_, &keep);
  for (int i = 0; i < dither::kW * dither::kH; ++i) {
    if (!keep[i]) decided_[i] = level[i];
  }
  started_ = true;
  return dither::DotsOf(dark_, options.invert);
}

}  // namespace picture
