// The program's images: the palette, the working image and the display
// surface. Pixels are 32-bit 0xFFRRGGBB, rows top to bottom with no padding,
// which is the memory layout of QImage::Format_RGB32, so the window shows a
// surface without converting it.
#pragma once

#include <cstdint>
#include <vector>

#include "common/common.h"

namespace screen {

using Pixel = std::uint32_t;

// A colour value as the settings hold it: 00BBGGRR, red in the low byte.
using ColorValue = std::int32_t;
using ::kDefaultBackColor;
using ::kDefaultWordColor;

// Converts a colour value to the pixel format once, outside any pixel loop.
constexpr Pixel ToPixel(ColorValue c) {
  auto v = static_cast<std::uint32_t>(c);
  return 0xFF000000u | ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
}

struct Raster {
  int width = 0;
  int height = 0;
  std::vector<Pixel> pixels;  // width * height, row-major

  Raster() = default;
  Raster(int w, int h, Pixel fill = 0xFF000000u)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}

  Pixel at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  Pixel* row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width; }
  const Pixel* row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * width; }
  // Gives the raster a new size; the content is not kept.
  void resize(int w, int h) {
    width = w;
    height = h;
    pixels.assign(static_cast<std::size_t>(w) * h, 0xFF000000u);
  }
};

}  // namespace screen
