/*
 * Computes display and window sizes from one clamped index; at index 0 the display is 144 x 48
 * while the window stays 315 x 347.
 */
#include "screen/geometry.h"

#include <algorithm>

namespace screen {

ScaleGeometry GeometryForScale(int n) {
  n = std::clamp(n, kMinScaleIndex, kMaxScaleIndex);
  const int windowN = std::max(n, 1);
  ScaleGeometry g{};
  g.displayWidth = 144 * (n + 1);
  g.displayHeight = 48 * (n + 1);
  g.outerWidth = 144 * windowN + 171;
  g.outerHeight = 48 * windowN + 299;
  g.clientWidth = g.outerWidth - 8;
  g.clientHeight = g.outerHeight - 46;
  return g;
}

}  // namespace screen
