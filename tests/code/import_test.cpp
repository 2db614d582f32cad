// Code read back: every form the exporter writes gives back its dots, and
// broken code is refused with the line and the word at fault.
#include "code/import.h"

#include <gtest/gtest.h>

#include <random>

#include "common/printable.h"

namespace {

using code::AsmDialect;
using code::BitOrder;
using code::CodeFaultKind;
using code::CodeFormat;
using code::CodeOptions;
using code::CodeReadOptions;
using code::CodeSyntax;
using screen::DotRect;

// The region's dots moved to the top left, as ReadCode gives them; the rows
// outside a rectangle are off, or on where inverted code without a comment
// cannot tell them apart.
screen::DotScreen Expected(const screen::DotScreen& dots, const DotRect& r, bool outsideOn) {
  // Bytes are taken with the top row in the lowest bit and not inverted, which is how a DotScreen
  // stores them, whatever order the export used.
  const std::string plain = code::RegionBytes(dots, r, BitOrder::kLsbTop, false);
  // A mask of 0xFF changes nothing, since its complement is 0. With outsideOn the mask comes from
  // a fully lit screen, so only the region's own rows are set: if a band belongs to the region
  // from its row 3 down, the mask is 0xF8 and the complement lights 0x07, the three rows above.
  std::string mask(plain.size(), '\xFF');
  if (outsideOn) {
    screen::DotScreen full;
    full.fill(0xFF);
    mask = code::RegionBytes(full, r, BitOrder::kLsbTop, false);
  }
  screen::DotScreen out{};
  for (std::size_t i = 0; i < plain.size(); ++i) {
    // Bytes run along a band before the next band starts: in a region 10 wide, byte 23 lies in
    // column 3 of band 2.
    const auto column = i % static_cast<std::size_t>(r.Width());
    const auto band = i / static_cast<std::size_t>(r.Width());
    const auto b = static_cast<std::uint8_t>(plain[i] | ~mask[i]);
    out[screen::ByteIndex(static_cast<int>(band), static_cast<int>(column))] =
        outsideOn ? b : static_cast<std::uint8_t>(plain[i]);
  }
  return out;
}

TEST(CodeImport, EveryExportReadsBackToItsDots) {
  // The fixed seed keeps the 600 combinations the same on every run, and the trace below prints
  // the exported text of the one that fails.
  std::mt19937 random(1215);
  for (int i = 0; i < 600; ++i) {
    screen::DotScreen dots;
    for (auto& b : dots) b = static_cast<std::uint8_t>(random());
    const int x0 = static_cast<int>(random() % 144), y0 = static_cast<int>(random() % 48);
    // Both edges are inclusive and drawn from what is left of the 144 x 48 screen: with x0 at 100
    // the right edge is at most 143, and the width is at least 1.
    DotRect region{x0, y0, x0 + static_cast<int>(random() % (144 - x0)),
                   y0 + static_cast<int>(random() % (48 - y0))};
    // About a third of the regions are widened to whole bands, so that rows 13 to 30 become bands
    // 1 to 3. The others mostly start or end inside a band.
    if (random() % 3 == 0) region = code::BandRect(x0, region.right, y0 / 8, region.bottom / 8);
    CodeOptions o;
    o.format = static_cast<CodeFormat>(random() % 4);
    o.dialect = static_cast<AsmDialect>(random() % 4);
    o.name = random() % 4 ? "dots" : "";
    // A C array cannot go without a name, so the empty one drawn above is only kept for the other
    // formats.
    if (o.format == CodeFormat::kC) o.name = "picture";
    o.bytesPerLine = 1 + static_cast<int>(random() % 64);
    o.basicDecimal = random() % 2;
    o.basicFirstLine = static_cast<int>(random() % 100);
    o.basicStep = 1 + static_cast<int>(random() % 10);
    o.bitOrder = random() % 2 ? BitOrder::kMsbTop : BitOrder::kLsbTop;
    o.invert = random() % 2;
    o.header = random() % 2;
    const code::CodeExport out = code::ExportCode(dots, region, o);
    SCOPED_TRACE(out.text);
    ASSERT_FALSE(out.fault);

    // Without a comment the reader is told what it would have said.
    CodeReadOptions read;
    // Dot text counts as told even when a header was asked for, because the reader has to be given
    // its inversion. Its width and bit order are not passed, as a picture of dots shows its own
    // width and has no bits to order.
    const bool told = !o.header || o.format == CodeFormat::kDotText;
    if (told) {
      read.invert = o.invert;
      if (o.format != CodeFormat::kDotText) {
        read.columns = region.Width();
        read.bitOrder = o.bitOrder;
      }
    }
    const code::CodeRead back = code::ReadCode(out.text, read);
    ASSERT_FALSE(back.fault) << static_cast<int>(back.fault.kind) << " line " << back.fault.line
                             << " '" << back.fault.token << "'";
    // The cast holds only while CodeSyntax lists these four forms in the same order as CodeFormat.
    EXPECT_EQ(back.syntax, static_cast<CodeSyntax>(o.format));
    EXPECT_EQ(back.columns, region.Width());
    EXPECT_EQ(back.bands, code::BandCount(region));
    // Rows outside the region are off in the exported bytes. A reader told only to invert cannot
    // know which rows those are and turns them on, while a comment that names the rows lets it
    // leave them off.
    EXPECT_EQ(back.dots, Expected(dots, region, told && o.invert));
  }
}

// A lambda without captures converts to this function pointer, so a table entry can change one
// option in place and keep the defaults for the rest.
CodeReadOptions Told(void (*choose)(CodeReadOptions&)) {
  CodeReadOptions o;
  choose(o);
  return o;
}

// Bare numbers are hex unless decimal is chosen, while in C a leading 0 means octal, so 010 is 8.
// Four values with either two columns or two bands give 2 x 2. MSB top mirrors a byte, 0x01 to
// 0x80, and inversion turns 0x01 into 0xFE. Giving columns overrides only the comment's width; its
// MSB top still applies. Hex digits written without separators make one band per line, so the
// blank line counts and the text has three bands.
TEST(CodeImport, PlainListsAndChoicesGiven) {
  struct Case {
    const char* text;
    CodeReadOptions options;
    int columns, bands;
    std::vector<std::uint8_t> firstBand;
  } cases[] = {
      {"3C A5 00", {}, 3, 1, {0x3C, 0xA5, 0x00}},
      {"60, 165\n0", Told([](CodeReadOptions& o) { o.decimal = true; }), 3, 1, {0x3C, 0xA5, 0x00}},
      {"0x3C,$A5,&H00,0FFH,&01", {}, 5, 1, {0x3C, 0xA5, 0x00, 0xFF, 0x01}},
      {"01 02\n03 04", Told([](CodeReadOptions& o) { o.columns = 2; }), 2, 2, {0x01, 0x02}},
      {"01 02 03 04", Told([](CodeReadOptions& o) { o.bands = 2; }), 2, 2, {0x01, 0x02}},
      {"01 02",
       Told([](CodeReadOptions& o) { o.bitOrder = BitOrder::kMsbTop; }),
       2,
       1,
       {0x80, 0x40}},
      {"01 02", Told([](CodeReadOptions& o) { o.invert = true; }), 2, 1, {0xFE, 0xFD}},
      // A choice given wins over the comment.
      {"/* 1 x 8 dots, MSB top */ const unsigned char d[] = {1, 2};",
       Told([](CodeReadOptions& o) { o.columns = 2; }),
       2,
       1,
       {0x80, 0x40}},
      {"const unsigned char d[] = {010, 0x1u, 2,};", {}, 3, 1, {8, 1, 2}},
      {"dots DB 1,2\n  .byte 3 # three", {}, 3, 1, {1, 2, 3}},
      {"10 REM\n20 DATA 1, &H2\n30 data 3", {}, 3, 1, {1, 2, 3}},
      {"0102\r\n\r\n03", {}, 2, 3, {1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const code::CodeRead read = code::ReadCode(c.text, c.options);
    ASSERT_FALSE(read.fault) << static_cast<int>(read.fault.kind) << " " << read.fault.token;
    EXPECT_EQ(read.columns, c.columns);
    EXPECT_EQ(read.bands, c.bands);
    // The screen's bytes begin with band 0 from the left, so the first bytes of dots are the first
    // band as long as it fits in 144 columns.
    EXPECT_EQ(std::vector<std::uint8_t>(read.dots.begin(), read.dots.begin() + c.firstBand.size()),
              c.firstBand);
  }
  std::string list;
  // These are 2 * 144 values with no width given. A whole number of full bands is taken as the
  // full screen width, unlike the 150 values in the next test, which need a width.
  for (int i = 0; i < 288; ++i) list += "7 ";
  const code::CodeRead two = code::ReadCode(list);
  EXPECT_EQ(two.columns, 144);
  EXPECT_EQ(two.bands, 2);
}

TEST(CodeImport, RefusesBrokenCodeNamingLineAndToken) {
  std::string sevenBands;
  // Seven bands of 144 are one more than the screen's six.
  for (int i = 0; i < 7 * 144; ++i) sevenBands += "1,";
  sevenBands.pop_back();
  struct Case {
    std::string text;
    CodeReadOptions options;
    CodeFaultKind kind;
    int line;
    std::string token;
  } cases[] = {
      {"", {}, CodeFaultKind::kEmpty, 0, ""},
      {"const unsigned char d[] = {\n 1, 2,\n 3 4\n};", {}, CodeFaultKind::kUnknownToken, 3, "4"},
      {"const unsigned char d[] = {\n 1, two };", {}, CodeFaultKind::kUnknownToken, 2, "two"},
      {"const unsigned char d[] = {\n 1, 256 };", {}, CodeFaultKind::kValueOutOfRange, 2, "256"},
      {"const unsigned char d[] = { 1, -1 };", {}, CodeFaultKind::kValueOutOfRange, 1, "-1"},
      {"const unsigned char d[] = {\n 1,, 2 };", {}, CodeFaultKind::kMissingValue, 2, ","},
      {"const unsigned char d[] = {\n 1, 2\n", {}, CodeFaultKind::kUnterminated, 3, "{"},
      {"const unsigned char d[] = { 1 };\nint x;", {}, CodeFaultKind::kTrailingText, 2, "int"},
      {"const unsigned char 2d[] = { 1 };", {}, CodeFaultKind::kBadIdentifier, 1, "2d"},
      {"/* 2 x 12 dots */\nconst unsigned char d[] = { 1 };",
       {},
       CodeFaultKind::kBadHeader,
       1,
       "2 x 12 dots"},
      {"/* 2 x 8 dots, rows 3 to 9 */ char d[] = {1, 2};",
       {},
       CodeFaultKind::kBadHeader,
       1,
       "rows 3 to 9"},
      {"/* 2 x 8 dots */ char d[] = {\n1, 2,\n3};", {}, CodeFaultKind::kTooManyBytes, 3, "3"},
      {"/* 2 x 16 dots */ char d[] = {\n1, 2,\n3};", {}, CodeFaultKind::kTooFewBytes, 3, "3"},
      {"d:\n .byte 1, 2\n mov r0, r1", {}, CodeFaultKind::kUnknownToken, 3, "mov"},
      {"d:\n .byte 1, 2,", {}, CodeFaultKind::kMissingValue, 2, ","},
      {"\tDB 0GH", {}, CodeFaultKind::kUnknownToken, 1, "0GH"},
      {"\tDEFB", {}, CodeFaultKind::kMissingValue, 1, "DEFB"},
      {"a-b: DB 1", {}, CodeFaultKind::kBadIdentifier, 1, "a-b"},
      {"10 DATA 1\n20 PRINT 2", {}, CodeFaultKind::kUnknownToken, 2, "PRINT"},
      {"10 DATA 1\n10 DATA 2", {}, CodeFaultKind::kLineNumbersOutOfOrder, 2, "10"},
      {"10 DATA 1\nDATA 2", {}, CodeFaultKind::kUnknownToken, 2, "DATA"},
      {"10 DATA &H100", {}, CodeFaultKind::kValueOutOfRange, 1, "&H100"},
      {"0102\n0G", {}, CodeFaultKind::kUnknownToken, 2, "0G"},
      {"01 02 03", Told([](CodeReadOptions& o) { o.columns = 2; }),
       CodeFaultKind::kNotMultipleOfWidth, 1, "03"},
      {"01 02 03", Told([](CodeReadOptions& o) { o.bands = 2; }),
       CodeFaultKind::kNotMultipleOfHeight, 1, "03"},
      {"01 02", Told([](CodeReadOptions& o) { o.columns = 145; }), CodeFaultKind::kBadRegion, 0,
       "145 columns"},
      {"0102\n" + std::string(290, '0'), {}, CodeFaultKind::kTooWide, 2, "00"},
      {" \n, ", {}, CodeFaultKind::kEmpty, 0, ""},
      // Long runs that once took a regular expression past the end of the stack.
      {"/* " + std::string(100000, '9') + " x 8 dots */ char d[] = {1};",
       {},
       CodeFaultKind::kBadHeader,
       1,
       std::string(37, '9') + "..."},
      {std::string(100000, ' ') + "1 2 3 x", {}, CodeFaultKind::kUnknownToken, 1, "x"},
      {sevenBands, Told([](CodeReadOptions& o) { o.columns = 144; }), CodeFaultKind::kTooManyBytes,
       1, "1"},
      {sevenBands.substr(0, 2 * 150), {}, CodeFaultKind::kNeedWidth, 1, "1"},
  };
  for (const auto& c : cases) {
    // Some texts are over 100000 characters long, so the trace shows only their beginning.
    SCOPED_TRACE(c.text.substr(0, 60));
    const code::CodeRead read = code::ReadCode(c.text, c.options);
    EXPECT_EQ(read.fault.kind, c.kind);
    EXPECT_EQ(read.fault.line, c.line);
    EXPECT_EQ(read.fault.token, c.token);
    // A fault leaves the screen blank, even when good values came before the broken one.
    EXPECT_EQ(read.dots, screen::DotScreen{});
  }
}

// A token from the input is quoted printable, whatever bytes it holds, so
// that no message can act on a terminal.
TEST(CodeImport, FaultTokensArePrintableUtf8) {
  std::vector<std::string> tokens;
  for (int c = 1; c < 0x20; ++c) {
    // White space is left out because it would end the token instead of becoming a part of it.
    if (c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r') {
      tokens.push_back("1" + std::string(1, static_cast<char>(c)));
    }
  }
  // These are the delete character, terminal escape sequences, and bytes that are not valid UTF-8:
  // stray continuation bytes, overlong forms, a surrogate and a five-byte form. The last, C2 9B,
  // is valid UTF-8 but encodes a control character that terminals may obey.
  for (const char* t : {"\x7F", "\x1B]0;title\x07", "\x1B[2J", "\x80\x80", "\xC0\xAF",
                        "\xE0\x80\xAF", "\xED\xA0\x80", "\xF8\x88\x80\x80\x80", "\xC2\x9B"}) {
    tokens.push_back(t);
  }
  tokens.push_back(std::string(1 << 20, '\x1B'));  // a 1 MiB token
  for (const std::string& token : tokens) {
    SCOPED_TRACE(common::Printable(token.substr(0, 8)));
    // The token is placed in a C array, a BASIC program and an assembler label, so that the
    // quoting is checked in each of these readers.
    for (const std::string& text : {"const unsigned char d[] = {0x01, " + token + "};",
                                    "10 DATA 1\n20 " + token, "\tDB 1\n" + token + ":"}) {
      const code::CodeRead read = code::ReadCode(text);
      ASSERT_TRUE(read.fault);
      // A token that Printable leaves unchanged was printable already, so a caller can show it as
      // it is.
      EXPECT_EQ(common::Printable(read.fault.token), read.fault.token);
      // The limit counts characters while size() counts bytes. Up to kMaxFaultToken - 3 characters
      // of at most four bytes each are kept, and the three dots take the last three bytes.
      EXPECT_LE(read.fault.token.size(), 4 * (code::kMaxFaultToken - 3) + 3);
      EXPECT_EQ(read.fault.token.find('\x1B'), std::string::npos);
    }
  }
}

// More numbers than the screen holds stop the reading at the first that
// cannot fit, with the words of too many bytes.
TEST(CodeImport, StopsAtTheFirstByteThatCannotFit) {
  std::string zeros, commas;
  // At two characters a value this text comes to 16776000 bytes, nearly 16 MiB, and its values are
  // far more than a screen can hold.
  for (int i = 0; i < 8388000; ++i) zeros += "0 ";
  for (int i = 0; i < 2000; ++i) commas += "0, ";
  // The limit is the number of bytes that fit under what is known. With nothing given it is 144 *
  // 6 = 864, and 865 values are just one too many. Ten columns leave 10 * 6 = 60, two bands leave
  // 2 * 144 = 288, and a comment of 16 x 8 dots allows exactly 16.
  const struct {
    std::string text;
    CodeReadOptions options;
    int limit;
  } cases[] = {
      {zeros, {}, 864},
      {zeros.substr(0, 2 * 865), {}, 864},
      {zeros, Told([](CodeReadOptions& o) { o.columns = 10; }), 60},
      {zeros, Told([](CodeReadOptions& o) { o.bands = 2; }), 288},
      {"/* 16 x 8 dots */ const unsigned char d[] = {" + commas + "};", {}, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    const code::CodeRead read = code::ReadCode(c.text, c.options);
    EXPECT_EQ(read.fault.kind, CodeFaultKind::kTooManyBytes);
    // The fault carries the limit, so a message can say how many bytes would have fitted.
    EXPECT_EQ(read.fault.limit, c.limit);
    EXPECT_EQ(read.fault.token, "0");
  }
}

}  // namespace
