/*
 * Checks how the Misaki bitmap font is found, opened and drawn. The tests first look the font up
 * through an environment variable that a scoped guard sets and restores, then open the file found
 * and compare rendered text with FreeType's own output. Both sides are turned into rows of '#' and
 * '.', so a mismatch prints as a picture. Where the font is not installed, the tests that need it
 * skip themselves instead of failing.
 */
#include "drawing/bitmap_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::string>;

// Takes the bitmap's full height but only columns x to x + width - 1, so one character can be cut
// out of a longer line: x = 4, width = 8 gives columns 4 to 11.
Rows RowsOf(const drawing::DotBitmap& bitmap, int x, int width) {
  Rows rows;
  for (int y = 0; y < bitmap.height; ++y) {
    std::string row;
    for (int column = x; column < x + width; ++column) row += bitmap.At(column, y) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

// QLVX_MISAKI_FONT set for one scope, as it was afterwards.
class ScopedFontVariable {
 public:
  explicit ScopedFontVariable(const char* value) {
    // The old value is copied into a string because setenv and unsetenv may invalidate the pointer
    // getenv returned. If the variable was unset, old_ stays empty and the destructor unsets it
    // again.
    if (const char* old = std::getenv("QLVX_MISAKI_FONT")) old_ = old;
    value ? setenv("QLVX_MISAKI_FONT", value, 1) : unsetenv("QLVX_MISAKI_FONT");
  }
  ~ScopedFontVariable() {
    old_ ? setenv("QLVX_MISAKI_FONT", old_->c_str(), 1) : unsetenv("QLVX_MISAKI_FONT");
  }

 private:
  std::optional<std::string> old_;
};

// Searches with the variable unset, so a value in the caller's environment cannot stand in for the
// installed font. The guard restores that value once the result has been computed.
std::string InstalledFont() {
  ScopedFontVariable none(nullptr);
  return drawing::FindMisakiFont();
}

// The character straight from FreeType at the font's 8-dot strike, placed in
// its cell by the strike's ascent: what the editor must draw, dot for dot.
Rows FreeTypeCell(const std::string& path, char32_t c) {
  FT_Library library;
  FT_Face face;
  Rows rows;
  // Any failure returns no rows at all, which cannot equal the eight rows of a drawn character.
  if (FT_Init_FreeType(&library) != 0) return rows;
  if (FT_New_Face(library, path.c_str(), 0, &face) == 0) {
    if (face->num_fixed_sizes > 0 && FT_Select_Size(face, 0) == 0 &&
        FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) == 0) {
      const FT_GlyphSlot g = face->glyph;
      // FreeType gives advances in 1/64 dots, so an advance of 256 is 4 dots.
      const int width = static_cast<int>(g->advance.x / 64);
      // bitmap_top counts up from the baseline while rows count down from the top of the cell.
      // With an ascent of 6 and a bitmap_top of 4, the glyph's first row lands on row 2.
      const int top = static_cast<int>(face->size->metrics.ascender / 64) - g->bitmap_top;
      rows.assign(8, std::string(static_cast<std::size_t>(width), '.'));
      for (unsigned y = 0; y < g->bitmap.rows; ++y) {
        for (unsigned x = 0; x < g->bitmap.width; ++x) {
          // A monochrome bitmap packs eight dots to a byte, leftmost in the high bit, and pitch is
          // the bytes per row: x = 9 reads bit 6 of the row's second byte.
          if ((g->bitmap.buffer[y * g->bitmap.pitch + x / 8] >> (7 - x % 8)) & 1) {
            // at() throws for a dot outside the cell, so a misplaced glyph fails the test instead
            // of writing out of bounds.
            rows.at(top + y).at(g->bitmap_left + x) = '#';
          }
        }
      }
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return rows;
}

TEST(FindMisakiFont, TheVariableDecides) {
  {
    ScopedFontVariable missing("/nonexistent/misaki_gothic.ttf");
    EXPECT_EQ(drawing::FindMisakiFont(), "");
  }
  {
    // This path exists but is a folder, so existence alone must not be enough.
    ScopedFontVariable folder("/");
    EXPECT_EQ(drawing::FindMisakiFont(), "");
  }
  const std::string installed = InstalledFont();
  if (installed.empty()) GTEST_SKIP() << "fonts-misaki is not installed";
  EXPECT_NE(installed.find("misaki_gothic.ttf"), std::string::npos);
  ScopedFontVariable forced(installed.c_str());
  EXPECT_EQ(drawing::FindMisakiFont(), installed);
}

TEST(BitmapFont, NotAFontIsRefused) {
  EXPECT_FALSE(drawing::BitmapFont::Open("/nonexistent.ttf").has_value());
  // The second path leads to a real file with other content, so the refusal has to come from
  // reading it and not from a failed open.
  EXPECT_FALSE(drawing::BitmapFont::Open(TEST_DATA_DIR "/case-and-hex.ini").has_value());
}

class MisakiTest : public testing::Test {
 protected:
  void SetUp() override {
    path_ = InstalledFont();
    // A skip or a failed assertion in SetUp keeps the test body from running, which is why the
    // bodies dereference font_ without checking it.
    if (path_.empty()) GTEST_SKIP() << "fonts-misaki is not installed";
    font_ = drawing::BitmapFont::Open(path_);
    ASSERT_TRUE(font_.has_value()) << path_;
  }
  std::string path_;
  std::optional<drawing::BitmapFont> font_;
};

TEST_F(MisakiTest, CharactersAreTheFontsOwnDots) {
  // Written out by hand so that one expectation does not depend on the FreeType helper.
  const Rows a = {".#..", "#.#.", "#.#.", "###.", "#.#.", "#.#.", "....", "...."};
  EXPECT_EQ(RowsOf(font_->RenderText(U"A"), 0, 4), a);
  for (const char32_t c : {U'A', U'g', U'ド', U'字', U'。', U'Ａ'}) {
    SCOPED_TRACE(static_cast<unsigned>(c));
    const Rows expected = FreeTypeCell(path_, c);
    ASSERT_FALSE(expected.empty());
    const drawing::DotBitmap bitmap = font_->RenderText(std::u32string(1, c));
    EXPECT_EQ(bitmap.height, 8);
    EXPECT_EQ(RowsOf(bitmap, 0, bitmap.width), expected);
  }
}

TEST_F(MisakiTest, HalfWidthAdvancesFourFullWidthEight) {
  const drawing::DotBitmap line = font_->RenderText(U"Aド字g");
  // The characters start at columns 0, 4, 12 and 20, the offsets cut out below.
  EXPECT_EQ(line.width, 4 + 8 + 8 + 4);
  EXPECT_EQ(RowsOf(line, 0, 4), FreeTypeCell(path_, U'A'));
  EXPECT_EQ(RowsOf(line, 4, 8), FreeTypeCell(path_, U'ド'));
  EXPECT_EQ(RowsOf(line, 12, 8), FreeTypeCell(path_, U'字'));
  EXPECT_EQ(RowsOf(line, 20, 4), FreeTypeCell(path_, U'g'));
  EXPECT_EQ(font_->RenderText(U"").width, 0);
}

TEST_F(MisakiTest, DrawnOntoTheScreenSetOrCleared) {
  const drawing::DotBitmap glyph = font_->RenderText(U"字");
  screen::DotScreen dots{};
  drawing::DrawText(dots, *font_, U"字", 140, 44, true);  // half of it off the screen
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 144; ++x) {
      // Most of the screen lies outside the glyph, so this also expects At to report no dot for
      // coordinates outside the bitmap, such as (-140, -44).
      EXPECT_EQ(screen::GetDot(dots, x, y), glyph.At(x - 140, y - 44)) << x << "," << y;
    }
  }
  // With every dot lit, clearing can be seen: the glyph's dots must go dark and its background
  // must stay lit.
  drawing::Invert(dots, screen::kWholeScreen);
  drawing::DrawText(dots, *font_, U"字", 140, 44, false);
  for (int y = 44; y < 48; ++y) {
    for (int x = 140; x < 144; ++x)
      EXPECT_EQ(screen::GetDot(dots, x, y), !glyph.At(x - 140, y - 44));
  }
}

}  // namespace
