// The last step from grey levels to dots, shared by the still picture
// (ToDots) and by the dots that hold still from frame to frame
// (SteadyDots), so that both decide every dot alike. Inside the picture
// library only.
#pragma once

#include <array>

#include "picture/picture.h"
#include "screen/dot_screen.h"

namespace picture::dither {

inline constexpr int kW = screen::kScreenColumns;
inline constexpr int kH = screen::kScreenRows;

using Levels = std::array<int, kW * kH>;
using Marks = std::array<bool, kW * kH>;

// The adjusted levels shifted so that every mode decides against a middle
// grey of 128: the threshold darkens or lightens a dithered picture too, and
// "level < threshold" stays exact without dithering.
Levels Shifted(const GreyScreen& adjusted, int threshold);
// The threshold options give for the adjusted levels: Otsu's of the area
// the picture was placed in, or the one chosen.
int ThresholdFor(const GreyScreen& adjusted, const DotOptions& options);

// What dot (x, y) is decided against: 128, or the 4 x 4 order's step there.
int DotThreshold(Dither dither, int x, int y);

// Which dots are dark, by dither. With keep, a dot it marks keeps the state
// dark has for it, and under error diffusion its error still spreads, so
// that the tone around a changed part stays right.
void Decide(const Levels& level, Dither dither, Marks& dark, const Marks* keep = nullptr);

// The screen of dark dots, or of the light ones when inverted.
screen::DotScreen DotsOf(const Marks& dark, bool invert);

}  // namespace picture::dither
