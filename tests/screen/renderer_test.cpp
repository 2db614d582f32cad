#include "screen/renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/geometry.h"

namespace {

constexpr screen::ColorValue kBack = 0x00332211;  // red 0x11, green 0x22, blue 0x33
constexpr screen::ColorValue kWord = 0x00CCBBAA;

// The dot at (x, y) of the 144 x 48 screen, straight from the format's rules,
// for texts made of lines of valid pairs.
bool DotOn(const std::vector<std::string>& lines, int x, int y) {
  const int band = y / 8;
  if (band >= static_cast<int>(lines.size())) return false;
  const std::string& line = lines[band];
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
      EXPECT_EQ(pallet.at(i, j), screen::ToPixel((i >> j) & 1 ? kWord : kBack)) << i << "," << j;
    }
  }
}

std::string Pairs(int count, int seed) {
  std::string line;
  for (int k = 0; k < count; ++k) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02X", (k * 37 + seed * 11) & 0xFF);
    line += pair;
  }
  return line;
}

struct DrawCase {
  const char* name;
  std::string text;
  std::vector<std::string> lines;  // the valid lines the picture comes from
  screen::ReadOutcome::Kind kind;
};

std::vector<DrawCase> DrawCases() {
  std::vector<std::string> ragged;  // band 5 stays off; lines of different lengths
  for (int r = 0; r < 5; ++r) ragged.push_back(Pairs(144 - 20 * r, r));
  std::string raggedText;
  for (const auto& line : ragged) raggedText += line + "\r\n";
  std::vector<std::string> full;
  std::string fullText;
  for (int r = 0; r < 6; ++r) {
    full.push_back(Pairs(144, r + 7));
    fullText += full.back() + (r % 2 ? "\n" : "\r\n");
  }
  return {
      {"ragged", raggedText, ragged, screen::ReadOutcome::kComplete},
      {"full screen", fullText, full, screen::ReadOutcome::kComplete},
      {"long line, odd tail", Pairs(150, 3) + "F", {Pairs(144, 3)}, screen::ReadOutcome::kComplete},
      {"one line break", "\r\n", {}, screen::ReadOutcome::kComplete},
      {"faulty seventh line", fullText + "FF FF", full, screen::ReadOutcome::kComplete},
      {"fault", "FFFF FF", {}, screen::ReadOutcome::kFault},
      {"empty", "", {}, screen::ReadOutcome::kEmpty},
  };
}

// Every pixel of what the window shows after a draw, at all four scales and
// with equal colours, for pictures, faults and the empty text: the picture
// by the format's rules, or nothing but back.
TEST(Draw, EveryPixelAtEveryScale) {
  const struct { screen::ColorValue back, word; } colours[] = {{kBack, kWord}, {kWord, kWord}};
  for (const auto& c : DrawCases()) {
    for (const auto& colour : colours) {
      screen::Raster pallet;
      screen::CreateBmpPallet(pallet, colour.back, colour.word);
      for (int n = 0; n <= 3; ++n) {
        SCOPED_TRACE(std::string(c.name) + " scale " + std::to_string(n) +
                     (colour.back == colour.word ? " equal colours" : ""));
        const auto g = screen::GeometryForScale(n);
        screen::Raster surface(g.displayWidth, g.displayHeight, 0xFF123456u);  // stale picture
        ASSERT_EQ(screen::DrawScreen(c.text, pallet, colour.back, surface).kind, c.kind);
        int wrong = 0;
        for (int y = 0; y < surface.height; ++y) {
          for (int x = 0; x < surface.width; ++x) {
            const bool on = DotOn(c.lines, x / (n + 1), y / (n + 1));
            wrong += surface.at(x, y) != screen::ToPixel(on ? colour.word : colour.back);
          }
        }
        EXPECT_EQ(wrong, 0);
      }
    }
  }
}

// The draw pass alone: a picture where the text is complete, and the surface
// untouched (whatever it held) after a fault or for the empty text.
TEST(Draw, DrawDotPatternLeavesTheSurfaceAloneUnlessComplete) {
  screen::Raster pallet;
  screen::CreateBmpPallet(pallet, kBack, kWord);
  for (const auto& c : DrawCases()) {
    SCOPED_TRACE(c.name);
    screen::Raster surface(432, 144, 0xFF123456u);
    screen::Raster shown(432, 144);
    screen::DrawScreen(c.text, pallet, kBack, shown);
    EXPECT_EQ(screen::DrawDotPattern(c.text, pallet, kBack, surface).kind, c.kind);
    if (c.kind == screen::ReadOutcome::kComplete) {
      EXPECT_EQ(surface.pixels, shown.pixels);
    } else {
      EXPECT_EQ(surface.pixels, std::vector<screen::Pixel>(432 * 144, 0xFF123456u));
    }
  }
}

// Surfaces that are not a whole enlargement of the screen (never made by the
// window, but callers may pass them) get the nearest-neighbour picture.
TEST(Draw, OtherSurfaceSizesAreNearestNeighbour) {
  screen::Raster pallet;
  screen::CreateBmpPallet(pallet, kBack, kWord);
  const std::vector<std::string> lines = {Pairs(144, 1), Pairs(100, 2), Pairs(144, 3)};
  const std::string text = lines[0] + "\n" + lines[1] + "\n" + lines[2];
  const struct { int w, h; } sizes[] = {{145, 48}, {200, 70}, {720, 240}, {100, 30}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    screen::Raster surface(size.w, size.h);
    ASSERT_EQ(screen::DrawScreen(text, pallet, kBack, surface).kind,
              screen::ReadOutcome::kComplete);
    int wrong = 0;
    for (int y = 0; y < size.h; ++y) {
      for (int x = 0; x < size.w; ++x) {
        const bool on = DotOn(lines, x * 144 / size.w, y * 48 / size.h);
        wrong += surface.at(x, y) != screen::ToPixel(on ? kWord : kBack);
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(Draw, NewColoursTakeEffectWhenThePalletIsRebuilt) {
  screen::Raster pallet;
  screen::Raster surface(144, 48);
  screen::CreateBmpPallet(pallet, kBack, kWord);
  screen::DrawDotPattern("01", pallet, kBack, surface);
  EXPECT_EQ(surface.at(0, 0), screen::ToPixel(kWord));
  screen::CreateBmpPallet(pallet, kWord, kBack);
  screen::DrawDotPattern("01", pallet, kWord, surface);
  EXPECT_EQ(surface.at(0, 0), screen::ToPixel(kBack));
  EXPECT_EQ(surface.at(0, 1), screen::ToPixel(kWord));
}

struct GeometryRow {
  int n, display_w, display_h, outer_w, outer_h, client_w, client_h;
};

TEST(Geometry, TheTableOfScales) {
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
