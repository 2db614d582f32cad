// The code the exporter writes, as the compilers and assemblers that will
// read it see it.
#include "code/export.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "built_bytes.h"
#include "hex_text.h"
#include "shell_exit.h"
#include "temp_dir.h"

namespace {

using code::AsmDialect;
using code::CodeFaultKind;
using code::CodeFormat;
using code::CodeOptions;
using screen::DotRect;

// Column 0 of band 0 holds 0x3C, column 1 0xA5, column 2 of band 1 0x81.
screen::DotScreen Sample() {
  screen::DotScreen dots{};
  dots[0] = 0x3C;
  dots[1] = 0xA5;
  dots[screen::ByteIndex(1, 2)] = 0x81;
  return dots;
}

CodeOptions With(CodeFormat format, AsmDialect dialect = AsmDialect::kGnu) {
  CodeOptions o;
  o.format = format;
  o.dialect = dialect;
  return o;
}

TEST(CodeExport, EachFormatOfATinyRegion) {
  const DotRect region = code::BandRect(0, 2, 0, 0);
  // 0x3C and 0xA5 read the same from either end, so MSB order changes the comment but not these
  // bytes; two bytes a line moves the third to a line of its own.
  CodeOptions msb = With(CodeFormat::kC);
  msb.bitOrder = code::BitOrder::kMsbTop;
  msb.name = "logo";
  msb.bytesPerLine = 2;
  CodeOptions decimal = With(CodeFormat::kBasic);
  decimal.basicDecimal = true;
  // Without the REM line the first DATA line takes number 1000.
  decimal.header = false;
  CodeOptions inverted = With(CodeFormat::kDotText);
  inverted.invert = true;
  CodeOptions unlabelled = With(CodeFormat::kAsm, AsmDialect::kDefb);
  unlabelled.name = "";
  // A row range cuts bits without moving them: 0xA5 has rows 0, 2, 5 and 7 set, and rows 2 to 9
  // leave 0x04 + 0x20 + 0x80 = 0xA4 in band 0. BandRect takes columns first and bands last, so (1,
  // 2, 0, 1) is columns 1 to 2 of bands 0 to 1.
  const struct {
    CodeOptions options;
    DotRect region = screen::kWholeScreen;
    std::string text;
  } cases[] = {
      {With(CodeFormat::kC), region,
       "/* 3 x 8 dots, LSB top, 3 bytes:\n"
       "   band by band (8 dot rows) from the top, column by column from the left;\n"
       "   bit 0 is a column's top dot. */\n"
       "const unsigned char dots[] = {\n    0x3C, 0xA5, 0x00\n};\n"},
      {msb, region,
       "/* 3 x 8 dots, MSB top, 3 bytes:\n"
       "   band by band (8 dot rows) from the top, column by column from the left;\n"
       "   bit 7 is a column's top dot. */\n"
       "const unsigned char logo[] = {\n    0x3C, 0xA5,\n    0x00\n};\n"},
      {With(CodeFormat::kAsm), region,
       "/* 3 x 8 dots, LSB top */\ndots:\n\t.byte 0x3C, 0xA5, 0x00\n"},
      {With(CodeFormat::kAsm, AsmDialect::kDbH), region,
       "; 3 x 8 dots, LSB top\ndots:\n\tDB 03CH, 0A5H, 000H\n"},
      {With(CodeFormat::kAsm, AsmDialect::kDbDollar), region,
       "; 3 x 8 dots, LSB top\ndots:\n\tDB $3C, $A5, $00\n"},
      {unlabelled, region, "; 3 x 8 dots, LSB top\n\tDEFB &3C, &A5, &00\n"},
      {With(CodeFormat::kBasic), region,
       "1000 REM 3 x 8 dots, LSB top\n1010 DATA &H3C,&HA5,&H00\n"},
      {decimal, region, "1000 DATA 60,165,0\n"},
      {With(CodeFormat::kDotText), code::BandRect(1, 2, 0, 1), "A500\r\n0081\r\n"},
      {inverted, region, "C35AFF\r\n"},
      // Rows 2..9: band 0 keeps rows 2..7, band 1 rows 0..1 (0x81 keeps its top dot).
      {With(CodeFormat::kAsm, AsmDialect::kDbDollar), DotRect{1, 2, 2, 9},
       "; 2 x 16 dots, LSB top, rows 2 to 9\ndots:\n\tDB $A4, $00, $00, $01\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const code::CodeExport out = code::ExportCode(Sample(), c.region, c.options);
    EXPECT_FALSE(out.fault) << out.fault.token;
    EXPECT_EQ(out.text, c.text);
  }
}

TEST(CodeExport, RefusesBadChoices) {
  // Starts from options that export well and changes one thing, so the expected fault can come
  // from that change alone.
  const auto with = [](CodeFormat format, auto change) {
    CodeOptions o = With(format);
    change(o);
    return o;
  };
  const DotRect whole = screen::kWholeScreen;
  // The token is the refused value as text, for a region its four edges. Column 144 is one past
  // the last, 5 to 4 runs backwards and row -1 is above the screen. The BASIC cases refuse a first
  // number and a step by themselves, then a last number computed from both.
  const struct {
    CodeOptions options;
    DotRect region = screen::kWholeScreen;
    CodeFaultKind kind;
    std::string token;
  } cases[] = {
      {with(CodeFormat::kC, [](CodeOptions& o) { o.name = "9lives"; }), whole,
       CodeFaultKind::kBadIdentifier, "9lives"},
      {with(CodeFormat::kC, [](CodeOptions& o) { o.name = ""; }), whole,
       CodeFaultKind::kBadIdentifier, ""},
      {with(CodeFormat::kAsm, [](CodeOptions& o) { o.name = "a-b"; }), whole,
       CodeFaultKind::kBadIdentifier, "a-b"},
      {with(CodeFormat::kC, [](CodeOptions& o) { o.name = "unsigned"; }), whole,
       CodeFaultKind::kKeywordName, "unsigned"},
      {with(CodeFormat::kC, [](CodeOptions& o) { o.bytesPerLine = 0; }), whole,
       CodeFaultKind::kBadBytesPerLine, "0"},
      {with(CodeFormat::kAsm, [](CodeOptions& o) { o.bytesPerLine = 256; }), whole,
       CodeFaultKind::kBadBytesPerLine, "256"},
      {With(CodeFormat::kC), DotRect{0, 0, 144, 47}, CodeFaultKind::kBadRegion, "0,0,144,47"},
      {With(CodeFormat::kC), DotRect{5, 0, 4, 7}, CodeFaultKind::kBadRegion, "5,0,4,7"},
      {With(CodeFormat::kC), DotRect{0, -1, 4, 7}, CodeFaultKind::kBadRegion, "0,-1,4,7"},
      {with(CodeFormat::kBasic, [](CodeOptions& o) { o.basicFirstLine = 65530; }), whole,
       CodeFaultKind::kBadLineNumber, "65530"},
      {with(CodeFormat::kBasic, [](CodeOptions& o) { o.basicStep = 0; }), whole,
       CodeFaultKind::kBadLineNumber, "0"},
      // 864 bytes at 8 a line: a REM line and 108 DATA lines, the last 65000 + 108 * 100.
      {with(CodeFormat::kBasic,
            [](CodeOptions& o) {
              o.basicFirstLine = 65000;
              o.basicStep = 100;
              o.bytesPerLine = 8;
            }),
       whole, CodeFaultKind::kLineNumberTooLarge, "75800"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    const code::CodeExport out = code::ExportCode(Sample(), c.region, c.options);
    EXPECT_EQ(out.fault.kind, c.kind);
    EXPECT_EQ(out.fault.token, c.token);
    EXPECT_EQ(out.text, "");
  }
  // A keyword is a fine assembler label.
  EXPECT_FALSE(code::ExportCode(Sample(), whole,
                                with(CodeFormat::kAsm, [](CodeOptions& o) { o.name = "int"; }))
                   .fault);
}

TEST(CodeExport, BasicLinesStayWithin80Characters) {
  screen::DotScreen full;
  // 0xFF is among the widest bytes in decimal, 255, so the lines are as long as they can get for
  // their number of values.
  full.fill(0xFF);
  for (const bool decimal : {false, true}) {
    // The line number's width takes room from the values: one digit for 0, two soon after 9, and
    // five from 60000.
    for (const int first : {0, 9, 60000}) {
      CodeOptions o = With(CodeFormat::kBasic);
      o.basicDecimal = decimal;
      o.basicFirstLine = first;
      o.basicStep = 1;
      // Asks for more bytes than 80 characters can hold, so the width and not this option decides
      // where lines break.
      o.bytesPerLine = 255;
      const code::CodeExport out = code::ExportCode(full, screen::kWholeScreen, o);
      ASSERT_FALSE(out.fault);
      std::size_t at = 0, lines = 0;
      for (std::size_t end; (end = out.text.find('\n', at)) != std::string::npos; at = end + 1) {
        EXPECT_LE(end - at, 80u) << out.text.substr(at, end - at);
        ++lines;
      }
      // The fullest case is hex at 60000: the number, DATA and two spaces take 11 characters and a
      // value 5 with its comma, so 11 + 14 * 5 - 1 = 80 fits 14 values. 864 bytes then need 62
      // DATA lines, and the REM line makes 63, which is 61 + 2. Lines broken too early would go
      // over this.
      EXPECT_LE(lines, 864u / 14 + 2) << "lines filled as far as they go";
    }
  }
}

// Keeps a picture with the region and options it is exported with, so a test can hand the same
// three to ExportCode and to RegionBytes and compare.
struct RandomExport {
  screen::DotScreen dots;
  DotRect region = screen::kWholeScreen;
  CodeOptions options;
};

std::vector<RandomExport> RandomExports(CodeFormat format, int count) {
  // The fixed seed gives the same cases on each run, so a failure can be repeated.
  std::mt19937 random(20261215);
  std::vector<RandomExport> out;
  for (int i = 0; i < count; ++i) {
    RandomExport e;
    for (auto& b : e.dots) b = static_cast<std::uint8_t>(random());
    const int x0 = static_cast<int>(random() % 144), y0 = static_cast<int>(random() % 48);
    // The size is drawn from what is left beyond the corner, so the region stays on the screen: x0
    // = 140 adds 0 to 3 and ends at 143 or before.
    e.region = {x0, y0, x0 + static_cast<int>(random() % (144 - x0)),
                y0 + static_cast<int>(random() % (48 - y0))};
    if (i == 0) e.region = screen::kWholeScreen;
    e.options.format = format;
    // The number keeps the names apart, since the callers put their exports into one source, where
    // a repeated name would not build.
    std::string name(1, 'a');  // built, not assigned: GCC 12 -O3 warns falsely on that
    name += std::to_string(i);
    e.options.name = std::move(name);
    e.options.bytesPerLine = 1 + static_cast<int>(random() % 40);
    e.options.bitOrder = random() % 2 ? code::BitOrder::kMsbTop : code::BitOrder::kLsbTop;
    e.options.invert = random() % 2;
    e.options.header = random() % 2;
    out.push_back(e);
  }
  return out;
}

bool Found(const std::string& tool) { return Exit("command -v " + tool + " >/dev/null 2>&1") == 0; }

// Builds one program with 24 arrays that prints each as a line of hex digits, and compares this
// with RegionBytes, which gives the bytes without going through source text.
TEST(CodeExport, TheCCompilerReadsTheSameBytes) {
  const std::string cc = QLVX_CC[0] ? QLVX_CC : "cc";
  if (!Found(cc)) GTEST_SKIP() << "no C compiler";
  TempDir dir;
  const auto exports = RandomExports(CodeFormat::kC, 24);
  std::string program = "#include <stdio.h>\n";
  std::string body, expected;
  for (const auto& e : exports) {
    const code::CodeExport out = code::ExportCode(e.dots, e.region, e.options);
    ASSERT_FALSE(out.fault);
    program += out.text;
    // The loop runs to sizeof, so an array with a byte too many or too few prints a line of
    // another length.
    body += "  for (i = 0; i < sizeof " + e.options.name + "; ++i) printf(\"%02X\", " +
            e.options.name + "[i]);\n  printf(\"\\n\");\n";
    expected +=
        Hex(code::RegionBytes(e.dots, e.region, e.options.bitOrder, e.options.invert)) + "\n";
  }
  program += "int main(void) {\n  size_t i;\n" + body + "  return 0;\n}\n";
  WriteAll(dir / "dots.c", program);
  ASSERT_EQ(Exit(cc + " -std=c99 -Wall -Werror -o " + dir / "dots " + dir / "dots.c"), 0);
  ASSERT_EQ(Exit(dir / "dots >" + dir / "out.txt"), 0);
  EXPECT_EQ(ReadAll(dir / "out.txt"), expected);
}

TEST(CodeExport, TheCCompilerAndGnuAsReadTheCountsOfHeldFrames) {
  const std::string cc = QLVX_CC[0] ? QLVX_CC : "cc";
  if (!Found(cc)) GTEST_SKIP() << "no C compiler";
  TempDir dir;
  // Frames 1, 2 held 3 times, 1 again; then 300 ticks of one frame: 16 bits.
  std::vector<screen::DotScreen> frames(5), still(300);
  frames[1][0] = frames[2][0] = frames[3][0] = 0x3C;
  code::CodeOptions o;
  o.frameCounts = true;
  o.sizeConstants = true;
  o.name = "walk";
  const screen::DotRect r{0, 0, 3, 7};
  std::string program = "#include <stdio.h>\n" + code::ExportFrames(frames, r, o).text;
  o.name = "still";
  program += code::ExportFrames(still, r, o).text;
  // The first line printed is 3 frames, 5 ticks, 3 bytes of walk's counts and 2 bytes for one of
  // still's: a byte each holds 1, 3 and 1, while 300 needs an unsigned short.
  program +=
      "int main(void) {\n  int k;\n"
      "  printf(\"%d %d %d %d\\n\", WALK_FRAMES, WALK_TICKS, (int)sizeof walk_counts,\n"
      "         (int)sizeof still_counts[0]);\n"
      "  for (k = 0; k < WALK_FRAMES; ++k) printf(\"%d:%02X \", walk_counts[k], walk[k][0]);\n"
      "  printf(\"%d\\n\", still_counts[0]);\n  return 0;\n}\n";
  WriteAll(dir / "held.c", program);
  ASSERT_EQ(Exit(cc + " -std=c99 -Wall -Werror -o " + dir / "held " + dir / "held.c"), 0)
      << program;
  ASSERT_EQ(Exit(dir / "held >" + dir / "out.txt"), 0);
  EXPECT_EQ(ReadAll(dir / "out.txt"), "3 5 3 2\n1:00 3:3C 1:00 300\n");

  if (!Found("as") || !Found("objcopy")) GTEST_SKIP() << "no GNU as or objcopy";
  o.format = CodeFormat::kAsm;
  o.header = false;
  o.name = "walk";
  // The .data line puts both tables in one section, in the order they are written, with the size
  // constants adding no bytes to it.
  std::string source = "\t.data\n" + code::ExportFrames(frames, r, o).text;
  o.name = "still";
  source += code::ExportFrames(still, r, o).text;
  std::string data;
  // A fatal failure inside a helper returns from the helper alone; this wrapper stops the test
  // too, before incomplete data is compared.
  ASSERT_NO_FATAL_FAILURE(AssembleData(dir, source, data));
  // walk's counts, its three frames of four bytes, still's count as a
  // little-endian word and its one frame.
  EXPECT_EQ(Hex(data),
            "010301"
            "00000000"
            "3C000000"
            "00000000"
            "2C01"
            "00000000");
}

TEST(CodeExport, GnuAsAssemblesTheSameBytes) {
  if (!Found("as") || !Found("objcopy")) GTEST_SKIP() << "no GNU as or objcopy";
  TempDir dir;
  std::string source = "\t.data\n", expected;
  for (const auto& e : RandomExports(CodeFormat::kAsm, 24)) {
    const code::CodeExport out = code::ExportCode(e.dots, e.region, e.options);
    ASSERT_FALSE(out.fault);
    source += out.text;
    // Nothing is padded between the tables, so the section must equal the regions' bytes laid end
    // to end in the same order.
    expected += code::RegionBytes(e.dots, e.region, e.options.bitOrder, e.options.invert);
  }
  std::string data;
  ASSERT_NO_FATAL_FAILURE(AssembleData(dir, source, data));
  EXPECT_EQ(Hex(data), Hex(expected));
}

}  // namespace
