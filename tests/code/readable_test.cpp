// Code a person can read: values in binary, the picture in comments, BASIC
// strings of hex pairs, and tables of glyphs, piece by piece.
#include "code/readable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using code::AsmDialect;
using code::CodeFaultKind;
using code::CodeFormat;
using code::CodeOptions;
using Lines = std::vector<std::string>;

// Sets only the three choices most tests vary and leaves the rest of CodeOptions at its defaults.
// The C and BASIC cases pass kGnu merely to reach the binary argument.
CodeOptions With(CodeFormat format, AsmDialect dialect = AsmDialect::kGnu, bool binary = false) {
  CodeOptions o;
  o.format = format;
  o.dialect = dialect;
  o.binary = binary;
  return o;
}

TEST(ReadableCode, EachFormatWritesAValueItsWay) {
  // Asks for binary and decimal at once. The expected "65" shows that in BASIC the binary request
  // gives way and decimal still counts.
  CodeOptions decimal = With(CodeFormat::kBasic, AsmDialect::kGnu, true);
  decimal.basicDecimal = true;
  const struct {
    CodeOptions options;
    const char* hex;  // 0x41 as written
  } cases[] = {
      {With(CodeFormat::kC), "0x41"},
      {With(CodeFormat::kC, AsmDialect::kGnu, true), "0b01000001"},
      {With(CodeFormat::kAsm), "0x41"},
      {With(CodeFormat::kAsm, AsmDialect::kGnu, true), "0b01000001"},
      {With(CodeFormat::kAsm, AsmDialect::kDbH), "041H"},
      {With(CodeFormat::kAsm, AsmDialect::kDbH, true), "01000001B"},
      {With(CodeFormat::kAsm, AsmDialect::kDbDollar), "$41"},
      {With(CodeFormat::kAsm, AsmDialect::kDbDollar, true), "%01000001"},
      {With(CodeFormat::kAsm, AsmDialect::kDefb), "&41"},
      {With(CodeFormat::kAsm, AsmDialect::kDefb, true), "%01000001"},
      // BASIC has no binary constants on the pocket computers: as it was.
      {With(CodeFormat::kBasic, AsmDialect::kGnu, true), "&H41"},
      {decimal, "65"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex);
    EXPECT_EQ(code::FormatValue(0x41, c.options), c.hex);
    // The length tells the notations apart: the longest hex form here is "0x41" or "&H41" with 4
    // characters, the shortest binary one "%01000001" with 9. A new case has to stay on the right
    // side of 8.
    EXPECT_EQ(code::WritesBinary(c.options), std::string(c.hex).size() > 8);
  }
  // Binary keeps all eight digits, so zero is not shortened. The extra leading zero of "041H" has
  // no counterpart in the binary form.
  EXPECT_EQ(code::FormatValue(0x00, With(CodeFormat::kC, AsmDialect::kGnu, true)), "0b00000000");
  EXPECT_EQ(code::FormatValue(0xFF, With(CodeFormat::kAsm, AsmDialect::kDbH, true)), "11111111B");
}

TEST(ReadableCode, ThePictureRowByRow) {
  // Two bands of three columns: a diagonal in the first, one dot in the second.
  const std::string bytes = {'\x01', '\x02', '\x84', '\x00', '\x80', '\x00'};
  // Bytes run column by column within a band, with bit 0 at the top. 0x84 in column 2 has bits 2
  // and 7 set and so marks rows 2 and 7; 0x80 in the second band's column 1 lands on row 8 + 7 =
  // 15.
  const Lines rows = code::PictureRows(bytes, 3);
  const Lines expected = {"#..", ".#.", "..#", "...", "...", "...", "...", "..#",
                          "...", "...", "...", "...", "...", "...", "...", ".#."};
  EXPECT_EQ(rows, expected);
  // No bytes means no rows at all, not one blank band.
  EXPECT_TRUE(code::PictureRows("", 3).empty());
}

// C and GNU as share the block comment, while the other assembler dialects get a semicolon on each
// row. BASIC and dot text get nothing from PictureComment; BASIC has BasicPictureLines for its REM
// lines instead.
TEST(ReadableCode, ThePictureInEachCommentSyntax) {
  const Lines rows = {"#.", ".#"};
  const struct {
    CodeOptions options;
    const char* text;
  } cases[] = {
      {With(CodeFormat::kC), "  /*\n   * #.\n   * .#\n   */\n"},
      {With(CodeFormat::kAsm), "  /*\n   * #.\n   * .#\n   */\n"},
      {With(CodeFormat::kAsm, AsmDialect::kDbH), "  ; #.\n  ; .#\n"},
      {With(CodeFormat::kAsm, AsmDialect::kDbDollar), "  ; #.\n  ; .#\n"},
      {With(CodeFormat::kAsm, AsmDialect::kDefb), "  ; #.\n  ; .#\n"},
      {With(CodeFormat::kBasic), ""},
      {With(CodeFormat::kDotText), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The two-space indent goes before each line of the comment, the opening and closing ones too.
    EXPECT_EQ(code::PictureComment(rows, c.options, "  "), c.text);
  }
  EXPECT_EQ(code::BasicPictureLines(rows), (Lines{"REM #.", "REM .#"}));
  // A row of the whole screen's width goes in strips within a BASIC line.
  const Lines wide(2, std::string(64, '#') + std::string(64, '.') + std::string(16, '#'));
  // A row of 64 + 64 + 16 = 144 dots makes three strips, so two rows make six lines. Both rows of
  // one strip come before the next strip: index 2 is the first row's dots 64 to 127, and index 5
  // the second row's last 16.
  const Lines strips = code::BasicPictureLines(wide);
  // Stops the test here on a wrong count, since the lines below index up to 5.
  ASSERT_EQ(strips.size(), 6u);
  EXPECT_EQ(strips[0], "REM " + std::string(64, '#'));
  EXPECT_EQ(strips[2], "REM " + std::string(64, '.'));
  EXPECT_EQ(strips[5], "REM " + std::string(16, '#'));
}

TEST(ReadableCode, BasicStringsAreCutAtBandsAndWithinALine) {
  std::string bytes;
  // The counter passes 255 and starts again at 0, so each byte value occurs, zero and those above
  // 0x7F included.
  for (int i = 0; i < 2 * 144; ++i) bytes += static_cast<char>(i);
  const struct {
    int perLine;
    std::size_t strings;  // for two bands of 144
    std::size_t first;    // bytes in the first string
  } cases[] = {{16, 10, 33}, {33, 10, 33}, {255, 10, 33}, {144, 10, 33}, {1, 10, 33}};
  // None of these bytes-per-line values changes the result, because a band of 144 does not fit one
  // line. It is cut at 33 bytes, four full strings and one of 12, which gives five strings a band
  // and ten in all.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.perLine);
    CodeOptions o = With(CodeFormat::kBasic);
    o.bytesPerLine = c.perLine;
    const Lines lines = code::BasicStringLines(bytes, 144, o);
    EXPECT_EQ(lines.size(), c.strings);
    // The 7 is DATA, a space and two quotes. With 33 bytes the line has 7 + 66 = 73 characters,
    // and 6 more for the line number make 79; a 34th byte would make 81.
    EXPECT_EQ(lines[0].size(), 7 + 2 * c.first);
    std::string all;
    for (const auto& line : lines) {
      // Within 80 characters with the largest line number.
      EXPECT_LE(line.size() + 6, 80u) << line;
      ASSERT_EQ(line.substr(0, 6), "DATA \"");
      // Cutting at 5 keeps the opening quote, which HexStringBytes requires along with the closing
      // one.
      all += *code::HexStringBytes(line.substr(5));
    }
    EXPECT_EQ(all, bytes);
  }
  // A string never holds the end of one band and the start of the next.
  CodeOptions o = With(CodeFormat::kBasic);
  // Bands here are three bytes, so a limit of four would pull the second band's first byte into
  // the first string if only the count were obeyed.
  o.bytesPerLine = 4;
  EXPECT_EQ(code::BasicStringLines("\x01\x02\x03\x04\x05\x06", 3, o),
            (Lines{"DATA \"010203\"", "DATA \"040506\""}));
  // A band that fits the line is one string, whatever the bytes per line:
  // 17 bytes under the default 16.
  o.bytesPerLine = 16;
  EXPECT_EQ(code::BasicStringLines(std::string(17, '\x3C'), 17, o),
            (Lines{"DATA \"3C3C3C3C3C3C3C3C3C3C3C3C3C3C3C3C3C\""}));
}

TEST(ReadableCode, HexStringsReadBackOrNot) {
  // Digits may be of either case. The length 4 is given because the expected bytes end in a zero,
  // which a plain C string would drop.
  EXPECT_EQ(code::HexStringBytes("\"3e41FF00\""), std::string("\x3E\x41\xFF\x00", 4));
  // Refused are an empty string, an odd number of digits, missing or wrong quotes, a letter past
  // F, a space between digits, and a sign.
  for (const char* bad :
       {"\"\"", "\"3\"", "\"3E4\"", "3E41", "\"3G\"", "\"3E 41\"", "\"3E41", "'3E'", "\"+3E\""}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(code::HexStringBytes(bad).has_value());
  }
}

TEST(ReadableCode, GlyphCharactersOnceEachInOrder) {
  EXPECT_EQ(code::GlyphCharacters("ABA"), U"AB");
  EXPECT_EQ(code::GlyphCharacters("字ドA字"), U"字ドA");
  // Four UTF-8 bytes become one character, so counting is by code point and not by byte.
  EXPECT_EQ(code::GlyphCharacters("\xF0\x9F\x98\x80"), U"\U0001F600");
  // Empty text is a valid list of no characters; the bad texts below give no value at all.
  EXPECT_EQ(code::GlyphCharacters(""), U"");
  // In order: a byte that never occurs in UTF-8, a sequence cut short, an overlong zero, a
  // surrogate, three control characters (newline, U+007F, U+0085), and a value past U+10FFFF.
  for (const char* bad : {"\xFF", "\xC3", "\xC0\x80", "\xED\xA0\x80", "A\nB", "\x7F", "\xC2\x85",
                          "\xF4\x90\x80\x80"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(code::GlyphCharacters(bad).has_value());
  }
}

TEST(ReadableCode, GlyphsLieSideBySideAndWrap) {
  const struct {
    int count, width, bands;
    int perRow, columns, laidBands, most;
  } cases[] = {
      {3, 8, 1, 18, 24, 1, 108}, {18, 8, 1, 18, 144, 1, 108}, {19, 8, 1, 18, 144, 2, 108},
      {5, 6, 2, 24, 30, 2, 72},  {40, 4, 1, 36, 144, 2, 216}, {1, 144, 6, 1, 144, 6, 1},
      {2, 100, 1, 1, 100, 2, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " of " << c.width << " x " << c.bands);
    // Glyphs fill rows of 144 / width before a new row starts. For 19 glyphs of width 8, 18 fit a
    // row, so the sheet is 144 columns and two bands; three glyphs need only 24 columns.
    const code::GlyphLayout layout = code::LayGlyphs(c.count, c.width, c.bands);
    EXPECT_EQ(layout.perRow, c.perRow);
    EXPECT_EQ(layout.columns, c.columns);
    EXPECT_EQ(layout.bands, c.laidBands);
    // The limit depends on the glyph size alone: width 6 and two bands give 24 a row times 3 rows,
    // 72.
    EXPECT_EQ(code::MaxGlyphs(c.width, c.bands), c.most);
  }
  // One column wider than the screen's 144, and below one band more than its six: not a single
  // glyph fits, and the answer is 0.
  EXPECT_EQ(code::MaxGlyphs(145, 1), 0);
  EXPECT_EQ(code::MaxGlyphs(8, 7), 0);
}

// An 'L' 3 dots wide and 8 high, and a dot 2 wide.
std::vector<code::Glyph> TwoGlyphs() {
  code::Glyph l{U'L', 3, 8, std::vector<std::uint8_t>(24, 0)};
  // Dots are stored row by row, one byte each, so y * 3 is the left column. It becomes the byte
  // 0xFF; the foot on row 7 sets bit 7 in the other two columns, 0x80 each.
  for (int y = 0; y < 8; ++y) l.dots[static_cast<std::size_t>(y * 3)] = 1;
  l.dots[7 * 3 + 1] = l.dots[7 * 3 + 2] = 1;
  // Narrower than the 'L' on purpose: the table takes the widest glyph's 3 columns, and this one
  // is filled up with a blank column on the right.
  code::Glyph dot{U'字', 2, 8, std::vector<std::uint8_t>(16, 0)};
  dot.dots[0] = 1;
  return {l, dot};
}

TEST(ReadableCode, AGlyphTableInEachFormat) {
  CodeOptions c = With(CodeFormat::kC);
  c.name = "font";
  c.pictureComment = true;
  CodeOptions db = With(CodeFormat::kAsm, AsmDialect::kDbDollar, true);
  // An empty name and no header leave just the glyph comments and the DB lines, without a label or
  // summary.
  db.name = "";
  db.header = false;
  CodeOptions basic = With(CodeFormat::kBasic);
  basic.basicStrings = true;
  // Turning the bits over comes with inverting them: the dot's 0x01 becomes 0x80 and then 0x7F.
  // The filled-up blank column is inverted as well and reads 0xFF.
  CodeOptions msb = With(CodeFormat::kBasic);
  msb.bitOrder = code::BitOrder::kMsbTop;
  msb.invert = true;
  msb.header = false;
  const struct {
    CodeOptions options;
    const char* text;
  } cases[] = {
      {c,
       "/* 2 glyphs of 3 x 8 dots, LSB top, 3 bytes each:\n"
       "   band by band (8 dot rows) from the top, column by column from the left;\n"
       "   bit 0 is a column's top dot. */\n"
       "const unsigned char font[] = {\n"
       "    /* 'L' U+004C */\n"
       "    /*\n     * #..\n     * #..\n     * #..\n     * #..\n"
       "     * #..\n     * #..\n     * #..\n     * ###\n     */\n"
       "    0xFF, 0x80, 0x80,\n"
       "    /* '字' U+5B57 */\n"
       "    /*\n     * #..\n     * ...\n     * ...\n     * ...\n"
       "     * ...\n     * ...\n     * ...\n     * ...\n     */\n"
       "    0x01, 0x00, 0x00\n"
       "};\n"},
      {db,
       "; 'L' U+004C\n\tDB %11111111, %10000000, %10000000\n"
       "; '字' U+5B57\n\tDB %00000001, %00000000, %00000000\n"},
      {basic,
       "1000 REM 2 glyphs of 3 x 8 dots, LSB top, 3 bytes each\n"
       "1010 REM 'L' U+004C\n1020 DATA \"FF8080\"\n"
       "1030 REM U+5B57\n1040 DATA \"010000\"\n"},
      {msb,
       "1000 REM 'L' U+004C\n1010 DATA &H00,&HFE,&HFE\n"
       "1020 REM U+5B57\n1030 DATA &H7F,&HFF,&HFF\n"},
      {With(CodeFormat::kDotText), "FF8080010000\r\n"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text);
    const code::CodeExport out = code::ExportGlyphs(TwoGlyphs(), k.options);
    EXPECT_FALSE(out.fault);
    EXPECT_EQ(out.text, k.text);
  }
}

TEST(ReadableCode, GlyphTablesThatCannotBe) {
  CodeOptions o = With(CodeFormat::kC);
  EXPECT_EQ(code::ExportGlyphs({}, o).fault.kind, CodeFaultKind::kEmpty);
  // 18 x 6 glyphs of 8 x 8 fill the screen; one more cannot be read back.
  std::vector<code::Glyph> many;
  for (char32_t c = 0x4E00; c < 0x4E00 + 109; ++c) {
    many.push_back({c, 8, 8, std::vector<std::uint8_t>(64, 0)});
  }
  // Glyph 109 is one past the limit. The fault names that character in UTF-8 and gives the limit,
  // so a message can say what to leave out.
  const code::CodeExport past = code::ExportGlyphs(many, o);
  EXPECT_EQ(past.fault.kind, CodeFaultKind::kTooManyGlyphs);
  EXPECT_EQ(past.fault.token, "\xE4\xB9\xAC");  // U+4E6C, the 109th
  EXPECT_EQ(past.fault.limit, 108);
  // Exactly 108 glyphs must still pass, which fixes the bound from the other side.
  many.pop_back();
  EXPECT_FALSE(code::ExportGlyphs(many, o).fault);
  // The name becomes a C array's name, so a keyword is refused even though the glyphs are fine.
  o.name = "int";
  EXPECT_EQ(code::ExportGlyphs(many, o).fault.kind, CodeFaultKind::kKeywordName);
  o = With(CodeFormat::kBasic);
  // Each glyph takes at least a REM and a DATA line. In steps of ten, 216 lines from 65000 run
  // past 67000.
  o.basicFirstLine = 65000;
  EXPECT_EQ(code::ExportGlyphs(many, o).fault.kind, CodeFaultKind::kLineNumberTooLarge);
}

}  // namespace
