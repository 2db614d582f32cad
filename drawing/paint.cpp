#include "drawing/paint.h"

#include "drawing/operations.h"
#include "screen/ordered_matrix.h"

namespace screen {

bool PatternCovers(const Pattern& pattern, int x, int y) {
  // Non-negative remainders, so that the tiling does not turn at 0.
  const int mx = x & 3, my = y & 3;
  switch (pattern.kind) {
    case Pattern::kLevel:
      // The darkest ranks first, as the import's ordered dithering puts
      // dots on a grey of 16 * (16 - level).
      return OrderedRank(mx, my) >= kPatternLevels - 1 - pattern.level;
    case Pattern::kChecks:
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

DotScreen Mirrored(const DotScreen& mask, const Mirror& mirror) {
  if (!mirror.vertical && !mirror.horizontal) return mask;
  DotScreen out = mask;
  for (int y = 0; y < kScreenRows; ++y) {
    for (int x = 0; x < kScreenColumns; ++x) {
      if (!GetDot(mask, x, y)) continue;
      const int mx = mirror.axis2x - x, my = mirror.axis2y - y;
      if (mirror.vertical) SetDot(out, mx, y, true);
      if (mirror.horizontal) SetDot(out, x, my, true);
      if (mirror.vertical && mirror.horizontal) SetDot(out, mx, my, true);
    }
  }
  return out;
}

void PaintMask(DotScreen& dots, const DotScreen& mask, const Pattern& pattern, bool on) {
  for (int band = 0; band < kBands; ++band) {
    for (int x = 0; x < kScreenColumns; ++x) {
      const std::uint8_t covered = mask[ByteIndex(band, x)];
      if (covered == 0) continue;
      std::uint8_t bits = 0;
      for (int j = 0; j < 8; ++j) {
        if ((covered >> j & 1) && PatternCovers(pattern, x, band * 8 + j)) {
          bits = static_cast<std::uint8_t>(bits | 1u << j);
        }
      }
      std::uint8_t& byte = dots[ByteIndex(band, x)];
      byte = on ? static_cast<std::uint8_t>(byte | bits) : static_cast<std::uint8_t>(byte & ~bits);
    }
  }
}

DotScreen FloodRegion(const DotScreen& dots, DotPoint start) {
  if (start.x < 0 || start.x >= kScreenColumns || start.y < 0 || start.y >= kScreenRows) {
    return {};
  }
  // The fill itself finds the region: filled with the other value, the
  // dots that changed are the region.
  DotScreen filled = dots;
  FloodFill(filled, start, !GetDot(dots, start.x, start.y));
  DotScreen region{};
  for (std::size_t i = 0; i < region.size(); ++i) {
    region[i] = static_cast<std::uint8_t>(filled[i] ^ dots[i]);
  }
  return region;
}

}  // namespace screen
