// Dots that hold still from frame to frame: a dot keeps the state it had in
// the frame before unless its level has moved by more than a margin, so that
// a still part of a video keeps its pattern (error diffusion would otherwise
// make it shimmer) and a level hovering at the threshold does not blink.
#pragma once

#include <array>

#include "picture/picture.h"
#include "screen/dot_screen.h"

namespace picture {

// The margin, in levels of 0..255: a little over what a video codec's noise
// moves a still area by.
inline constexpr int kSteadyMargin = 8;

class SteadyDots {
 public:
  // The first frame's dots are ToDots'. After it, without dithering or with
  // ordered dithering, a dot changes only when its level has crossed its
  // threshold by more than the margin; with error diffusion, a dot whose
  // level has moved by no more than the margin since it was last decided
  // keeps its state, and its error still goes to its neighbours.
  screen::DotScreen Next(const GreyScreen& grey, const DotOptions& options);

 private:
  bool started_ = false;
  std::array<int, 144 * 48> decided_{};  // the level each dot was last decided at
  std::array<bool, 144 * 48> dark_{};
};

}  // namespace picture
