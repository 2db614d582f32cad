// lvx2code's readable forms from the command line: the picture, binary and
// BASIC strings read back by -r, glyph tables from the Misaki font and from a
// BDF file, and every refusal of the glyph options with its exit code.
#include <gtest/gtest.h>

#include <string>

#include "code/readable.h"
#include "tool_run.h"

namespace {

const char* const kText = "0102040810204080\r\nFFFF00FF\r\n";
const std::string kFont = TEST_DATA_DIR "/glyphs-6x12.bdf";

// The line run in dir, so that its files are named short.
ToolRun InDir(const TempDir& dir, const std::string& line) {
  return Shell(dir, "cd '" + dir.path().string() + "' && " + line);
}

TEST(Lvx2codeReadable, EveryReadableFormReadsBack) {
  TempDir dir;
  WriteAll(dir / "in.lxv", kText);
  for (const char* args :
       {"-p -B", "-p -B -f asm", "-p -B -f asm -a db-h", "-p -B -f asm -a db-dollar -m",
        "--picture-comment --binary -f asm -a defb -i", "-p -s -f basic",
        "--basic-strings -f basic -x 0-7 -b 0-1", "-p -f basic -d -N -w 144"}) {
    SCOPED_TRACE(args);
    const ToolRun run =
        InDir(dir, "lvx2code " + std::string(args) + " in.lxv - | lvx2code -r - - " +
                       (std::string(args).find("-i") != std::string::npos ? "-i" : "") +
                       (std::string(args).find("-m") != std::string::npos ? " -m" : ""));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Whole width and height unless the region is smaller; the first line's
    // pairs are those of the input.
    EXPECT_EQ(run.out.substr(0, 16), "0102040810204080");
  }
  const ToolRun basic = InDir(dir, "lvx2code -s -f basic in.lxv -");
  // A 144-byte band is cut into the longest strings a line holds, 33 bytes.
  EXPECT_NE(basic.out.find("1010 DATA \"0102040810204080" + std::string(50, '0') + "\"\n"),
            std::string::npos)
      << basic.out;
}

TEST(Lvx2codeReadable, GlyphTablesFromABdfFile) {
  TempDir dir;
  const ToolRun table = InDir(dir, "lvx2code -g 'A-A' -F '" + kFont + "' -p -f asm -");
  ASSERT_EQ(table.exitCode, 0) << table.err;
  EXPECT_EQ(table.out.substr(0, 50), "/* 2 glyphs of 6 x 16 dots, LSB top, 12 bytes each");
  EXPECT_NE(table.out.find("/* '-' U+002D */"), std::string::npos);
  // Read back, the glyphs lie side by side: 'A' in columns 0 to 5, '-' in 6 to 11.
  const ToolRun back = InDir(dir, "lvx2code -g 'A-' -F '" + kFont +
                                      "' font.c && "
                                      "lvx2code -r font.c - && lvx2code -g 'A-' -F '" +
                                      kFont + "' -f text -");
  ASSERT_EQ(back.exitCode, 0) << back.err;
  const std::string first = back.out.substr(0, back.out.size() / 2);
  EXPECT_EQ(first, back.out.substr(back.out.size() / 2));
  EXPECT_EQ(first.substr(0, 26), "E0908890E000004040404000\r\n");
}

TEST(Lvx2codeReadable, GlyphTablesFromTheMisakiFont) {
  TempDir dir;
  const ToolRun run = InDir(dir, "lvx2code --glyphs='字A' -f basic -s -");
  if (run.exitCode == 2 && run.err.find("fonts-misaki") != std::string::npos) {
    GTEST_SKIP() << "fonts-misaki is not installed";
  }
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, 46), "1000 REM 2 glyphs of 8 x 8 dots, LSB top, 8 by");
  EXPECT_NE(run.out.find("1010 REM U+5B57\n1020 DATA \""), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("1030 REM 'A' U+0041\n"), std::string::npos) << run.out;
}

TEST(Lvx2codeReadable, GlyphRefusals) {
  TempDir dir;
  WriteAll(dir / "in.lxv", kText);
  WriteAll(dir / "broken.bdf", "STARTFONT 2.1\nFONTBOUNDINGBOX 8 8 0 0\nBBX 1 1 0 0\n");
  const std::string font = " -F '" + kFont + "'";
  const struct {
    std::string args;
    int exitCode;
    std::string err;
  } cases[] = {
      {"-g AB" + font + " out.c", 1, "lvx2code: " + kFont + ": has no glyph for 'B' U+0042\n"},
      {"-g A -F broken.bdf out.c", 1,
       "lvx2code: broken.bdf: line 3: 'BBX' where the BDF format does not allow it\n"},
      {"-g A -F missing.bdf out.c", 2, "lvx2code: missing.bdf: "},
      {"-F font.bdf in.lxv out.c", 2,
       "lvx2code: --font: only with --glyphs (see lvx2code --help)\n"},
      {"-g A -r in.lxv", 2,
       "lvx2code: --glyphs: not with -r, -o, --columns, --bands or --rect (see lvx2code "
       "--help)\n"},
      {"-g A -x 0-7 out.c", 2,
       "lvx2code: --glyphs: not with -r, -o, --columns, --bands or --rect (see lvx2code "
       "--help)\n"},
      {"-g A" + font + " in.lxv out.c", 2,
       "lvx2code: --glyphs: expected OUTPUT alone (see lvx2code --help)\n"},
      {"-g ''" + font + " out.c", 2,
       "lvx2code: --glyphs: needs characters in UTF-8, and no control characters (see "
       "lvx2code --help)\n"},
      {"-g \"$(printf 'A\\tB')\"" + font + " out.c", 2,
       "lvx2code: --glyphs: needs characters in UTF-8, and no control characters (see "
       "lvx2code --help)\n"},
      {"-g A -n int" + font + " out.c", 2,
       "lvx2code: --name: 'int' is a C keyword (see lvx2code --help)\n"},
      {"-g A --font= out.c", 2, "lvx2code: --font: needs a BDF file (see lvx2code --help)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const ToolRun run = InDir(dir, "lvx2code " + c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.err.substr(0, c.err.size()), c.err);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.c"));
  }
}

}  // namespace
