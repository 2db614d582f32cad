// Glyph tables from a font: the bytes are the font's own dots as FreeType
// draws them, for the Misaki font and for a small BDF font, and the tables
// compile and assemble to those bytes.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "built_bytes.h"
#include "code/readable.h"
#include "hex_text.h"
#include "shell_exit.h"
#include "temp_dir.h"
#include "tools/glyph_source.h"
#include "tools/words.h"

namespace {

using code::CodeFormat;
using code::CodeOptions;

// A character's cell as FreeType draws it from the font's first strike:
// advance wide, height high, its top ascent rows above the baseline.
std::vector<std::string> FreeTypeCell(const std::string& path, char32_t c, int ascent, int height) {
  FT_Library library;
  FT_Face face;
  std::vector<std::string> rows;
  if (FT_Init_FreeType(&library) != 0) return rows;
  if (FT_New_Face(library, path.c_str(), 0, &face) == 0) {
    if (face->num_fixed_sizes > 0 && FT_Select_Size(face, 0) == 0 &&
        FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) == 0) {
      const FT_GlyphSlot g = face->glyph;
      if (ascent < 0) ascent = static_cast<int>(face->size->metrics.ascender / 64);
      rows.assign(static_cast<std::size_t>(height),
                  std::string(static_cast<std::size_t>(g->advance.x / 64), '.'));
      for (unsigned y = 0; y < g->bitmap.rows; ++y) {
        for (unsigned x = 0; x < g->bitmap.width; ++x) {
          const unsigned char* line = g->bitmap.buffer + y * static_cast<unsigned>(g->bitmap.pitch);
          if ((line[x / 8] >> (7 - x % 8)) & 1) {
            rows.at(static_cast<std::size_t>(ascent - g->bitmap_top + static_cast<int>(y)))
                .at(static_cast<std::size_t>(g->bitmap_left + static_cast<int>(x))) = '#';
          }
        }
      }
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return rows;
}

// The cells' column bytes, LSB top, each widened to width and 8 * bands rows:
// what a glyph table must hold, glyph after glyph.
std::string TableBytes(const std::vector<std::vector<std::string>>& cells, int width, int bands) {
  std::string bytes;
  for (const auto& rows : cells) {
    for (int band = 0; band < bands; ++band) {
      for (int x = 0; x < width; ++x) {
        unsigned b = 0;
        for (int bit = 0; bit < 8; ++bit) {
          const auto y = static_cast<std::size_t>(8 * band + bit);
          if (y < rows.size() && static_cast<std::size_t>(x) < rows[y].size() &&
              rows[y][static_cast<std::size_t>(x)] == '#') {
            b |= 1u << bit;
          }
        }
        bytes += static_cast<char>(b);
      }
    }
  }
  return bytes;
}

// The bytes of a table written as a plain list of GNU as values (one glyph
// a line, no comments), read back by hand.
std::string AsmBytes(const std::vector<code::Glyph>& glyphs) {
  CodeOptions o;
  o.format = CodeFormat::kAsm;
  o.header = false;
  o.name = "";
  o.bytesPerLine = 255;
  const code::CodeExport out = code::ExportGlyphs(glyphs, o);
  std::string bytes;
  for (std::size_t at = out.text.find("0x"); at != std::string::npos;
       at = out.text.find("0x", at + 1)) {
    bytes += static_cast<char>(std::stoi(out.text.substr(at + 2, 2), nullptr, 16));
  }
  return bytes;
}

TEST(GlyphTable, MisakiGlyphsAreFreeTypesOwnDots) {
  const std::string path = drawing::FindMisakiFont();
  if (path.empty()) GTEST_SKIP() << "fonts-misaki is not installed";
  const auto misaki = drawing::BitmapFont::Open(path);
  ASSERT_TRUE(misaki.has_value());
  const std::u32string characters = U"Aド字";
  const cli::TextGlyphs text = cli::GlyphsOf(characters, {&*misaki, nullptr});
  ASSERT_FALSE(text.missing.has_value());
  ASSERT_EQ(text.glyphs.size(), 3u);
  std::vector<std::vector<std::string>> cells;
  for (const char32_t c : characters) {
    cells.push_back(FreeTypeCell(path, c, -1, 8));
    ASSERT_FALSE(cells.back().empty());
  }
  EXPECT_EQ(cells[0][0].size(), 4u);  // 'A' is half width: its entry is widened to 8
  EXPECT_EQ(Hex(AsmBytes(text.glyphs)), Hex(TableBytes(cells, 8, 1)));
  // A character the font lacks is named, not drawn as a box.
  EXPECT_EQ(cli::GlyphsOf(U"A\U000F0000", {&*misaki, nullptr}).missing, U'\U000F0000');
}

TEST(GlyphTable, BdfGlyphsAreFreeTypesOwnDots) {
  const std::string path = TEST_DATA_DIR "/glyphs-6x12.bdf";
  const cli::BdfLoad bdf = cli::LoadBdf(path);
  ASSERT_TRUE(bdf.font.has_value()) << bdf.error;
  const std::u32string characters = U"Ag-□";
  const cli::TextGlyphs text = cli::GlyphsOf(characters, {nullptr, &*bdf.font});
  ASSERT_EQ(text.glyphs.size(), 4u);
  std::vector<std::vector<std::string>> cells;
  for (const char32_t c : characters) cells.push_back(FreeTypeCell(path, c, 10, 12));
  // 12 rows make two bands; the widest glyph (the square's 8) sets the width.
  const std::string expected = TableBytes(cells, 8, 2);
  EXPECT_EQ(Hex(AsmBytes(text.glyphs)), Hex(expected));
  // Laid side by side as dot-pattern text: band 0 of each glyph, then band 1.
  CodeOptions dotText;
  dotText.format = CodeFormat::kDotText;
  std::string lines[2];
  for (std::size_t g = 0; g < 4; ++g) {
    for (int band = 0; band < 2; ++band) lines[band] += Hex(expected.substr(g * 16 + band * 8, 8));
  }
  EXPECT_EQ(code::ExportGlyphs(text.glyphs, dotText).text, lines[0] + "\r\n" + lines[1] + "\r\n");
  EXPECT_EQ(cli::GlyphsOf(U"AB", {nullptr, &*bdf.font}).missing, U'B');
}

TEST(GlyphTable, BrokenBdfFilesAreNamedWithTheirLine) {
  TempDir dir;
  WriteAll(dir / "bad.bdf", "STARTFONT 2.1\nFONTBOUNDINGBOX 8 99 0 0\n");
  EXPECT_EQ(cli::LoadBdf(dir / "bad.bdf").error,
            "line 2: 'FONTBOUNDINGBOX' gives a glyph larger than the 144 x 48 screen");
  EXPECT_NE(cli::LoadBdf(dir / "none.bdf").error, "");
  for (const auto kind :
       {drawing::BdfFaultKind::kTooLarge, drawing::BdfFaultKind::kNotBdf,
        drawing::BdfFaultKind::kLineTooLong, drawing::BdfFaultKind::kBadNumbers,
        drawing::BdfFaultKind::kOutOfPlace, drawing::BdfFaultKind::kNoBoundingBox,
        drawing::BdfFaultKind::kGlyphTooLarge, drawing::BdfFaultKind::kTooManyGlyphs,
        drawing::BdfFaultKind::kBadBitmapRow, drawing::BdfFaultKind::kMissing,
        drawing::BdfFaultKind::kNotUnicode, drawing::BdfFaultKind::kUnfinished}) {
    EXPECT_NE(cli::EnglishReason(drawing::BdfFault{kind, 0, "X", 1}), "");
  }
}

// A table with its picture and binary values, as GCC (C23) and GNU as read it.
TEST(GlyphTable, CompiledAndAssembledToTheSameBytes) {
  const cli::BdfLoad bdf = cli::LoadBdf(TEST_DATA_DIR "/glyphs-6x12.bdf");
  ASSERT_TRUE(bdf.font.has_value());
  const std::vector<code::Glyph> glyphs = cli::GlyphsOf(U"Ag□", {nullptr, &*bdf.font}).glyphs;
  const std::string expected = Hex(AsmBytes(glyphs));
  TempDir dir;
  CodeOptions o;
  o.name = "font";
  o.pictureComment = o.binary = true;
  const std::string cc = QLVX_CC[0] ? QLVX_CC : "cc";
  if (Exit("command -v " + cc + " >/dev/null 2>&1") == 0) {
    const std::string table = code::ExportGlyphs(glyphs, o).text;
    ASSERT_NE(table.find("0b"), std::string::npos);
    std::string printed;
    ASSERT_NO_FATAL_FAILURE(RunArrayProgram(dir, cc, "font", table, printed));
    EXPECT_EQ(printed, expected);
  }
  if (Exit("command -v as >/dev/null && command -v objcopy >/dev/null") != 0) return;
  o.format = CodeFormat::kAsm;
  std::string data;
  ASSERT_NO_FATAL_FAILURE(
      AssembleData(dir, "\t.data\n" + code::ExportGlyphs(glyphs, o).text, data));
  EXPECT_EQ(Hex(data), expected);
}

}  // namespace
