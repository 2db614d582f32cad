// BMP: Windows' headers from 40 bytes up to V5, OS/2's 12-byte and v2 ones;
// 1 to 32 bits a pixel, bit-field masks of any shape, bottom-up or top-down.
// Rows go to the sink straight from the file's bytes.
#include <algorithm>
#include <vector>

#include "picture/source.h"

namespace screen::detail {
namespace {

using common::PictureFault;
using common::PictureFormat;

std::uint32_t Le(std::string_view b, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
  return v;
}

common::Error Broken(PictureFault fault) {
  return common::BrokenPicture(PictureFormat::kBmp, fault);
}

common::Error Unsupported(const char* detail) {
  common::Error error{common::ErrorKind::kUnsupported};
  error.format = PictureFormat::kBmp;
  error.detail = detail;
  return error;
}

// One colour channel under a bit-field mask, as 0..255.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t top = 0;  // the largest value under the mask

  explicit Channel(std::uint32_t m = 0) : mask(m) {
    if (!m) return;
    while (!(m & 1)) {
      m >>= 1;
      ++shift;
    }
    top = mask >> shift;
  }
  unsigned Of(std::uint32_t pixel, unsigned absent) const {
    if (!top) return absent;
    return static_cast<unsigned>(((pixel & mask) >> shift) * 255ULL + top / 2) / top;
  }
};

}  // namespace

common::Error DecodeBmp(std::string_view b, long long maxPixels, RowSink& sink) {
  if (b.size() < 26) return Broken(PictureFault::kTruncated);
  const std::uint32_t offset = Le(b, 10, 4);
  const std::uint32_t header = Le(b, 14, 4);
  const bool core = header == 12;  // OS/2 1.x: 16-bit sizes, 3-byte palette entries
  if (!core && (header < 16 || header > 124)) return Broken(PictureFault::kBadHeader);
  if (b.size() < 14 + static_cast<std::size_t>(std::min<std::uint32_t>(header, 40))) {
    return Broken(PictureFault::kTruncated);
  }
  const long long width =
      core ? static_cast<long long>(Le(b, 18, 2)) : static_cast<std::int32_t>(Le(b, 18, 4));
  const long long signedHeight =
      core ? static_cast<long long>(Le(b, 20, 2)) : static_cast<std::int32_t>(Le(b, 22, 4));
  const int bits = static_cast<int>(core ? Le(b, 24, 2) : Le(b, 28, 2));
  const std::uint32_t compression = header >= 20 ? Le(b, 30, 4) : 0;
  const bool topDown = signedHeight < 0;
  const long long height = topDown ? -signedHeight : signedHeight;
  if (common::Error e = CheckSize(PictureFormat::kBmp, width, height, maxPixels)) return e;

  // Bit fields: in the header from V2 on, else right after a 40-byte one.
  // OS/2 v2 headers use the numbers 3 and 4 for Huffman and RLE24 coding.
  const bool os2 = header == 16 || header == 64;
  const bool fields = !os2 && (compression == 3 || compression == 6);
  if (compression == 1 || compression == 2 || (os2 && compression != 0)) {
    return Unsupported("run-length compressed");
  }
  if (compression != 0 && !fields) return Unsupported("compressed");
  if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    return Broken(PictureFault::kBadHeader);
  }
  Channel red, green, blue, alpha;
  if (fields) {
    const std::size_t at = 14 + 40;
    const int count = header >= 56 || compression == 6 ? 4 : 3;
    if (b.size() < at + 4 * count) return Broken(PictureFault::kTruncated);
    red = Channel(Le(b, at, 4));
    green = Channel(Le(b, at + 4, 4));
    blue = Channel(Le(b, at + 8, 4));
    if (count == 4) alpha = Channel(Le(b, at + 12, 4));
  } else if (bits == 16) {
    red = Channel(0x7C00);
    green = Channel(0x03E0);
    blue = Channel(0x001F);
  } else {
    red = Channel(0xFF0000);
    green = Channel(0x00FF00);
    blue = Channel(0x0000FF);
  }

  // The palette, as levels; entries past it (or past 256) are black.
  std::uint8_t palette[256] = {};
  if (bits <= 8) {
    const std::size_t at =
        14 + header + (fields && header == 40 ? (compression == 6 ? 16 : 12) : 0);
    const int entry = core ? 3 : 4;
    std::size_t count = header >= 36 ? Le(b, 46, 4) : 0;
    if (count == 0 || count > (1u << bits)) count = 1u << bits;
    for (std::size_t i = 0;
         i < count && at + (i + 1) * entry <= std::min<std::size_t>(offset, b.size()); ++i) {
      const std::size_t e = at + i * entry;
      palette[i] = Luma(static_cast<unsigned char>(b[e + 2]), static_cast<unsigned char>(b[e + 1]),
                        static_cast<unsigned char>(b[e]));
    }
  }

  const std::size_t stride = static_cast<std::size_t>((width * bits + 31) / 32 * 4);
  const std::size_t lastRow = static_cast<std::size_t>((width * bits + 7) / 8);
  // The last row's padding may be missing; nothing more.
  if (offset > b.size() || b.size() - offset < stride * (height - 1) + lastRow) {
    return Broken(PictureFault::kTruncated);
  }
  const int w = static_cast<int>(width), h = static_cast<int>(height);
  if (common::Error e = sink.Begin(w, h)) return e;
  std::vector<std::uint8_t> luma(static_cast<std::size_t>(w), 255);
  const int bytesPerPixel = bits / 8;
  for (int i = 0; i < h; ++i) {
    const int y = topDown ? i : h - 1 - i;
    if (y < sink.rowBegin || y >= sink.rowEnd) continue;
    const auto* row = reinterpret_cast<const unsigned char*>(b.data()) + offset + i * stride;
    if (bits <= 8) {
      const int perByte = 8 / bits, mask = (1 << bits) - 1;
      for (int x = 0; x < w; ++x) {
        const int shift = 8 - bits * (x % perByte + 1);
        luma[x] = palette[row[x / perByte] >> shift & mask];
      }
    } else if (bits == 24 && !fields) {
      for (int x = 0; x < w; ++x, row += 3) luma[x] = Luma(row[2], row[1], row[0]);
    } else {
      for (int x = 0; x < w; ++x, row += bytesPerPixel) {
        std::uint32_t pixel = 0;
        for (int k = bytesPerPixel - 1; k >= 0; --k) pixel = pixel << 8 | row[k];
        const std::uint8_t level = Luma(red.Of(pixel, 0), green.Of(pixel, 0), blue.Of(pixel, 0));
        const unsigned a = alpha.Of(pixel, 255);
        luma[x] = a == 255 ? level : OverWhite(level, a);
      }
    }
    sink.Row(y, luma.data());
  }
  return {};
}

}  // namespace screen::detail
