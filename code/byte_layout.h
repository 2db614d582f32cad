// Rows of 8 dots across a byte, the layout of XBM, the graphics libraries'
// drawBitmap and most LCD modules, beside the screen's own columns of 8 dots.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "code/export.h"

namespace code {

// The bytes a row of width dots takes: whole bytes, the last padded.
constexpr int AcrossRowBytes(int width) { return (width + 7) / 8; }

// The rectangle row by row from its top, each row's dots 8 to a byte from
// the left: the first dot is bit 0 (kLsbTop, "LSB left") or bit 7 (kMsbTop,
// "MSB left"). Inversion turns the rectangle's dots, never the padding bits,
// which are 0. Region assumed valid.
std::string AcrossBytes(const screen::DotScreen& dots, const screen::DotRect& region,
                        BitOrder order, bool invert);

// Bytes laid so (height rows of AcrossRowBytes(width) bytes, as many as
// there are) put back as dots from the top left of dots; padding bits are
// left out. Returns whether the bytes were exactly that many.
bool PlaceAcross(std::string_view bytes, int width, int height, BitOrder order, bool invert,
                 screen::DotScreen& dots);

// The width and height an XBM file defines ("#define NAME_width 16", then
// "_height", and a NAME_bits array), each 1 to the screen's; none when it
// defines no such pair or has no such array.
std::optional<std::pair<int, int>> XbmSize(std::string_view text);

}  // namespace code
