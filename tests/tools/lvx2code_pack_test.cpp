// lvx2code --pack: every format and dialect reads back to the frames it was
// given, a budget gives up detail or writes nothing, and a broken packed
// table is refused with its place.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "screen/frames.h"
#include "tool_run.h"

namespace {

// A 16 x 16 figure walking to the right across frames, with a pause.
std::vector<screen::DotScreen> Walk() {
  std::vector<screen::DotScreen> frames;
  for (int k = 0; k < 10; ++k) {
    screen::DotScreen dots{};
    const int x0 = 20 + (k < 6 ? k : 5);
    for (int y = 4; y < 20; ++y) {
      for (int x = x0; x < x0 + 8; ++x) screen::SetDot(dots, x, y, (x + y + k) % 3 != 0);
    }
    frames.push_back(dots);
  }
  return frames;
}

TEST(Lvx2codePack, EveryFormatReadsBackToTheFrames) {
  TempDir dir;
  const std::vector<screen::DotScreen> frames = Walk();
  WriteAll(dir / "walk.lxv", screen::FramesToText(frames));
  const struct {
    const char* choices;  // the part, the layout and the format
    const char* packing;  // what only the packed form takes
  } cases[] = {
      {"-f c", ""},
      {"-f asm", ""},
      {"-f asm -a db-h", ""},
      {"-f asm -a db-dollar", ""},
      {"-f asm -a defb", "-e 4"},
      {"-f basic", ""},
      {"-f basic -d", "-e 1"},
      {"-f c -B -m -i", ""},
      {"-f c -P -R 20,4,30,19", ""},
      {"-f asm -l 7 -x 16-40 -b 0-2", "-e 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.choices) + " " + c.packing);
    const std::string at = "cd " + dir.path().string() + " && ";
    const ToolRun run = Shell(dir, at + "lvx2code --pack " + c.choices + " " + c.packing +
                                       " -n walk walk.lxv - | lvx2code -r - -");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(screen::ReadFrames(run.out).frames.size(), frames.size());
    // The same part, read back from the plain table of the same frames.
    const ToolRun table =
        Shell(dir, at + "lvx2code -k all " + c.choices + " -n walk walk.lxv - | lvx2code -r - -");
    ASSERT_EQ(table.exitCode, 0) << table.err;
    EXPECT_EQ(run.out, table.out);
  }
}

TEST(Lvx2codePack, TheFiguresAndTheBudget) {
  TempDir dir;
  WriteAll(dir / "walk.lxv", screen::FramesToText(Walk()));
  const std::string in = " -R 20,4,35,19 walk.lxv ";
  const ToolRun exact = Shell(dir, "cd " + dir.path().string() + " && lvx2code --pack" + in + "-");
  ASSERT_EQ(exact.exitCode, 0) << exact.err;
  EXPECT_EQ(exact.err.rfind("lvx2code: walk.lxv: 10 frames of 48 bytes: 480 raw, ", 0), 0u)
      << exact.err;
  EXPECT_NE(exact.err.find(" holds\n"), std::string::npos) << exact.err;

  const ToolRun tiny =
      Shell(dir, "cd " + dir.path().string() + " && lvx2code --pack -u 10" + in + "out.c");
  EXPECT_EQ(tiny.exitCode, 1);
  EXPECT_NE(tiny.err.find("does not fit 10 bytes even with every frame held: nothing written"),
            std::string::npos)
      << tiny.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "out.c"));

  const ToolRun roomy =
      Shell(dir, "cd " + dir.path().string() + " && lvx2code --pack -u 100000" + in + "-");
  EXPECT_EQ(roomy.exitCode, 0);
  EXPECT_NE(roomy.err.find("; fits 100000 bytes exactly as drawn"), std::string::npos) << roomy.err;
}

TEST(Lvx2codePack, UsageAndBrokenTablesAreRefusedWithTheirPlace) {
  TempDir dir;
  WriteAll(dir / "walk.lxv", screen::FramesToText(Walk()));
  const ToolRun packed = Shell(
      dir, "cd " + dir.path().string() + " && lvx2code --pack -R 20,4,35,19 -n w walk.lxv w.c");
  ASSERT_EQ(packed.exitCode, 0) << packed.err;
  std::string code = ReadAll(dir / "w.c");
  // The stream's bytes: the version (0x03) is the first value of the array.
  const std::size_t array = code.find("const unsigned char w[] = {\n    ");
  ASSERT_NE(array, std::string::npos);
  const std::size_t first = array + std::string("const unsigned char w[] = {\n    ").size();
  std::string badVersion = code;
  badVersion.replace(first, 4, "0x09");
  WriteAll(dir / "version.c", badVersion);
  // Cut after the first line of bytes.
  std::string cut = code.substr(0, code.find('\n', first)) + "\n};\n";
  WriteAll(dir / "cut.c", cut);
  const struct {
    std::string args;
    int exitCode;
    std::string err;
  } cases[] = {
      {"-u 100 walk.lxv -", 2, "lvx2code: --budget: only with --pack (see lvx2code --help)\n"},
      {"--pack -e 0 walk.lxv -", 2, "lvx2code: --key-every: '0' is not 1 to 4000"},
      {"--pack -K -k all walk.lxv -", 2, "lvx2code: --pack: not with --counts"},
      {"-r version.c -", 1,
       "lvx2code: version.c: line 11: the packed stream is of another version (frame 1)\n"},
      {"-r cut.c -", 1, "lvx2code: cut.c: line "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const ToolRun run = Shell(dir, "cd " + dir.path().string() + " && lvx2code " + c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.err.substr(0, c.err.size()), c.err);
  }
}

}  // namespace
