// Sizes that follow from the scale index n (0..3, enlargement n + 1).
#pragma once

namespace screen {

inline constexpr int kMinScale = 0;
inline constexpr int kMaxScale = 3;

struct ScaleGeometry {
  int displayWidth, displayHeight;  // the display and its surface
  int clientWidth, clientHeight;    // the main window below its menu bar
  int outerWidth, outerHeight;      // the main window with a frame of 8 x 46
};

// The geometry of scale index n; n is clamped to 0..3. Index 0 keeps the
// window of index 1, leaving free space beside the small display.
ScaleGeometry GeometryForScale(int n);

}  // namespace screen
