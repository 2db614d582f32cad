// lvx2code --sheet: a sheet made from a font comes back the same through
// its BDF font (after the X tools' bdftopcf too) and through its glyph
// table read back with -r; choices that cannot be are refused as usage and
// fonts that cannot be read with their reason.
#include <gtest/gtest.h>

#include <string>

#include "tool_run.h"

namespace {

// The test reads this font from the system and also runs bdftopcf, so both must be installed for
// it to pass.
const std::string kPcf = "/usr/share/fonts/X11/misc/4x6.pcf.gz";

TEST(Lvx2codeSheet, ASheetComesBackThroughItsFontAndItsTable) {
  TempDir dir;
  const std::string at = "cd " + dir.path().string() + " && ";
  // U+0020 to U+007E is 126 - 32 + 1 = 95 characters. The spaces at both ends let the string be
  // joined directly to the command and to what follows.
  const std::string sheet = " -y 4x6 -W U+0020-U+007E ";
  ASSERT_EQ(Shell(dir, at + "lvx2code" + sheet + "-F " + kPcf + " sheet.lxv").exitCode, 0);
  const std::string made = ReadAll(dir / "sheet.lxv");
  // A line is 144 columns as 288 hex digits plus CR LF, 290 bytes, and a page has 6 lines. 144 / 4
  // = 36 cells across and 48 / 6 = 8 down make 288 places, enough for the 95.
  EXPECT_EQ(made.size(), 6u * 290u);  // 95 cells of 4 x 6 on one page of 36 x 8
  const struct {
    const char* what;
    std::string line;  // from sheet.lxv to back.lxv
  } cases[] = {
      {"its BDF font",
       "lvx2code" + sheet + "sheet.lxv font.bdf && lvx2code" + sheet + "-F font.bdf back.lxv"},
      {"bdftopcf's PCF of it", "lvx2code" + sheet + "-J 5 sheet.lxv font.bdf && bdftopcf -o " +
                                   "font.pcf font.bdf && lvx2code" + sheet +
                                   "-F font.pcf back.lxv"},
      {"its C table", "lvx2code" + sheet + "sheet.lxv t.c && lvx2code -r t.c back.lxv"},
      {"its C table declared otherwise, lines ending CR LF",
       "lvx2code" + sheet + "-U -I -M -Q PROGMEM -D sheet.lxv t.c && lvx2code -r t.c back.lxv"},
      {"its linkable ELF table",
       "lvx2code" + sheet + "-G elf sheet.lxv t.s && lvx2code -r t.s back.lxv"},
      {"its table with an ORG",
       "lvx2code" + sheet + "-a db-h -O 0xC000 sheet.lxv t.s && lvx2code -r t.s back.lxv"},
      {"its assembler table",
       "lvx2code" + sheet + "-a defb sheet.lxv t.s && lvx2code -r t.s back.lxv"},
      {"its BASIC table", "lvx2code" + sheet + "-d sheet.lxv t.bas && lvx2code -r t.bas back.lxv"},
  };
  // Every case starts from the same sheet.lxv and overwrites back.lxv, so the cases do not depend
  // on each other's results.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ToolRun run = Shell(dir, at + c.line);
    // This must stop the test: && skips the later steps after a failure, and back.lxv could still
    // be the one from the case before, which would compare equal.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadAll(dir / "back.lxv"), made);
  }
  const ToolRun figures = Shell(dir, at + "lvx2code" + sheet + "-j sheet.lxv p.c");
  // The figures are looked for in the error stream, as the table itself goes to p.c.
  EXPECT_NE(figures.err.find("95 glyphs: "), std::string::npos) << figures.err;
}

TEST(Lvx2codeSheet, RefusedChoicesAndFonts) {
  TempDir dir;
  WriteAll(dir / "junk.ttf", std::string(3000, 'x'));
  WriteAll(dir / "broken.bdf", "STARTFONT 2.1\nFONT x\nCHARS 1\nSTARTCHAR A\nBBX q\n");
  const std::string at = "cd " + dir.path().string() + " && ";
  // Status 1 is for a font file that is there but cannot be read as a font; a missing one,
  // none.ttf, gives 2 like the usage errors. Ranges may be decimal, so 65-66 is A and B.
  const struct {
    const char* line;
    int status;
    const char* says;
  } cases[] = {
      {"lvx2code -W 32-126 out.c", 2, "--range: only with --sheet"},
      {"lvx2code -y 8x8 out.c", 2, "needs its characters"},
      {"lvx2code -y 8x8 -g AB -W 32-40 out.c", 2, "--range: not with --glyphs"},
      {"lvx2code -y 2x8 -g AB out.c", 2, "is not WxH"},
      {"lvx2code -y 8x8 -W 40-30 out.c", 2, "is not A-B"},
      {"lvx2code -y 8x8 -g AB -J 9 out.c", 2, "past the cell's height"},
      {"lvx2code -y 8x8 -g AB -r a.c out.c", 2, "--sheet: not with -r"},
      {"lvx2code -y 8x8 -g AB -F junk.ttf out.c", 1, "FreeType reads no font in it"},
      {"lvx2code -y 8x8 -g AB -F broken.bdf out.c", 1, "line 4: a glyph before"},
      {"lvx2code -y 8x8 -g AB -F none.ttf out.c", 2, "none.ttf"},
      {"lvx2code -y 8x8 -W 65-66 -A out.c", 2, "--across: not with"},
      {"lvx2code -y 8x8 -W 65-66 -H out.h out.c", 2, "--header: not with"},
      {"lvx2code -y 8x8 -g AB -E out.c", 2, "--every-character: not with --sheet"},
      {"lvx2code -y 8x8 -W 65-66 -U out.s", 2, "are for C"},
      {"lvx2code -y 8x8 -W 65-66 -I out.bdf", 2, "are for C"},
      {"lvx2code -y 8x8 -W 65-66 out.xbm", 2, "not xbm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const ToolRun run = Shell(dir, at + c.line);
    EXPECT_EQ(run.exitCode, c.status);
    // The text may stand anywhere in the message, so entries quote just the part that tells one
    // refusal from another.
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
  // One check after the loop is enough for out.c: no case deletes it, so a file written by an
  // earlier case would still be found.
  EXPECT_FALSE(std::filesystem::exists(dir / "out.c"));
}

}  // namespace
