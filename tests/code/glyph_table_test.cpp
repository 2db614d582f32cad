// A font sheet's glyph tables: every format and layout reads back into the
// sheet, a ten-line renderer compiled by gcc, and by sdcc and run in sz80,
// draws the table's glyphs back into the sheet's dots, and tables that break
// their counts are refused.
#include "code/glyph_table.h"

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

using code::CodeFaultKind;
using code::CodeFormat;
using code::SheetLayout;

// A sheet of random glyphs, some blank and some one column wide, so that
// proportional widths vary.
std::vector<screen::DotScreen> RandomSheet(const SheetLayout& l, unsigned seed) {
  // A fixed seed makes std::mt19937 give the same sheet on every run, so a failing case can be
  // repeated exactly.
  std::mt19937 random(seed);
  std::vector<std::vector<std::uint8_t>> cells;
  for (std::size_t k = 0; k < l.characters.size(); ++k) {
    // One byte stands for one dot, stored row by row: dot (x, y) is at y * cellWidth + x, so in a
    // cell 5 wide the dot (2, 3) is byte 17.
    std::vector<std::uint8_t> cell(static_cast<std::size_t>(l.cellWidth * l.cellHeight), 0);
    // The character's place in the list picks its kind: 0 stays blank, 1 lights the single column
    // from, and 2 and 3 light about one dot in three. In the list U"ABDE", A is blank, B is one
    // column wide, and D and E are scattered dots.
    const int kind = static_cast<int>(k % 4);
    const int from = static_cast<int>(random() % static_cast<unsigned>(l.cellWidth));
    for (int y = 0; y < l.cellHeight; ++y) {
      for (int x = 0; x < l.cellWidth; ++x) {
        const bool on = kind == 0 ? false : kind == 1 ? x == from : random() % 3 == 0;
        cell[static_cast<std::size_t>(y * l.cellWidth + x)] = on;
      }
    }
    cells.push_back(cell);
  }
  return code::SheetPages(cells, l);
}

// Both ends are included, so Range(0x20, 0x7F) gives 96 characters, the count that the size test
// below multiplies by. With a above b the string is empty.
std::u32string Range(char32_t a, char32_t b) {
  std::u32string s;
  for (char32_t c = a; c <= b; ++c) s += c;
  return s;
}

// What a proportional table reads back as: each glyph at its cell's left.
std::vector<screen::DotScreen> Narrowed(const std::vector<screen::DotScreen>& pages,
                                        const SheetLayout& l) {
  std::vector<std::vector<std::uint8_t>> cells;
  for (const code::Glyph& g : code::SheetGlyphs(pages, l)) {
    const code::Glyph n = code::Narrowed(g, l);
    // The new cell has the full cell's size and starts with its dots off, so the columns that the
    // narrowed glyph lacks stay blank at the right. The two grids have different row lengths: with
    // n.width 2 and g.width 5, row 1 is read from index 2 and written from index 5.
    std::vector<std::uint8_t> cell(g.dots.size(), 0);
    for (int y = 0; y < n.height; ++y) {
      for (int x = 0; x < n.width; ++x)
        cell[static_cast<std::size_t>(y * g.width + x)] =
            n.dots[static_cast<std::size_t>(y * n.width + x)];
    }
    cells.push_back(cell);
  }
  return code::SheetPages(cells, l);
}

TEST(SheetGlyphTable, EveryFormatReadsBackIntoTheSheet) {
  // The cases mix the formats and dialects with fixed and proportional tables, bit order,
  // inversion, and character lists with and without gaps. The 16 x 16 case has 81 characters,
  // which is 20736 dots against the 6912 of one 144 x 48 screen, so its glyphs have to spread over
  // several pages.
  const struct {
    const char* what;
    SheetLayout layout;
    bool proportional;
    CodeFormat format;
    code::AsmDialect dialect;
    bool msbTop, invert, decimal;
  } cases[] = {
      {"C, 4 x 6, 96 characters",
       {4, 6, 5, 1, Range(0x20, 0x7F)},
       false,
       CodeFormat::kC,
       code::AsmDialect::kGnu,
       false,
       false,
       false},
      {"C, proportional, a list",
       {5, 7, 6, 1, U"0123456789:ACEアイ漢"},
       true,
       CodeFormat::kC,
       code::AsmDialect::kGnu,
       true,
       false,
       false},
      {"GNU as, 16 x 16 over pages",
       {16, 16, 13, 2, Range(0x3000, 0x3050)},
       true,
       CodeFormat::kAsm,
       code::AsmDialect::kGnu,
       false,
       true,
       false},
      {"DB H, 8 x 8",
       {8, 8, 7, 1, U"ZYX"},
       false,
       CodeFormat::kAsm,
       code::AsmDialect::kDbH,
       false,
       false,
       false},
      {"DEFB, 3 x 5, no spacing",
       {3, 5, 5, 0, Range(U'a', U'z')},
       true,
       CodeFormat::kAsm,
       code::AsmDialect::kDefb,
       false,
       false,
       false},
      {"BASIC, 6 x 12",
       {6, 12, 10, 1, Range(U'A', U'Z')},
       false,
       CodeFormat::kBasic,
       code::AsmDialect::kGnu,
       false,
       false,
       true},
      {"BASIC, proportional, a list",
       {8, 8, 7, 1, U"@#$%&"},
       true,
       CodeFormat::kBasic,
       code::AsmDialect::kGnu,
       true,
       true,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto pages = RandomSheet(c.layout, 3);
    code::CodeOptions o;
    o.format = c.format;
    o.dialect = c.dialect;
    o.bitOrder = c.msbTop ? code::BitOrder::kMsbTop : code::BitOrder::kLsbTop;
    o.invert = c.invert;
    o.basicDecimal = c.decimal;
    // The glyphs are taken from the pages rather than from the random cells, so the comparison
    // below runs from sheet to table and back to sheet.
    const code::CodeExport out =
        code::ExportGlyphTable(code::SheetGlyphs(pages, c.layout), c.layout, {c.proportional}, o);
    ASSERT_FALSE(out.fault);
    const auto back = code::ReadGlyphTable(out.text);
    // The result must be known to hold a value before it is dereferenced. A table that is
    // recognised but broken is a different outcome: it holds a value whose fault is set, which the
    // next assertion rules out.
    ASSERT_TRUE(back);
    ASSERT_FALSE(back->fault) << back->fault.token << " line " << back->fault.line << "\n"
                              << out.text;
    EXPECT_EQ(back->layout.characters, c.layout.characters);
    EXPECT_EQ(back->layout.cellWidth, c.layout.cellWidth);
    EXPECT_EQ(back->layout.ascent, c.layout.ascent);
    // A proportional table stores a glyph without its place inside the cell, so it can only come
    // back at the cell's left edge. A fixed table keeps whole cells and must give the very same
    // pages.
    EXPECT_EQ(back->pages, c.proportional ? Narrowed(pages, c.layout) : pages);
    // Every reader of code takes it as the sheet's pages.
    EXPECT_EQ(code::ReadCodeFrames(out.text).frames, back->pages);
  }
}

TEST(SheetGlyphTable, TheFiguresOfA96CharacterFont) {
  SheetLayout l{4, 6, 5, 1, Range(0x20, 0x7F)};
  const auto glyphs = code::SheetGlyphs(RandomSheet(l, 5), l);
  const code::GlyphTableFigures fixed = code::TableFigures(glyphs, l, {false});
  // A cell 6 rows high fits in one band of 8, so a glyph takes one byte for each of its 4 columns
  // and the table 96 * 4 = 384 bytes. The total leaves no room for widths, offsets or codes, since
  // the characters run without a gap.
  EXPECT_EQ(fixed.Total(), 96u * 4u);
  const code::GlyphTableFigures proportional = code::TableFigures(glyphs, l, {true});
  // Each glyph adds one byte of width and two bytes of offset, 288 bytes for the 96 of them.
  EXPECT_EQ(proportional.widthBytes + proportional.offsetBytes, 96u * 3u);
  l.characters = U"0123456789:";
  // The colon follows 9 directly in Unicode, so the eleven characters are one unbroken run and
  // need no table of codes.
  EXPECT_EQ(code::TableFigures(code::SheetGlyphs({}, l), l, {false}).codeBytes, 0u);
  l.characters = U"0123456789:-";
  // The hyphen after the colon breaks the run, so codes are needed for all twelve characters, at
  // two bytes each: 24. No pages are passed, because the size of the code table depends on the
  // characters alone.
  EXPECT_EQ(code::TableFigures(code::SheetGlyphs({}, l), l, {false}).codeBytes, 24u);
}

TEST(SheetGlyphTable, TablesThatBreakTheirCountsAreRefused) {
  // The missing C makes the table carry its codes, and the proportional export below adds widths
  // and offsets. The cases need all of these arrays, as each case edits one spot in the good text.
  const SheetLayout l{4, 6, 5, 1, U"ABDE"};
  code::CodeOptions o;
  const std::string good =
      code::ExportGlyphTable(code::SheetGlyphs(RandomSheet(l, 7), l), l, {true}, o).text;
  const auto replaced = [&](const std::string& from, const std::string& to) {
    return Replaced(good, from, to);
  };
  // Each edit breaks one rule. The 7 put before the first width's hex digits would turn 0x02 into
  // 0x702, more than the cell's 4 columns. The first offset has to be 0, so 1 is refused. The last
  // case closes the glyph array at once and leaves its bytes to another array.
  const struct {
    const char* what;
    std::string text;
    CodeFaultKind kind;
  } cases[] = {
      {"a count past the bound", replaced("sheet of 4", "sheet of 99999"),
       CodeFaultKind::kBadHeader},
      {"a cell too large", replaced("cells of 4 x 6", "cells of 40 x 6"),
       CodeFaultKind::kBadHeader},
      {"a width past the cell",
       replaced("_widths[DOTS_COUNT] = {\n    0x", "_widths[DOTS_COUNT] = {\n    0x7"),
       CodeFaultKind::kValueOutOfRange},
      {"a code too many", replaced("_codes[DOTS_COUNT] = {\n", "_codes[DOTS_COUNT] = {\n 0x41,"),
       CodeFaultKind::kTooManyBytes},
      {"an offset that is not the glyph's",
       replaced("_offsets[DOTS_COUNT] = {\n    0x0000", "_offsets[DOTS_COUNT] = {\n    0x0001"),
       CodeFaultKind::kBadHeader},
      {"glyph bytes short", replaced("_glyphs[] = {\n", "_glyphs[] = {\n};\nint x[] = {\n"),
       CodeFaultKind::kBadHeader},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto back = code::ReadGlyphTable(c.text);
    // The damaged text must still be recognised as a glyph table, so that the caller gets a fault
    // with its reason and not merely an empty result.
    ASSERT_TRUE(back);
    EXPECT_EQ(back->fault.kind, c.kind) << back->fault.token;
    // A refused table hands over no pages, so a caller cannot draw a half-read font.
    EXPECT_TRUE(back->pages.empty());
  }
}

TEST(SheetGlyphTable, ARendererCompiledByGccAndSdccDrawsTheSheetBack) {
  // QLVX_CC is a string set by the build; when it is empty the system's cc is used.
  const std::string cc = QLVX_CC[0] ? QLVX_CC : "cc";
  if (Exit("command -v " + cc + " >/dev/null 2>&1") != 0) GTEST_SKIP() << "no C compiler";
  TempDir dir;
  for (const bool proportional : {false, true}) {
    SCOPED_TRACE(proportional);
    // The list is out of order and has a space in it, so the table must carry font_codes, which
    // the renderer prints. A height of 10 needs two bands, so the step from one band to the next
    // is exercised too.
    const SheetLayout l{5, 10, 8, 1, U"AB CDEFGabc"};
    const auto pages = RandomSheet(l, 9);
    code::CodeOptions o;
    // The name gives the prefixes font_ and FONT_ on which the renderer's macros depend.
    o.name = "font";
    const std::string table =
        code::ExportGlyphTable(code::SheetGlyphs(pages, l), l, {proportional}, o).text;
    // Each glyph's dots, row by row, as the table gives them.
    std::string program = "#include <stdio.h>\n" + table;
    // AT gives the index of a glyph's first byte and COLS the number of its columns. In the fixed
    // table glyph 3 starts at 3 * 5 * 2 = 30. A stored width includes the spacing, which has to
    // come off before drawing.
    program +=
        proportional
            ? "#define AT(g) font_offsets[g]\n#define COLS(g) (font_widths[g] - FONT_SPACING)\n"
            : "#define AT(g) ((g) * FONT_WIDTH * FONT_BANDS)\n#define COLS(g) FONT_WIDTH\n";
    // A glyph's bytes run across the top band and then across the next, with the top row in the
    // lowest bit. For row 9 and column 2 of a 5-column glyph the byte is AT + 5 + 2 and the bit is
    // 1.
    program +=
        "int main(void) {\n"
        "  int g, x, y;\n"
        "  for (g = 0; g < FONT_COUNT; ++g) {\n"
        "    printf(\"%lu:\", (unsigned long)font_codes[g]);\n"
        "    for (y = 0; y < FONT_HEIGHT; ++y, printf(\"|\"))\n"
        "      for (x = 0; x < COLS(g); ++x)\n"
        "        putchar(font_glyphs[AT(g) + y / 8 * COLS(g) + x] >> (y % 8) & 1 ? '#' : '.');\n"
        "    printf(\"\\n\");\n"
        "  }\n"
        "  return 0;\n}\n";
    WriteAll(dir / "font.c", program);
    // With -pedantic and -Werror a single warning about the table fails the test, so the exported
    // text must be clean C89. The space at the end of "font " separates the two paths on the
    // command line.
    ASSERT_EQ(Exit(cc + " -std=c89 -pedantic -Wall -Werror -o " + dir / "font " + dir / "font.c"),
              0)
        << program;
    ASSERT_EQ(Exit(dir / "font >" + dir / "out.txt"), 0);
    std::string expected;
    for (const code::Glyph& cell : code::SheetGlyphs(pages, l)) {
      // The expected text uses the same width as the table: the narrowed glyph when proportional,
      // the full cell otherwise.
      const code::Glyph g = proportional ? code::Narrowed(cell, l) : cell;
      expected += std::to_string(g.code) + ":";
      for (int y = 0; y < g.height; ++y) {
        for (int x = 0; x < g.width; ++x)
          expected += g.dots[static_cast<std::size_t>(y * g.width + x)] ? '#' : '.';
        expected += '|';
      }
      expected += '\n';
    }
    EXPECT_EQ(ReadAll(dir / "out.txt"), expected);
    // The same renderer on the Z80: sdcc's code run in sz80, each dot sent
    // out through the simulator's interface at 0xFFFF.
    if (Exit("{ command -v sdcc && command -v sdasz80 && command -v sz80; } >/dev/null 2>&1") !=
        0) {
      // Without the Z80 tools only this part is left out; the gcc comparison above has already
      // counted, and the loop goes on to the other kind of table.
      continue;
    }
    std::string z80 = table;
    z80 += proportional
               ? "#define AT(g) font_offsets[g]\n#define COLS(g) (font_widths[g] - FONT_SPACING)\n"
               : "#define AT(g) ((g) * FONT_WIDTH * FONT_BANDS)\n#define COLS(g) FONT_WIDTH\n";
    // PUT stores twice at one address, first the command 'w' and then the character. The volatile
    // access keeps the compiler from dropping the first store as overwritten.
    z80 +=
        "#define PUT(c) (*(volatile unsigned char *)0xFFFF = 'w', *(volatile unsigned char "
        "*)0xFFFF = (c))\n"
        "void main(void) {\n"
        "  int g, x, y;\n"
        "  for (g = 0; g < FONT_COUNT; ++g, PUT('\\n'))\n"
        "    for (y = 0; y < FONT_HEIGHT; ++y, PUT('|'))\n"
        "      for (x = 0; x < COLS(g); ++x)\n"
        "        PUT(font_glyphs[AT(g) + y / 8 * COLS(g) + x] >> (y % 8) & 1 ? '#' : '.');\n"
        "}\n";
    WriteAll(dir / "z80.c", z80);
    const std::string at = "cd " + dir.path().string() + " && ";
    ASSERT_EQ(Exit(at + "sdcc -mz80 -c z80.c >sdcc.log 2>&1"), 0) << ReadAll(dir / "sdcc.log");
    ASSERT_EQ(Exit(at + "sdasz80 -o crt0.rel " TEST_DATA_DIR "/../../examples/crt0.s"), 0);
    // The startup code is supplied here and linked first. Placing the compiled code at 0x100
    // leaves the low addresses, where the Z80 begins, to it, and data goes to 0xD000.
    ASSERT_EQ(Exit(at + "sdcc -mz80 --no-std-crt0 --code-loc 0x100 --data-loc 0xD000 -o z80.ihx "
                        "crt0.rel z80.rel >link.log 2>&1"),
              0)
        << ReadAll(dir / "link.log");
    // The time limit ends a program that never halts, and the empty standard input keeps the
    // simulator from waiting for commands.
    ASSERT_EQ(Exit(at + "timeout 30 sz80 -I if=rom[0xffff],out=z80.out -e run -e quit z80.ihx "
                        "</dev/null >sz80.log 2>&1"),
              0)
        << ReadAll(dir / "sz80.log");
    // The Z80 program prints no codes, so each expected line loses everything up to its colon:
    // "65:#.|" becomes "#.|". The newline is kept, and as every line has one, the search for its
    // end cannot fail.
    std::string withoutCodes;
    for (std::size_t from = 0; from < expected.size();) {
      const std::size_t colon = expected.find(':', from), end = expected.find('\n', from);
      withoutCodes += expected.substr(colon + 1, end + 1 - colon - 1);
      from = end + 1;
    }
    EXPECT_EQ(ReadAll(dir / "z80.out"), withoutCodes);
  }
}

}  // namespace
