// The portable anymap reader behind DecodePicture. stb_image reads neither the
// bitmap forms (P1, P4) nor the plain-text ones (P2, P3), and takes the
// samples of a P5/P6 file with a maximum value below 255 as if it were 255,
// so every PNM goes through this one reader instead.
#pragma once

#include <string_view>

#include "picture.h"

namespace screen::detail {

// True when bytes start like a PNM file: "P1" to "P6" and a whitespace.
bool LooksLikePnm(std::string_view bytes);

// Decodes the first image of a P1-P6 file. Its size is checked against
// maxPixels, and against the bytes there are, before anything is allocated.
DecodeResult DecodePnm(std::string_view bytes, long long maxPixels);

}  // namespace screen::detail
