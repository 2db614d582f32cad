// lvx2code with frames: the frames chosen, packed rows, cropping, constants,
// the way back to a text of frames, and the refusals with their places.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/export.h"
#include "code/import.h"
#include "screen/frames.h"
#include "tool_run.h"

namespace {

// Three frames: a dot at (1, 4), then (5, 9), then none.
std::vector<screen::DotScreen> Frames() {
  std::vector<screen::DotScreen> frames(3);
  screen::SetDot(frames[0], 1, 4, true);
  screen::SetDot(frames[1], 5, 9, true);
  return frames;
}

TEST(Lvx2codeFrames, WritesWhatTheExporterWrites) {
  TempDir dir;
  const auto frames = Frames();
  const std::string text = screen::FramesToText(frames);
  WriteAll(dir / "in.lxv", text);
  const std::string in = dir / "in.lxv";
  code::CodeOptions sprite;
  sprite.packing = code::RowPacking::kRows;
  sprite.sizeConstants = true;
  code::CodeOptions counted;
  counted.frameCounts = true;
  counted.sizeConstants = true;
  const std::span<const screen::DotScreen> all(frames);
  const struct {
    std::string args;
    std::string expected;
  } cases[] = {
      {"", code::ExportCode(frames[0], screen::kWholeScreen, {}).text},
      {"-k 2", code::ExportCode(frames[1], screen::kWholeScreen, {}).text},
      {"--frames=all", code::ExportFrames(all, screen::kWholeScreen, {}).text},
      {"-k 2-3 -R 0,0,7,15", code::ExportFrames(all.subspan(1), {0, 0, 7, 15}, {}).text},
      // A range is a table even when it holds one frame, as in the window.
      {"-k 2-2", code::ExportFrames(all.subspan(1, 1), screen::kWholeScreen, {}).text},
      {"-k 1-2 --crop --sprite --constants",
       code::ExportFrames(all.first(2), {1, 4, 5, 9}, sprite).text},
      {"--crop -P -C", code::ExportCode(frames[0], {1, 4, 1, 4}, sprite).text},
      {"-k all -c -x 4-143", code::ExportFrames(all, {5, 9, 5, 9}, {}).text},
      {"-k all --counts -C", code::ExportFrames(all, screen::kWholeScreen, counted).text},
      {"-k 1-2 -K -C", code::ExportFrames(all.first(2), screen::kWholeScreen, counted).text},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const ToolRun run = Shell(dir, "lvx2code " + c.args + " " + in + " -");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, c.expected);
  }
}

TEST(Lvx2codeFrames, ReadsEveryFrameBackAsATextOfFrames) {
  TempDir dir;
  // The first frame held three times and the last twice: written once each
  // with --counts, and given back as many times.
  auto frames = Frames();
  frames.insert(frames.begin(), 2, frames[0]);
  frames.push_back(frames.back());
  WriteAll(dir / "in.lxv", screen::FramesToText(frames));
  for (const char* format : {"c", "asm", "basic", "text"}) {
    for (const char* counts : {"", " --counts"}) {
      SCOPED_TRACE(testing::Message() << format << counts);
      const ToolRun run = Shell(dir, "cd " + dir.path().string() + " && lvx2code -k all -f " +
                                         format + counts + " in.lxv - | lvx2code -r - -");
      ASSERT_EQ(run.exitCode, 0) << run.err;
      EXPECT_EQ(screen::ReadFrames(run.out).frames, frames);
      EXPECT_EQ(screen::FrameCountOf(run.out), 6);
    }
  }
}

// Past the frames that are read, every choice follows one rule: all takes the
// first 4,000 and says so, a frame past them is refused, one before them is
// written as from any text.
TEST(Lvx2codeFrames, FramesPastTheLimit) {
  TempDir dir;
  std::string text;
  for (int k = 0; k <= screen::kMaxFrames; ++k) text += k == 2 ? "01\n\n\n\n\n\n" : "\n\n\n\n\n\n";
  WriteAll(dir / "many.lxv", text);
  const struct {
    std::string args;
    int exitCode;
    std::string err;
  } cases[] = {
      {"-k 3 -x 0-0 -b 0 many.lxv -", 0, ""},
      {"-k all -x 0-0 -b 0 many.lxv -", 0,
       "lvx2code: many.lxv: has 4001 frames; only the first 4000 are read\n"},
      {"-k 4001 many.lxv -", 1,
       "lvx2code: many.lxv: frame 4001 is past the 4000 frames that are read\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const ToolRun run = Shell(dir, "cd " + dir.path().string() + " && lvx2code " + c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.err, c.err);
    if (c.exitCode == 0) {
      EXPECT_NE(run.out.find("0x01"), std::string::npos);
    }
  }
}

TEST(Lvx2codeFrames, RefusesWithThePlace) {
  TempDir dir;
  WriteAll(dir / "in.lxv", screen::FramesToText(Frames()) + "00\r\n0G\r\n");
  WriteAll(dir / "clear.lxv", "00\r\n");
  WriteAll(dir / "short.bas", "10 REM 1 x 8 dots, LSB top, 2 frames\n20 REM frame 1\n30 DATA 1\n");
  const struct {
    std::string args;
    int exitCode;
    std::string err;
  } cases[] = {
      {"-k all in.lxv -", 1,
       "lvx2code: in.lxv: frame 4, line 20, character 1: '0G' is not a hexadecimal pair\n"},
      {"-k 2-3 in.lxv -", 0, ""},  // the faulty frame is not written
      {"-k 9 in.lxv -", 1, "lvx2code: in.lxv: has 4 frames, not frame 9\n"},
      {"-c clear.lxv -", 1, "lvx2code: clear.lxv: no dot is set to crop to\n"},
      {"-k 0 in.lxv -", 2,
       "lvx2code: --frames: '0' is not all, N or A-B (frames from 1, A <= B) (see lvx2code "
       "--help)\n"},
      {"-k 3-2 in.lxv -", 2,
       "lvx2code: --frames: '3-2' is not all, N or A-B (frames from 1, A <= B) (see lvx2code "
       "--help)\n"},
      {"-r -k all in.lxv -", 2,
       "lvx2code: -r: not with --frames, --sprite, --crop, --constants, --counts or --pack "
       "(see lvx2code --help)\n"},
      {"-r short.bas -", 1,
       "lvx2code: short.bas: the frames end short of the 2 the comment states\n"},
      {"-K in.lxv -", 2,
       "lvx2code: --counts: only with a table of frames (--frames all or A-B) (see lvx2code "
       "--help)\n"},
      {"-k 2 --counts in.lxv -", 2,
       "lvx2code: --counts: only with a table of frames (--frames all or A-B) (see lvx2code "
       "--help)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const ToolRun run = Shell(dir, "cd " + dir.path().string() + " && lvx2code " + c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.err, c.err);
  }
}

}  // namespace
