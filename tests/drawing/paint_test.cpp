// Pattern paint, mirror drawing, wrapping shifts, quarter turns and scaling
// of the dot editor's drawing core.
#include "drawing/paint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dot_rows.h"
#include "drawing/operations.h"
#include "picture/picture.h"

namespace {

using dot_rows::FromRows;
using dot_rows::Region;
using dot_rows::Rows;
using drawing::Pattern;
using screen::DotPoint;
using screen::DotRect;
using screen::DotScreen;

// PaintMask takes the area as a mask of set dots, and the pattern decides which of them change.
// The rectangle's right and bottom are inclusive, as are the corners given to the fill.
DotScreen RectMask(DotRect r) {
  DotScreen mask{};
  drawing::FillRectangle(mask, {r.left, r.top}, {r.right, r.bottom}, true);
  return mask;
}

// Lists the grey levels from 0 up to but not including kPatternLevels, then the five line and
// check patterns, whose level is left at 0.
std::vector<Pattern> AllPatterns() {
  std::vector<Pattern> all;
  for (int level = 0; level < drawing::kPatternLevels; ++level) {
    all.push_back({Pattern::kLevel, level});
  }
  for (auto kind : {Pattern::kChecks, Pattern::kHorizontalLines, Pattern::kVerticalLines,
                    Pattern::kDiagonal, Pattern::kAntiDiagonal}) {
    all.push_back({kind, 0});
  }
  return all;
}

// Two strokes side by side (meeting off the 4-dot grid) give the dots of one
// stroke over both; the right button clears exactly what the left sets.
TEST(Patterns, TileAcrossStrokesAndTheRightButtonClearsTheSameDots) {
  // The second stroke starts 38 columns after the first, which is 2 more than a multiple of 4. A
  // 4-dot tile that began at each stroke's own corner would be out of step there, so the pattern
  // must be tied to the screen.
  const DotRect a{3, 5, 40, 22}, b{41, 5, 97, 22}, both{3, 5, 97, 22};
  for (const Pattern& p : AllPatterns()) {
    SCOPED_TRACE(testing::Message() << "kind " << p.kind << " level " << p.level);
    DotScreen twice{}, once{};
    drawing::PaintMask(twice, RectMask(a), p, true);
    drawing::PaintMask(twice, RectMask(b), p, true);
    drawing::PaintMask(once, RectMask(both), p, true);
    EXPECT_EQ(twice, once);
    DotScreen cleared{};
    // Starting from a full screen, the dots that went off are the ones the pattern covers, so the
    // complement must equal the screen it painted.
    cleared.fill(0xFF);
    drawing::PaintMask(cleared, RectMask(both), p, false);
    for (std::size_t i = 0; i < once.size(); ++i) {
      // The complement of a byte is an int with its high bits set; the cast drops them before the
      // comparison.
      ASSERT_EQ(static_cast<std::uint8_t>(~cleared[i]), once[i]) << i;
    }
  }
}

// Level L covers L dots of every 4 x 4 cell, grows with L, and is the very
// dots the import's ordered dithering gives a grey of 16 * (16 - L).
TEST(Patterns, LevelsAreTheImportsOrderedGreys) {
  const DotRect whole = screen::kWholeScreen;
  DotScreen previous{};
  for (int level = 0; level < drawing::kPatternLevels; ++level) {
    SCOPED_TRACE(level);
    DotScreen painted{};
    drawing::PaintMask(painted, RectMask(whole), {Pattern::kLevel, level}, true);
    int inCell = 0;
    // This is one cell aligned to the 4-dot grid, columns 20 to 23 and rows 8 to 11.
    for (int y = 8; y < 12; ++y) {
      for (int x = 20; x < 24; ++x) inCell += screen::GetDot(painted, x, y);
    }
    EXPECT_EQ(inCell, level);
    for (std::size_t i = 0; i < painted.size(); ++i) {
      // Finds dots set at the previous level and clear at this one. The first level is compared
      // with a blank screen and passes whatever it paints.
      ASSERT_EQ(previous[i] & ~painted[i], 0) << "a dot went off at a darker level";
    }
    previous = painted;
    picture::GreyScreen grey;
    // Level 0 gives 256, which a byte would turn into 0, black instead of white, hence the cap at
    // 255. Level 4 gives 192.
    grey.fill(static_cast<std::uint8_t>(std::min(255, 16 * (16 - level))));
    picture::DotOptions ordered;
    ordered.dither = picture::Dither::kOrdered;
    EXPECT_EQ(picture::ToDots(grey, ordered), painted);
  }
}

// Mirror images about axes through a dot (even doubled position) and between
// two dots (odd), each alone and both together.
TEST(Mirror, ImagesAboutOddAndEvenAxes) {
  struct Case {
    // The two flags switch the axes on, and an axis is stored as twice its position, so x goes to
    // axis2x - x. With 40 the dot at 10 goes to 30, about dot 20; with 41 it goes to 31, about the
    // line between 20 and 21. With both axes on there is also an image through the two together,
    // (133, 43) in the table.
    drawing::Mirror mirror;
    std::vector<DotPoint> expected;  // the dots of a mask holding (10, 4) alone
  } cases[] = {
      {{true, false, 143, 47}, {{10, 4}, {133, 4}}},
      {{true, false, 40, 47}, {{10, 4}, {30, 4}}},
      {{true, false, 41, 47}, {{10, 4}, {31, 4}}},
      {{true, false, 20, 47}, {{10, 4}}},  // on the axis: its own image
      {{false, true, 143, 47}, {{10, 4}, {10, 43}}},
      {{false, true, 143, 9}, {{10, 4}, {10, 5}}},
      {{true, true, 143, 47}, {{10, 4}, {133, 4}, {10, 43}, {133, 43}}},
      {{true, true, 300, 47}, {{10, 4}, {10, 43}}},  // images off the screen are lost
  };
  DotScreen mask{};
  screen::SetDot(mask, 10, 4, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mirror.axis2x << "," << c.mirror.axis2y);
    DotScreen expected{};
    for (DotPoint p : c.expected) screen::SetDot(expected, p.x, p.y, true);
    EXPECT_EQ(drawing::Mirrored(mask, c.mirror), expected);
  }
}

// Whatever a tool draws, its mirrored mask is symmetric about the axes.
TEST(Mirror, AnAxisFromWhereInTheDotThePointerIs) {
  const struct {
    // For dot 7 drawn 8 wide, positions 0 and 1 give 13, the border with dot 6; 2 and 5 give 14,
    // the dot's own middle; 6 and 7 give 15, the border with dot 8. At the first and last dots the
    // outer border is no axis, so the results are 0 and 286, not -1 and 287.
    int dot, within, size, axis2;
  } cases[] = {
      {7, 0, 8, 13},  {7, 1, 8, 13},  {7, 2, 8, 14},   {7, 5, 8, 14},
      {7, 6, 8, 15},  {7, 7, 8, 15},  {0, 0, 8, 0},    {143, 7, 8, 286},
      {10, 0, 2, 19}, {10, 1, 2, 20}, {5, 15, 16, 11},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(drawing::MirrorAxisAt(c.dot, c.within, c.size, 144), c.axis2)
        << c.dot << " " << c.within << "/" << c.size;
  }
}

TEST(Mirror, EveryToolsMaskComesOutSymmetric) {
  using Draw = void (*)(DotScreen&, DotPoint, DotPoint, bool);
  const Draw tools[] = {drawing::DrawLine, drawing::DrawRectangle, drawing::FillRectangle,
                        drawing::DrawEllipse, drawing::FillEllipse};
  for (const drawing::Mirror mirror :
       {drawing::Mirror{true, true, 143, 47}, drawing::Mirror{true, true, 100, 30}}) {
    for (Draw tool : tools) {
      DotScreen mask{};
      tool(mask, {5, 3}, {60, 20}, true);
      const DotScreen m = drawing::Mirrored(mask, mirror);
      for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 144; ++x) {
          // Mirroring twice returns to the start, so testing the set dots is enough: a clear dot
          // with a set image is caught when the loop gets to that image.
          if (!screen::GetDot(m, x, y)) continue;
          const int mx = mirror.axis2x - x, my = mirror.axis2y - y;
          // GetDot is false off the screen, so an image out there must not be asked for.
          if (mx >= 0 && mx < 144) {
            ASSERT_TRUE(screen::GetDot(m, mx, y)) << x << "," << y;
          }
          if (my >= 0 && my < 48) {
            ASSERT_TRUE(screen::GetDot(m, x, my)) << x << "," << y;
          }
        }
      }
    }
  }
}

TEST(Fill, RegionIsWhatAFillWouldChange) {
  const DotScreen dots = FromRows({"..#..", "..#..", "###..", "....."});
  // The result is a mask of the dots a fill from that start would reach, here the 2 x 2 corner
  // shut in by the set dots; a start off the screen gives an empty mask.
  const DotScreen region = drawing::FloodRegion(dots, {0, 0});
  EXPECT_EQ(Region(region, 0, 0, 5, 4), Rows({"##...", "##...", ".....", "....."}));
  EXPECT_EQ(drawing::FloodRegion(dots, {-1, 0}), DotScreen{});
}

TEST(Shift, WrapBringsTheLeavingEdgeInAtTheOther) {
  const struct {
    drawing::ShiftDirection direction;
    DotPoint from, to;
  } cases[] = {
      {drawing::ShiftDirection::kLeft, {0, 7}, {143, 7}},
      {drawing::ShiftDirection::kRight, {143, 7}, {0, 7}},
      {drawing::ShiftDirection::kUp, {9, 0}, {9, 47}},
      {drawing::ShiftDirection::kDown, {9, 47}, {9, 0}},
      {drawing::ShiftDirection::kRight, {70, 20}, {71, 20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.direction));
    DotScreen dots{};
    screen::SetDot(dots, c.from.x, c.from.y, true);
    drawing::ShiftScreen(dots, c.direction, true);
    DotScreen expected{};
    screen::SetDot(expected, c.to.x, c.to.y, true);
    EXPECT_EQ(dots, expected);
  }
  // The shape touches the right and lower sides. After 144 steps left and 48 down each dot has
  // gone once round, so a dot lost or misplaced at an edge would show.
  DotScreen dots = FromRows({"#..#", ".##."}, 140, 46);
  const DotScreen start = dots;
  for (int i = 0; i < 144; ++i) drawing::ShiftScreen(dots, drawing::ShiftDirection::kLeft, true);
  for (int i = 0; i < 48; ++i) drawing::ShiftScreen(dots, drawing::ShiftDirection::kDown, true);
  EXPECT_EQ(dots, start);
}

TEST(Turn, QuarterTurnsBothWaysKeepTheTopLeftCorner) {
  const DotScreen start = FromRows({"###", "#..", "..."}, 10, 5);
  const DotRect rect{10, 5, 12, 6};  // the 3 x 2 with the shape's two rows
  DotScreen dots = start;
  DotRect turned = drawing::Rotate90(dots, rect, true);
  EXPECT_EQ(turned, (DotRect{10, 5, 11, 7}));
  // A clockwise turn of an area h rows high sends (x, y) to (h - 1 - y, x), counted from its
  // corner. With h = 2 the top row becomes the right column, and the dot at (0, 1) goes to (0, 0).
  EXPECT_EQ(Region(dots, 10, 5, 3, 3), Rows({"##.", ".#.", ".#."}));
  // The sides have changed places, so the next turn needs the rectangle just returned, not the one
  // first given.
  turned = drawing::Rotate90(dots, turned, false);
  EXPECT_EQ(turned, rect);
  EXPECT_EQ(dots, start);
  for (int i = 0; i < 4; ++i) turned = drawing::Rotate90(dots, turned, true);
  EXPECT_EQ(dots, start);
  // Dots turned off the screen are lost and the rectangle is clipped.
  dots = FromRows({"####"}, 140, 47);
  // The row would become a column of four starting at row 47, the last one, so only its first dot
  // stays.
  EXPECT_EQ(drawing::Rotate90(dots, {140, 47, 143, 47}, true), (DotRect{140, 47, 140, 47}));
  EXPECT_EQ(Region(dots, 140, 47, 4, 1), Rows({"#..."}));
}

TEST(Scale, DoubleThenHalfGivesTheDotsBackAndHalfKeepsThinLines) {
  const DotScreen start = FromRows({"#.#", ".#."}, 4, 2);
  DotScreen dots = start;
  const DotRect doubled = drawing::ScaleDots(dots, {4, 2, 6, 3}, true);
  // Doubling keeps the top left corner: 3 x 2 dots from (4, 2) become 6 x 4 and end at (9, 5).
  EXPECT_EQ(doubled, (DotRect{4, 2, 9, 5}));
  EXPECT_EQ(Region(dots, 4, 2, 6, 4), Rows({"##..##", "##..##", "..##..", "..##.."}));
  EXPECT_EQ(drawing::ScaleDots(dots, doubled, false), (DotRect{4, 2, 6, 3}));
  EXPECT_EQ(dots, start);
  dots = FromRows({".....", "#####", ".....", "....."});
  // An odd width rounds up, so 5 x 4 becomes 3 x 2. The line fills only one row of the 2 x 2
  // blocks it crosses, and their dots still come out set.
  EXPECT_EQ(drawing::ScaleDots(dots, {0, 0, 4, 3}, false), (DotRect{0, 0, 2, 1}));
  EXPECT_EQ(Region(dots, 0, 0, 5, 4), Rows({"###..", ".....", ".....", "....."}));
}

TEST(Text, OpaqueClearsTheCellBehindTheGlyph) {
  const drawing::DotBitmap glyph{3, 2, {1, 0, 1, 0, 1, 0}};
  DotScreen dots = FromRows({"####", "####"});
  drawing::PasteBitmap(dots, glyph, 0, 0, true, true);
  // The zeros of the glyph clear dots within its 3 x 2 cell, while column 3 lies outside and stays
  // set.
  EXPECT_EQ(Region(dots, 0, 0, 4, 2), Rows({"#.##", ".#.#"}));
  // With on false the roles swap: the glyph's dots go off and the rest of its cell goes on.
  drawing::PasteBitmap(dots, glyph, 0, 0, false, true);
  EXPECT_EQ(Region(dots, 0, 0, 4, 2), Rows({".#.#", "#.##"}));
}

}  // namespace
