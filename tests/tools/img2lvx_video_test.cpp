// img2lvx with a video in: a frame for each tick of the range, the range's
// options, steady dots, and a cut file refused with where it broke.
#include <gtest/gtest.h>

#include <string>

#include "tool_run.h"
#include "video_clips.h"

namespace {

std::size_t Frames(const std::string& text) {
  std::size_t lines = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos;
       at = text.find("\r\n", at + 2)) {
    ++lines;
  }
  return lines / 6;
}

TEST(Img2lvxVideo, TheRangeAndRateChooseTheFrames) {
  const TempDir dir;
  const std::string clip = MovingClip("mp4");
  ASSERT_FALSE(clip.empty());
  const struct {
    std::string args;
    std::size_t frames;
  } kCases[] = {
      {"", 30},
      {"--rate 5", 15},
      {"--start 1 --end 2 --rate 10", 10},
      {"-s 0:01.500 -D 1 -r 20", 20},
      {"--start 2.5 --rate 30 --steady --dither fs", 15},
      {"--fill --dither ordered --end 0:00.5", 5},
  };
  for (const auto& c : kCases) {
    const ToolRun run = Shell(dir, "img2lvx " + c.args + " '" + clip + "' -");
    EXPECT_EQ(run.exitCode, 0) << c.args << ": " << run.err;
    EXPECT_EQ(Frames(run.out), c.frames) << c.args;
  }
  // From standard input too, whole.
  const ToolRun piped = Shell(dir, "img2lvx --rate 2 - - <'" + clip + "'");
  EXPECT_EQ(piped.exitCode, 0) << piped.err;
  EXPECT_EQ(Frames(piped.out), 6u);
}

TEST(Img2lvxVideo, SteadyHoldsAStillClip) {
  const TempDir dir;
  const std::string clip = StillClip();
  ASSERT_FALSE(clip.empty());
  const ToolRun run = Shell(dir, "img2lvx --steady --dither fs '" + clip + "' -");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(Frames(run.out), 20u);
  const std::size_t frame = run.out.size() / 20;
  const std::string first = run.out.substr(0, frame);
  for (std::size_t k = 1; k < 20; ++k) EXPECT_EQ(run.out.substr(k * frame, frame), first) << k;
}

TEST(Img2lvxVideo, FaultsAndWrongOptions) {
  const TempDir dir;
  const std::string clip = MovingClip("mkv");
  const std::string bytes = ReadAll(clip);
  WriteAll(dir / "cut.mkv", bytes.substr(0, bytes.size() / 2));
  WriteAll(dir / "p.pgm", "P5 1 1 255\n\x80");
  const struct {
    std::string args;
    std::string err;  // what standard error holds
  } kCases[] = {
      {"cut.mkv out.txt", "img2lvx: cut.mkv: broken video file (the file ends early) at frame "},
      {"--start 9 '" + clip + "' out.txt", "the range is empty"},
      {"--start x '" + clip + "' out.txt", "--start: 'x' is not seconds (12.5) or m:ss.fff"},
      {"--end 1 --duration 1 '" + clip + "' out.txt", "give --end or --duration, not both"},
      {"--start 2 --end 1 '" + clip + "' out.txt", "the end must come after the start"},
      {"--steady p.pgm out.txt", "--start, --end, --duration and --steady take a video"},
      {"--rate 61 '" + clip + "' out.txt", "--rate: '61' is not 1 to 60"},
  };
  for (const auto& c : kCases) {
    const ToolRun run = Shell(dir, "cd '" + dir.path().string() + "' && img2lvx " + c.args);
    EXPECT_EQ(run.exitCode, 2) << c.args;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << c.args << ": " << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.txt")) << c.args;
  }
}

}  // namespace
