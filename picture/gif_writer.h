// Pictures of the screen as an animated GIF through giflib: each frame a
// two-colour picture (background and dots), shown for the same time, the
// whole looping for ever. lvx2bmp writes animations with it.
#pragma once

#include <string>
#include <vector>

#include "screen/raster.h"

namespace picture {

// GIF delays are whole hundredths of a second; browsers show one or none
// as a tenth, so the shortest kept is two.
inline constexpr int kMinGifDelayMs = 20;
inline constexpr int kMaxGifDelayMs = 655'350;

// Frames (all the same size; a pixel that is not word's colour is written
// as back) into a looping GIF89a, each shown delayMs (rounded to 10 ms,
// within the bounds above), one at a time so that no frame is kept.
class AnimatedGifWriter {
 public:
  AnimatedGifWriter(int width, int height, screen::ColorValue back, screen::ColorValue word,
                    int delayMs);
  ~AnimatedGifWriter();
  AnimatedGifWriter(const AnimatedGifWriter&) = delete;
  AnimatedGifWriter& operator=(const AnimatedGifWriter&) = delete;

  // False (and the writer spent) for a frame of another size or when
  // giflib fails, which it cannot short of memory.
  bool Add(const screen::Raster& frame);
  // The file; empty after a failure or without a frame.
  std::string Finish();

 private:
  std::string out_;
  void* gif_ = nullptr;  // giflib's file, kept out of this header
  int width_, height_, delayCs_, frames_ = 0;
  screen::Pixel word_;
  bool ok_ = false;
  std::vector<unsigned char> line_;
};

}  // namespace picture
