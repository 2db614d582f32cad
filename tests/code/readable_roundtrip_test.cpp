// Readable code goes both ways: every form with its picture, binary values
// and BASIC strings reads back to the same dots, glyph tables read back as
// their glyphs side by side, and GCC and GNU as take the C and the .byte.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "built_bytes.h"
#include "code/import.h"
#include "code/readable.h"
#include "hex_text.h"
#include "shell_exit.h"
#include "temp_dir.h"

namespace {

using code::AsmDialect;
using code::BitOrder;
using code::CodeFormat;
using code::CodeOptions;
using screen::DotRect;

screen::DotScreen RandomDots(unsigned seed) {
  // Each test passes its own seed and so gets the same dots on every run.
  std::mt19937 random(seed);
  screen::DotScreen dots{};
  for (auto& b : dots) b = static_cast<std::uint8_t>(random());
  return dots;
}

// The region's dots as ReadCode places them: at the top left, whole bands,
// the rows outside the rectangle off.
screen::DotScreen RegionAtTopLeft(const screen::DotScreen& dots, const DotRect& r) {
  screen::DotScreen out{};
  const std::string bytes = code::RegionBytes(dots, r, BitOrder::kLsbTop, false);
  // Byte i belongs to band i / width and column i % width: in a region 36 wide, byte 40 goes to
  // band 1, column 4.
  for (int i = 0; i < static_cast<int>(bytes.size()); ++i) {
    out[screen::ByteIndex(i / r.Width(), i % r.Width())] = static_cast<std::uint8_t>(bytes[i]);
  }
  return out;
}

// Six pairs of format and dialect with eight settings each give 48 forms. The three bits switch
// the picture, binary values and BASIC strings, and they are set even for formats that have no use
// for them, which must then ignore them.
std::vector<CodeOptions> EveryReadableForm() {
  std::vector<CodeOptions> forms;
  const auto add = [&](CodeFormat format, AsmDialect dialect) {
    for (int bits = 0; bits < 8; ++bits) {
      CodeOptions o;
      o.format = format;
      o.dialect = dialect;
      o.pictureComment = bits & 1;
      o.binary = bits & 2;
      o.basicStrings = bits & 4;
      // Bit order changes together with binary, so both orders are tried without doubling the
      // number of forms.
      o.bitOrder = bits & 2 ? BitOrder::kMsbTop : BitOrder::kLsbTop;
      // Only the setting with the picture and strings but without binary is inverted, which gives
      // one inverted form for each format and dialect.
      o.invert = bits == 5;
      // Assembler data may go without a label, so half of its forms have none.
      if (format == CodeFormat::kAsm && (bits & 4)) o.name = "";
      forms.push_back(o);
    }
  };
  add(CodeFormat::kC, AsmDialect::kGnu);
  for (const auto d :
       {AsmDialect::kGnu, AsmDialect::kDbH, AsmDialect::kDbDollar, AsmDialect::kDefb})
    add(CodeFormat::kAsm, d);
  add(CodeFormat::kBasic, AsmDialect::kGnu);
  return forms;
}

// The lines that are a row of the picture in any comment syntax.
int PictureLines(const std::string& text) {
  // The three prefixes are those of C, assembler and BASIC. The whole line has to match, so a line
  // of data or a header comment with words in it is not counted as a row.
  const std::regex row("( *\\* |; |[0-9]+ REM )[#.]+");
  std::istringstream lines(text);
  int count = 0;
  for (std::string line; std::getline(lines, line);) count += std::regex_match(line, row);
  return count;
}

std::string Describe(const CodeOptions& o) {
  return "format " + std::to_string(static_cast<int>(o.format)) + " dialect " +
         std::to_string(static_cast<int>(o.dialect)) + (o.pictureComment ? " picture" : "") +
         (o.binary ? " binary" : "") + (o.basicStrings ? " strings" : "") +
         (o.invert ? " inverted" : "");
}

TEST(ReadableRoundTrip, EveryFormReadsBackToTheSameDots) {
  const screen::DotScreen dots = RandomDots(23);
  // The regions are the full screen, a rectangle that starts and ends inside bands, and a single
  // column of one band. The second covers rows 3 to 20 and so takes three bands, though it has
  // only 18 rows.
  const DotRect regions[] = {screen::kWholeScreen, {5, 3, 40, 20}, {0, 8, 0, 15}};
  for (const CodeOptions& o : EveryReadableForm()) {
    for (const DotRect& r : regions) {
      SCOPED_TRACE(Describe(o) + " region " + std::to_string(r.left) + "," + std::to_string(r.top));
      const code::CodeExport out = code::ExportCode(dots, r, o);
      ASSERT_FALSE(out.fault);
      // BASIC shows a wide picture in strips of 64 columns.
      const int strips = o.format == CodeFormat::kBasic ? (r.Width() + 63) / 64 : 1;
      // A picture shows whole bands, so the count is 8 rows for each band and strip. The full
      // screen in BASIC gives 8 * 6 * 3 = 144 lines.
      EXPECT_EQ(PictureLines(out.text), o.pictureComment ? 8 * code::BandCount(r) * strips : 0);
      // Eight binary digits after 0b, a percent sign or a space, with an optional B behind them,
      // must appear exactly when WritesBinary says so. This catches a form that ignores the option
      // as well as one that writes binary without being able to.
      EXPECT_EQ(std::regex_search(out.text, std::regex("(0b|%| )[01]{8}B?(,|\n)")),
                code::WritesBinary(o));
      // No options are passed, so the text itself must tell the reader about width, bit order and
      // inversion.
      const code::CodeRead back = code::ReadCode(out.text);
      ASSERT_FALSE(back.fault) << back.fault.line << " '" << back.fault.token << "'\n" << out.text;
      EXPECT_EQ(back.columns, r.Width());
      EXPECT_EQ(back.bands, code::BandCount(r));
      EXPECT_EQ(back.dots, RegionAtTopLeft(dots, r));
    }
  }
}

TEST(ReadableRoundTrip, TheFormsLookAsWritten) {
  screen::DotScreen dots{};
  // With the top row in the lowest bit, 0x41 lights rows 0 and 6 of the first column and 0x3E rows
  // 1 to 5 of the second. The picture therefore reads "#.", five times ".#", "#." and an empty
  // row.
  dots[0] = 0x41;
  dots[1] = 0x3E;
  CodeOptions c;
  c.pictureComment = c.binary = true;
  c.header = false;
  CodeOptions db;
  db.format = CodeFormat::kAsm;
  db.dialect = AsmDialect::kDbH;
  db.binary = true;
  db.pictureComment = true;
  db.header = false;
  db.name = "";
  CodeOptions basic;
  basic.format = CodeFormat::kBasic;
  basic.basicStrings = basic.pictureComment = true;
  basic.header = false;
  const DotRect two = code::BandRect(0, 1, 0, 0);
  EXPECT_EQ(code::ExportCode(dots, two, c).text,
            "/*\n * #.\n * .#\n * .#\n * .#\n * .#\n * .#\n * #.\n * ..\n */\n"
            "const unsigned char dots[] = {\n    0b01000001, 0b00111110\n};\n");
  EXPECT_EQ(code::ExportCode(dots, two, db).text,
            "; #.\n; .#\n; .#\n; .#\n; .#\n; .#\n; #.\n; ..\n\tDB 01000001B, 00111110B\n");
  // The picture's eight REM lines use the numbers 1000 to 1070, so the data continues at 1080. As
  // strings are on, both bytes share one quoted run of hex digits.
  EXPECT_EQ(code::ExportCode(dots, two, basic).text,
            "1000 REM #.\n1010 REM .#\n1020 REM .#\n1030 REM .#\n1040 REM .#\n1050 REM .#\n"
            "1060 REM #.\n1070 REM ..\n1080 DATA \"413E\"\n");
}

TEST(ReadableRoundTrip, BasicLinesStayWithinEightyCharacters) {
  const screen::DotScreen dots = RandomDots(7);
  CodeOptions o;
  o.format = CodeFormat::kBasic;
  o.pictureComment = o.basicStrings = true;
  // Five-digit line numbers leave the least room for the rest of the line.
  o.basicFirstLine = 60000;
  o.basicStep = 1;
  // 255 bytes would take 510 hex digits, so the exporter has to break the line long before the
  // number asked for.
  for (const int perLine : {16, 33, 255}) {
    o.bytesPerLine = perLine;
    const std::string text = code::ExportCode(dots, screen::kWholeScreen, o).text;
    std::size_t longest = 0;
    // The walk depends on the text ending in a newline: after the last line, at equals the size
    // and the loop stops.
    for (std::size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
      longest = std::max(longest, text.find('\n', at) - at);
    }
    EXPECT_LE(longest, 80u) << perLine;
    // Reading the text back shows that the lines were kept short without losing a byte.
    EXPECT_EQ(code::ReadCode(text).dots, dots) << perLine;
  }
}

TEST(ReadableRoundTrip, GlyphTablesReadBackSideBySide) {
  // 20 glyphs of 8 x 16: 18 in the first row of glyphs, 2 in the next.
  std::mt19937 random(5);
  std::vector<code::Glyph> glyphs;
  for (char32_t c = U'A'; c < U'A' + 20; ++c) {
    // Glyphs 12 rows high do not fill their two bands, so the table also has to handle the four
    // rows left over below each glyph.
    code::Glyph g{c, 8, 12, std::vector<std::uint8_t>(96)};
    for (auto& dot : g.dots) dot = random() % 2;
    glyphs.push_back(g);
  }
  CodeOptions text;
  text.format = CodeFormat::kDotText;
  const code::CodeRead laid = code::ReadCode(code::ExportGlyphs(glyphs, text).text);
  ASSERT_FALSE(laid.fault);
  // Eighteen glyphs of 8 columns fill the 144 exactly, and two rows of glyphs at two bands each
  // make four bands.
  EXPECT_EQ(laid.columns, 144);
  EXPECT_EQ(laid.bands, 4);
  EXPECT_TRUE(screen::GetDot(laid.dots, 16 + 3, 16 + 5) == (glyphs[18].dots[5 * 8 + 3] != 0));
  for (const CodeOptions& o : EveryReadableForm()) {
    SCOPED_TRACE(Describe(o));
    // The expected dots come from the same glyphs written as dot text with the same inversion. Dot
    // text needs the reader to be told that it is inverted, while the other forms below are read
    // without options and must say so themselves.
    CodeOptions same = text;
    same.invert = o.invert;
    code::CodeReadOptions asWritten;
    asWritten.invert = o.invert;
    const code::CodeRead expected =
        code::ReadCode(code::ExportGlyphs(glyphs, same).text, asWritten);
    const code::CodeExport out = code::ExportGlyphs(glyphs, o);
    ASSERT_FALSE(out.fault);
    const code::CodeRead back = code::ReadCode(out.text);
    ASSERT_FALSE(back.fault) << back.fault.line << " '" << back.fault.token << "'";
    EXPECT_EQ(back.columns, 144);
    EXPECT_EQ(back.bands, 4);
    EXPECT_EQ(back.dots, expected.dots);
  }
}

TEST(ReadableRoundTrip, GlyphTableCommentsThatCannotBe) {
  // A screen holds 18 * 6 = 108 glyphs of 8 x 8, so 109 cannot be. Two glyphs of 2 x 8 need four
  // bytes and one needs two, so three bytes are too few for the first and too many for the second.
  // In a BASIC string the hex digits must come in pairs, and strings must be separated by commas.
  const struct {
    const char* text;
    code::CodeFaultKind kind;
  } cases[] = {
      {"/* 109 glyphs of 8 x 8 dots */\nconst unsigned char f[] = {1};\n",
       code::CodeFaultKind::kBadHeader},
      {"/* 0 glyphs of 8 x 8 dots */\nconst unsigned char f[] = {1};\n",
       code::CodeFaultKind::kBadHeader},
      {"/* 2 glyphs of 2 x 8 dots */\nconst unsigned char f[] = {1, 2, 3};\n",
       code::CodeFaultKind::kTooFewBytes},
      {"/* 1 glyph of 2 x 8 dots */\nconst unsigned char f[] = {1, 2, 3};\n",
       code::CodeFaultKind::kTooManyBytes},
      {"10 DATA \"3E4\"\n", code::CodeFaultKind::kUnknownToken},
      {"10 DATA \"3E\",\"4G\"\n", code::CodeFaultKind::kUnknownToken},
      {"10 DATA \"3E\" \"41\"\n", code::CodeFaultKind::kUnknownToken},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(code::ReadCode(c.text).fault.kind, c.kind);
  }
  // Binary forms belong to C and assembler; elsewhere they are what they were.
  EXPECT_EQ(code::ReadCode("10 DATA 0b1\n").fault.kind, code::CodeFaultKind::kUnknownToken);
  code::CodeReadOptions list;
  // In a plain list 0b is the hex byte 0x0B and not a binary prefix, so the syntax is set here
  // instead of being guessed.
  list.syntax = code::CodeSyntax::kPlainList;
  EXPECT_EQ(code::ReadCode("0b 1b", list).dots[0], 0x0B);
  EXPECT_EQ(code::ReadCode("\tDB 0B1H, 0b1, 11B, %11\n").dots[0], 0xB1);
  EXPECT_EQ(code::ReadCode("\tDB 0B1H, 0b1, 11B, %11\n").dots[1], 1);
  EXPECT_EQ(code::ReadCode("\tDB 0B1H, 0b1, 11B, %11\n").dots[2], 3);
  EXPECT_EQ(code::ReadCode("\tDB 0B1H, 0b1, 11B, %11\n").dots[3], 3);
}

TEST(ReadableRoundTrip, GccAndGnuAsTakeThePictureAndTheBinary) {
  const screen::DotScreen dots = RandomDots(11);
  const DotRect r{3, 2, 30, 21};
  CodeOptions o;
  o.pictureComment = o.binary = true;
  // The region covers 28 columns in three bands, so both tools have to reproduce the same 84
  // bytes.
  const std::string expected = Hex(code::RegionBytes(dots, r, o.bitOrder, o.invert));
  TempDir dir;
  const std::string cc = QLVX_CC[0] ? QLVX_CC : "cc";
  // A missing compiler does not skip the test, because the assembler part below can still run
  // without it.
  if (Exit("command -v " + cc + " >/dev/null 2>&1") == 0) {
    std::string printed;
    // A fatal failure inside the helper only leaves the helper; this wrapper ends the test as
    // well, so that an empty result is not compared.
    ASSERT_NO_FATAL_FAILURE(
        RunArrayProgram(dir, cc, "dots", code::ExportCode(dots, r, o).text, printed));
    EXPECT_EQ(printed, expected);
  }
  if (Exit("command -v as >/dev/null && command -v objcopy >/dev/null") != 0) return;
  o.format = CodeFormat::kAsm;
  std::string data;
  // The exporter writes only the bytes, so the section line is added in front to put them into
  // .data.
  ASSERT_NO_FATAL_FAILURE(AssembleData(dir, "\t.data\n" + code::ExportCode(dots, r, o).text, data));
  EXPECT_EQ(Hex(data), expected);
}

}  // namespace
