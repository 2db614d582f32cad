// A font sheet's cells against FreeType's own monochrome rendering of the
// same font at the same size (BDF, PCF and a TrueType font's embedded
// bitmaps, Latin and Japanese), the BDF written from a sheet read back by
// FreeType with the same glyphs and advances, proportional widths, and
// hostile fonts refused with their reason.
#include "drawing/font_sheet.h"

#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <string>
#include <vector>

#include "code/glyph_table.h"
#include "drawing/bdf_font.h"
#include "drawing/bitmap_font.h"
#include "temp_dir.h"

namespace {

const std::string kBdf = TEST_DATA_DIR "/glyphs-6x12.bdf";
// The file is gzip-compressed and is handed over as it is; FreeType's PCF driver unpacks it.
const std::string kPcf = "/usr/share/fonts/X11/misc/4x6.pcf.gz";

// The glyph of c as FreeType draws it, set in a cell with its baseline at ascent.
struct Drawn {
  // One byte per dot, 1 where drawn, row by row: the dot at (x, y) is at y * w + x.
  std::vector<std::uint8_t> cell;
  int advance = 0;
};
// Renders from memory, from the same bytes the code under test gets. The caller passes the
// baseline, so both cells can be lined up before they are compared.
Drawn FreeTypeCell(const std::string& bytes, char32_t c, int w, int h, int pixels, int ascent) {
  FT_Library library;
  FT_Face face;
  Drawn out{std::vector<std::uint8_t>(static_cast<std::size_t>(w * h), 0), 0};
  EXPECT_EQ(FT_Init_FreeType(&library), 0);
  EXPECT_EQ(FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                               static_cast<FT_Long>(bytes.size()), 0, &face),
            0);
  // A scalable font takes the pixel size asked for. A bitmap-only font offers fixed sizes, so its
  // first one is selected and pixels goes unused.
  if (FT_IS_SCALABLE(face)) {
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
  } else {
    FT_Select_Size(face, 0);
  }
  EXPECT_EQ(FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO), 0);
  const FT_Bitmap& b = face->glyph->bitmap;
  out.advance = static_cast<int>(face->glyph->advance.x >> 6);
  for (unsigned row = 0; row < b.rows; ++row) {
    for (unsigned col = 0; col < b.width; ++col) {
      const int x = face->glyph->bitmap_left + static_cast<int>(col);
      // bitmap_top counts up from the baseline: with an ascent of 10 and a bitmap_top of 7, the
      // glyph's first row is row 3 of the cell.
      const int y = ascent - face->glyph->bitmap_top + static_cast<int>(row);
      // The shift binds tighter than the &, so this picks a single bit, with the leftmost dot in
      // the high bit. Dots that fall outside the cell are dropped, as a clipped cell would lose
      // them.
      if ((b.buffer[row * static_cast<unsigned>(b.pitch) + col / 8] >> (7 - col % 8) & 1) &&
          x >= 0 && x < w && y >= 0 && y < h) {
        out.cell[static_cast<std::size_t>(y * w + x)] = 1;
      }
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return out;
}

std::string Misaki() { return drawing::FindMisakiFont(); }

TEST(FontSheet, CellsAreFreeTypesOwnDots) {
  const struct {
    const char* what;
    std::string path;
    std::u32string characters;
    int w, h, pixels;
  } cases[] = {
      {"BDF", kBdf, U"Ag", 8, 12, 12},
      {"PCF", kPcf, U"AiW{|}~0", 4, 6, 6},
      {"TrueType's bitmaps, Latin", Misaki(), U"Aig", 8, 8, 8},
      {"TrueType's bitmaps, Japanese", Misaki(), U"あア漢字", 8, 8, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A missing font counts as a failure and not a skip, but the loop goes on so that the
    // remaining fonts are still compared.
    if (c.path.empty() || !std::filesystem::exists(c.path)) {
      ADD_FAILURE() << "no font " << c.path << " (make deps)";
      continue;
    }
    const std::string bytes = ReadAll(c.path);
    const drawing::FontCells cells =
        drawing::RenderFontCells(bytes, c.characters, c.w, c.h, c.pixels);
    ASSERT_FALSE(cells.fault);
    EXPECT_TRUE(cells.missing.empty());
    for (std::size_t k = 0; k < c.characters.size(); ++k) {
      // Uses the baseline the sheet reports, so the comparison covers the dots and their placement
      // relative to that ascent.
      const Drawn d = FreeTypeCell(bytes, c.characters[k], c.w, c.h, c.pixels, cells.ascent);
      EXPECT_EQ(cells.cells[k], d.cell) << "character " << k;
      EXPECT_EQ(cells.advances[k], d.advance);
      // Two blank cells would also be equal, so each character must have at least one dot for the
      // match to mean something.
      EXPECT_NE(std::count(d.cell.begin(), d.cell.end(), 1), 0);
    }
  }
}

// Follows the whole chain: cells are rendered, laid out on pages, cut back into glyphs, written as
// BDF and drawn again by FreeType. A dot lost or shifted at any stage shows up in the final
// comparison.
TEST(FontSheet, TheBdfWrittenReadsBackThroughFreeType) {
  const struct {
    const char* what;
    std::string path;
    code::SheetLayout layout;
    bool proportional;
  } cases[] = {
      {"PCF 4 x 6, fixed", kPcf, {4, 6, 5, 1, U" !AZaiW~"}, false},
      {"PCF 4 x 6, proportional", kPcf, {4, 6, 5, 1, U" !AZaiW~"}, true},
      {"Misaki, a list", Misaki(), {8, 8, 7, 1, U"Aあ漢z"}, false},
      {"Misaki, proportional, spacing 0", Misaki(), {8, 8, 7, 0, U"i.Wあ"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes = ReadAll(c.path);
    const drawing::FontCells cells = drawing::RenderFontCells(
        bytes, c.layout.characters, c.layout.cellWidth, c.layout.cellHeight);
    ASSERT_FALSE(cells.fault);
    code::SheetLayout layout = c.layout;
    // The ascent is known only after rendering. It has to be in the layout before the BDF is
    // written, because the same value places the baseline when the glyphs are read back.
    layout.ascent = cells.ascent;
    const auto pages = code::SheetPages(cells.cells, layout);
    const auto glyphs = code::SheetGlyphs(pages, layout);
    const std::string bdf = code::WriteBdf(glyphs, layout, {c.proportional}, "sheet");
    // The project's own reader takes it too.
    EXPECT_FALSE(drawing::BdfFont::Read(bdf).fault);
    for (std::size_t k = 0; k < glyphs.size(); ++k) {
      SCOPED_TRACE(k);
      // Proportional output is compared with the narrowed glyph, since its box and advance follow
      // the drawn columns and not the cell.
      const code::Glyph want = c.proportional ? code::Narrowed(glyphs[k], layout) : glyphs[k];
      const Drawn d =
          FreeTypeCell(bdf, want.code, want.width, want.height, layout.cellHeight, layout.ascent);
      EXPECT_EQ(d.cell, want.dots);
      // The spacing is part of the advance and not of the dots: a glyph 3 dots wide with spacing 1
      // advances 4. In a fixed-width font the advance is the full cell width.
      EXPECT_EQ(d.advance, want.width + (c.proportional ? layout.spacing : 0));
      if (!c.proportional) {
        EXPECT_EQ(d.advance, layout.cellWidth);
      }
    }
  }
}

TEST(FontSheet, ProportionalWidthsComeFromTheDrawnDots) {
  const std::string bytes = ReadAll(kPcf);
  const struct {
    std::string font;
    code::SheetLayout layout;
    std::vector<int> columns;  // drawn, from the first dot to the last
  } cases[] = {
      // The X 4 x 6 font's i and l have feet: as wide as its W.
      {bytes, {4, 6, 5, 1, U"iW .l"}, {3, 3, 1, 1, 3}},
      {ReadAll(Misaki()), {8, 8, 7, 1, U"iW .l"}, {1, 3, 3, 1, 2}},
  };
  for (const auto& c : cases) {
    const drawing::FontCells cells = drawing::RenderFontCells(
        c.font, c.layout.characters, c.layout.cellWidth, c.layout.cellHeight);
    ASSERT_FALSE(cells.fault);
    const auto glyphs = code::SheetGlyphs(code::SheetPages(cells.cells, c.layout), c.layout);
    for (std::size_t k = 0; k < c.columns.size(); ++k) {
      SCOPED_TRACE(static_cast<char>(c.layout.characters[k]));
      // The space has no dots to measure, so a set width is expected: 1 column in the cell 4 wide
      // and 3 in the cell 8 wide, the values checked for BlankColumns below.
      EXPECT_EQ(code::Narrowed(glyphs[k], c.layout).width, c.columns[k]);
    }
  }
  EXPECT_EQ(code::BlankColumns(cases[0].layout), 1);
  EXPECT_EQ(code::BlankColumns({8, 8, 7, 1, {}}), 3);
}

// The glyph count is passed separately from the glyphs, so a header can claim more than the body
// holds.
std::string Bdf(const std::string& glyphs, int chars) {
  return "STARTFONT 2.1\nFONT x\nSIZE 8 75 75\nFONTBOUNDINGBOX 8 8 0 0\nCHARS " +
         std::to_string(chars) + "\n" + glyphs + "ENDFONT\n";
}

TEST(FontSheet, HostileFontsAreRefusedWithTheirReason) {
  using K = drawing::FontFaultKind;
  const std::string misaki = ReadAll(Misaki());
  // A row of 30 dots takes four bytes, hence eight hex digits. The box is 30 x 30 and starts 10
  // left of and 10 below the origin, so it exceeds both the 8 x 8 font box and the cell on all
  // sides.
  const std::string bigBox = "STARTCHAR A\nENCODING 65\nDWIDTH 8 0\nBBX 30 30 -10 -10\nBITMAP\n" +
                             [] {
                               std::string rows;
                               for (int k = 0; k < 30; ++k) rows += "FFFFFFFF\n";
                               return rows;
                             }() +
                             "ENDCHAR\n";
  // Several cases sit one step past a limit: one byte over the largest font, one character over
  // the longest list. The oversized glyph is no fault; it is drawn, and clipped counts it. The bad
  // cell sizes and the long list are paired with a good font, so the font cannot be the reason for
  // refusal.
  const struct {
    const char* what;
    std::string bytes;
    std::u32string characters;
    int w, h;
    K kind;
    int clipped;
  } cases[] = {
      {"empty", "", U"A", 8, 8, K::kNotAFont, 0},
      {"no font at all", std::string(5000, 'x'), U"A", 8, 8, K::kNotAFont, 0},
      {"a TrueType font cut short", misaki.substr(0, 2000), U"A", 8, 8, K::kNotAFont, 0},
      {"broken BDF", "STARTFONT 2.1\nFONT x\nCHARS 1\nSTARTCHAR A\nBBX q\n", U"A", 8, 8, K::kBadBdf,
       0},
      {"a count far past the glyphs", Bdf("", 1000000000), U"A", 8, 8, K::kBadBdf, 0},
      {"a bitmap past its box and the cell", Bdf(bigBox, 1), U"A", 8, 8, K::kNone, 1},
      {"too large", std::string(drawing::kMaxFontBytes + 1, '\0'), U"A", 8, 8, K::kTooLarge, 0},
      {"too many characters", misaki, std::u32string(drawing::kMaxSheetCharacters + 1, U'A'), 8, 8,
       K::kTooManyCharacters, 0},
      {"a cell too small", misaki, U"A", 2, 8, K::kBadCell, 0},
      {"a cell too large", misaki, U"A", 8, 33, K::kBadCell, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const drawing::FontCells cells = drawing::RenderFontCells(c.bytes, c.characters, c.w, c.h);
    EXPECT_EQ(cells.fault.kind, c.kind);
    EXPECT_EQ(cells.clipped, c.clipped);
    if (c.kind != K::kNone) {
      // A refusal leaves no cells at all, so a caller cannot take partial output for a sheet.
      EXPECT_TRUE(cells.cells.empty());
    }
  }
  // Every character missing from a font is named, its cell blank.
  const drawing::FontCells some = drawing::RenderFontCells(misaki, U"A\U0001F600", 8, 8);
  EXPECT_EQ(some.missing, U"\U0001F600");
  // The missing character keeps its place in the list, so cells[k] still belongs to the k-th
  // character asked for.
  EXPECT_EQ(std::count(some.cells[1].begin(), some.cells[1].end(), 1), 0);
}

}  // namespace
