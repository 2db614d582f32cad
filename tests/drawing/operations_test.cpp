/*
 * Checks the drawing operations on the 144 x 48 dot screen: lines, boxes, ellipses, flood fills,
 * changes to a selection and stamped bitmaps. Expected pictures are rows of '#' and '.'; FromRows
 * makes a screen of them, an operation changes a screen in place, and Region reads a window back
 * as rows. A window cannot show stray dots elsewhere, so several tests also compare the number of
 * set dots on the whole screen. Small tables fix exact shapes, while sweeps over random lines and
 * many ellipse sizes check properties that hold whatever the shape.
 */
#include "drawing/operations.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dot_rows.h"

namespace {

using dot_rows::FromRows;
using dot_rows::Region;
using dot_rows::Rows;
using screen::DotPoint;
using screen::DotRect;
using screen::DotScreen;

int Count(const DotScreen& dots) {
  int n = 0;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 144; ++x) n += screen::GetDot(dots, x, y);
  }
  return n;
}

TEST(Dots, ABitOfTheBandByteAndNothingOffTheScreen) {
  DotScreen dots{};
  screen::SetDot(dots, 3, 9, true);
  // A byte holds eight rows of one column, lowest bit on top, and a band is 144 bytes. Row 9 is
  // bit 1 of band 1, so the dot at column 3 is 0x02 in byte 144 + 3.
  EXPECT_EQ(dots[144 + 3], 0x02);
  EXPECT_TRUE(screen::GetDot(dots, 3, 9));
  screen::SetDot(dots, 3, 9, false);
  // One point just past each side. Without a range check (144, 0) would index byte 144, which
  // belongs to column 0 of the next band.
  for (const DotPoint p : {DotPoint{-1, 0}, DotPoint{144, 0}, DotPoint{0, -1}, DotPoint{0, 48}}) {
    screen::SetDot(dots, p.x, p.y, true);
    EXPECT_FALSE(screen::GetDot(dots, p.x, p.y));
  }
  // Comparing the whole screen shows that the ignored writes landed nowhere else, and that
  // clearing (3, 9) left its byte at zero.
  EXPECT_EQ(dots, DotScreen{});
}

TEST(Lines, BresenhamDots) {
  // The shallow line has y = x / 3 rounded to the nearest row, which puts 2, 3 and 2 dots on its
  // three rows; walked back it must give the same dots. The rising line passes exactly between two
  // rows at x = 2, height 1.5, and takes row 1. The line from (-3, -3) loses its outside dots but
  // keeps its slope.
  struct Case {
    const char* name;
    DotPoint from, to;
    Rows expected;  // the 8 x 6 corner of the screen
  } cases[] = {
      {"shallow", {0, 0}, {6, 2}, {"##......", "..###...", ".....##.", "........"}},
      {"shallow, walked back", {6, 2}, {0, 0}, {"##......", "..###...", ".....##.", "........"}},
      {"steep",
       {1, 0},
       {3, 5},
       {".#......", ".#......", "..#.....", "..#.....", "...#....", "...#...."}},
      {"rising", {0, 3}, {4, 0}, {"....#...", "..##....", ".#......", "#......."}},
      {"diagonal", {0, 0}, {3, 3}, {"#.......", ".#......", "..#.....", "...#...."}},
      {"one dot", {2, 1}, {2, 1}, {"........", "..#....."}},
      {"vertical", {7, 0}, {7, 2}, {".......#", ".......#", ".......#", "........"}},
      {"from off the screen", {-3, -3}, {2, 2}, {"#.......", ".#......", "..#.....", "........"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DotScreen dots{};
    drawing::DrawLine(dots, c.from, c.to, true);
    EXPECT_EQ(Region(dots, 0, 0, 8, static_cast<int>(c.expected.size())), c.expected);
    // The window ends with the expected rows, so equal counts rule out dots drawn beyond it.
    EXPECT_EQ(Count(dots), Count(FromRows(c.expected)));
  }
}

TEST(Lines, EveryLineJoinsItsEndsOneDotPerStep) {
  std::srand(7);
  for (int round = 0; round < 200; ++round) {
    const DotPoint a{std::rand() % 144, std::rand() % 48}, b{std::rand() % 144, std::rand() % 48};
    // The sequence of std::rand depends on the C library, so a failure names the two ends and not
    // just the round.
    SCOPED_TRACE(testing::Message() << a.x << "," << a.y << " " << b.x << "," << b.y);
    DotScreen dots{};
    drawing::DrawLine(dots, a, b, true);
    EXPECT_TRUE(screen::GetDot(dots, a.x, a.y));
    EXPECT_TRUE(screen::GetDot(dots, b.x, b.y));
    // One dot for each step along the longer axis, plus the start: (0, 0) to (6, 2) has 6 + 1 = 7.
    // Fewer would mean a gap, more a doubled step.
    EXPECT_EQ(Count(dots), std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)) + 1);
    DotScreen cleared = dots;
    // Clearing must walk the very dots that setting did, or some would stay behind.
    drawing::DrawLine(cleared, a, b, false);
    EXPECT_EQ(cleared, DotScreen{});
  }
}

TEST(Lines, ConstrainedEnds) {
  const DotPoint from{10, 10};
  struct Case {
    // For a line, the end snaps to the horizontal, the vertical or a diagonal through from. (20,
    // 15) is 10 across and 5 down; the nearest diagonal point is 7.5 along each axis, rounded to
    // 8, hence (18, 18). For a square, the longer side counts for both axes and each keeps its own
    // direction: (8, 15) is -2 and 5, which gives -5 and 5, hence (5, 15).
    DotPoint to, line, square;
  } cases[] = {
      {{20, 12}, {20, 10}, {20, 20}},  // nearly flat: 0°
      {{20, 14}, {20, 10}, {20, 20}},  // just under 22.5°
      {{20, 15}, {18, 18}, {20, 20}},  // just over: 45°, the nearest diagonal point
      {{12, 20}, {10, 20}, {20, 20}},  // nearly upright: 90°
      {{0, 1}, {0, 0}, {0, 0}},        // up and left
      {{4, 16}, {4, 16}, {4, 16}},     // already diagonal
      {{8, 15}, {10, 15}, {5, 15}},    // 90° downwards, the square to the left
      {{10, 10}, {10, 10}, {10, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.to.x << "," << c.to.y);
    EXPECT_EQ(drawing::ConstrainLine(from, c.to), c.line);
    EXPECT_EQ(drawing::ConstrainSquare(from, c.to), c.square);
  }
}

TEST(Rectangles, OutlineAndFillFromEitherCorner) {
  const Rows outline = {"......", ".####.", ".#..#.", ".####.", "......"};
  const Rows filled = {"......", ".####.", ".####.", ".####.", "......"};
  for (const auto& [a, b] :
       {std::pair{DotPoint{1, 1}, DotPoint{4, 3}}, std::pair{DotPoint{4, 3}, DotPoint{1, 1}},
        std::pair{DotPoint{1, 3}, DotPoint{4, 1}}}) {
    SCOPED_TRACE(testing::Message() << a.x << "," << a.y);
    // One screen serves all three steps: the fill goes over the outline, and clearing the outline
    // then leaves only the inside, 2 x 1 dots of the 4 x 3 box.
    DotScreen dots{};
    drawing::DrawRectangle(dots, a, b, true);
    EXPECT_EQ(Region(dots, 0, 0, 6, 5), outline);
    drawing::FillRectangle(dots, a, b, true);
    EXPECT_EQ(Region(dots, 0, 0, 6, 5), filled);
    drawing::DrawRectangle(dots, a, b, false);
    EXPECT_EQ(Region(dots, 0, 0, 6, 5), Rows({"......", "......", "..##..", "......", "......"}));
  }
  DotScreen dots{};
  drawing::DrawRectangle(dots, {-2, -2}, {2, 1}, true);  // only its right and lower sides show
  // Clamping the corners to the screen would draw a left side at x = 0 and a top at y = 0; here
  // the sides that lie outside are simply missing.
  EXPECT_EQ(Region(dots, 0, 0, 4, 3), Rows({"..#.", "###.", "...."}));
  drawing::FillRectangle(dots, {140, 40}, {500, 500}, true);
  // Four dots are left from the outline above, and the fill adds columns 140 to 143 of rows 40 to
  // 47.
  EXPECT_EQ(Count(dots), 4 + 4 * 8);
}

// Ellipses by box size: the outline and the fill, at the screen's corner.
TEST(Ellipses, SmallBoxes) {
  struct Case {
    // Sizes count dots, so the far corner is at (w - 1, h - 1). A box 1 or 2 dots wide or high has
    // no inside, and its outline equals its fill.
    int w, h;
    Rows outline, fill;
  } cases[] = {
      {1, 1, {"#"}, {"#"}},
      {2, 1, {"##"}, {"##"}},
      {1, 2, {"#", "#"}, {"#", "#"}},
      {2, 2, {"##", "##"}, {"##", "##"}},
      {3, 3, {".#.", "#.#", ".#."}, {".#.", "###", ".#."}},
      {4, 4, {".##.", "#..#", "#..#", ".##."}, {".##.", "####", "####", ".##."}},
      {2, 5, {"##", "##", "##", "##", "##"}, {"##", "##", "##", "##", "##"}},
      {8, 2, {"########", "########"}, {"########", "########"}},
      {7, 3, {".#####.", "#.....#", ".#####."}, {".#####.", "#######", ".#####."}},
      {6, 4, {".####.", "#....#", "#....#", ".####."}, {".####.", "######", "######", ".####."}},
      {8,
       8,
       {"..####..", ".#....#.", "#......#", "#......#", "#......#", "#......#", ".#....#.",
        "..####.."},
       {"..####..", ".######.", "########", "########", "########", "########", ".######.",
        "..####.."}},
      {12,
       5,
       {"..########..", ".#........#.", "#..........#", ".#........#.", "..########.."},
       {"..########..", ".##########.", "############", ".##########.", "..########.."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    DotScreen outline{}, fill{};
    // The outline gets its corners in the opposite order to the fill, so both orders are covered.
    drawing::DrawEllipse(outline, {c.w - 1, c.h - 1}, {0, 0}, true);
    drawing::FillEllipse(fill, {0, 0}, {c.w - 1, c.h - 1}, true);
    // The window is one dot wider and higher than the box, which shows anything drawn past its
    // right or lower side. The expected rows pass through a blank screen to get the same margin.
    EXPECT_EQ(Region(outline, 0, 0, c.w + 1, c.h + 1),
              Region(FromRows(c.outline), 0, 0, c.w + 1, c.h + 1));
    EXPECT_EQ(Region(fill, 0, 0, c.w + 1, c.h + 1),
              Region(FromRows(c.fill), 0, 0, c.w + 1, c.h + 1));
  }
}

// Every box up to 24 x 24: the outline is symmetric, touches each side of its
// box, and shuts its inside off, which is exactly the fill's other dots.
TEST(Ellipses, EveryBoxSymmetricClosedAndFilledInside) {
  for (int w = 1; w <= 24; ++w) {
    for (int h = 1; h <= 24; ++h) {
      SCOPED_TRACE(testing::Message() << w << " x " << h);
      // Starting at (2, 2) leaves clear dots on each side of the box, so a fill from the screen's
      // corner can run all the way round it. The largest box ends at 25, well inside the 48 rows.
      const DotPoint a{2, 2}, b{2 + w - 1, 2 + h - 1};
      DotScreen outline{}, fill{};
      drawing::DrawEllipse(outline, a, b, true);
      drawing::FillEllipse(fill, a, b, true);
      const Rows rows = Region(outline, a.x, a.y, w, h);
      bool top = false, bottom = false, left = false, right = false;
      for (int y = 0; y < h; ++y) {
        EXPECT_EQ(rows[y], std::string(rows[y].rbegin(), rows[y].rend()));
        EXPECT_EQ(rows[y], rows[h - 1 - y]);
        left |= rows[y].front() == '#';
        right |= rows[y].back() == '#';
      }
      top = rows.front().find('#') != std::string::npos;
      bottom = rows.back().find('#') != std::string::npos;
      // Symmetry alone would accept an ellipse drawn one dot too small all round, so each side
      // must also hold a dot.
      EXPECT_TRUE(top && bottom && left && right);
      // Outside the outline, reached from the screen's corner without crossing it.
      DotScreen outside = outline;
      drawing::FloodFill(outside, {0, 0}, true);
      for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 144; ++x) {
          // Dots the flood did not reach are inside, and the outline, set from the start, is added
          // back. A gap in the outline would let the flood in, and the fill would then have dots
          // that count as outside.
          const bool inside = !screen::GetDot(outside, x, y) || screen::GetDot(outline, x, y);
          ASSERT_EQ(screen::GetDot(fill, x, y), inside) << x << "," << y;
        }
      }
    }
  }
}

TEST(FloodFill, FourNeighboursOnly) {
  // The pocket at (2, 2) meets the outside only at a corner, through (3, 3).
  const Rows fence = {
      ".....", ".###.", ".#.#.", ".##..", ".....",
  };
  DotScreen dots = FromRows(fence);
  drawing::FloodFill(dots, {2, 2}, true);
  EXPECT_EQ(Region(dots, 0, 0, 5, 5), Rows({".....", ".###.", ".###.", ".##..", "....."}));
  dots = FromRows(fence);
  drawing::FloodFill(dots, {0, 0}, true);
  EXPECT_EQ(Region(dots, 0, 0, 5, 5), Rows({"#####", "#####", "##.##", "#####", "#####"}));
  // Only the pocket's single dot stays clear, though it touches the filled region at a corner.
  EXPECT_EQ(Count(dots), 144 * 48 - 1);
  // Clearing a set region: the fence, whose dots touch side by side.
  dots = FromRows(fence);
  // With on false the fill spreads over set dots instead of clear ones, here the seven of the
  // fence.
  drawing::FloodFill(dots, {1, 1}, false);
  EXPECT_EQ(dots, DotScreen{});
}

TEST(FloodFill, ReachesRoundBendsAndLeavesTheRestAlone) {
  // A U: filled from the top of its left arm, the fill has to go down, across
  // and up the right arm.
  const Rows u = {
      "#######", "#.###.#", "#.###.#", "#.....#", "#######",
  };
  DotScreen dots = FromRows(u, 10, 20);
  drawing::FloodFill(dots, {11, 21}, true);
  // The U with its channel filled is a solid 7 x 5 block; a higher count would mean that the fill
  // leaked through the wall.
  EXPECT_EQ(Count(dots), 7 * 5);
  const DotScreen before = FromRows(u, 10, 20);
  // A start that already has the wanted value, or lies off the screen, leaves nothing to fill, so
  // the screen must come back unchanged.
  for (const auto& [start, on] :
       {std::pair{DotPoint{10, 20}, true},   // already set
        std::pair{DotPoint{11, 21}, false},  // already clear
        std::pair{DotPoint{-1, 0}, true}, std::pair{DotPoint{0, 48}, true}}) {
    DotScreen same = before;
    drawing::FloodFill(same, start, on);
    EXPECT_EQ(same, before);
  }
}

TEST(Selections, FlipRotateInvertClearInsideTheRectOnly) {
  // A 5 x 3 selection across the band edge at row 8, a dot beside it.
  const Rows picture = {
      "........",
      ".##....#",
      ".#.#....",
      ".....#..",
  };
  const DotRect rect{1, 7, 5, 9};
  struct Case {
    const char* name;
    // The five operations share this signature, so one loop can run them. Flipping sends column x
    // to left + right - x, here 6 - x: the dots at 1 and 2 of row 7 go to 5 and 4, while the one
    // at 7 lies outside and stays.
    void (*op)(DotScreen&, DotRect);
    Rows expected;
  } cases[] = {
      {"flip horizontal",
       drawing::FlipHorizontal,
       {"........", "....##.#", "...#.#..", ".#......"}},
      {"flip vertical", drawing::FlipVertical, {"........", ".....#.#", ".#.#....", ".##....."}},
      {"rotate 180", drawing::Rotate180, {"........", ".#.....#", "...#.#..", "....##.."}},
      {"invert", drawing::Invert, {"........", "...###.#", "..#.##..", ".####..."}},
      {"clear", drawing::Clear, {"........", ".......#", "........", "........"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DotScreen dots = FromRows(picture, 0, 6);
    c.op(dots, rect);
    EXPECT_EQ(Region(dots, 0, 6, 8, 4), Region(FromRows(c.expected), 0, 0, 8, 4));
    // The picture sits at row 6, and this difference is the number of set dots outside its 8 x 4
    // window.
    EXPECT_EQ(Count(dots) - Count(FromRows(Region(dots, 0, 6, 8, 4))), 0);
  }
}

TEST(Selections, WholeScreenFlipsAndAnOffScreenRect) {
  DotScreen dots{};
  screen::SetDot(dots, 0, 0, true);
  screen::SetDot(dots, 5, 9, true);
  DotScreen turned = dots;
  drawing::FlipHorizontal(turned, screen::kWholeScreen);
  EXPECT_TRUE(screen::GetDot(turned, 143, 0) && screen::GetDot(turned, 138, 9));
  drawing::FlipVertical(turned, screen::kWholeScreen);
  EXPECT_TRUE(screen::GetDot(turned, 143, 47) && screen::GetDot(turned, 138, 38));
  // A half turn equals both flips together, so it undoes them and brings back the starting dots.
  drawing::Rotate180(turned, screen::kWholeScreen);
  EXPECT_EQ(turned, dots);
  drawing::Invert(turned, screen::kWholeScreen);
  EXPECT_EQ(Count(turned), 144 * 48 - 2);
  // Both rectangles lie wholly off the screen, one past the top left and one past the right side,
  // so the two clear dots must remain the only ones.
  drawing::Invert(turned, {-10, -10, -1, -1});
  drawing::Clear(turned, {144, 0, 200, 47});
  EXPECT_EQ(Count(turned), 144 * 48 - 2);
}

TEST(Selections, MoveLeavesClearAndLosesWhatFallsOff) {
  const Rows picture = {"##.", ".#.", "#.#"};
  struct Case {
    int dx, dy;
    Rows expected;  // 6 x 6 from (0, 0), the selection at (1, 1)
  } cases[] = {
      {0, 0, {"......", ".##...", "..#...", ".#.#.#", "......", "......"}},
      {2, 1, {"......", "......", "...##.", "....#.", "...#.#", "......"}},    // (5, 3) covered
      {1, 1, {"......", "......", "..##..", "...#.#", "..#.#.", "......"}},    // over itself
      {-2, 0, {"......", "#.....", "#.....", ".#...#", "......", "......"}},   // partly off
      {0, 200, {"......", "......", "......", ".....#", "......", "......"}},  // wholly off
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    DotScreen dots = FromRows(picture, 1, 1);
    screen::SetDot(dots, 5, 3,
                   true);  // outside the selection, where one of its clear dots may land
    // The selection carries its clear dots along: moved by (2, 1), the clear dot at (3, 2) lands
    // on (5, 3) and clears it. Moved by (1, 1), source and target overlap, so the dots must be
    // read before the old place is cleared.
    drawing::MoveDots(dots, {1, 1, 3, 3}, c.dx, c.dy);
    EXPECT_EQ(Region(dots, 0, 0, 6, 6), c.expected);
  }
}

TEST(Selections, ShiftTheScreenByOneDot) {
  struct Case {
    drawing::ShiftDirection direction;
    DotPoint corner, farCorner;  // where (0, 0) and (143, 47) go
  } cases[] = {
      {drawing::ShiftDirection::kLeft, {-1, 0}, {142, 47}},
      {drawing::ShiftDirection::kRight, {1, 0}, {144, 47}},
      {drawing::ShiftDirection::kUp, {0, -1}, {143, 46}},
      {drawing::ShiftDirection::kDown, {0, 1}, {143, 48}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.direction));
    DotScreen dots{};
    drawing::Invert(dots, screen::kWholeScreen);
    screen::SetDot(dots, 0, 0, false);
    screen::SetDot(dots, 143, 47, false);
    drawing::ShiftScreen(dots, c.direction);
    // One row or column came in clear; the two clear dots moved with the rest.
    const int inCount = c.corner.x != 0 ? 48 : 144;
    // A clear dot pushed off the screen no longer lowers the count. Shifting left loses the one at
    // (0, 0), so 6912 - 48 - 1 = 6863 dots stay set.
    const int lost = (c.corner.x < 0 || c.corner.y < 0) ? 1 : 0;
    const int lostFar = (c.farCorner.x > 143 || c.farCorner.y > 47) ? 1 : 0;
    EXPECT_EQ(Count(dots), 144 * 48 - inCount - (2 - lost - lostFar));
    // A corner that went off the screen passes here because GetDot gives false outside it.
    EXPECT_FALSE(screen::GetDot(dots, c.corner.x, c.corner.y));
    EXPECT_FALSE(screen::GetDot(dots, c.farCorner.x, c.farCorner.y));
  }
}

TEST(Bitmaps, StampSetsOrClearsOnlyTheBitmapsDots) {
  // Width, height, then the dots row by row: 1 0 1 above 0 1 0.
  const drawing::DotBitmap bitmap{3, 2, {1, 0, 1, 0, 1, 0}};
  DotScreen dots{};
  // The third column falls on 144, so the dot at the bitmap's upper right is lost and must not
  // wrap round to the next row or band.
  drawing::PasteBitmap(dots, bitmap, 142, 46, true);
  EXPECT_EQ(Region(dots, 140, 45, 4, 3), Rows({"....", "..#.", "...#"}));
  dots = FromRows({"####", "####"}, 0, 0);
  // A zero in the bitmap leaves the screen alone whether the stamp sets or clears: the dots at (0,
  // 0) and (2, 0) stay on.
  drawing::PasteBitmap(dots, bitmap, 1, 0, false);
  EXPECT_EQ(Region(dots, 0, 0, 4, 2), Rows({"#.#.", "##.#"}));
}

}  // namespace
