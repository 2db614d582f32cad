// The BDF reader: a small font read dot for dot as FreeType reads it, and
// hostile files refused at the line that breaks them.
#include "drawing/bdf_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_dir.h"

namespace {

using drawing::BdfFaultKind;
using drawing::BdfFont;
using Rows = std::vector<std::string>;

// Joined from two literals by the compiler, so TEST_DATA_DIR must be a string literal.
const std::string kFixture = TEST_DATA_DIR "/glyphs-6x12.bdf";

// Turns a cell into text, so that a failed comparison prints both pictures.
Rows RowsOf(const drawing::DotBitmap& cell) {
  Rows rows;
  for (int y = 0; y < cell.height; ++y) {
    std::string row;
    for (int x = 0; x < cell.width; ++x) row += cell.At(x, y) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

// The character as FreeType's own BDF driver draws it, in a cell as wide as
// its advance whose top is the bounding box's top (ascent rows above the
// baseline) and height rows high.
Rows FreeTypeCell(const std::string& path, char32_t c, int ascent, int height) {
  FT_Library library;
  FT_Face face;
  Rows rows;
  // An empty result stands for any failure in FreeType; the caller checks for it before comparing.
  if (FT_Init_FreeType(&library) != 0) return rows;
  if (FT_New_Face(library, path.c_str(), 0, &face) == 0) {
    // A BDF face holds bitmaps of fixed sizes, so one has to be selected before a glyph can be
    // loaded.
    if (FT_Select_Size(face, 0) == 0 &&
        FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) == 0) {
      const FT_GlyphSlot g = face->glyph;
      // The advance is in 64ths of a pixel: 384 makes a cell 6 dots wide. The bitmap itself covers
      // only the glyph's box, so the cell starts out clear.
      rows.assign(static_cast<std::size_t>(height),
                  std::string(static_cast<std::size_t>(g->advance.x / 64), '.'));
      for (unsigned y = 0; y < g->bitmap.rows; ++y) {
        for (unsigned x = 0; x < g->bitmap.width; ++x) {
          // One bit per dot, the leftmost in the highest bit, with pitch bytes from one row to the
          // next. Dot 9 of a row is in byte 1, shifted down by 6.
          if ((g->bitmap.buffer[y * static_cast<unsigned>(g->bitmap.pitch) + x / 8] >>
               (7 - x % 8)) &
              1) {
            // bitmap_top counts rows up from the baseline, so with an ascent of 10 and a
            // bitmap_top of 7 the first row lands in row 3. at() throws if a glyph reaches outside
            // the cell, where plain indexing would write past it.
            rows.at(static_cast<std::size_t>(ascent - g->bitmap_top + static_cast<int>(y)))
                .at(static_cast<std::size_t>(g->bitmap_left + static_cast<int>(x))) = '#';
          }
        }
      }
    }
    // The face belongs to the library and is released before it.
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return rows;
}

// Uses EXPECT because a function that returns a value cannot use ASSERT. After a failed read it
// gives back an empty font, so callers do not dereference a missing one.
BdfFont Fixture() {
  drawing::BdfRead read = BdfFont::Read(ReadAll(kFixture));
  EXPECT_FALSE(read.fault) << read.fault.line << " " << read.fault.token;
  return read.font ? std::move(*read.font) : BdfFont{};
}

TEST(BdfFont, TheFixtureCellByCell) {
  const BdfFont font = Fixture();
  EXPECT_EQ(font.GlyphCount(), 4u);  // the unencoded glyph is not kept
  EXPECT_EQ(font.CellHeight(), 12);
  // The baseline lies under row 9: the A stands on it, and the g below reaches into the last two
  // rows.
  const Rows a = {"......", "......", "......", "..#...", ".#.#..", "#...#.",
                  "#...#.", "#####.", "#...#.", "#...#.", "......", "......"};
  EXPECT_EQ(RowsOf(*font.Cell(U'A')), a);
  const Rows g = {"......", "......", "......", "......", "......", ".####.",
                  "#...#.", "#...#.", ".####.", "....#.", "#...#.", ".###.."};
  EXPECT_EQ(RowsOf(*font.Cell(U'g')), g);
  EXPECT_FALSE(font.Cell(U'B').has_value());
  // BDF marks a glyph without a code point with -1. Looking that number up must not bring the
  // glyph back.
  EXPECT_FALSE(font.Cell(static_cast<char32_t>(-1)).has_value());
}

// A second, independent reader guards against a mistake in the pictures typed above. The four
// characters are the four glyphs the fixture keeps.
TEST(BdfFont, EveryGlyphAsFreeTypeDrawsIt) {
  const BdfFont font = Fixture();
  for (const char32_t c : {U'A', U'g', U'-', U'□'}) {
    SCOPED_TRACE(static_cast<unsigned>(c));
    // 10 rows above the baseline and 12 in all, the measures of the fixture's bounding box.
    const Rows expected = FreeTypeCell(kFixture, c, 10, 12);
    ASSERT_FALSE(expected.empty());
    ASSERT_TRUE(font.Cell(c).has_value());
    EXPECT_EQ(RowsOf(*font.Cell(c)), expected);
  }
}

// A font around one glyph, each part replaceable to break it.
std::string Font(const std::string& glyph, const std::string& head = "FONTBOUNDINGBOX 8 8 0 0\n") {
  return "STARTFONT 2.1\n" + head + "CHARS 1\n" + glyph + "ENDFONT\n";
}

// A well-formed glyph of 2 x 2 dots: C0 sets both dots of the first row, 40 only the right one of
// the second.
const std::string kGlyph =
    "STARTCHAR a\nENCODING 97\nDWIDTH 8 0\nBBX 2 2 0 0\nBITMAP\nC0\n40\nENDCHAR\n";

TEST(BdfFont, HostileFilesAreRefusedAtTheirLine) {
  const std::string big(drawing::kMaxBdfLine + 1, 'x');
  const struct {
    const char* what;
    std::string text;
    BdfFaultKind kind;
    // Counted from 1. For a charset that is not Unicode it is the line of CHARSET_REGISTRY, even
    // when, as for Latin-2, CHARSET_ENCODING on the next line settles the matter.
    int line;
  } cases[] = {
      {"empty", "", BdfFaultKind::kNotBdf, 1},
      {"not a font", "hello\n", BdfFaultKind::kNotBdf, 1},
      {"no end", "STARTFONT 2.1\nFONTBOUNDINGBOX 8 8 0 0\n", BdfFaultKind::kUnfinished, 2},
      {"ends in a glyph", "STARTFONT 2.1\nFONTBOUNDINGBOX 8 8 0 0\nSTARTCHAR a\nENCODING 97\n",
       BdfFaultKind::kUnfinished, 4},
      {"long line", "STARTFONT 2.1\nCOMMENT " + big + "\n", BdfFaultKind::kLineTooLong, 2},
      {"glyph before the box", Font(kGlyph, ""), BdfFaultKind::kNoBoundingBox, 3},
      {"box too wide", Font(kGlyph, "FONTBOUNDINGBOX 145 8 0 0\n"), BdfFaultKind::kGlyphTooLarge,
       2},
      {"box too tall", Font(kGlyph, "FONTBOUNDINGBOX 8 49 0 0\n"), BdfFaultKind::kGlyphTooLarge, 2},
      {"box of nothing", Font(kGlyph, "FONTBOUNDINGBOX 0 8 0 0\n"), BdfFaultKind::kBadNumbers, 2},
      {"box short a number", Font(kGlyph, "FONTBOUNDINGBOX 8 8 0\n"), BdfFaultKind::kBadNumbers, 2},
      {"box with a word", Font(kGlyph, "FONTBOUNDINGBOX 8 eight 0 0\n"), BdfFaultKind::kBadNumbers,
       2},
      {"huge offset", Font(kGlyph, "FONTBOUNDINGBOX 8 8 99999999 0\n"), BdfFaultKind::kBadNumbers,
       2},
      {"too many glyphs said", "STARTFONT 2.1\nCHARS 65537\n", BdfFaultKind::kTooManyGlyphs, 2},
      {"glyph box too large", Font("STARTCHAR a\nENCODING 97\nBBX 200 2 0 0\n"),
       BdfFaultKind::kGlyphTooLarge, 6},
      {"negative size", Font("STARTCHAR a\nENCODING 97\nBBX -2 2 0 0\n"), BdfFaultKind::kBadNumbers,
       6},
      {"code point past Unicode", Font("STARTCHAR a\nENCODING 1114112\n"),
       BdfFaultKind::kBadNumbers, 5},
      {"bitmap before its box", Font("STARTCHAR a\nENCODING 97\nBITMAP\n"), BdfFaultKind::kMissing,
       6},
      {"no encoding", Font("STARTCHAR a\nBBX 2 2 0 0\nBITMAP\n"), BdfFaultKind::kMissing, 6},
      {"a row too few", Font("STARTCHAR a\nENCODING 97\nBBX 2 2 0 0\nBITMAP\nC0\nENDCHAR\n"),
       BdfFaultKind::kBadBitmapRow, 9},
      {"a row too many",
       Font("STARTCHAR a\nENCODING 97\nBBX 2 2 0 0\nBITMAP\nC0\n40\n40\nENDCHAR\n"),
       BdfFaultKind::kBadBitmapRow, 10},
      {"not hex", Font("STARTCHAR a\nENCODING 97\nBBX 2 2 0 0\nBITMAP\nC0\nG0\nENDCHAR\n"),
       BdfFaultKind::kBadBitmapRow, 9},
      {"a short row", Font("STARTCHAR a\nENCODING 97\nBBX 9 1 0 0\nBITMAP\nFF\nENDCHAR\n"),
       BdfFaultKind::kBadBitmapRow, 8},
      {"a glyph in a glyph", Font("STARTCHAR a\nENCODING 97\nSTARTCHAR b\n"),
       BdfFaultKind::kOutOfPlace, 6},
      {"ENDCHAR outside", Font("ENDCHAR\n"), BdfFaultKind::kOutOfPlace, 4},
      {"not Unicode",
       "STARTFONT 2.1\nSTARTPROPERTIES 2\nCHARSET_REGISTRY \"JISX0208.1983\"\n"
       "CHARSET_ENCODING \"0\"\nENDPROPERTIES\nENDFONT\n",
       BdfFaultKind::kNotUnicode, 3},
      {"Latin-2",
       "STARTFONT 2.1\nSTARTPROPERTIES 2\nCHARSET_REGISTRY \"ISO8859\"\n"
       "CHARSET_ENCODING \"2\"\nENDPROPERTIES\nENDFONT\n",
       BdfFaultKind::kNotUnicode, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const drawing::BdfRead read = BdfFont::Read(c.text);
    EXPECT_FALSE(read.font.has_value());
    EXPECT_EQ(read.fault.kind, c.kind) << read.fault.token;
    EXPECT_EQ(read.fault.line, c.line);
  }
  // Only line feeds, so the size is the one limit this text is meant to break.
  EXPECT_EQ(BdfFont::Read(std::string(drawing::kMaxBdfBytes + 1, '\n')).fault.kind,
            BdfFaultKind::kTooLarge);
}

TEST(BdfFont, MoreGlyphsThanTheLimitAreRefused) {
  std::string text = "STARTFONT 2.1\nFONTBOUNDINGBOX 1 1 0 0\n";
  // Four lines, an empty box and no code point. Such a glyph is not kept but still counts towards
  // the limit, so a file cannot get past it with unencoded glyphs.
  const std::string glyph = "STARTCHAR x\nENCODING -1\nBBX 0 0 0 0\nENDCHAR\n";
  // The text has no CHARS line, so the reader must count the glyphs it meets and cannot rely on an
  // announced number.
  for (int i = 0; i < drawing::kMaxBdfGlyphs; ++i) text += glyph;
  // Exactly the limit is still read.
  const drawing::BdfRead fits = BdfFont::Read(text + "ENDFONT\n");
  EXPECT_FALSE(fits.fault) << fits.fault.line;
  const drawing::BdfRead past = BdfFont::Read(text + glyph + "ENDFONT\n");
  EXPECT_EQ(past.fault.kind, BdfFaultKind::kTooManyGlyphs);
  // Two lines of header and four for each glyph within the limit; the STARTCHAR one too many is on
  // the line after those.
  EXPECT_EQ(past.fault.line, 3 + 4 * drawing::kMaxBdfGlyphs);
}

TEST(BdfFont, WhatTheFormatAllowsIsRead) {
  // CR LF lines, a longer padded row, a box offset to the left, the first of
  // two glyphs for one code point, and a Latin-1 font.
  const std::string text =
      "STARTFONT 2.1\r\nSTARTPROPERTIES 1\r\nCHARSET_REGISTRY \"iso8859\"\r\nENDPROPERTIES\r\n"
      "FONTBOUNDINGBOX 4 2 0 0\r\nSTARTCHAR a\r\nENCODING 97\r\nBBX 4 2 -1 0\r\nBITMAP\r\n"
      "F000\r\n9000\r\nENDCHAR\r\nSTARTCHAR a2\r\nENCODING 97\r\nBBX 4 2 0 0\r\nBITMAP\r\n"
      "00\r\n00\r\nENDCHAR\r\nENDFONT\r\n";
  const drawing::BdfRead read = BdfFont::Read(text);
  ASSERT_TRUE(read.font.has_value()) << read.fault.line;
  // The box starts one dot left of the cell, so the first dot of each row falls away: F, 1111,
  // leaves "###." and 9, 1001, leaves "..#.". The second glyph is blank and would show as dots
  // only, had it replaced the first.
  EXPECT_EQ(RowsOf(*read.font->Cell(U'a')), (Rows{"###.", "..#."}));
}

}  // namespace
