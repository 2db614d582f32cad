// The dot editor's drawing tools, apart from the editor so that the parts
// that only name a tool (its icons, the tests' tables) need not see the
// whole window.
#pragma once

enum Tool {
  kPen,
  kLine,
  kRectangle,
  kFilledRectangle,
  kEllipse,
  kFilledEllipse,
  kFill,
  kText,
  kSelect,
  kToolCount
};
