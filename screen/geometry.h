// Sizes that follow from the scale index n (kMinScaleIndex..kMaxScaleIndex,
// enlargement n + 1).
#pragma once

#include "common/common.h"

namespace screen {

struct ScaleGeometry {
  int displayWidth, displayHeight;  // the display and its surface
  int clientWidth, clientHeight;    // the main window below its menu bar
  int outerWidth, outerHeight;      // the main window with a frame of 8 x 46
};

// The geometry of scale index n; n is clamped to that range. Index 0 keeps the
// window of index 1, leaving free space beside the small display.
ScaleGeometry GeometryForScale(int n);

}  // namespace screen
