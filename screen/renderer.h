// The renderer: a palette of all 256 dot columns, a 144 x 48 working image
// built from it, and the enlarged copy onto the display surface.
#pragma once

#include <string_view>

#include "screen/dot_pattern.h"
#include "screen/raster.h"

namespace screen {

inline constexpr int kPalletWidth = 256;
inline constexpr int kPalletHeight = 8;

// Makes pallet 256 x 8 and fills it: pixel (i, j) is word when bit j of i is
// set, else back. Drawing copies whole columns of it and computes no dots.
void CreateBmpPallet(Raster& pallet, ColorValue back, ColorValue word);

// Fills the whole surface with back.
void DobleScreenClear(Raster& surface, ColorValue back);

// The draw pass. Builds the picture of text (single-byte, see ToDotBytes)
// from pallet's columns and, when the whole text is valid, puts it enlarged
// by nearest neighbour onto the whole surface. On a faulty pair, or an empty
// text, the surface is left untouched. Allocates nothing.
ReadOutcome DrawDotPattern(std::string_view text, const Raster& pallet, ColorValue back,
                           Raster& surface);

// What a draw shows: the pixels of DobleScreenClear followed by
// DrawDotPattern, in one pass over the surface. On success the picture; on a
// faulty pair or an empty text the whole surface is back. The window's draw
// command and lvx2bmp both use it.
ReadOutcome DrawScreen(std::string_view text, const Raster& pallet, ColorValue back,
                       Raster& surface);

}  // namespace screen
