/*
 * Paints through masks: a mask may be mirrored or found by flooding a region, and PaintMask then
 * gives the masked dots that a pattern covers their new value. Masks have the screen's own packed
 * layout, so they combine with it byte by byte. Patterns are tied to screen positions, not to the
 * mask, so areas painted separately join without a seam.
 */
#include "drawing/paint.h"

#include <algorithm>

#include "drawing/operations.h"
#include "screen/ordered_matrix.h"

namespace drawing {

bool PatternCovers(const Pattern& pattern, int x, int y) {
  // Non-negative remainders, so that the tiling does not turn at 0.
  const int mx = x & 3, my = y & 3;
  switch (pattern.kind) {
    case Pattern::kLevel:
      // The darkest ranks first, as the import's ordered dithering puts
      // dots on a grey of 16 * (16 - level).
      return screen::OrderedRank(mx, my) >= kPatternLevels - 1 - pattern.level;
    case Pattern::kChecks:
      // Squares of 2 x 2 dots: (1, 1) is covered, (2, 1) is not.
      return ((mx >> 1) ^ (my >> 1)) == 0;
    case Pattern::kHorizontalLines:
      return (my & 1) == 0;
    case Pattern::kVerticalLines:
      return (mx & 1) == 0;
    case Pattern::kDiagonal:  // rising to the right, "/"
      return ((mx + my) & 3) == 0;
    case Pattern::kAntiDiagonal:  // falling to the right, "\"
      return ((mx - my) & 3) == 0;
  }
  return false;
}

int MirrorAxisAt(int dot, int within, int size, int dots) {
  // Counted in half dots, so an odd axis lies between two dots. With size 8, dot 10 gives 19 for
  // within 0 or 1, 20 for 2 to 5, and 21 for 6 or 7.
  int axis = 2 * dot;
  if (size > 0 && 4 * within < size) axis -= 1;
  if (size > 0 && 4 * within >= 3 * size) axis += 1;
  return std::clamp(axis, 0, 2 * dots - 2);
}

screen::DotScreen Mirrored(const screen::DotScreen& mask, const Mirror& mirror) {
  if (!mirror.vertical && !mirror.horizontal) return mask;
  screen::DotScreen out = mask;
  for (int y = 0; y < screen::kScreenRows; ++y) {
    for (int x = 0; x < screen::kScreenColumns; ++x) {
      if (!screen::GetDot(mask, x, y)) continue;
      // Axis 20 pairs column 9 with 11; axis 19 pairs it with 10.
      const int mx = mirror.axis2x - x, my = mirror.axis2y - y;
      if (mirror.vertical) screen::SetDot(out, mx, y, true);
      if (mirror.horizontal) screen::SetDot(out, x, my, true);
      if (mirror.vertical && mirror.horizontal) screen::SetDot(out, mx, my, true);
    }
  }
  return out;
}

void PaintMask(screen::DotScreen& dots, const screen::DotScreen& mask, const Pattern& pattern,
               bool on) {
  for (int band = 0; band < screen::kBands; ++band) {
    for (int x = 0; x < screen::kScreenColumns; ++x) {
      const std::uint8_t covered = mask[screen::ByteIndex(band, x)];
      if (covered == 0) continue;
      std::uint8_t bits = 0;
      for (int j = 0; j < 8; ++j) {
        // Masked dots that the pattern leaves out keep their value rather than taking the other
        // one.
        if ((covered >> j & 1) && PatternCovers(pattern, x, band * 8 + j)) {
          bits = static_cast<std::uint8_t>(bits | 1u << j);
        }
      }
      std::uint8_t& byte = dots[screen::ByteIndex(band, x)];
      byte = on ? static_cast<std::uint8_t>(byte | bits) : static_cast<std::uint8_t>(byte & ~bits);
    }
  }
}

screen::DotScreen FloodRegion(const screen::DotScreen& dots, screen::DotPoint start) {
  if (start.x < 0 || start.x >= screen::kScreenColumns || start.y < 0 ||
      start.y >= screen::kScreenRows) {
    return {};
  }
  // The fill itself finds the region: filled with the other value, the
  // dots that changed are the region.
  screen::DotScreen filled = dots;
  // FloodFill returns at once when start already has the value, so only the opposite one marks the
  // region.
  FloodFill(filled, start, !screen::GetDot(dots, start.x, start.y));
  screen::DotScreen region{};
  for (std::size_t i = 0; i < region.size(); ++i) {
    region[i] = static_cast<std::uint8_t>(filled[i] ^ dots[i]);
  }
  return region;
}

}  // namespace drawing
