// A second reader for the images our writer makes, independent of the picture
// decoders under test: PNG through libpng's simplified interface, BMP (the
// uncompressed palette and 24-bit files the writer makes) by hand.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

// Pixels run row by row from the top left, three bytes each in red, green, blue order, so rgb
// holds w * h * 3 bytes.
struct RgbImage {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;  // empty when the bytes could not be read
};

inline RgbImage ReadRgb(const std::string& bytes) {
  RgbImage out;
  // Reads n little-endian bytes, highest first: 36 00 00 00 in hex gives 54. The caller must know
  // that at + n lies within bytes.
  auto le = [&bytes](std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  if (bytes.compare(0, 4, "\x89PNG") == 0) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return out;
    // Must be set before PNG_IMAGE_SIZE, which takes the channel count from it.
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return out;
    out.w = static_cast<int>(image.width);
    out.h = static_cast<int>(image.height);
    out.rgb = std::move(rgb);
    return out;
  }
  if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0 || le(30, 4) != 0) return out;
  const int w = static_cast<int>(le(18, 4)), rawH = static_cast<std::int32_t>(le(22, 4));
  const int h = rawH < 0 ? -rawH : rawH, bits = static_cast<int>(le(28, 2));
  // Rows are padded to multiples of 4 bytes: 5 pixels at 24 bits give (120 + 31) / 32 * 4 = 16,
  // not 15.
  const std::size_t offset = le(10, 4), stride = (static_cast<std::size_t>(w) * bits + 31) / 32 * 4;
  const std::size_t palette = 14 + le(14, 4);
  if (bytes.size() < offset + stride * h) return out;
  out.w = w;
  out.h = h;
  out.rgb.resize(static_cast<std::size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    // With a positive height the rows are stored bottom up, so the top row of the picture comes
    // last in the file.
    const std::size_t row = offset + stride * (rawH < 0 ? y : h - 1 - y);
    for (int x = 0; x < w; ++x) {
      std::size_t bgr;
      if (bits == 24) {
        bgr = row + 3 * x;
      } else {
        const unsigned byte = static_cast<unsigned char>(bytes[row + x * bits / 8]);
        // The leftmost pixel sits in the highest bits: at 4 bits, x = 1 shifts by 8 - 4 - 4 = 0
        // and takes the low half.
        const unsigned index = byte >> (8 - bits - x * bits % 8) & ((1u << bits) - 1);
        bgr = palette + 4 * index;
      }
      for (int c = 0; c < 3; ++c) {
        out.rgb[(static_cast<std::size_t>(y) * w + x) * 3 + c] =
            static_cast<unsigned char>(bytes[bgr + 2 - c]);
      }
    }
  }
  return out;
}
