// lvx2code's declarations, layouts, line ends and templates from the command
// line: the header pair written beside the source, the BASIC strings and
// glyph entries the manual promises, and every refusal with its exit code.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tool_run.h"

namespace {

// Runs the line through a shell after changing to dir, so cases can use bare file names and
// messages quote them just as short. The path is in single quotes, which keeps spaces in it
// intact, and && keeps the line from running where cd fails. Quotes inside the line are left for
// the shell, as in -Q 'x; system()', which reaches the tool as one argument.
ToolRun InDir(const TempDir& dir, const std::string& line) {
  return Shell(dir, "cd '" + dir.path().string() + "' && " + line);
}

// Each search restarts one character past the last hit, so overlapping hits count too: "aa" is
// found twice in "aaa".
std::size_t Count(const std::string& text, const std::string& word) {
  std::size_t n = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

TEST(Lvx2codeDeclarations, WhatTheOptionsWrite) {
  TempDir dir;
  // One band of 19 columns: 3C in column 0, FF in column 18 and zeros between. The -x 0-18 -b 0
  // case below spans exactly these bytes.
  WriteAll(dir / "in.lxv", "3C0000000000000000000000000000000000FF\r\n");
  const struct {
    const char* args;
    const char* output;   // the file read after the run, "-": standard output
    // Worked sizes: -x 0-3 over all 6 bands gives 4 x 6 = 24 bytes, hence walk[24]. With rows
    // across, 10 dots need 2 bytes, so 2 rows make 4 bytes.
    const char* written;  // a piece of it
  } cases[] = {
      {"-H sub/walk.h -n walk -x 0-3 in.lxv walk.c", "walk.c", "#include \"walk.h\"\n"},
      {"-H sub/walk.h -n walk -x 0-3 in.lxv walk.c", "sub/walk.h",
       "#ifndef WALK_H\n#define WALK_H\nextern const unsigned char walk[24];\n#endif\n"},
      {"-U -I -Q PROGMEM -x 0-3 in.lxv -", "-",
       "#include <stdint.h>\nstatic const uint8_t dots[] PROGMEM = {"},
      {"-M -x 0-3 in.lxv -", "-", "\nunsigned char dots[] = {"},
      {"-A -m -R 0,0,9,1 in.lxv -", "-", "10 x 2 dots, MSB left, rows across, 4 bytes"},
      {"-R 0,0,9,5 -n icon in.lxv icon.xbm", "icon.xbm", "#define icon_width 10\n"},
      {"-f asm -G elf -x 0-1 in.lxv -", "-", "\t.section .rodata\n\t.globl dots\n"},
      {"-f asm -a db-h -O 0x100 -x 0-1 in.lxv -", "-", "\tORG 00100H\n"},
      {"-f basic -D -x 0-1 -b 0 in.lxv -", "-",
       "1000 REM 2 x 8 dots, LSB top\r\n1010 DATA &H3C,&H00\r\n"},
      {"-f basic -s -x 0-18 -b 0 in.lxv -", "-",
       "1010 DATA \"3C0000000000000000000000000000000000FF\"\n"},
  };
  // The cases share one directory and run in order; walk.c and icon.xbm stay there for the
  // read-back loop after this one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    // Repeating this on each pass is harmless, since a directory that already exists is no error.
    std::filesystem::create_directories(dir.path() / "sub");
    const ToolRun run = InDir(dir, std::string("lvx2code ") + c.args);
    // A failed run ends the whole test here, before an output file that may not exist is read.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string text = std::string(c.output) == "-" ? run.out : ReadAll(dir / c.output);
    EXPECT_NE(text.find(c.written), std::string::npos) << text;
  }
  // Each output reads back.
  for (const char* file : {"walk.c", "icon.xbm"}) {
    // Both files begin with column 0 of the input, 3C. The XBM holds only rows 0 to 5, yet 3C
    // survives the cut because its set bits are 2 to 5.
    const ToolRun back = InDir(dir, std::string("lvx2code -r ") + file + " -");
    EXPECT_EQ(back.exitCode, 0) << back.err;
    EXPECT_EQ(back.out.substr(0, 2), "3C") << file;
  }
}

TEST(Lvx2codeDeclarations, GlyphsOnceOrInTheirPlace) {
  TempDir dir;
  // Starts with a space and ends with the output, so it has to be appended after the other
  // options.
  const std::string font = " -F " TEST_DATA_DIR "/glyphs-6x12.bdf -";
  const ToolRun once = InDir(dir, "lvx2code -g gAgA" + font);
  const ToolRun every = InDir(dir, "lvx2code -g gAgA -E" + font);
  ASSERT_EQ(once.exitCode, 0) << once.err;
  ASSERT_EQ(every.exitCode, 0) << every.err;
  EXPECT_EQ(Count(once.out, "U+0067"), 1u);
  EXPECT_EQ(Count(every.out, "U+0067"), 2u);
  // With -E the order is g A g A, so the first A must come before the last g. Merely writing g
  // twice in a row would not pass.
  EXPECT_LT(every.out.find("U+0041"), every.out.rfind("U+0067"));
  // A glyph table is declared as the choices say.
  const ToolRun declared = InDir(dir, "lvx2code -g gA -U -I -Q PROGMEM -D" + font);
  // -D ends the lines with CR LF, so the match includes \r\n and runs on past the opening brace.
  EXPECT_NE(declared.out.find("#include <stdint.h>\r\nstatic const uint8_t dots[] PROGMEM = {\r\n"),
            std::string::npos)
      << declared.out;
}

TEST(Lvx2codeDeclarations, TemplatesAndRefusals) {
  TempDir dir;
  WriteAll(dir / "in.lxv", "3C05\r\n");
  WriteAll(dir / "list.json.tmpl", "[{{bytes form=dec}}]\n");
  // The unknown placeholder is on the second line, after a valid one, so the refusal has to count
  // lines and name the right placeholder.
  WriteAll(dir / "bad.tmpl", "line one\n{{bytes}} {{colour}}\n");
  const ToolRun json = InDir(dir, "lvx2code -T list.json.tmpl -x 0-1 -b 0 in.lxv -");
  EXPECT_EQ(json.exitCode, 0) << json.err;
  // 3C and 05 in decimal are 60 and 5; the brackets and the final newline come from the template.
  EXPECT_EQ(json.out, "[60, 5]\n");
  std::filesystem::create_directories(dir.path() / "out");
  EXPECT_EQ(InDir(dir, "lvx2code -T list.json.tmpl -o out in.lxv").exitCode, 0);
  // With -o the name is built from both files: the stem of in.lxv and the .json left when .tmpl is
  // taken off list.json.tmpl.
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "out" / "in.json"));

  // Exit code 1 is expected for a template that is read but has a bad placeholder, 2 for choices
  // that clash or are malformed and for a template file that is absent. 0x10000 is one past
  // 0xFFFF, the last 16-bit address.
  const struct {
    const char* args;
    int exitCode;
    const char* err;
  } cases[] = {
      {"-T bad.tmpl in.lxv -", 1,
       "lvx2code: bad.tmpl: line 2: '{{colour}}' is not a placeholder of a template here\n"},
      {"-T absent.tmpl in.lxv -", 2, "lvx2code: absent.tmpl: "},
      {"-T list.json.tmpl -f c in.lxv -", 2, "lvx2code: --template: not with --format"},
      {"-Q 'x; system()' in.lxv -", 2, "lvx2code: --qualifier: 'x; system()' is not a qualifier"},
      {"-H 'a b.h' in.lxv o.c", 2, "lvx2code: --header: 'a b.h' is not a header file name"},
      {"-H w.h -I in.lxv o.c", 2, "lvx2code: --static: the choices 'static, header'"},
      {"-H w.h -f asm in.lxv o.s", 2, "lvx2code: --header: --uint8, --static"},
      {"-U in.lxv o.bas", 2, "lvx2code: --qualifier: --uint8, --static"},
      {"-H w.h -o out in.lxv", 2, "lvx2code: --header: not with -o"},
      {"-G elf -f asm -a db-h in.lxv -", 2, "lvx2code: --linkable: only for the gnu dialect"},
      {"-G pe -f asm in.lxv -", 2, "lvx2code: --linkable: must be elf or coff, not 'pe'"},
      {"-O 0x10000 -f asm -a defb in.lxv -", 2, "lvx2code: --org: '0x10000' is not an address"},
      {"-O 100 -f asm in.lxv -", 2, "lvx2code: --org: only for the db-h"},
      {"-A -P in.lxv -", 2, "lvx2code: --across: not with --sprite"},
      {"-A -r in.lxv -", 2, "lvx2code: --across: not with -r"},
      {"-E in.lxv -", 2, "lvx2code: --every-character: only with --glyphs"},
      {"-z -U in.lxv -", 2, "lvx2code: --pack: not with --uint8"},
      {"-H w.h -T list.json.tmpl in.lxv o.c", 2, "lvx2code: --header: not with --template"},
      {"-H in.lxv in.lxv o.c", 2, "lvx2code: in.lxv: is also the input or the output"},
      {"-f xbm -k all in.lxv -", 2, "lvx2code: --format: xbm holds one picture"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const ToolRun run = InDir(dir, std::string("lvx2code ") + c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    // Only the start of the message is compared, cut to the expected length, so an entry may leave
    // out the tail, such as the reason after "absent.tmpl: ". A shorter message simply compares
    // unequal.
    EXPECT_EQ(run.err.substr(0, std::string(c.err).size()), c.err);
  }
}

}  // namespace
