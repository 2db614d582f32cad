// lvx2bmp with frames: one chosen frame, a sprite sheet, and the frames as an
// animated GIF read back to the same dots.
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

// Six line ends to a frame: the one written band and five empty ones make the 48 dot rows at 8
// rows a band, so the next text starts a new frame.
std::string ThreeFrames() {
  std::string text;
  for (const std::string& frame : kFrames) text += frame + "\r\n\r\n\r\n\r\n\r\n\r\n";
  return text;
}

ToolRun Lvx2bmp(const TempDir& dir, const std::string& args) {
  return Shell(dir, "lvx2bmp " + args);
}

TEST(Lvx2bmpFrames, OneFrameIsThatFramesTextDrawnAlone) {
  TempDir dir;
  WriteAll(dir / "all.lxv", ThreeFrames());
  for (std::size_t k = 0; k < kFrames.size(); ++k) {
    SCOPED_TRACE(k);
    WriteAll(dir / "one.lxv", kFrames[k]);
    // Frames count from 1, so k = 1 asks for --frame=2. The first frame is asked for without the
    // option, which also checks the default.
    const std::string frame = k == 0 ? "" : "--frame=" + std::to_string(k + 1) + " ";
    ASSERT_EQ(Lvx2bmp(dir, frame + dir / "all.lxv" + " " + dir / "all.bmp").exitCode, 0);
    ASSERT_EQ(Lvx2bmp(dir, dir / "one.lxv" + " " + dir / "one.bmp").exitCode, 0);
    EXPECT_EQ(ReadAll(dir / "all.bmp"), ReadAll(dir / "one.bmp"));
  }
}

TEST(Lvx2bmpFrames, TheAnimationReadsBackToTheSameDots) {
  TempDir dir;
  WriteAll(dir / "all.lxv", ThreeFrames());
  // GIF keeps delays in hundredths of a second: 25 frames a second give 4, read back as 40 ms, and
  // 1234 ms is cut to 123, read back as 1230. The last case has an extension that names no format,
  // so -f has to choose it.
  const struct {
    std::string options, name;
    int delayMs;
  } kCases[] = {{"", "out.gif", 100},
                {"--rate=25 ", "out.GIF", 40},
                {"--delay=1234 ", "out.gif", 1230},
                {"-f gif ", "out.img", 100}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.options + c.name);
    ASSERT_EQ(Lvx2bmp(dir, "--scale=1 --back '#FFFFFF' --word '#000000' " + c.options +
                               dir / "all.lxv" + " " + dir / c.name)
                  .exitCode,
              0);
    std::vector<picture::Picture> frames;
    std::vector<int> delays;
    const common::Error error =
        picture::DecodeFrames(ReadAll(dir / c.name), [&](const picture::Picture& p, int delayMs) {
          frames.push_back(p);
          delays.push_back(delayMs);
        });
    ASSERT_FALSE(error);
    ASSERT_EQ(frames.size(), kFrames.size());
    for (std::size_t k = 0; k < kFrames.size(); ++k) {
      SCOPED_TRACE(k);
      const screen::DotScreen dots = *screen::DotsOfText(kFrames[k]);
      ASSERT_EQ(frames[k].width, 144);
      ASSERT_EQ(frames[k].height, 48);
      for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 144; ++x) {
          // At scale 1 a dot is one pixel, and with black on white its luma is exactly 0 or 255,
          // so no tolerance is needed.
          ASSERT_EQ(frames[k].luma[y * 144 + x], screen::GetDot(dots, x, y) ? 0 : 255)
              << x << "," << y;
        }
      }
      EXPECT_EQ(delays[k], c.delayMs);
    }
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
  // Three frames at two to a row take two rows of 144 x 48 cells, hence 288 x 96.
  ASSERT_EQ(sheet.w, 288);
  ASSERT_EQ(sheet.h, 96);
  // Red alone decides, as the sheet is drawn in black and white.
  const auto dark = [&](int x, int y) { return sheet.rgb[3 * (y * sheet.w + x)] == 0; };
  // Frame k's dots are column k of band 0 in cell k (two cells to a row).
  const struct {
    // With k from 0, frame 2 falls in the first cell of the second row: its column 2 starts at x =
    // 2, y = 48.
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
