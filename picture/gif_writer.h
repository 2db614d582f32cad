// Pictures of the screen as an animated GIF through giflib: each frame a
// two-colour picture (background and dots), the whole looping for ever.
// lvx2bmp writes animations with it, a picture held for several text frames
// as one GIF frame of their time together.
#pragma once

#include <string>
#include <vector>

#include "screen/raster.h"

namespace picture {

// GIF delays are whole hundredths of a second; browsers show one or none
// as a tenth, so the shortest kept is two.
inline constexpr int kMinGifDelayMs = 20;
inline constexpr int kMaxGifDelayMs = 655'350;
inline constexpr int kMaxGifDelayCs = kMaxGifDelayMs / 10;
// The most frames a second a GIF shows: a faster rate is written at this.
inline constexpr int kMaxGifRate = 1000 / kMinGifDelayMs;

// How long a text frame shows: ms / per milliseconds, {1000, rate} at rate
// frames a second and {delay, 1} for a delay, kept as a fraction so that a
// long animation's running time stays exact.
struct FrameTime {
  long long ms = 100;
  long long per = 1;
};

// The delays, in hundredths of a second, of the GIF frames that show text
// frames first..end-1 as one picture. Each frame's end is the animation's
// exact running time rounded to the nearest hundredth (a half up), so that a
// time GIF cannot hold keeps its average (8 a second, 125 ms, alternates 130
// and 120 ms) and the whole never drifts; a time past what one GIF frame
// holds (655.35 s) is split into frames of near-equal delays. Frames of at
// least 20 ms give delays of at least two hundredths.
std::vector<int> HeldDelaysCs(int first, int end, const FrameTime& time);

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
  // The same, shown delayCs hundredths of a second (within 2..kMaxGifDelayCs).
  bool Add(const screen::Raster& frame, int delayCs);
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
