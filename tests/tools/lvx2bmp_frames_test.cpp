// lvx2bmp with frames: one chosen frame, a sprite sheet, and the frames as an
// animated GIF read back to the same dots, equal frames in a row as one GIF
// frame of their time together, every frame ending at the exact running time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture/animation.h"
#include "rgb_reader.h"
#include "screen/dot_screen.h"
#include "tool_run.h"

namespace {

// Three frames, each with one column of dots: column 0, 1 and 2 of band 0.
const std::vector<std::string> kFrames = {"FF", "00FF", "0000FF"};

std::string ThreeFrames() {
  std::string text;
  for (const std::string& frame : kFrames) text += frame + "\r\n\r\n\r\n\r\n\r\n\r\n";
  return text;
}

ToolRun Lvx2bmp(const TempDir& dir, const std::string& args) {
  return Shell(dir, "lvx2bmp " + args);
}

struct Gif {
  std::vector<picture::Picture> frames;
  std::vector<int> delaysMs;
};

// The GIF's frames as giflib reads them, through the picture library.
Gif ReadGif(const std::string& path) {
  Gif gif;
  const common::Error error =
      picture::DecodeAnimationFrames(ReadAll(path), [&](const picture::Picture& p, int delayMs) {
        gif.frames.push_back(p);
        gif.delaysMs.push_back(delayMs);
      });
  EXPECT_FALSE(error);
  return gif;
}

TEST(Lvx2bmpFrames, OneFrameIsThatFramesTextDrawnAlone) {
  TempDir dir;
  WriteAll(dir / "all.lxv", ThreeFrames());
  for (std::size_t k = 0; k < kFrames.size(); ++k) {
    SCOPED_TRACE(k);
    WriteAll(dir / "one.lxv", kFrames[k]);
    const std::string frame = k == 0 ? "" : "--frame=" + std::to_string(k + 1) + " ";
    ASSERT_EQ(Lvx2bmp(dir, frame + dir / "all.lxv" + " " + dir / "all.bmp").exitCode, 0);
    ASSERT_EQ(Lvx2bmp(dir, dir / "one.lxv" + " " + dir / "one.bmp").exitCode, 0);
    EXPECT_EQ(ReadAll(dir / "all.bmp"), ReadAll(dir / "one.bmp"));
  }
}

TEST(Lvx2bmpFrames, TheAnimationReadsBackToTheSameDots) {
  TempDir dir;
  WriteAll(dir / "all.lxv", ThreeFrames());
  // A time GIF's hundredths cannot hold is kept on average: each frame ends
  // at the exact running time (1234, 2468, 3702 ms) to the nearest 10 ms.
  const struct {
    std::string options, name;
    std::vector<int> delaysMs;
  } kCases[] = {{"", "out.gif", {100, 100, 100}},
                {"--rate=25 ", "out.GIF", {40, 40, 40}},
                {"--delay=1234 ", "out.gif", {1230, 1240, 1230}},
                {"-f gif ", "out.img", {100, 100, 100}}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.options + c.name);
    ASSERT_EQ(Lvx2bmp(dir, "--scale=1 --back '#FFFFFF' --word '#000000' " + c.options +
                               dir / "all.lxv" + " " + dir / c.name)
                  .exitCode,
              0);
    const Gif gif = ReadGif(dir / c.name);
    const std::vector<picture::Picture>& frames = gif.frames;
    EXPECT_EQ(gif.delaysMs, c.delaysMs);
    ASSERT_EQ(frames.size(), kFrames.size());
    for (std::size_t k = 0; k < kFrames.size(); ++k) {
      SCOPED_TRACE(k);
      const screen::DotScreen dots = *screen::DotsOfText(kFrames[k]);
      ASSERT_EQ(frames[k].width, 144);
      ASSERT_EQ(frames[k].height, 48);
      for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 144; ++x) {
          ASSERT_EQ(frames[k].luma[y * 144 + x], screen::GetDot(dots, x, y) ? 0 : 255)
              << x << "," << y;
        }
      }
    }
  }
}

TEST(Lvx2bmpFrames, EqualFramesInARowAreOneGifFrameOfTheirTimeTogether) {
  TempDir dir;
  const auto frames = [](std::initializer_list<int> columns) {
    std::string text;
    for (const int k : columns) text += kFrames[static_cast<std::size_t>(k)] + "\n\n\n\n\n\n";
    return text;
  };
  const struct {
    const char* name;
    std::string text, options;
    std::vector<int> columns;  // the dots of each GIF frame: kFrames' column
    std::vector<int> delaysMs;
  } kCases[] = {
      {"a run in the middle", frames({0, 1, 1, 1, 2}), "", {0, 1, 2}, {100, 300, 100}},
      {"every frame the same", frames({2, 2, 2, 2}), "--rate=8 ", {2}, {500}},
      // 125 ms each: the frames end at 125, 500 and 625 ms, to the nearest 10.
      {"runs at a time GIF cannot hold",
       frames({0, 1, 1, 1, 2}),
       "--rate=8 ",
       {0, 1, 2},
       {130, 370, 130}},
      {"alternating where no frame repeats",
       frames({0, 1, 0, 1}),
       "--rate=8 ",
       {0, 1, 0, 1},
       {130, 120, 130, 120}},
      // 800.01 s in two GIF frames, then 400.01 s (the frames end at 400.005 s,
      // 800.01 s and 1200.015 s).
      {"a run past what one GIF frame holds",
       frames({0, 0, 1}),
       "--delay=400005 ",
       {0, 0, 1},
       {400'000, 400'010, 400'010}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    WriteAll(dir / "in.lxv", c.text);
    ASSERT_EQ(Lvx2bmp(dir, "--scale=1 --back '#FFFFFF' --word '#000000' " + c.options +
                               dir / "in.lxv" + " " + dir / "out.gif")
                  .exitCode,
              0);
    const Gif gif = ReadGif(dir / "out.gif");
    EXPECT_EQ(gif.delaysMs, c.delaysMs);
    ASSERT_EQ(gif.frames.size(), c.columns.size());
    for (std::size_t k = 0; k < c.columns.size(); ++k) {
      for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(gif.frames[k].luma[static_cast<std::size_t>(x)], x == c.columns[k] ? 0 : 255)
            << "frame " << k << ", column " << x;
      }
    }
  }
}

// Written at a rate and read back by img2lvx at the same rate, a text of
// held pictures comes back frame for frame: the GIF's times, exact on
// average, round to the same repeats.
TEST(Lvx2bmpFrames, HeldFramesComeBackThroughImg2lvxAtTheSameRate) {
  TempDir dir;
  std::string text;
  for (const int k : {0, 1, 1, 1, 2, 2, 0}) {
    text += screen::DotsToText(*screen::DotsOfText(kFrames[static_cast<std::size_t>(k)]));
  }
  WriteAll(dir / "held.lxv", text);
  for (const int rate : {10, 8, 3, 50}) {
    SCOPED_TRACE(rate);
    const std::string r = std::to_string(rate);
    const ToolRun run = Shell(dir, "lvx2bmp --scale=1 --rate=" + r + " " + dir / "held.lxv" + " " +
                                       dir / "held.gif" + " && img2lvx --rate=" + r + " " +
                                       dir / "held.gif" + " -");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, text);
  }
}

TEST(Lvx2bmpFrames, ASheetHasEveryFrameInItsCell) {
  TempDir dir;
  WriteAll(dir / "all.lxv", ThreeFrames());
  ASSERT_EQ(Lvx2bmp(dir, "--scale=1 --sheet=2 --back '#FFFFFF' --word '#000000' " +
                             dir / "all.lxv" + " " + dir / "sheet.png")
                .exitCode,
            0);
  const RgbImage sheet = ReadRgb(ReadAll(dir / "sheet.png"));
  ASSERT_EQ(sheet.w, 288);
  ASSERT_EQ(sheet.h, 96);
  const auto dark = [&](int x, int y) { return sheet.rgb[3 * (y * sheet.w + x)] == 0; };
  // Frame k's dots are column k of band 0 in cell k (two cells to a row).
  const struct {
    int x, y;
    bool dark;
  } kDots[] = {{0, 0, true},    {0, 7, true},        {1, 0, false}, {145, 0, true},
               {144, 0, false}, {2, 48, true},       {2, 55, true}, {146, 48, false},
               {3, 48, false},  {144 + 2, 50, false}};
  for (const auto& d : kDots) {
    EXPECT_EQ(dark(d.x, d.y), d.dark) << d.x << "," << d.y;
  }
}

}  // namespace
