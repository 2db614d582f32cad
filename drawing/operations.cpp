/*
 * Draws shapes, fills regions and transforms rectangles in the packed dots of one screen. Shapes
 * bound or clip their corners, then write through Span, which clips a row itself, or through
 * SetDot. Rectangle transforms clip first and do nothing when none of the rectangle is on the
 * screen. Where a dot could be overwritten before it is read, they read from a copy taken before
 * the first write; the flips swap pairs in place instead.
 */
#include "drawing/operations.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "screen/dot_pattern.h"

namespace drawing {
namespace {

// Far enough off the screen for any drag, near enough that a walk along a
// line or an ellipse's equation in 64 bits stays small.
constexpr int kReach = 4096;

int Clamp(int v) { return std::clamp(v, -kReach, screen::kScreenColumns + kReach); }
screen::DotPoint Clamp(screen::DotPoint p) { return {Clamp(p.x), Clamp(p.y)}; }

bool OnScreen(int x, int y) {
  return x >= 0 && x < screen::kScreenColumns && y >= 0 && y < screen::kScreenRows;
}

std::uint8_t& ByteAt(screen::DotScreen& dots, int x, int y) {
  return dots[screen::ByteIndex(y / 8, x)];
}

// Sets or clears dots x0..x1 of row y, clipped.
void Span(screen::DotScreen& dots, int x0, int x1, int y, bool on) {
  if (y < 0 || y >= screen::kScreenRows) return;
  x0 = std::max(x0, 0);
  x1 = std::min(x1, screen::kScreenColumns - 1);
  // The low bit is the top row of a band of eight: row 10 is bit 2 of band 1.
  const auto bit = static_cast<std::uint8_t>(1u << (y % 8));
  for (int x = x0; x <= x1; ++x) {
    std::uint8_t& byte = ByteAt(dots, x, y);
    byte = on ? static_cast<std::uint8_t>(byte | bit) : static_cast<std::uint8_t>(byte & ~bit);
  }
}

// The dots of an ellipse's box as (doubled) offsets from its centre: for each
// level Y of the upper half, the widest X reached there.
template <class OnPoint>
void WalkEllipse(screen::DotRect box, OnPoint&& onPoint) {
  // At most 8336 once the corners are clamped, so w2 * h2 stays near 4.8e15, well within 64 bits.
  const long long w = box.right - box.left;  // distances between the end dots' centres
  const long long h = box.bottom - box.top;
  const long long w2 = w * w, h2 = h * h;
  // The ellipse h²X² + w²Y² = w²h² in coordinates doubled about the centre,
  // so that a box of even size (centre between dots) stays in integers.
  auto inside = [&](long long X, long long Y) { return h2 * X * X + w2 * Y * Y < w2 * h2; };
  // Offsets keep the parity of w and h. A side of 5 dots (w = 4) has offsets 0, 2 and 4 from a
  // centre on a dot; a side of 4 (w = 3) has 1 and 3.
  const long long minY = h & 1;
  long long X = w & 1, Y = h;
  // A 5 x 3 box (w = 4, h = 2) visits (0, 2), (2, 2) and (4, 0): once mirrored, three dots in the
  // top and bottom rows and one at each end of the middle row.
  onPoint(X, Y);
  // Region 1: the curve is flatter than 45°, one column per step.
  while (X < w && h2 * X < w2 * Y) {
    // Tests the midpoint between the next column's candidates, Y and Y - 2, and takes the lower
    // when it is not inside. The minY check stops the walk at the centre line.
    if (Y > minY && !inside(X + 2, Y - 1)) Y -= 2;
    X += 2;
    onPoint(X, Y);
  }
  // Region 2: steeper, one row per step.
  while (Y > minY) {
    // Here the candidates are X and X + 2 in the next row. With w = 0 nothing is inside, so X
    // stays put and the walk gives a plain column.
    if (inside(X + 1, Y - 2)) X += 2;
    Y -= 2;
    onPoint(X, Y);
  }
  // A flat ellipse reaches its middle row(s) before its ends; its tips run
  // on along them to the box's sides.
  while (X < w) {
    X += 2;
    onPoint(X, Y);
  }
}

template <class RowOp>
void ForRectRows(screen::DotRect rect, RowOp&& op) {
  if (!screen::ClipToScreen(rect)) return;
  for (int y = rect.top; y <= rect.bottom; ++y) op(rect, y);
}

}  // namespace

bool DotBitmap::At(int x, int y) const {
  if (x < 0 || x >= width || y < 0 || y >= height) return false;
  return dots[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
              static_cast<std::size_t>(x)] != 0;
}

screen::DotPoint ConstrainLine(screen::DotPoint from, screen::DotPoint to) {
  const int dx = to.x - from.x, dy = to.y - from.y;
  const int ax = std::abs(dx), ay = std::abs(dy);
  // tan 22.5° = √2 - 1: beyond it on either side the diagonal is nearer.
  constexpr double kTan = 0.41421356237309503;
  if (ay <= ax * kTan) return {to.x, from.y};
  if (ax <= ay * kTan) return {from.x, to.y};
  // For distances 10 and 6 neither test holds (6 > 4.14, 10 > 2.48), and n is (10 + 6 + 1) / 2 = 8
  // on both axes.
  const int n = (ax + ay + 1) / 2;
  return {from.x + (dx < 0 ? -n : n), from.y + (dy < 0 ? -n : n)};
}

screen::DotPoint ConstrainSquare(screen::DotPoint from, screen::DotPoint to) {
  const int dx = to.x - from.x, dy = to.y - from.y;
  const int n = std::max(std::abs(dx), std::abs(dy));
  return {from.x + (dx < 0 ? -n : n), from.y + (dy < 0 ? -n : n)};
}

void DrawLine(screen::DotScreen& dots, screen::DotPoint from, screen::DotPoint to, bool on) {
  from = Clamp(from);
  to = Clamp(to);
  const int dx = std::abs(to.x - from.x), sx = from.x < to.x ? 1 : -1;
  const int dy = -std::abs(to.y - from.y), sy = from.y < to.y ? 1 : -1;
  // One error serves both axes, dy being kept negative. From (0, 0) to (3, 1) it starts at 3 - 1 =
  // 2, and the walk sets (0, 0), (1, 0), (2, 1) and (3, 1).
  int err = dx + dy;
  int x = from.x, y = from.y;
  for (;;) {
    screen::SetDot(dots, x, y, on);
    if (x == to.x && y == to.y) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

void DrawRectangle(screen::DotScreen& dots, screen::DotPoint a, screen::DotPoint b, bool on) {
  // Clamped, not clipped as in FillRectangle: clipping would move a side lying off the screen onto
  // the screen's edge and draw it there.
  const screen::DotRect r = screen::RectFromCorners(Clamp(a), Clamp(b));
  Span(dots, r.left, r.right, r.top, on);
  Span(dots, r.left, r.right, r.bottom, on);
  for (int y = r.top + 1; y < r.bottom; ++y) {
    screen::SetDot(dots, r.left, y, on);
    screen::SetDot(dots, r.right, y, on);
  }
}

void FillRectangle(screen::DotScreen& dots, screen::DotPoint a, screen::DotPoint b, bool on) {
  ForRectRows(screen::RectFromCorners(a, b),
              [&](screen::DotRect r, int y) { Span(dots, r.left, r.right, y, on); });
}

void DrawEllipse(screen::DotScreen& dots, screen::DotPoint a, screen::DotPoint b, bool on) {
  const screen::DotRect box = screen::RectFromCorners(Clamp(a), Clamp(b));
  // The doubled centre has the same parity as X, so both halvings below are exact. Columns 2 to 5
  // give 7, and X = 1 then gives columns 3 and 4.
  const long long cx2 = box.left + box.right, cy2 = box.top + box.bottom;
  WalkEllipse(box, [&](long long X, long long Y) {
    const int left = static_cast<int>((cx2 - X) / 2), right = static_cast<int>((cx2 + X) / 2);
    const int top = static_cast<int>((cy2 - Y) / 2), bottom = static_cast<int>((cy2 + Y) / 2);
    screen::SetDot(dots, left, top, on);
    screen::SetDot(dots, right, top, on);
    screen::SetDot(dots, left, bottom, on);
    screen::SetDot(dots, right, bottom, on);
  });
}

void FillEllipse(screen::DotScreen& dots, screen::DotPoint a, screen::DotPoint b, bool on) {
  const screen::DotRect box = screen::RectFromCorners(Clamp(a), Clamp(b));
  const long long cx2 = box.left + box.right, cy2 = box.top + box.bottom;
  // The flat part visits a row several times with a growing X; each span covers the one before, so
  // the last sets the row's extent.
  WalkEllipse(box, [&](long long X, long long Y) {
    const int left = static_cast<int>((cx2 - X) / 2), right = static_cast<int>((cx2 + X) / 2);
    Span(dots, left, right, static_cast<int>((cy2 - Y) / 2), on);
    Span(dots, left, right, static_cast<int>((cy2 + Y) / 2), on);
  });
}

void FloodFill(screen::DotScreen& dots, screen::DotPoint start, bool on) {
  // The second test also makes the loop end: each seed that is filled must change dots, which it
  // could not if they already had the value on.
  if (!OnScreen(start.x, start.y) || screen::GetDot(dots, start.x, start.y) == on) return;
  const bool from = !on;
  std::vector<screen::DotPoint> stack{start};
  while (!stack.empty()) {
    const screen::DotPoint seed = stack.back();
    stack.pop_back();
    if (screen::GetDot(dots, seed.x, seed.y) != from) continue;
    int left = seed.x, right = seed.x;
    while (left > 0 && screen::GetDot(dots, left - 1, seed.y) == from) --left;
    while (right < screen::kScreenColumns - 1 && screen::GetDot(dots, right + 1, seed.y) == from)
      ++right;
    Span(dots, left, right, seed.y, on);
    // One seed per run of the rows above and below that still holds the old value.
    for (const int y : {seed.y - 1, seed.y + 1}) {
      if (y < 0 || y >= screen::kScreenRows) continue;
      for (int x = left; x <= right; ++x) {
        // Above columns 3 to 8, old values at 3, 4 and 7 give seeds at 3 and 7. A run reaching
        // past left or right is widened when its seed is popped.
        if (screen::GetDot(dots, x, y) == from &&
            (x == left || screen::GetDot(dots, x - 1, y) != from)) {
          stack.push_back({x, y});
        }
      }
    }
  }
}

void FlipHorizontal(screen::DotScreen& dots, screen::DotRect rect) {
  ForRectRows(rect, [&](screen::DotRect r, int y) {
    // An odd width leaves the middle column alone. The mirror line is the middle of the clipped
    // part, not of the rect passed in.
    for (int x0 = r.left, x1 = r.right; x0 < x1; ++x0, --x1) {
      const bool a = screen::GetDot(dots, x0, y), b = screen::GetDot(dots, x1, y);
      screen::SetDot(dots, x0, y, b);
      screen::SetDot(dots, x1, y, a);
    }
  });
}

void FlipVertical(screen::DotScreen& dots, screen::DotRect rect) {
  if (!screen::ClipToScreen(rect)) return;
  for (int y0 = rect.top, y1 = rect.bottom; y0 < y1; ++y0, --y1) {
    for (int x = rect.left; x <= rect.right; ++x) {
      const bool a = screen::GetDot(dots, x, y0), b = screen::GetDot(dots, x, y1);
      screen::SetDot(dots, x, y0, b);
      screen::SetDot(dots, x, y1, a);
    }
  }
}

void Rotate180(screen::DotScreen& dots, screen::DotRect rect) {
  // Two mirrorings make a half turn, in either order; both clip rect alike, so they share one
  // centre.
  FlipHorizontal(dots, rect);
  FlipVertical(dots, rect);
}

void Invert(screen::DotScreen& dots, screen::DotRect rect) {
  ForRectRows(rect, [&](screen::DotRect r, int y) {
    for (int x = r.left; x <= r.right; ++x) screen::SetDot(dots, x, y, !screen::GetDot(dots, x, y));
  });
}

void Clear(screen::DotScreen& dots, screen::DotRect rect) {
  ForRectRows(rect, [&](screen::DotRect r, int y) { Span(dots, r.left, r.right, y, false); });
}

void MoveDots(screen::DotScreen& dots, screen::DotRect rect, int dx, int dy) {
  if (!screen::ClipToScreen(rect)) return;
  // The old and new places may overlap, so the dots come from a copy, and clearing after the
  // writing would erase dots just put down.
  const screen::DotScreen before = dots;
  Clear(dots, rect);
  for (int y = rect.top; y <= rect.bottom; ++y) {
    for (int x = rect.left; x <= rect.right; ++x) {
      // Clamped so that a huge offset cannot overflow; it lands off the screen either way.
      screen::SetDot(dots, x + Clamp(dx), y + Clamp(dy), screen::GetDot(before, x, y));
    }
  }
}

void ShiftScreen(screen::DotScreen& dots, ShiftDirection direction, bool wrap) {
  // Indexed by ShiftDirection's values, so the order here must follow the enum's.
  static constexpr std::pair<int, int> kSteps[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  const auto [dx, dy] = kSteps[static_cast<int>(direction)];
  if (!wrap) {
    MoveDots(dots, screen::kWholeScreen, dx, dy);
    return;
  }
  const screen::DotScreen before = dots;
  for (int y = 0; y < screen::kScreenRows; ++y) {
    for (int x = 0; x < screen::kScreenColumns; ++x) {
      // Adding the size first keeps the remainder from going negative: column 0 shifted left is (0
      // - 1 + 144) % 144 = 143.
      screen::SetDot(dots, (x + dx + screen::kScreenColumns) % screen::kScreenColumns,
                     (y + dy + screen::kScreenRows) % screen::kScreenRows,
                     screen::GetDot(before, x, y));
    }
  }
}

screen::DotRect Rotate90(screen::DotScreen& dots, screen::DotRect rect, bool clockwise) {
  if (!screen::ClipToScreen(rect)) return rect;
  const screen::DotScreen before = dots;
  Clear(dots, rect);
  const int w = rect.Width(), h = rect.Height();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Clockwise, the left column becomes the top row; the other way, the bottom one.
      const int nx = clockwise ? h - 1 - y : y;
      const int ny = clockwise ? x : w - 1 - x;
      screen::SetDot(dots, rect.left + nx, rect.top + ny,
                     screen::GetDot(before, rect.left + x, rect.top + y));
    }
  }
  screen::DotRect turned{rect.left, rect.top, rect.left + h - 1, rect.top + w - 1};
  // The result can be ignored: the top-left corner is on the screen since the first clip, so some
  // of turned remains.
  screen::ClipToScreen(turned);
  return turned;
}

screen::DotRect ScaleDots(screen::DotScreen& dots, screen::DotRect rect, bool doubled) {
  if (!screen::ClipToScreen(rect)) return rect;
  const screen::DotScreen before = dots;
  Clear(dots, rect);
  const int w = doubled ? rect.Width() * 2 : (rect.Width() + 1) / 2;
  const int h = doubled ? rect.Height() * 2 : (rect.Height() + 1) / 2;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      bool on = false;
      if (doubled) {
        on = screen::GetDot(before, rect.left + x / 2, rect.top + y / 2);
      } else {
        for (int k = 0; k < 4 && !on; ++k) {
          const int sx = 2 * x + (k & 1), sy = 2 * y + (k >> 1);
          // With an odd side the last block hangs over the edge: at width 5, x = 2 reads column 4
          // and skips column 5, which is outside the rectangle.
          on = sx < rect.Width() && sy < rect.Height() &&
               screen::GetDot(before, rect.left + sx, rect.top + sy);
        }
      }
      screen::SetDot(dots, rect.left + x, rect.top + y, on);
    }
  }
  screen::DotRect scaled{rect.left, rect.top, rect.left + w - 1, rect.top + h - 1};
  screen::ClipToScreen(scaled);
  return scaled;
}

void PasteBitmap(screen::DotScreen& dots, const DotBitmap& bitmap, int x, int y, bool on,
                 bool opaque) {
  x = Clamp(x);
  y = Clamp(y);
  for (int row = 0; row < bitmap.height; ++row) {
    for (int column = 0; column < bitmap.width; ++column) {
      if (bitmap.At(column, row)) {
        screen::SetDot(dots, x + column, y + row, on);
      } else if (opaque) {
        // The background takes !on, not false: stamping with on false sets the dots around the
        // cleared shape.
        screen::SetDot(dots, x + column, y + row, !on);
      }
    }
  }
}

}  // namespace drawing
