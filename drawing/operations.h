// The dot editor's drawing: pure operations on the 144 x 48 dots, each
// writing its result into the screen it is given. The window keeps a copy of
// the dots from before a stroke and draws the stroke's preview onto a fresh
// copy of it; the document turns the result into text edits.
//
// Every operation clips to the screen: points and corners may lie anywhere
// (a drag that leaves the window), only the dots on the screen change. "on"
// is the value drawn: true sets dots (left button), false clears them (right).
#pragma once

#include <cstdint>
#include <vector>

#include "screen/dot_screen.h"

namespace drawing {

// Dots in rows of width, one byte (0 or 1) per dot, top row first: a
// character of text, or anything small to stamp onto the screen.
struct DotBitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> dots;
  // The dot at (x, y); false outside the bitmap.
  bool At(int x, int y) const;
};

// The end of a line from `from` towards `to` snapped to the nearest of the
// 8 directions 0°, 45°, 90°...: along an axis it keeps to's distance on that
// axis; on a diagonal it takes the point of the diagonal nearest to `to`
// (the mean of the two distances, rounded up). Never fails; the end may
// leave the screen.
screen::DotPoint ConstrainLine(screen::DotPoint from, screen::DotPoint to);

// The corner opposite `from` of the square that a drag to `to` makes: the
// larger of the two distances on both axes, towards to. May leave the screen.
screen::DotPoint ConstrainSquare(screen::DotPoint from, screen::DotPoint to);

// The standard integer Bresenham line from `from` to `to`, both ends
// included, in all octants; the same dots whichever end comes first is not
// promised (Bresenham's ties go the way the line is walked), as in a pen drag.
// Ends are clamped to 4096 dots around the screen, which keeps the walk short.
void DrawLine(screen::DotScreen& dots, screen::DotPoint from, screen::DotPoint to, bool on);

// The outline (1 dot wide) of the rectangle with corners a and b.
void DrawRectangle(screen::DotScreen& dots, screen::DotPoint a, screen::DotPoint b, bool on);

// Every dot of the rectangle with corners a and b.
void FillRectangle(screen::DotScreen& dots, screen::DotPoint a, screen::DotPoint b, bool on);

// The outline of the ellipse inscribed in the box with corners a and b, by
// the two-region midpoint ellipse algorithm (Kennedy's integer form: the
// decision is the ellipse's equation at the midpoint between the two
// candidate dots, evaluated exactly). It runs in doubled coordinates so that
// the centre may fall between dots: every box size, even ones too, gives an
// outline symmetric about both centre lines, 8-connected, touching all four
// sides of the box. A box 1 or 2 dots wide or high is drawn full (a line or a
// bar), the only gap-free outline it has.
void DrawEllipse(screen::DotScreen& dots, screen::DotPoint a, screen::DotPoint b, bool on);

// The ellipse of DrawEllipse together with everything inside it.
void FillEllipse(screen::DotScreen& dots, screen::DotPoint a, screen::DotPoint b, bool on);

// 4-connected flood fill: the region of dots that have start's value and are
// joined to start through left/right/up/down neighbours takes the value on
// (dots touching only at a corner stay apart). Nothing happens when start is
// off the screen or already has that value. Scanline, with an explicit stack.
void FloodFill(screen::DotScreen& dots, screen::DotPoint start, bool on);

// The rectangle mirrored left to right / top to bottom / turned half round,
// in place. Only the part of rect on the screen takes part.
void FlipHorizontal(screen::DotScreen& dots, screen::DotRect rect);
void FlipVertical(screen::DotScreen& dots, screen::DotRect rect);
void Rotate180(screen::DotScreen& dots, screen::DotRect rect);

// Every dot of the rectangle toggled / cleared (on the screen part only).
void Invert(screen::DotScreen& dots, screen::DotRect rect);
void Clear(screen::DotScreen& dots, screen::DotRect rect);

// Lifts the dots of rect (its part on the screen), clears that place, and
// puts them down dx, dy further on, replacing what was there; dots that land
// off the screen are lost.
void MoveDots(screen::DotScreen& dots, screen::DotRect rect, int dx, int dy);

enum class ShiftDirection { kLeft, kRight, kUp, kDown };

// The whole screen moved one dot: what leaves the edge is lost and the
// column or row that comes in is clear, or with wrap, what leaves one edge
// comes in at the other.
void ShiftScreen(screen::DotScreen& dots, ShiftDirection direction, bool wrap = false);

// The rectangle's dots (its part on the screen) turned a quarter round,
// clockwise or not, into a rectangle of swapped sides with the same top-left
// corner; the old place is cleared first. Returns the new rectangle, clipped
// to the screen (dots that land off it are lost); nothing happens and rect
// comes back when none of rect is on the screen.
screen::DotRect Rotate90(screen::DotScreen& dots, screen::DotRect rect, bool clockwise);

// The rectangle's dots twice as large (each dot 2 x 2) or half as large
// (a 2 x 2 block is a dot when any of its dots is, so one-dot lines stay),
// with the same top-left corner; the old place is cleared first. Returns the
// new rectangle, clipped to the screen, as Rotate90 does.
screen::DotRect ScaleDots(screen::DotScreen& dots, screen::DotRect rect, bool doubled);

// Stamps bitmap with its top-left dot at (x, y): each of its set dots gives
// the screen's dot the value on; its clear dots leave the screen as it was.
// With opaque, the bitmap's clear dots take the other value, so the whole
// cell it covers is drawn (text on a busy picture stays readable).
void PasteBitmap(screen::DotScreen& dots, const DotBitmap& bitmap, int x, int y, bool on,
                 bool opaque = false);

}  // namespace drawing
