// Tiles and their map: every format gives the frames back exactly, equal
// cells are one tile (flipped or inverted ones where chosen), the map's
// entries say so, the C compiler's renderer draws the same screen, and code
// that lies about its counts is refused.
#include "code/tiles.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "replaced_text.h"
#include "shell_exit.h"
#include "temp_dir.h"

namespace {

using code::AsmDialect;
using code::CodeFaultKind;
using code::CodeFormat;
using code::CodeOptions;
using code::TileOptions;

// Frames drawn from a few random 8 x 8 cells, some of them flipped or
// inverted, so that tiles repeat as a game's screen does.
std::vector<screen::DotScreen> GameFrames(unsigned seed, int count) {
  // A fixed seed gives the same sequence on each run, so a failure can be repeated.
  std::mt19937 random(seed);
  std::vector<std::array<std::uint8_t, 8>> cells(5);
  for (auto& c : cells) {
    for (auto& b : c) b = static_cast<std::uint8_t>(random());
  }
  std::vector<screen::DotScreen> frames(static_cast<std::size_t>(count));
  for (auto& dots : frames) {
    for (int band = 0; band < screen::kBands; ++band) {
      for (int cx = 0; cx < 18; ++cx) {
        const auto& c = cells[random() % cells.size()];
        const unsigned how = random() % 4;  // as it is, mirrored, inverted, both
        for (int x = 0; x < 8; ++x) {
          // Bit 0 of the choice reads the cell's columns from right to left, which mirrors it; bit
          // 1 then turns over all its dots. Each byte is one column of eight dots, so no bits need
          // to be reordered.
          std::uint8_t b = c[static_cast<std::size_t>(how & 1 ? 7 - x : x)];
          if (how & 2) b = static_cast<std::uint8_t>(~b);
          dots[screen::ByteIndex(band, cx * 8 + x)] = b;
        }
      }
    }
  }
  return frames;
}

// The opposite of GameFrames: cells hardly ever repeat, so the tile count grows with the number of
// cells.
std::vector<screen::DotScreen> RandomFrames(unsigned seed, int count) {
  std::mt19937 random(seed);
  std::vector<screen::DotScreen> frames(static_cast<std::size_t>(count));
  for (auto& dots : frames) {
    // A dot is on only where both draws have it on, about one in four.
    for (auto& b : dots) b = static_cast<std::uint8_t>(random() & random());
  }
  return frames;
}

// The frames' region at the screen's top left, the rest off, as read back.
screen::DotScreen Moved(const screen::DotScreen& dots, const screen::DotRect& r) {
  // With the rectangle {5, 3, 100, 40}, the dot at (5, 3) goes to (0, 0). Both edges are
  // inclusive, and dots outside the rectangle are dropped.
  screen::DotScreen out{};
  for (int y = r.top; y <= r.bottom; ++y) {
    for (int x = r.left; x <= r.right; ++x) {
      screen::SetDot(out, x - r.left, y - r.top, screen::GetDot(dots, x, y));
    }
  }
  return out;
}

TEST(Tiles, EveryFormatGivesTheFramesBack) {
  // The four values of TileOptions are tile width, tile height, flips and inverse. Two regions are
  // not a whole number of tiles: 38 rows with tiles 5 high, and 143 x 47 dots with 32 x 32 tiles.
  // Their last cells reach past the edge and must still read back exactly.
  const struct {
    const char* what;
    bool game;  // repeating cells, else random dots
    int frames;
    TileOptions tiles;
    screen::DotRect region;
    CodeFormat format;
    AsmDialect dialect;
    bool msbTop, invert, decimal;
  } cases[] = {
      {"C, 8 x 8",
       true,
       1,
       {8, 8, false, false},
       screen::kWholeScreen,
       CodeFormat::kC,
       AsmDialect::kGnu,
       false,
       false,
       false},
      {"C, flips and inverse",
       true,
       3,
       {8, 8, true, true},
       screen::kWholeScreen,
       CodeFormat::kC,
       AsmDialect::kGnu,
       false,
       false,
       false},
      {"GNU as, flips",
       true,
       2,
       {8, 8, true, false},
       screen::kWholeScreen,
       CodeFormat::kAsm,
       AsmDialect::kGnu,
       true,
       false,
       false},
      {"DB H, random, 16-bit map",
       false,
       2,
       {8, 8, false, false},
       screen::kWholeScreen,
       CodeFormat::kAsm,
       AsmDialect::kDbH,
       false,
       false,
       false},
      {"DB $, inverse past 32 tiles",
       false,
       1,
       {8, 8, false, true},
       screen::kWholeScreen,
       CodeFormat::kAsm,
       AsmDialect::kDbDollar,
       false,
       true,
       false},
      {"DEFB, 3 x 5 in a rectangle",
       true,
       2,
       {3, 5, true, false},
       {5, 3, 100, 40},
       CodeFormat::kAsm,
       AsmDialect::kDefb,
       false,
       false,
       false},
      {"BASIC hex, 16 x 12",
       true,
       2,
       {16, 12, true, true},
       screen::kWholeScreen,
       CodeFormat::kBasic,
       AsmDialect::kGnu,
       false,
       false,
       false},
      {"BASIC decimal, 32 x 32 random",
       false,
       1,
       {32, 32, false, false},
       {1, 1, 143, 47},
       CodeFormat::kBasic,
       AsmDialect::kGnu,
       true,
       true,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto frames = c.game ? GameFrames(7, c.frames) : RandomFrames(9, c.frames);
    const code::TileSet set = code::CutTiles(frames, c.region, c.tiles);
    // A set with too many tiles cannot be exported, so the case ends here.
    ASSERT_FALSE(set.tooMany);
    CodeOptions o;
    o.format = c.format;
    o.dialect = c.dialect;
    o.bitOrder = c.msbTop ? code::BitOrder::kMsbTop : code::BitOrder::kLsbTop;
    o.invert = c.invert;
    o.basicDecimal = c.decimal;
    const code::CodeExport out = code::ExportTiles(set, o);
    ASSERT_FALSE(out.fault);
    const code::CodeFramesRead back = code::ReadCodeFrames(out.text);
    ASSERT_FALSE(back.fault) << back.fault.line << " " << back.fault.token << "\n" << out.text;
    // Checked first because the loop below indexes the frames read back by the original count.
    ASSERT_EQ(back.frames.size(), frames.size());
    // The width comes back as the region's own, not rounded up to whole tiles: 143 and not 160 for
    // the 32-dot tiles.
    EXPECT_EQ(back.columns, c.region.Width());
    for (std::size_t k = 0; k < frames.size(); ++k) {
      // The code does not place the region on the screen, so it is compared after moving it to the
      // top left.
      EXPECT_EQ(back.frames[k], Moved(frames[k], c.region)) << "frame " << k + 1;
    }
    // The first frame alone, as the window's reader takes code.
    EXPECT_EQ(code::ReadCode(out.text).dots, Moved(frames[0], c.region));
  }
}

TEST(Tiles, EqualCellsAreOneTileAndFlipsAreInTheEntry) {
  screen::DotScreen same{};
  // Each byte has one dot, one row lower in each next column, starting again every 8 columns. The
  // 144 bytes of a band divide evenly by 8, so all 108 cells hold the same diagonal.
  for (std::size_t i = 0; i < same.size(); ++i) same[i] = static_cast<std::uint8_t>(1u << (i % 8));
  const code::TileSet one = code::CutTiles({&same, 1}, screen::kWholeScreen, {});
  EXPECT_EQ(one.tiles.size(), 1u);
  EXPECT_EQ(one.maps[0].size(), 108u);
  const code::TileFigures f = code::FiguresOf(one);
  // One tile of 8 bytes and one byte for each of 18 x 6 cells: 116 bytes, where the plain picture
  // takes 864.
  EXPECT_EQ(f.tileBytes + f.mapBytes, 8u + 108u);
  EXPECT_EQ(f.plainBytes, 864u);

  // The diagonal mirrored in the second cell, inverted in the third.
  screen::DotScreen dots{};
  // Only the first three cells are drawn; the rest stay blank and add one tile of their own.
  for (int x = 0; x < 8; ++x) {
    dots[screen::ByteIndex(0, x)] = static_cast<std::uint8_t>(1u << x);
    dots[screen::ByteIndex(0, 8 + x)] = static_cast<std::uint8_t>(1u << (7 - x));
    dots[screen::ByteIndex(0, 16 + x)] = static_cast<std::uint8_t>(~(1u << x));
  }
  // Without options the diagonal, its mirror, its inverse and the blank cell are 4 tiles. Each
  // option folds one of them into the first diagonal, and both together leave 2.
  const struct {
    TileOptions options;
    std::size_t tiles;  // the diagonals', and the blank cell's
    unsigned flags1, flags2;
  } cases[] = {
      {{8, 8, false, false}, 4, 0, 0},
      {{8, 8, true, false}, 3, code::kTileFlipH, 0},
      {{8, 8, false, true}, 3, 0, code::kTileInverse},
      {{8, 8, true, true}, 2, code::kTileFlipH, code::kTileInverse},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.options.flips << c.options.inverse);
    const code::TileSet set = code::CutTiles({&dots, 1}, screen::kWholeScreen, c.options);
    EXPECT_EQ(set.tiles.size(), c.tiles);
    // Turning this diagonal upside down gives the same picture as mirroring it, so the test also
    // fixes which flag is chosen: the horizontal one.
    EXPECT_EQ(set.maps[0][1].flags, c.flags1);
    // Turning the diagonal both ways gives the diagonal again, so other flag sets would draw this
    // cell too; the plain inverse is expected.
    EXPECT_EQ(set.maps[0][2].flags, c.flags2);
    // So few tiles leave room for the number and the flags in one byte.
    EXPECT_TRUE(code::ByteEntries(set));
  }
}

TEST(Tiles, MoreTilesThanAnEntryNamesAreRefused) {
  // Random 1 x 1 tiles are two at most; random 8 x 8 ones past 8192 with flips.
  const auto frames = RandomFrames(3, 80);
  // 80 frames of 108 cells are 8640, and nearly all differ, which passes the 8192 an entry can
  // name beside its flags.
  EXPECT_TRUE(code::CutTiles(frames, screen::kWholeScreen, {8, 8, true, false}).tooMany);
  EXPECT_EQ(code::CutTiles(frames, screen::kWholeScreen, {1, 1, false, false}).tiles.size(), 2u);
}

TEST(Tiles, CodeThatBreaksItsCountsIsRefused) {
  const auto frames = GameFrames(5, 1);
  CodeOptions o;
  // Puts all 108 map entries on one line, so the edits below find the text they look for without a
  // line break in between.
  o.bytesPerLine = 255;
  const std::string good =
      code::ExportTiles(code::CutTiles(frames, screen::kWholeScreen, {8, 8, true, false}), o).text;
  // Each case starts from the same good text and breaks one thing in it.
  const auto replaced = [&](const std::string& from, const std::string& to) {
    return Replaced(good, from, to);
  };
  // Matches the map's declaration up to its first entry, so a case can replace or precede that
  // entry exactly.
  const std::string map = "_map[DOTS_FRAMES * DOTS_MAP_ROWS * DOTS_MAP_COLUMNS] = {\n    ";
  const struct {
    const char* what;
    std::string text;
    CodeFaultKind kind;
  } cases[] = {
      {"a tile past the count",
       replaced(map + good.substr(good.find(map) + map.size(), 4), map + "0x1E"),
       CodeFaultKind::kValueOutOfRange},
      {"an entry too many", replaced("\n};\n", ", 0x00\n};\n"), CodeFaultKind::kTooManyBytes},
      {"a map cut short", good.substr(0, good.rfind(',')) + "\n};\n", CodeFaultKind::kTooFewBytes},
      {"a word that is no value", replaced(map, map + "Q, "), CodeFaultKind::kUnknownToken},
      {"a count past the bound", replaced("tiles of 8 x 8", "tiles of 99 x 8"),
       CodeFaultKind::kBadHeader},
      {"cells that do not cover the region", replaced("18 x 6 cells", "17 x 6 cells"),
       CodeFaultKind::kBadHeader},
      {"a huge tile count", replaced("dots as ", "dots as 9999999"), CodeFaultKind::kBadHeader},
      {"a broken summary", replaced("cells, 1 frame", "cells, no frame"),
       CodeFaultKind::kBadHeader},
  };
  // The tile case writes 0x1E, number 30 with no flag set. Five cells, as they are or inverted,
  // make at most ten tiles once mirrors are folded, so 30 is past the count. In the 17-cell case,
  // 17 x 8 = 136 columns fall short of the region's 144.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const code::CodeFramesRead back = code::ReadCodeFrames(c.text);
    EXPECT_EQ(back.fault.kind, c.kind) << back.fault.token;
    // A fault must leave no frames behind, so half-read tiles cannot be taken for a picture.
    EXPECT_TRUE(back.frames.empty());
  }
}

TEST(Tiles, OtherCodeThatSpeaksOfTilesIsReadAsItAlwaysWas) {
  // Both comments hold words that a tile or glyph summary uses too, but neither has a summary's
  // form. The bytes must be read as one ordinary picture.
  for (const char* text :
       {"/* 3 tiles of grass */\nconst unsigned char d[] = {0x01, 0x02};\n",
        "/* a sheet of music, 2 glyphs */\nconst unsigned char d[] = {0x3C};\n"}) {
    SCOPED_TRACE(text);
    const code::CodeFramesRead back = code::ReadCodeFrames(text);
    EXPECT_FALSE(back.fault) << back.fault.token;
    EXPECT_EQ(back.frames.size(), 1u);
  }
}

// A renderer of ten lines draws the map's tiles back into a screen's bytes.
TEST(Tiles, TheCCompilersRendererDrawsTheSameScreen) {
  // The compiler named at build time comes first, and plain cc stands in when that name is empty.
  const std::string cc = QLVX_CC[0] ? QLVX_CC : "cc";
  // A machine without the compiler skips the test and does not fail it.
  if (Exit("command -v " + cc + " >/dev/null 2>&1") != 0) GTEST_SKIP() << "no C compiler";
  TempDir dir;
  const auto frames = GameFrames(11, 2);
  for (const bool flips : {false, true}) {
    SCOPED_TRACE(flips);
    CodeOptions o;
    o.name = "game";
    // One switch turns on flips and inverse together. Five cells in four forms make at most 20
    // tiles without it and 5 with it, so the map's entries stay single bytes in both runs.
    const code::TileSet set = code::CutTiles(frames, screen::kWholeScreen, {8, 8, flips, flips});
    std::string program = "#include <stdio.h>\n" + code::ExportTiles(set, o).text;
    // Without flips the whole byte is the tile number, and its top bits must not be read as flags.
    // The program tells the two cases apart by MASK being 0xFF.
    program += flips ? "#define MASK GAME_TILE_MASK\n" : "#define MASK 0xFF\n";
    // Undoes the flags for one column at a time: 0x80 picks the column from the other side, 0x40
    // reverses the byte's bits, 0x20 inverts it. The tile is 8 high, so each column is one byte.
    program +=
        "int main(void) {\n"
        "  int f, c, x, b;\n"
        "  for (f = 0; f < GAME_FRAMES; ++f) for (c = 0; c < 108; ++c) {\n"
        "    unsigned e = game_map[f * 108 + c];\n"
        "    const unsigned char *t = game_tiles + (e & MASK) * GAME_TILE_BYTES;\n"
        "    for (x = 0; x < 8; ++x) {\n"
        "      unsigned v = t[(e & 0x80) && MASK != 0xFF ? 7 - x : x], r = 0;\n"
        "      if ((e & 0x40) && MASK != 0xFF) { for (b = 0; b < 8; ++b) r |= (v >> b & 1) << (7 - "
        "b); v = r; }\n"
        "      if ((e & 0x20) && MASK != 0xFF) v = ~v & 0xFF;\n"
        "      printf(\"%02X\", v);\n"
        "    }\n"
        "  }\n"
        "  return 0;\n}\n";
    WriteAll(dir / "game.c", program);
    // With -Wall -Werror the exported declarations must compile as C99 without a single warning.
    // The space at the end of "game " keeps the output and source paths apart on the command line.
    ASSERT_EQ(Exit(cc + " -std=c99 -Wall -Werror -o " + dir / "game " + dir / "game.c"), 0)
        << program;
    ASSERT_EQ(Exit(dir / "game >" + dir / "out.txt"), 0);
    // The renderer writes cell by cell; the screen holds band by band.
    std::string expected;
    // Two digits and the closing zero.
    char hex[3];
    for (const auto& dots : frames) {
      // Tiles 8 dots high are exactly one band high, so a row of 18 cells of 8 columns is the
      // band's 144 columns in order. Other tile heights would need the bytes put in another order
      // before comparing.
      for (int band = 0; band < 6; ++band) {
        for (int x = 0; x < 144; ++x) {
          std::snprintf(hex, sizeof hex, "%02X", dots[screen::ByteIndex(band, x)]);
          expected += hex;
        }
      }
    }
    EXPECT_EQ(ReadAll(dir / "out.txt"), expected);
  }
}

}  // namespace
