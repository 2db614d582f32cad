// Animated pictures as frames: every frame of an animated GIF or WebP drawn
// onto its canvas as a browser shows it (each frame over what the one before
// left), then placed and turned into dots as a single picture is, so that an
// animation becomes frames of dot-pattern text.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "picture/picture.h"
#include "screen/dot_screen.h"
#include "screen/frames.h"

namespace picture {

// At most this many frames; a file with more is refused before any frame is
// decoded (the frames of one dot-pattern text have the same bound).
inline constexpr int kMaxAnimationFrames = screen::kMaxFrames;

// At most this many pixels in all, counted as the frames times their canvas
// (and, for GIF, as the frames' own sizes summed): about 250 ms of drawing.
// Checked before any frame is decoded.
inline constexpr long long kMaxAnimationPixels = 250'000'000;

// An animated WebP's canvas is held four bytes a pixel, twice, by libwebp:
// larger ones are refused.
inline constexpr long long kMaxWebpCanvasPixels = 16'000'000;

// Called for each frame in order with the whole canvas (transparency over
// white) and how long the frame is shown, in milliseconds (0 where the file
// gives none).
using AnimationFrameSink = std::function<void(const Picture& canvas, int delayMs)>;

// Every frame of an animated GIF or WebP into sink; any other picture (a
// still WebP, a one-frame GIF, a PNG, ...) as one frame of delay 0. The
// first fault ends it with an error naming the frame (frames before it have
// already gone to the sink). maxPixels bounds the canvas, as DecodePicture's.
common::Error DecodeAnimationFrames(std::string_view bytes, const AnimationFrameSink& sink,
                                    long long maxPixels = kMaxPicturePixels);

// How many frames DecodeAnimationFrames gives the picture, found without decoding a
// pixel (1 for a picture that is no animation), and why they cannot all come
// in when that shows before decoding (a limit passed, a header cut short):
// frames is then those found before it. A fault in a frame's pixels shows
// only when it is decoded.
struct AnimationCount {
  int frames = 1;
  common::Error error;
};
AnimationCount CountAnimationFrames(std::string_view bytes,
                                    long long maxPixels = kMaxPicturePixels);

struct AnimationDots {
  std::vector<screen::DotScreen> frames;
  std::vector<int> delaysMs;  // one for each frame
  common::Error error;        // kNone on success; then there is at least one frame
  common::PictureFormat format = common::PictureFormat::kUnknown;  // what the file was
  // A file that ends within a frame after whole ones (error a truncation,
  // naming that frame): the frame it ends in, from 1, and the whole frames
  // before it, which KeepComplete gives. 0 and none otherwise.
  int cutFrame = 0;
  std::vector<screen::DotScreen> completeFrames;
  std::vector<int> completeDelaysMs;
};

// Every frame as dots, each placed (PlacePicture) and turned into dots
// (ToDots, which adjusts the levels first) as a single picture is. A picture that is no
// animation gives PlaceFile's one frame, as the single-picture import does.
// On an error no frame is given.
AnimationDots AnimationToDots(std::string_view bytes, const PlaceOptions& place,
                              const DotOptions& dots, long long maxPixels = kMaxPicturePixels);

// The whole frames before a cut as an animation without error; the cut
// frame itself is left out, its rows past the cut being no picture. A file
// not cut after whole frames keeps its error.
AnimationDots KeepComplete(AnimationDots cut);

// The frames as a text holds them at rate frames a second, where a frame
// shown longer is the same frame repeated: each comes screen::HeldCount(its
// delay, rate) times (at 10 a second 100 ms is once, 250 ms three times, no
// delay once). More than kMaxAnimationFrames in all is refused with the
// animation's format and the words of that limit; then there is no frame.
struct HeldFrames {
  std::vector<screen::DotScreen> frames;
  common::Error error;
};
HeldFrames HoldAtRate(const AnimationDots& animation, int rate);

}  // namespace picture
