// How a tool's dots reach the screen: through a pattern and a mirror. A tool
// draws its shape as a mask (the dots it covers); the mask is mirrored about
// the chosen axes, and then each covered dot where the pattern is on takes
// the tool's value. Patterns are anchored to the screen, not to the stroke,
// so strokes that meet tile without a seam.
#pragma once

#include "screen/dot_screen.h"

namespace drawing {

// The paint: one of the 17 grey levels of the 4 x 4 ordered matrix (level 0
// covers no dot, 16 every dot: solid; level L covers the dots the import's
// ordered dithering sets on a grey of 16 * (16 - L)), 2 x 2 checks, lines one dot wide
// with one dot between them across and down, or diagonal lines every fourth
// dot (closer, diagonals would touch and read as checks).
struct Pattern {
  enum Kind { kLevel, kChecks, kHorizontalLines, kVerticalLines, kDiagonal, kAntiDiagonal };
  Kind kind = kLevel;
  int level = 16;  // kLevel only: 0..16
  bool operator==(const Pattern&) const = default;
};

inline constexpr int kPatternLevels = 17;

// Whether the pattern covers the dot (x, y) of the screen. Any x, y.
bool PatternCovers(const Pattern& pattern, int x, int y);

// Mirror axes through a dot's centre or between two dots, in doubled
// coordinates: a vertical axis at axis2x mirrors column x to axis2x - x, so
// 143 is the screen's centre line (between columns 71 and 72) and 2c runs
// through column c. Likewise rows with axis2y (47: the centre).
struct Mirror {
  bool vertical = false;    // mirror left and right of the vertical axis
  bool horizontal = false;  // mirror above and below the horizontal axis
  int axis2x = screen::kScreenColumns - 1;
  int axis2y = screen::kScreenRows - 1;
  bool operator==(const Mirror&) const = default;
};

// Where an axis goes, in the doubled coordinates above, for a point `within`
// pixels (0 .. size-1) into dot `dot` of a row of `dots` shown `size` pixels
// each: through the dot's middle from its middle half, and on the line
// between it and its neighbour from the quarter nearest that edge, so that
// a sprite an even number of dots wide can mirror about its own middle.
// Kept to the row (0 .. 2 dots - 2).
int MirrorAxisAt(int dot, int within, int size, int dots);

// The mask with its mirror images added: about the vertical axis, the
// horizontal one, and (with both) the point where they cross. Images that
// fall off the screen are lost.
screen::DotScreen Mirrored(const screen::DotScreen& mask, const Mirror& mirror);

// Every dot of mask that the pattern covers takes the value on; the others
// stay as they were. A right-button stroke (on false) thus clears exactly
// the dots the same stroke with the left button would set.
void PaintMask(screen::DotScreen& dots, const screen::DotScreen& mask, const Pattern& pattern,
               bool on);

// The 4-connected region of dots that share start's value, as a mask: what
// a fill covers. Empty when start is off the screen.
screen::DotScreen FloodRegion(const screen::DotScreen& dots, screen::DotPoint start);

}  // namespace drawing
