/*
 * Renderer tests that compare painted pixels with pixels worked out separately. CreateBmpPallet
 * turns a back and a word colour into a raster with one column per byte value, and DrawDotPattern
 * then paints hex text onto a surface with it. So the pallet has to be built before a draw and
 * rebuilt when a colour changes. DotOn reads the same text by plain arithmetic and gives the
 * expected dot. The last tests cover plain stretching and the size table for the four scales.
 */
#include "renderer.h"

#include <gtest/gtest.h>

#include <string>

#include "geometry.h"

namespace {

constexpr screen::ColorValue kBack = 0x00332211;  // red 0x11, green 0x22, blue 0x33
constexpr screen::ColorValue kWord = 0x00CCBBAA;

// The dot at (x, y) of the 144 x 48 screen, straight from the format's rules,
// for texts made of lines of valid pairs.
bool DotOn(const std::vector<std::string>& lines, int x, int y) {
  // A text line covers eight rows and the lowest bit is the top one: y = 10 is band 1, bit 2, so
  // the value 04 lights it.
  const int band = y / 8;
  if (band >= static_cast<int>(lines.size())) return false;
  const std::string& line = lines[band];
  // Columns past the last whole pair are off. In "FFF", x = 1 needs index 3 of a 3-character line
  // and is refused.
  if (2 * x + 1 >= static_cast<int>(line.size())) return false;
  const int v = std::stoi(line.substr(2 * x, 2), nullptr, 16);
  return (v >> (y % 8)) & 1;
}

TEST(Pixels, ColourValuesConvertToRgb32) {
  EXPECT_EQ(screen::ToPixel(screen::kDefaultBackColor), 0xFF58C177u);
  EXPECT_EQ(screen::ToPixel(screen::kDefaultWordColor), 0xFF315800u);
  EXPECT_EQ(screen::ToPixel(255), 0xFFFF0000u);  // $FF is pure red
}

TEST(Pallet, ColumnIIsTheBitsOfI) {
  screen::Raster pallet;
  screen::CreateBmpPallet(pallet, kBack, kWord);
  ASSERT_EQ(pallet.width, 256);
  ASSERT_EQ(pallet.height, 8);
  for (int i = 0; i < 256; ++i) {
    for (int j = 0; j < 8; ++j) {
      // Bit 0 is the top row: column 5 has the word colour in rows 0 and 2 and the back colour in
      // the other six.
      EXPECT_EQ(pallet.at(i, j), screen::ToPixel((i >> j) & 1 ? kWord : kBack)) << i << "," << j;
    }
  }
}

TEST(Draw, EveryPixelAtEveryScale) {
  std::vector<std::string> lines;
  for (int r = 0; r < 5; ++r) {  // band 5 stays off; lines have different lengths
    std::string line;
    for (int k = 0; k < 144 - 20 * r; ++k) {
      char pair[3];
      // The mask keeps the value to two digits, which with the terminator fill pair exactly. As 37
      // is odd, no value repeats within a line.
      std::snprintf(pair, sizeof pair, "%02X", (k * 37 + r * 11) & 0xFF);
      line += pair;
    }
    lines.push_back(line);
  }
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";

  screen::Raster pallet;
  screen::CreateBmpPallet(pallet, kBack, kWord);
  for (int n = 0; n <= 3; ++n) {
    SCOPED_TRACE(n);
    const auto g = screen::GeometryForScale(n);
    // The black fill is neither test colour, so a pixel left unpainted counts as wrong.
    screen::Raster surface(g.displayWidth, g.displayHeight, 0xFF000000u);
    screen::DobleScreenClear(surface, kBack);
    ASSERT_EQ(screen::DrawDotPattern(text, pallet, kBack, surface).kind,
              screen::ReadOutcome::kComplete);
    int wrong = 0;
    for (int y = 0; y < surface.height; ++y) {
      for (int x = 0; x < surface.width; ++x) {
        // Dividing by n + 1 leads a pixel back to its dot: at n = 2, pixels 3 to 5 belong to dot
        // 1.
        const auto want = screen::ToPixel(DotOn(lines, x / (n + 1), y / (n + 1)) ? kWord : kBack);
        wrong += surface.at(x, y) != want;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(Draw, FaultLeavesTheClearedSurfaceUntouched) {
  screen::Raster pallet;
  screen::CreateBmpPallet(pallet, kBack, kWord);
  screen::Raster surface(288, 96);
  screen::DobleScreenClear(surface, kBack);
  const auto before = surface.pixels;
  // Two good pairs come before the blank, and they must not reach the surface either.
  auto outcome = screen::DrawDotPattern("FFFF FF", pallet, kBack, surface);
  EXPECT_EQ(outcome.kind, screen::ReadOutcome::kFault);
  EXPECT_EQ(surface.pixels, before);
}

TEST(Draw, EqualColoursGiveOneFlatColour) {
  screen::Raster pallet;
  screen::CreateBmpPallet(pallet, kWord, kWord);
  screen::Raster surface(144, 48);
  ASSERT_EQ(screen::DrawDotPattern(std::string(288, 'F'), pallet, kWord, surface).kind,
            screen::ReadOutcome::kComplete);
  for (auto p : surface.pixels) ASSERT_EQ(p, screen::ToPixel(kWord));
}

TEST(Draw, NewColoursTakeEffectWhenThePalletIsRebuilt) {
  screen::Raster pallet;
  screen::Raster surface(144, 48);
  screen::CreateBmpPallet(pallet, kBack, kWord);
  // 01 lights just the top dot of column 0, leaving (0, 1) in the back colour.
  screen::DrawDotPattern("01", pallet, kBack, surface);
  EXPECT_EQ(surface.at(0, 0), screen::ToPixel(kWord));
  screen::CreateBmpPallet(pallet, kWord, kBack);
  screen::DrawDotPattern("01", pallet, kWord, surface);
  EXPECT_EQ(surface.at(0, 0), screen::ToPixel(kBack));
  EXPECT_EQ(surface.at(0, 1), screen::ToPixel(kWord));
}

TEST(StretchCopy, NearestNeighbourAlsoForUnevenSizes) {
  screen::Raster src(2, 2);
  src.pixels = {1, 2, 3, 4};
  screen::Raster dst(3, 3);
  screen::StretchCopy(src, dst);
  // Target index i takes source index i * 2 / 3, so 0, 1, 2 read 0, 0, 1 in both directions.
  EXPECT_EQ(dst.pixels, (std::vector<screen::Pixel>{1, 1, 2, 1, 1, 2, 3, 3, 4}));
}

struct GeometryRow {
  int n, display_w, display_h, outer_w, outer_h, client_w, client_h;
};

TEST(Geometry, TheTableOfScales) {
  // From n = 1 up, the outer size is the display size plus 27 by 251; n = 0 keeps the window of n
  // = 1. Outer less client is 8 by 46 in each row.
  const GeometryRow rows[] = {
      {0, 144, 48, 315, 347, 307, 301},
      {1, 288, 96, 315, 347, 307, 301},
      {2, 432, 144, 459, 395, 451, 349},
      {3, 576, 192, 603, 443, 595, 397},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.n);
    const auto g = screen::GeometryForScale(r.n);
    EXPECT_EQ(g.displayWidth, r.display_w);
    EXPECT_EQ(g.displayHeight, r.display_h);
    EXPECT_EQ(g.outerWidth, r.outer_w);
    EXPECT_EQ(g.outerHeight, r.outer_h);
    EXPECT_EQ(g.clientWidth, r.client_w);
    EXPECT_EQ(g.clientHeight, r.client_h);
  }
}

}  // namespace
