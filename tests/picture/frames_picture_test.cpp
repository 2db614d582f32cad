// A text's frames as one picture file: byte for byte what lvx2bmp writes for
// the same frames (a GIF at a rate, a sprite sheet), cropped to the drawn
// dots when asked, and a sheet past the limit refused.
#include "picture/frames_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing/operations.h"
#include "picture/picture.h"
#include "screen/frames.h"
#include "screen/geometry.h"
#include "tool_run.h"

namespace {

using screen::DotRect;
using screen::DotScreen;

// Three frames, the first two the same: a block at (10, 5)..(17, 12), then
// one at (20, 20)..(23, 23).
std::vector<DotScreen> Walk() {
  DotScreen a{}, b{};
  drawing::FillRectangle(a, {10, 5}, {17, 12}, true);
  drawing::FillRectangle(b, {20, 20}, {23, 23}, true);
  return {a, a, b};
}

TEST(FramesPicture, WritesWhatLvx2bmpWrites) {
  const std::vector<DotScreen> frames = Walk();
  TempDir dir;
  WriteAll(dir / "walk.lxv", screen::FramesToText(frames));
  picture::FramesPictureOptions gif;
  gif.factor = 2;
  gif.time = {1000, 8};
  picture::FramesPictureOptions sheet = gif;
  sheet.gif = false;
  sheet.sheetColumns = 2;
  sheet.image.format = screen::ImageFormat::kPng;
  const struct {
    const char* name;
    picture::FramesPictureOptions options;
    std::string line;
  } cases[] = {
      {"gif at 8 a second", gif, "lvx2bmp --scale=2 --rate=8 walk.lxv out.gif"},
      {"sheet of 2 columns", sheet, "lvx2bmp --scale=2 --sheet=2 walk.lxv out.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolRun run = Shell(dir, "cd " + dir.path().string() + " && " + c.line);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const picture::FramesPicture ours = picture::EncodeFrames(frames, c.options);
    ASSERT_FALSE(ours.error);
    const std::string theirs = ReadAll(dir / (c.options.gif ? "out.gif" : "out.png"));
    EXPECT_EQ(ours.bytes, theirs);
  }
}

TEST(FramesPicture, CropsToTheDotsOfEveryFrame) {
  const std::vector<DotScreen> frames = Walk();
  EXPECT_EQ(picture::DrawnRect(frames), (DotRect{10, 5, 23, 23}));
  EXPECT_FALSE(picture::DrawnRect(std::vector<DotScreen>(2, DotScreen{})));
  picture::FramesPictureOptions options;
  options.cropToDots = true;
  options.factor = 3;
  for (const bool gif : {true, false}) {
    SCOPED_TRACE(gif);
    options.gif = gif;
    options.sheetColumns = 3;
    const picture::FramesPicture cropped = picture::EncodeFrames(frames, options);
    ASSERT_FALSE(cropped.error);
    EXPECT_EQ(cropped.part, (DotRect{10, 5, 23, 23}));
    const picture::DecodeResult read = picture::DecodePicture(cropped.bytes);
    ASSERT_FALSE(read.error);
    EXPECT_EQ(read.picture.width, (gif ? 1 : 3) * 14 * 3);
    EXPECT_EQ(read.picture.height, 19 * 3);
    // The block's top-left dot is the picture's top left.
    EXPECT_LT(read.picture.luma[0], 128);
  }
  // Nothing drawn: the whole screen.
  const picture::FramesPicture blank =
      picture::EncodeFrames(std::vector<DotScreen>(1, DotScreen{}), options);
  EXPECT_EQ(blank.part, screen::kWholeScreen);
}

TEST(FramesPicture, RefusesNoFramesAndASheetPastTheLimit) {
  picture::FramesPictureOptions options;
  EXPECT_EQ(picture::EncodeFrames({}, options).error.kind, common::ErrorKind::kEmptyImage);
  options.gif = false;
  options.sheetColumns = 1;
  options.factor = 4;
  const std::vector<DotScreen> many(1000, DotScreen{});
  const picture::FramesPicture refused = picture::EncodeFrames(many, options);
  EXPECT_EQ(refused.error.kind, common::ErrorKind::kPictureTooLarge);
  EXPECT_EQ(refused.error.width, 576);
  EXPECT_EQ(refused.error.height, 192'000);
  EXPECT_TRUE(refused.bytes.empty());
}

}  // namespace
