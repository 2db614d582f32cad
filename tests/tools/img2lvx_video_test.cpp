// img2lvx with a video in: a frame for each tick of the range, the range's
// options, steady dots, and a cut file refused with where it broke.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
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

// Files no camera makes: pipes, devices, links, files cut or empty, sound
// alone, a frame far too large. Each ends in bounded time with its reason
// (or, for a pipe fed a clip and a link to one, the clip's frames), and
// nothing is written where it fails.
TEST(Img2lvxVideo, SpecialAndHostileFiles) {
  const TempDir dir;
  const std::string clip = MovingClip("mp4");
  const std::string streaming = StreamingClip();
  const std::string huge = HugeClip();
  ASSERT_FALSE(clip.empty() || streaming.empty() || huge.empty());
  const std::string bytes = ReadAll(clip), fast = ReadAll(streaming);
  WriteAll(dir / "empty.mp4", "");
  WriteAll(dir / "header.mp4", bytes.substr(0, 100));
  WriteAll(dir / "half.mp4", bytes.substr(0, bytes.size() / 2));
  WriteAll(dir / "streamed-half.mp4", fast.substr(0, fast.size() / 2));
  std::filesystem::create_symlink(clip, dir / "link.mp4");
  ::mkfifo((dir / "fed.mp4").c_str(), 0600);
  ::mkfifo((dir / "closed.mp4").c_str(), 0600);
  const struct {
    std::string line;  // run in dir
    int exitCode;
    std::string err;  // what standard error holds; for 0, empty
  } kCases[] = {
      // A named pipe is read whole first, as from standard input; its writer
      // gives up should img2lvx never open it.
      {"timeout 20 sh -c \"cat '" + clip +
           "' >fed.mp4\" & img2lvx fed.mp4 out.txt; s=$?; wait; (exit $s)",
       0, ""},
      {"link.mp4 out.txt", 0, ""},
      {"timeout 20 sh -c ': >closed.mp4' & img2lvx closed.mp4 out.txt; s=$?; wait; (exit $s)", 2,
       "img2lvx: closed.mp4: not a PNG, BMP, GIF, JPEG, WebP, PNM, video or TGA picture"},
      {"/dev/zero out.txt", 2, "img2lvx: /dev/zero: the file is too large (over 67108864 bytes)"},
      {"/dev/urandom out.txt", 2, "img2lvx: /dev/urandom: the file is too large"},
      {"empty.mp4 out.txt", 2,
       "img2lvx: empty.mp4: not a PNG, BMP, GIF, JPEG, WebP, PNM, video or TGA picture"},
      {"header.mp4 out.txt", 2, "img2lvx: header.mp4: broken video file (bad header)"},
      {"half.mp4 out.txt", 2, "img2lvx: half.mp4: broken video file (bad header)"},
      {"streamed-half.mp4 out.txt", 2,
       "img2lvx: streamed-half.mp4: broken video file (the file ends early) at frame "},
      {"'" + SoundClip() + "' out.txt", 2, "the file holds no video stream"},
      {"'" + huge + "' out.txt", 2,
       "picture too large: 8000 x 8000 pixels (at most 36 megapixels)"},
  };
  for (const auto& c : kCases) {
    std::filesystem::remove(dir / "out.txt");
    const std::string line =
        c.line.find("img2lvx") == std::string::npos ? "img2lvx " + c.line : c.line;
    const ToolRun run = Shell(dir, "cd '" + dir.path().string() + "' && { " + line + "; }");
    EXPECT_EQ(run.exitCode, c.exitCode) << c.line << ": " << run.err;
    if (c.exitCode == 0) {
      EXPECT_EQ(Frames(ReadAll(dir / "out.txt")), 30u) << c.line;
    } else {
      EXPECT_NE(run.err.find(c.err), std::string::npos) << c.line << ": " << run.err;
      EXPECT_FALSE(std::filesystem::exists(dir / "out.txt")) << c.line;
    }
  }
}

}  // namespace
