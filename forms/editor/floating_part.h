// A part of the picture that floats over the dots before it is put down: a
// paste, or a selection being moved. It is held apart from the screen, so
// it may be carried partly off the screen and back without losing a dot,
// and turned or flipped before it lands; only putting it down changes the
// picture.
#pragma once

#include <optional>

#include "drawing/operations.h"
#include "screen/dot_screen.h"

namespace floating {

struct Part {
  drawing::DotBitmap dots;  // at most the screen's size
  screen::DotPoint at;      // its top-left dot; may lie off the screen
  // Where a moved selection was lifted from: that place is cleared when the
  // part is put down. None for a paste.
  std::optional<screen::DotRect> lifted;

  // Where it covers now, whole (not clipped to the screen).
  screen::DotRect Rect() const;
};

// The dots of rect (its part on the screen), top row first; an empty bitmap
// when none of rect is on the screen.
drawing::DotBitmap BitmapOf(const screen::DotScreen& dots, screen::DotRect rect);

// under with the part put down: a lifted part's old place cleared, then its
// set dots set, and with opaque its clear dots cleared too. Never mirrored
// or patterned: a paste lands as it was copied.
screen::DotScreen PutDown(const screen::DotScreen& under, const Part& part, bool opaque);

// The part moved by dx, dy, kept with at least one dot on the screen so that
// it can always be seen and taken again.
void MoveBy(Part& part, int dx, int dy);

// The part changed by one of the screen's operations on a rectangle,
// worked on a blank screen with the part at its top left; the part keeps its
// own top-left corner.
void Apply(Part& part, void (*op)(screen::DotScreen&, screen::DotRect));
void Apply(Part& part, screen::DotRect (*op)(screen::DotScreen&, screen::DotRect, bool), bool arg);

}  // namespace floating

namespace floating {

// The clipboard format beside the text of a copied selection: the row its
// first line starts at within its band and its height ("3 16"), so that a
// part copied off the band lines pastes as exactly the rows it had.
inline constexpr const char* kRowsMime = "application/x-q-lvx-rows";

}  // namespace floating
