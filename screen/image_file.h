// The one writer for every image the program saves, shared by the window and
// lvx2bmp.
#pragma once

#include <string>

#include "raster.h"

namespace screen {

// An uncompressed 24-bit Windows BMP (BITMAPINFOHEADER, bottom-up rows padded
// to 4 bytes): both colours come out exact.
std::string EncodeBmp(const Raster& image);

// A PNG of the same pixels.
std::string EncodePng(const Raster& image);

// True when path ends in ".png", in any letter case.
bool IsPngName(const std::string& path);

// Writes image to path atomically, as PNG for a .png name, else as BMP.
// Returns the empty text on success, else a one-line reason; on failure an
// existing file keeps its content and no temporary file is left.
std::string SaveImageFile(const std::string& path, const Raster& image);

}  // namespace screen
