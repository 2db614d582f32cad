// Dots written as rows of '#' (set) and '.' (clear), so that a test's
// expected picture reads as a picture.
#pragma once

#include <string>
#include <vector>

#include "screen/dot_screen.h"

namespace dot_rows {

using Rows = std::vector<std::string>;

// The dots of w x h from (x, y).
inline Rows Region(const screen::DotScreen& dots, int x, int y, int w, int h) {
  Rows rows;
  for (int row = 0; row < h; ++row) {
    std::string line;
    for (int column = 0; column < w; ++column) {
      line += screen::GetDot(dots, x + column, y + row) ? '#' : '.';
    }
    rows.push_back(line);
  }
  return rows;
}

// A clear screen with rows drawn from (x, y).
inline screen::DotScreen FromRows(const Rows& rows, int x = 0, int y = 0) {
  screen::DotScreen dots{};
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    for (int column = 0; column < static_cast<int>(rows[row].size()); ++column) {
      screen::SetDot(dots, x + column, y + row, rows[row][column] == '#');
    }
  }
  return dots;
}

}  // namespace dot_rows
