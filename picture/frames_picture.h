// A text's frames as one picture file, as lvx2bmp writes them: an animated
// GIF through its writer (equal frames in a row are one picture held for
// their time together) or a sprite sheet, the frames left to right, then
// row by row, as BMP or PNG. Each frame is the screen at a whole number of
// pixels a dot, or only the part of it where any frame has a dot.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "common/error.h"
#include "picture/gif_writer.h"
#include "screen/dot_screen.h"
#include "screen/image_file.h"

namespace picture {

// A sheet larger than this is refused, as lvx2bmp refuses it: it is held whole.
inline constexpr long long kMaxFramesSheetPixels = 50'000'000;

struct FramesPictureOptions {
  bool gif = true;             // else a sheet, in image.format
  int sheetColumns = 8;        // frames to a row of the sheet; at most the frames
  screen::ImageOptions image;  // the colours; the sheet's format and depth
  int factor = 2;              // pixels a dot, 1..
  FrameTime time{1000, 8};     // how long each text frame shows in the GIF
  bool cropToDots = false;     // only the dots' bounding rectangle, the same for every frame
};

// The smallest rectangle holding every set dot of every frame; none when no
// frame has one.
std::optional<screen::DotRect> DrawnRect(std::span<const screen::DotScreen> frames);

struct FramesPicture {
  std::string bytes;
  common::Error error;  // kEmptyImage without frames, kPictureTooLarge for a sheet past the limit
  screen::DotRect part = screen::kWholeScreen;  // the dots each frame shows
};

// The file's bytes. A crop with no dot drawn anywhere keeps the whole screen.
FramesPicture EncodeFrames(std::span<const screen::DotScreen> frames,
                           const FramesPictureOptions& options);

}  // namespace picture
