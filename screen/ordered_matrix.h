// Bayer's 4 x 4 ordered matrix: the order in which the dots of a 4 x 4 cell
// come on as a grey darkens. The import's ordered dithering and the dot
// editor's pattern paint share it, so a painted grey and an imported one
// are the same dots.
#pragma once

namespace screen {

inline constexpr int kOrderedMatrix[4][4] = {
    {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// The rank (0..15) of the dot (x, y) of the screen in its cell; any x, y.
constexpr int OrderedRank(int x, int y) { return kOrderedMatrix[y & 3][x & 3]; }

}  // namespace screen
