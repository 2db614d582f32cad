/*
 * Cuts, changes, moves and lands a floating part. Apply borrows the operations made for a whole
 * screen: the part is pasted at the corner of a blank one, changed there and cut out again with
 * BitmapOf. PutDown works on a copy, so the screen under the part is unchanged.
 */
#include "forms/editor/floating_part.h"

#include <algorithm>

namespace floating {
namespace {

// The part drawn opaque at the top left of a blank screen.
screen::DotScreen AtCorner(const drawing::DotBitmap& dots) {
  screen::DotScreen blank{};
  drawing::PasteBitmap(blank, dots, 0, 0, true);
  return blank;
}

screen::DotRect CornerRect(const drawing::DotBitmap& dots) {
  // Edges are inclusive: a part 16 wide covers columns 0 to 15.
  return {0, 0, dots.width - 1, dots.height - 1};
}

}  // namespace

screen::DotRect Part::Rect() const {
  return {at.x, at.y, at.x + dots.width - 1, at.y + dots.height - 1};
}

drawing::DotBitmap BitmapOf(const screen::DotScreen& dots, screen::DotRect rect) {
  drawing::DotBitmap bitmap;
  // Cuts rect down to the screen in place, so the size below is that of the visible part.
  if (!screen::ClipToScreen(rect)) return bitmap;
  bitmap.width = rect.right - rect.left + 1;
  bitmap.height = rect.bottom - rect.top + 1;
  bitmap.dots.reserve(static_cast<std::size_t>(bitmap.width * bitmap.height));
  for (int y = rect.top; y <= rect.bottom; ++y) {
    for (int x = rect.left; x <= rect.right; ++x) {
      bitmap.dots.push_back(screen::GetDot(dots, x, y) ? 1 : 0);
    }
  }
  return bitmap;
}

screen::DotScreen PutDown(const screen::DotScreen& under, const Part& part, bool opaque) {
  screen::DotScreen next = under;
  // Before the paste, since the new place may overlap the old one and clearing later would wipe
  // dots just landed.
  if (part.lifted) drawing::Clear(next, *part.lifted);
  drawing::PasteBitmap(next, part.dots, part.at.x, part.at.y, true, opaque);
  return next;
}

void MoveBy(Part& part, int dx, int dy) {
  // A part 10 wide may go left to -9, where only its last column still shows.
  part.at.x = std::clamp(part.at.x + dx, 1 - part.dots.width, screen::kScreenColumns - 1);
  part.at.y = std::clamp(part.at.y + dy, 1 - part.dots.height, screen::kScreenRows - 1);
}

void Apply(Part& part, void (*op)(screen::DotScreen&, screen::DotRect)) {
  screen::DotScreen work = AtCorner(part.dots);
  const screen::DotRect rect = CornerRect(part.dots);
  op(work, rect);
  part.dots = BitmapOf(work, rect);
}

void Apply(Part& part, screen::DotRect (*op)(screen::DotScreen&, screen::DotRect, bool), bool arg) {
  screen::DotScreen work = AtCorner(part.dots);
  // The operation returns the rectangle its result covers, which may differ in size from the one
  // given, so that is what is cut out.
  const screen::DotRect rect = op(work, CornerRect(part.dots), arg);
  part.dots = BitmapOf(work, rect);
}

}  // namespace floating
