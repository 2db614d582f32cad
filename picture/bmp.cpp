// BMP: Windows' headers from 40 bytes up to V5, OS/2's 12-byte and v2 ones;
// 1 to 32 bits a pixel, bit-field masks of any shape, bottom-up or top-down.
// A bare DIB (a BMP without its 14-byte file header, as the clipboard of
// some systems carries it) is read too when its header is plainly a
// BITMAPINFOHEADER. Rows go to the sink straight from the file's bytes.
#include <algorithm>
#include <vector>

#include "picture/source.h"

namespace picture::detail {
namespace {

using common::PictureFault;
using common::PictureFormat;

constexpr std::size_t kFileHeader = 14;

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

// What the header says, with the info header's bytes as `info` (from its
// size field on) and the pixels' offset counted from there too.
struct Layout {
  std::string_view info;
  std::uint32_t header = 0;  // the info header's size
  bool core = false;         // OS/2 1.x: 16-bit sizes, 3-byte palette entries
  int width = 0, height = 0, bits = 0;
  bool topDown = false, fields = false;
  std::uint32_t compression = 0;
  std::size_t offset = 0;  // of the pixels, in info
  Channel red, green, blue, alpha;
  std::uint8_t palette[256] = {};  // as levels; entries past the file's are black
};

// A 40-byte header whose planes, depth and compression are ones a BMP has,
// with a size that fits: what a bare DIB starts with. Nothing else the
// table reads starts with the bytes 40, 0, 0, 0.
bool IsBareDib(std::string_view b) {
  if (b.size() < 40 || Le(b, 0, 4) != 40) return false;
  const auto width = static_cast<std::int32_t>(Le(b, 4, 4));
  const auto height = static_cast<std::int32_t>(Le(b, 8, 4));
  const std::uint32_t bits = Le(b, 14, 2), compression = Le(b, 16, 4);
  const bool depth = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
  return width > 0 && height != 0 && height != INT32_MIN && Le(b, 12, 2) == 1 && depth &&
         (compression == 0 || compression == 3) && Le(b, 32, 4) <= 256;
}

common::Error ReadMasks(Layout& l) {
  // Bit fields: in the header from V2 on, else right after a 40-byte one.
  if (l.fields) {
    const int count = l.header >= 56 || l.compression == 6 ? 4 : 3;
    if (l.info.size() < 40 + 4 * static_cast<std::size_t>(count)) {
      return Broken(PictureFault::kTruncated);
    }
    l.red = Channel(Le(l.info, 40, 4));
    l.green = Channel(Le(l.info, 44, 4));
    l.blue = Channel(Le(l.info, 48, 4));
    if (count == 4) l.alpha = Channel(Le(l.info, 52, 4));
  } else if (l.bits == 16) {
    l.red = Channel(0x7C00);
    l.green = Channel(0x03E0);
    l.blue = Channel(0x001F);
  } else {
    l.red = Channel(0xFF0000);
    l.green = Channel(0x00FF00);
    l.blue = Channel(0x0000FF);
  }
  return {};
}

// The palette's place, its entries as levels, and (for a bare DIB) the
// pixels' place right after it.
void ReadPalette(Layout& l, bool bare) {
  const std::size_t at =
      l.header + (l.fields && l.header == 40 ? (l.compression == 6 ? 16 : 12) : 0);
  const int entry = l.core ? 3 : 4;
  std::size_t count = l.header >= 36 ? Le(l.info, 32, 4) : 0;
  if (l.bits <= 8 && (count == 0 || count > (1u << l.bits))) count = 1u << l.bits;
  if (bare) l.offset = at + count * entry;
  if (l.bits > 8) return;
  for (std::size_t i = 0; i < count && at + (i + 1) * entry <= std::min(l.offset, l.info.size());
       ++i) {
    const std::size_t e = at + i * entry;
    l.palette[i] =
        Luma(static_cast<unsigned char>(l.info[e + 2]), static_cast<unsigned char>(l.info[e + 1]),
             static_cast<unsigned char>(l.info[e]));
  }
}

common::Error ParseHeader(std::string_view b, bool bare, long long maxPixels, Layout& l) {
  if (!bare && b.size() < 26) return Broken(PictureFault::kTruncated);
  l.info = bare ? b : b.substr(kFileHeader);
  l.header = Le(l.info, 0, 4);
  l.core = l.header == 12;
  if (!l.core && (l.header < 16 || l.header > 124)) return Broken(PictureFault::kBadHeader);
  if (l.info.size() < std::min<std::uint32_t>(l.header, 40)) {
    return Broken(PictureFault::kTruncated);
  }
  const std::uint32_t offset = bare ? 0 : Le(b, 10, 4);
  l.offset = offset < kFileHeader ? SIZE_MAX : offset - kFileHeader;
  const auto& info = l.info;
  const long long width =
      l.core ? static_cast<long long>(Le(info, 4, 2)) : static_cast<std::int32_t>(Le(info, 4, 4));
  const long long signedHeight =
      l.core ? static_cast<long long>(Le(info, 6, 2)) : static_cast<std::int32_t>(Le(info, 8, 4));
  l.bits = static_cast<int>(l.core ? Le(info, 10, 2) : Le(info, 14, 2));
  l.compression = l.header >= 20 ? Le(info, 16, 4) : 0;
  l.topDown = signedHeight < 0;
  const long long height = l.topDown ? -signedHeight : signedHeight;
  if (common::Error e = CheckSize(PictureFormat::kBmp, width, height, maxPixels)) return e;
  l.width = static_cast<int>(width);
  l.height = static_cast<int>(height);

  // OS/2 v2 headers use the numbers 3 and 4 for Huffman and RLE24 coding.
  const bool os2 = l.header == 16 || l.header == 64;
  l.fields = !os2 && (l.compression == 3 || l.compression == 6);
  if (l.compression == 1 || l.compression == 2 || (os2 && l.compression != 0)) {
    return Unsupported("run-length compressed");
  }
  if (l.compression != 0 && !l.fields) return Unsupported("compressed");
  const int bits = l.bits;
  if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    return Broken(PictureFault::kBadHeader);
  }
  if (common::Error e = ReadMasks(l)) return e;
  ReadPalette(l, bare);
  return {};
}

std::uint32_t Pixel(const unsigned char* at, int bytes) {
  std::uint32_t pixel = 0;
  for (int k = bytes - 1; k >= 0; --k) pixel = pixel << 8 | at[k];
  return pixel;
}

// A file whose alpha is zero everywhere did not mean it: browsers show such
// a file opaque, and so does this reader.
bool AlphaAllZero(const Layout& l, std::size_t stride) {
  const int bytes = l.bits / 8;
  for (int i = 0; i < l.height; ++i) {
    const auto* row = reinterpret_cast<const unsigned char*>(l.info.data()) + l.offset + i * stride;
    for (int x = 0; x < l.width; ++x, row += bytes) {
      if (Pixel(row, bytes) & l.alpha.mask) return false;
    }
  }
  return true;
}

void RowLevels(const Layout& l, const unsigned char* row, std::uint8_t* luma) {
  const int w = l.width, bits = l.bits;
  if (bits <= 8) {
    const int perByte = 8 / bits, mask = (1 << bits) - 1;
    for (int x = 0; x < w; ++x) {
      const int shift = 8 - bits * (x % perByte + 1);
      luma[x] = l.palette[row[x / perByte] >> shift & mask];
    }
  } else if (bits == 24 && !l.fields) {
    for (int x = 0; x < w; ++x, row += 3) luma[x] = Luma(row[2], row[1], row[0]);
  } else {
    const int bytes = bits / 8;
    for (int x = 0; x < w; ++x, row += bytes) {
      const std::uint32_t pixel = Pixel(row, bytes);
      const std::uint8_t level =
          Luma(l.red.Of(pixel, 0), l.green.Of(pixel, 0), l.blue.Of(pixel, 0));
      const unsigned a = l.alpha.Of(pixel, 255);
      luma[x] = a == 255 ? level : OverWhite(level, a);
    }
  }
}

}  // namespace

bool IsBmp(std::string_view bytes) { return bytes.substr(0, 2) == "BM" || IsBareDib(bytes); }

common::Error DecodeBmp(std::string_view b, long long maxPixels, RowSink& sink) {
  Layout l;
  if (common::Error e = ParseHeader(b, b.substr(0, 2) != "BM", maxPixels, l)) return e;
  const std::size_t stride = static_cast<std::size_t>((1LL * l.width * l.bits + 31) / 32 * 4);
  const std::size_t lastRow = static_cast<std::size_t>((1LL * l.width * l.bits + 7) / 8);
  // The last row's padding may be missing; nothing more.
  if (l.offset > l.info.size() || l.info.size() - l.offset < stride * (l.height - 1) + lastRow) {
    return Broken(PictureFault::kTruncated);
  }
  if (l.alpha.top && AlphaAllZero(l, stride)) l.alpha = Channel();
  if (common::Error e = sink.Begin(l.width, l.height)) return e;
  std::vector<std::uint8_t> luma(static_cast<std::size_t>(l.width), 255);
  for (int i = 0; i < l.height; ++i) {
    const int y = l.topDown ? i : l.height - 1 - i;
    if (y < sink.rowBegin || y >= sink.rowEnd) continue;
    RowLevels(l, reinterpret_cast<const unsigned char*>(l.info.data()) + l.offset + i * stride,
              luma.data());
    sink.Row(y, luma.data());
  }
  return {};
}

}  // namespace picture::detail
