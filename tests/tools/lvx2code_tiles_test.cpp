// lvx2code --tiles: every format reads back to the frames it cut, the
// figures go to standard error, and choices that cannot go with tiles are
// refused as usage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/frames.h"
#include "tool_run.h"

namespace {

// Frames of a brick wall with a figure walking over it: tiles repeat.
std::vector<screen::DotScreen> Wall() {
  std::vector<screen::DotScreen> frames;
  for (int k = 0; k < 4; ++k) {
    screen::DotScreen dots{};
    for (int y = 0; y < screen::kScreenRows; ++y) {
      for (int x = 0; x < screen::kScreenColumns; ++x) {
        // Each course is 8 rows high with mortar in its last row. The upright joints stand every 8
        // columns and shift by 4 in odd courses: x = 0, 8, 16 in rows 0 to 7, x = 4, 12, 20 in
        // rows 8 to 15.
        const bool mortar = y % 8 == 7 || (x + (y / 8 % 2) * 4) % 8 == 0;
        // A checkered 8 x 8 patch in rows 16 to 23; it starts at column 16 and moves 8 columns a
        // frame, to column 40 in the last.
        const bool figure = x >= 8 * k + 16 && x < 8 * k + 24 && y >= 16 && y < 24 && (x ^ y) & 1;
        // Comparing the two flags works as exclusive or, so the figure flips the wall's dots and
        // stays visible over mortar.
        screen::SetDot(dots, x, y, mortar != figure);
      }
    }
    frames.push_back(dots);
  }
  return frames;
}

TEST(Lvx2codeTiles, EveryFormatReadsBackToTheFrames) {
  TempDir dir;
  const std::vector<screen::DotScreen> frames = Wall();
  WriteAll(dir / "wall.lxv", screen::FramesToText(frames));
  const char* cases[] = {
      "-f c",
      "-f c -X -v -k all",
      "-f asm -t 4x6 -k 2-3",
      "-f asm -a db-h -X -m",
      "-f asm -a defb -k all -i",
      "-f basic -k all -v",
      "-f basic -d -t 16x8 -R 3,5,90,40",
      "-f c -X -U -I -M -Q PROGMEM -D -k all",
      "-f asm -G elf -k 2-4",
      "-f asm -a db-dollar -O 0xC000 -D",
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    const std::string at = "cd " + dir.path().string() + " && ";
    const std::string tiles = std::string(c).find("-t") == std::string::npos ? " -t 8" : "";
    // A pipe's status is that of its last command, here the reader, while standard error also
    // carries the figures of the first command, which are looked for below.
    const ToolRun run =
        Shell(dir, at + "lvx2code" + tiles + " " + c + " -n wall wall.lxv - | lvx2code -r - -");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find(" bytes plain ("), std::string::npos) << run.err;
    // The same part and frames as the plain table reads back; a rectangle's
    // cells start at its own top row, as a sprite's rows do.
    std::string plain = std::string(c);
    // Options that belong to the tiles are cut out to get the plain command: "-f asm -t 4x6 -k
    // 2-3" becomes "-f asm -k 2-3". A new tile size among the cases has to be listed here too.
    for (const char* only : {" -X", " -v", " -t 4x6", " -t 16x8"}) {
      for (auto p = plain.find(only); p != std::string::npos; p = plain.find(only))
        plain.erase(p, std::string(only).size());
    }
    // A tiled run without -k is expected to hold the first frame alone, so the plain run is told
    // so outright.
    if (plain.find("-k") == std::string::npos) plain += " -k 1-1";
    if (plain.find("-R") != std::string::npos) plain += " -P";
    const ToolRun table = Shell(dir, at + "lvx2code " + plain + " wall.lxv - | lvx2code -r - -");
    ASSERT_EQ(table.exitCode, 0) << table.err;
    EXPECT_EQ(run.out, table.out);
  }
}

TEST(Lvx2codeTiles, TheFiguresAndTheRefusedChoices) {
  TempDir dir;
  WriteAll(dir / "blank.lxv", "00\r\n");
  // On a blank screen all cells are alike: 144 / 8 = 18 by 48 / 8 = 6 gives 108 cells sharing one
  // 8-byte tile. The map takes a byte a cell, and 8 + 108 = 116 is 13.4% of the 864 plain bytes
  // (144 columns by 6 bands).
  const ToolRun one = Shell(dir, "lvx2code -t 8 " + dir / "blank.lxv" + " " + dir / "out.c");
  EXPECT_EQ(one.exitCode, 0);
  EXPECT_NE(one.err.find("1 tile for 108 cells of 8 x 8: tiles 8 bytes + map 108 bytes = 116 "
                         "bytes, against 864 bytes plain (13.4%)"),
            std::string::npos)
      << one.err;
  const struct {
    const char* line;
    int status;
    const char* says;
  } cases[] = {
      {"-X", 2, "--flips: only with --tiles"},
      {"-t 8 -r", 2, "--tiles: not with -r"},
      {"-t 0", 2, "is not W or WxH"},
      {"-t 8x33", 2, "is not W or WxH"},
      {"-t 8 --pack", 2, "--tiles: not with --pack"},
      {"-t 8 -P", 2, "--tiles: not with"},
      {"-t 8 -f text", 2, "not as text"},
      {"-t 8 -f xbm", 2, "or xbm"},
      {"-t 8 -A", 2, "--across: not with"},
      {"-t 8 -T any.tmpl", 2, "--template: not with"},
      {"-t 8 -f asm -U", 2, "are for C"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const ToolRun run =
        Shell(dir, std::string("lvx2code ") + c.line + " " + dir / "blank.lxv" + " -");
    EXPECT_EQ(run.exitCode, c.status);
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
}

}  // namespace
