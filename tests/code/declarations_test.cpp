// The declarations, header pairs, linkable assembler, ORG lines and line
// ends, as the compilers, assemblers and linkers that take them see them.
#include "code/declarations.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <vector>

#include "code/import.h"
#include "shell_exit.h"
#include "temp_dir.h"

namespace {

using code::AsmDialect;
using code::CodeFaultKind;
using code::CodeFormat;
using code::CodeOptions;

// The lookup's output is dropped and its exit status alone answers. A false makes the caller skip
// its checks rather than fail them.
bool Found(const std::string& tool) { return Exit("command -v " + tool + " >/dev/null 2>&1") == 0; }

// Two frames of 4 x 8 dots, the second held for 2 ticks: three arrays'
// worth of choices (frames, counts, constants).
std::vector<screen::DotScreen> Walk() {
  std::vector<screen::DotScreen> frames(3);
  frames[0][0] = 0x3C, frames[0][3] = 0x81;
  frames[1][1] = frames[2][1] = 0xA5;
  return frames;
}
const screen::DotRect kWalkRect{0, 0, 3, 7};
const char* const kWalkPrinted = "2 3: 3C 00 00 81 00 A5 00 00 | 1 2\n";

// kMain and kOther spell out WALK_FRAMES, WALK_TICKS, walk and walk_counts, so the name and both
// options must stay as set here for those programs to compile.
CodeOptions WalkOptions() {
  CodeOptions o;
  o.name = "walk";
  o.frameCounts = o.sizeConstants = true;
  return o;
}

// Has no include of the arrays because the test puts that line in front, for walk.h or walk.c.
// sizeof walk[0] needs the row length, so a header that declared the table without it would not
// compile. The exit status is 0 when other_first gives 0x3C + 1 = 61, so it also tells whether the
// second file sees the same values.
const char* const kMain =
    "#include <stdio.h>\n"
    "int other_first(void);\n"
    "int main(void) {\n"
    "  int k, i;\n"
    "  printf(\"%d %d:\", WALK_FRAMES, WALK_TICKS);\n"
    "  for (k = 0; k < WALK_FRAMES; ++k)\n"
    "    for (i = 0; i < (int)sizeof walk[0]; ++i) printf(\" %02X\", walk[k][i]);\n"
    "  printf(\" | %d %d\\n\", walk_counts[0], walk_counts[1]);\n"
    "  return other_first() == 0x3C + 1 ? 0 : 1;\n"
    "}\n";
// Reads both arrays: with static storage this file holds its own copies, and -Wall with -Werror
// would refuse one that is unused.
const char* const kOther = "int other_first(void) { return walk[0][0] + walk_counts[0]; }\n";

TEST(Declarations, EveryChoiceCompilesAndLinksFromTwoFiles) {
  const std::string cc = QLVX_CC[0] ? QLVX_CC : "cc";
  if (!Found(cc)) GTEST_SKIP() << "no C compiler";
  // PROGMEM is defined as nothing so that the qualifier compiles on a host compiler without it;
  // -Werror turns a complaint about the written code into a failed build.
  const std::string strict = cc + " -std=c99 -Wall -Wextra -pedantic -Werror -DPROGMEM= ";
  const std::vector<screen::DotScreen> frames = Walk();
  int built = 0;
  for (const bool pair : {true, false}) {
    for (const bool uint8 : {false, true}) {
      for (const bool constant : {true, false}) {
        for (const char* qualifier : {"", "PROGMEM", "__attribute__((section(\".rodata.gfx\")))"}) {
          CodeOptions o = WalkOptions();
          o.elementType = uint8 ? code::ElementType::kUint8 : code::ElementType::kUnsignedChar;
          o.constant = constant;
          o.qualifier = qualifier;
          // Without a header each file includes the source, which only static allows.
          o.staticStorage = !pair;
          if (pair) o.headerName = "walk.h";
          SCOPED_TRACE(std::string(pair ? "pair" : "static") + (uint8 ? " uint8_t" : "") +
                       (constant ? " const " : " ") + qualifier);
          TempDir dir;
          const code::CodeExport source = code::ExportFrames(frames, kWalkRect, o);
          ASSERT_FALSE(source.fault);
          WriteAll(dir / "walk.c", source.text);
          const std::string include = pair ? "#include \"walk.h\"\n" : "#include \"walk.c\"\n";
          WriteAll(dir / "main.c", include + kMain);
          WriteAll(dir / "other.c", include + kOther);
          std::string files = dir / "main.c " + dir / "other.c";
          if (pair) {
            const code::CodeExport header = code::ExportFramesHeader(frames, kWalkRect, o);
            ASSERT_FALSE(header.fault);
            EXPECT_NE(header.text.find("#ifndef WALK_H\n#define WALK_H\n"), std::string::npos);
            EXPECT_EQ(source.text.find("#define"), std::string::npos) << source.text;
            WriteAll(dir / "walk.h", header.text);
            // walk.c is compiled by itself in the pair case alone; in the static case main.c and
            // other.c already include it.
            files += " " + dir / "walk.c";
          }
          ASSERT_EQ(Exit(strict + "-o " + dir / "walk " + files + " 2>" + dir / "log"), 0)
              << ReadAll(dir / "log") << source.text;
          ASSERT_EQ(Exit(dir / "walk >" + dir / "out.txt"), 0);
          EXPECT_EQ(ReadAll(dir / "out.txt"), kWalkPrinted);
          // The choices keep the code readable back.
          EXPECT_EQ(code::ReadCodeFrames(source.text).frames.size(), 3u);
          ++built;
        }
      }
    }
  }
  // 2 * 2 * 2 * 3 = 24 builds, for header or static, element type, const and qualifier. The count
  // shows a combination that was left out and has to change with the lists.
  EXPECT_EQ(built, 24);
}

TEST(Declarations, LinkableGnuAsLinksIntoACProgramAsItIs) {
  const std::string cc = QLVX_CC[0] ? QLVX_CC : "cc";
  if (!Found(cc) || !Found("as")) GTEST_SKIP() << "no C compiler or GNU as";
  TempDir dir;
  CodeOptions o = WalkOptions();
  o.format = CodeFormat::kAsm;
  o.linkage = code::AsmLinkage::kElf;
  const code::CodeExport out = code::ExportFrames(Walk(), kWalkRect, o);
  ASSERT_FALSE(out.fault);
  EXPECT_EQ(out.text.find("\t.section .rodata\n"), out.text.find('\n') + 1) << out.text;
  // Size 8 is two written frames of four bytes; the held frame adds to a count and takes no bytes.
  EXPECT_NE(out.text.find("\t.globl walk\n\t.type walk, %object\n\t.size walk, 8\nwalk:\n"),
            std::string::npos)
      << out.text;
  WriteAll(dir / "walk.s", out.text);
  // C sees the table as flat bytes, with walk_2 the label of the second frame inside it, so
  // walk_2[1] is the same byte as walk[5], 0xA5.
  WriteAll(dir / "main.c",
           "#include <stdio.h>\n"
           "extern const unsigned char walk[], walk_counts[], walk_2[];\n"
           "int main(void) {\n"
           "  int i;\n"
           "  for (i = 0; i < 8; ++i) printf(\"%02X \", walk[i]);\n"
           "  printf(\"%02X %d %d\\n\", walk_2[1], walk_counts[0], walk_counts[1]);\n"
           "  return 0;\n"
           "}\n");
  ASSERT_EQ(Exit("as -o " + dir / "walk.o " + dir / "walk.s"), 0) << out.text;
  ASSERT_EQ(
      Exit(cc + " -std=c99 -Wall -Werror -o " + dir / "walk " + dir / "main.c " + dir / "walk.o"),
      0);
  ASSERT_EQ(Exit(dir / "walk >" + dir / "out.txt"), 0);
  EXPECT_EQ(ReadAll(dir / "out.txt"), "3C 00 00 81 00 A5 00 00 A5 1 2\n");
  EXPECT_EQ(code::ReadCodeFrames(out.text).frames.size(), 3u);

  // COFF takes .section and .globl alone.
  if (!Found("z80-unknown-coff-as")) GTEST_SKIP() << "no z80 as (package binutils-z80)";
  o.linkage = code::AsmLinkage::kCoff;
  const std::string coff = code::ExportFrames(Walk(), kWalkRect, o).text;
  EXPECT_EQ(coff.find(".type"), std::string::npos);
  WriteAll(dir / "z80.s", coff);
  ASSERT_EQ(Exit("z80-unknown-coff-as -o " + dir / "z80.o " + dir / "z80.s"), 0) << coff;
}

TEST(Declarations, OrgLinesAndLineEndsReadBack) {
  screen::DotScreen dots{};
  dots[0] = 0x3C;
  const screen::DotRect r{0, 0, 1, 7};
  const struct {
    AsmDialect dialect;
    const char* org;
  } dialects[] = {{AsmDialect::kDbH, "\tORG 0C000H\n"},
                  {AsmDialect::kDbDollar, "\tORG $C000\n"},
                  {AsmDialect::kDefb, "\tORG &C000\n"}};
  for (const auto& d : dialects) {
    CodeOptions o;
    o.format = CodeFormat::kAsm;
    o.dialect = d.dialect;
    o.org = 0xC000;
    const std::string text = code::ExportCode(dots, r, o).text;
    // Takes the second line, up to the length of the expected one; the first is the comment. The H
    // dialect needs the 0 in 0C000H, since a number there has to start with a digit to be told
    // from a name.
    EXPECT_EQ(text.substr(text.find('\n') + 1, std::string(d.org).size()), d.org) << text;
    EXPECT_EQ(code::ReadCode(text).dots, dots) << text;
  }
  // The casts rely on the five formats being numbered from 0 to 4, so a new format needs the bound
  // raised.
  for (int format = 0; format < 5; ++format) {
    CodeOptions o;
    o.format = static_cast<CodeFormat>(format);
    const std::string lf = code::ExportCode(dots, r, o).text;
    o.crlf = true;
    const std::string crlf = code::ExportCode(dots, r, o).text;
    SCOPED_TRACE(crlf);
    if (o.format != CodeFormat::kDotText) {
      EXPECT_EQ(lf.find('\r'), std::string::npos);
    }
    std::string back;
    for (std::size_t i = 0; i < crlf.size(); ++i) {
      if (crlf[i] == '\n') {
        EXPECT_EQ(i > 0 ? crlf[i - 1] : 0, '\r');
      }
      // Undoing crlf means dropping the \r characters, except in dot-pattern text, which has \r\n
      // line ends whether or not crlf is set; there the two exports must be equal as they stand.
      if (crlf[i] != '\r' || o.format == CodeFormat::kDotText) back += crlf[i];
    }
    EXPECT_EQ(back, lf);
    EXPECT_EQ(code::ReadCode(crlf).dots, dots);
  }
}

TEST(Declarations, QualifiersHeaderNamesAndClashes) {
  // Accepted are words with balanced parentheses and closed strings. Refused is what could end the
  // declaration, start a value, body, comment or directive, or leave a parenthesis or string open.
  // )( has as many opening as closing ones, so comparing totals would pass it.
  const struct {
    const char* qualifier;
    bool fine;
  } qualifiers[] = {
      {"", true},
      {"PROGMEM", true},
      {"__attribute__((section(\".rodata.gfx\")))", true},
      {"__attribute__((aligned(4), used))", true},
      {"__at(0x8000)", true},
      {"__attribute__((section(\"a\\\"b\")))", true},
      {"PROGMEM;", false},
      {"x = 1", false},
      {"{", false},
      {"a /* b */", false},
      {"// b", false},
      {"(", false},
      {")(", false},
      {"\"open", false},
      {"#define X", false},
      {"a\nb", false},
      {"[4]", false},
      {"a\\b", false},
      {"\"\x01\"", false},
  };
  for (const auto& q : qualifiers) {
    SCOPED_TRACE(q.qualifier);
    CodeOptions o;
    o.qualifier = q.qualifier;
    EXPECT_EQ(code::CheckDeclaration(o).kind,
              q.fine ? CodeFaultKind::kNone : CodeFaultKind::kBadQualifier);
  }
  CodeOptions o;
  o.qualifier = std::string(121, 'a');
  EXPECT_EQ(code::CheckDeclaration(o).kind, CodeFaultKind::kBadQualifier);

  // The guard is the name in capitals with other characters turned to _, and H_ goes in front when
  // that would start with a digit or _: _x.h gives _X_H, then H__X_H. Names with a path, a space
  // or a quote are refused.
  const struct {
    const char* name;
    const char* guard;  // nullptr: refused
  } headers[] = {{"walk.h", "WALK_H"},
                 {"3d-font.h", "H_3D_FONT_H"},
                 {"my.sprites.hpp", "MY_SPRITES_HPP"},
                 {"_x.h", "H__X_H"},
                 {"../walk.h", nullptr},
                 {"a b.h", nullptr},
                 {"walk\".h", nullptr},
                 {"..", nullptr}};
  for (const auto& h : headers) {
    SCOPED_TRACE(h.name);
    CodeOptions pair;
    pair.headerName = h.name;
    EXPECT_EQ(code::CheckDeclaration(pair).kind,
              h.guard ? CodeFaultKind::kNone : CodeFaultKind::kBadHeaderName);
    if (h.guard) {
      EXPECT_EQ(code::HeaderGuard(h.name), h.guard);
    }
  }
  CodeOptions clash;
  clash.headerName = "walk.h";
  clash.staticStorage = true;
  EXPECT_EQ(code::ExportCode({}, screen::kWholeScreen, clash).fault.kind,
            CodeFaultKind::kChoicesClash);
  // Cleared first, so that the address 0x10000, one past what 16 bits hold, is the fault left to
  // report.
  clash.staticStorage = false;
  clash.org = 0x10000;
  EXPECT_EQ(code::ExportCode({}, screen::kWholeScreen, clash).fault.kind, CodeFaultKind::kBadOrg);
  CodeOptions xbm;
  xbm.format = CodeFormat::kXbm;
  // XBM describes a single image, so two frames cannot be written in it.
  const std::vector<screen::DotScreen> two(2);
  EXPECT_EQ(code::ExportFrames(two, screen::kWholeScreen, xbm).fault.kind,
            CodeFaultKind::kChoicesClash);
}

TEST(Declarations, TheDefaultsWriteWhatTheyAlwaysDid) {
  screen::DotScreen dots{};
  dots[0] = 0x3C;
  CodeOptions o;
  EXPECT_EQ(code::ExportCode(dots, {0, 0, 1, 7}, o).text,
            "/* 2 x 8 dots, LSB top, 2 bytes:\n"
            "   band by band (8 dot rows) from the top, column by column from the left;\n"
            "   bit 0 is a column's top dot. */\n"
            "const unsigned char dots[] = {\n    0x3C, 0x00\n};\n");
  // No header name is set, so there is no header to write and the text is empty.
  EXPECT_EQ(code::ExportCodeHeader(dots, {0, 0, 1, 7}, o).text, "");
  o.format = CodeFormat::kAsm;
  EXPECT_EQ(code::ExportCode(dots, {0, 0, 1, 7}, o).text,
            "/* 2 x 8 dots, LSB top */\ndots:\n\t.byte 0x3C, 0x00\n");
}

}  // namespace
