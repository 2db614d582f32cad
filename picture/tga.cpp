// TGA: colour-mapped, true-colour and grey pictures (types 1, 2, 3), plain or
// run-length coded (9, 10, 11), any origin. Rows go to the sink as decoded.
#include <algorithm>
#include <vector>

#include "picture/source.h"

namespace picture::detail {
namespace {

using common::PictureFault;
using common::PictureFormat;

common::Error Broken(PictureFault fault) {
  return common::BrokenPicture(PictureFormat::kTga, fault);
}

unsigned Le16(const unsigned char* p) { return p[0] | p[1] << 8; }

// 5 bits a channel, blue lowest, as TGA's 15- and 16-bit colours are.
std::uint8_t Luma555(unsigned v) {
  auto scale = [](unsigned c) { return (c * 255 + 15) / 31; };
  return Luma(scale(v >> 10 & 31), scale(v >> 5 & 31), scale(v & 31));
}

// What a pixel's attribute byte is: TGA 2.0's Attributes Type says so
// (0 to 2 no alpha, 3 alpha, 4 alpha the colour is already multiplied by).
enum class Alpha { kNone, kStraight, kPremultiplied };

// level over white by a.
std::uint8_t WithAlpha(std::uint8_t level, std::uint8_t a, Alpha alpha) {
  if (alpha == Alpha::kNone || a == 255) return level;
  if (alpha == Alpha::kStraight) return OverWhite(level, a);
  // The colour already holds its share: white shows through the rest.
  return static_cast<std::uint8_t>(std::min(255, level + 255 - a));
}

// A pixel's level from its bytes: a colour of the given depth (BGR order),
// with alpha where the file says it has some.
std::uint8_t ColourLevel(const unsigned char* p, int depth, Alpha alpha) {
  switch (depth) {
    case 15:
    case 16:
      return Luma555(Le16(p));
    case 24:
      return Luma(p[2], p[1], p[0]);
    default:
      return WithAlpha(Luma(p[2], p[1], p[0]), p[3], alpha);
  }
}

std::uint32_t Le32(const unsigned char* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The Attributes Type of a TGA 2.0 file's extension area, found through the
// footer; -1 where there is none (an older file, an area past the file's
// end or too short, or a type no version defines).
int AttributesType(std::string_view b) {
  constexpr std::string_view kSignature("TRUEVISION-XFILE.\0", 18);
  constexpr std::size_t kFooter = 26, kArea = 495, kTypeAt = 494;
  if (b.size() < 18 + kFooter || b.substr(b.size() - kSignature.size()) != kSignature) return -1;
  const auto* u = reinterpret_cast<const unsigned char*>(b.data());
  const std::size_t area = Le32(u + b.size() - kFooter);
  if (area < 18 || area > b.size() - kFooter || b.size() - kFooter - area < kArea) return -1;
  if (Le16(u + area) < kArea) return -1;
  const int type = u[area + kTypeAt];
  return type <= 4 ? type : -1;
}

}  // namespace

// TGA has no signature: a header whose image type, colour-map type and depth
// are ones a TGA can have is taken for one.
bool IsTga(std::string_view b) {
  if (b.size() < 18) return false;
  const unsigned mapType = static_cast<unsigned char>(b[1]);
  const unsigned type = static_cast<unsigned char>(b[2]);
  const unsigned depth = static_cast<unsigned char>(b[16]);
  const bool typeKnown =
      type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
  const bool depthKnown = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
  return mapType <= 1 && typeKnown && depthKnown;
}

namespace {

struct Layout {
  int width = 0, height = 0, depth = 0, pixelBytes = 0;
  bool mapped = false, grey = false, runLength = false;
  Alpha alpha = Alpha::kNone;
  int attributesType = -1;  // the extension area's, -1 without one
  bool topDown = false, rightToLeft = false;
  unsigned mapFirst = 0;
  std::vector<std::uint8_t> map;  // the colour map, as levels
  std::size_t at = 0;             // the pixels' offset
};

// The colour map, as levels; it is skipped over when the type uses none.
common::Error ReadMap(const unsigned char* u, std::size_t size, int mapType, Layout& l) {
  const unsigned mapLength = Le16(u + 5), mapDepth = u[7];
  if (mapType != 1) return {};
  const int entryBytes = (static_cast<int>(mapDepth) + 7) / 8;
  if (l.mapped && mapDepth != 15 && mapDepth != 16 && mapDepth != 24 && mapDepth != 32) {
    return Broken(PictureFault::kBadHeader);
  }
  const std::size_t bytes = static_cast<std::size_t>(mapLength) * entryBytes;
  if (size < l.at + bytes) return Broken(PictureFault::kTruncated);
  if (l.mapped) {
    l.map.resize(mapLength);
    for (unsigned i = 0; i < mapLength; ++i) {
      l.map[i] = ColourLevel(u + l.at + i * entryBytes, static_cast<int>(mapDepth), l.alpha);
    }
  }
  l.at += bytes;
  return {};
}

common::Error ParseHeader(std::string_view b, long long maxPixels, Layout& l) {
  const auto* u = reinterpret_cast<const unsigned char*>(b.data());
  if (b.size() < 18) return Broken(PictureFault::kTruncated);
  const int idLength = u[0], mapType = u[1], type = u[2];
  const long long width = Le16(u + 12), height = Le16(u + 14);
  const int descriptor = u[17];
  l.depth = u[16];
  l.mapped = type == 1 || type == 9;
  l.grey = type == 3 || type == 11;
  l.runLength = type >= 9;
  if (common::Error e = CheckSize(PictureFormat::kTga, width, height, maxPixels)) return e;
  const int depth = l.depth;
  const bool depthOk = l.mapped ? (depth == 8 || depth == 16)
                       : l.grey ? (depth == 8 || depth == 16)
                                : (depth == 15 || depth == 16 || depth == 24 || depth == 32);
  if (!depthOk || (l.mapped && mapType != 1)) return Broken(PictureFault::kBadHeader);
  l.width = static_cast<int>(width);
  l.height = static_cast<int>(height);
  // Without an extension area the attribute bits the descriptor counts are
  // alpha (grey's second byte always is); with one its type alone says.
  l.attributesType = AttributesType(b);
  l.alpha = l.attributesType == 3              ? Alpha::kStraight
            : l.attributesType == 4            ? Alpha::kPremultiplied
            : l.attributesType >= 0            ? Alpha::kNone
            : l.grey || (descriptor & 15) != 0 ? Alpha::kStraight
                                               : Alpha::kNone;
  l.topDown = descriptor & 0x20;
  l.rightToLeft = descriptor & 0x10;
  l.pixelBytes = (depth + 7) / 8;
  l.mapFirst = Le16(u + 3);
  l.at = 18 + static_cast<std::size_t>(idLength);
  if (common::Error e = ReadMap(u, b.size(), mapType, l)) return e;
  const std::size_t rowBytes = static_cast<std::size_t>(l.width) * l.pixelBytes;
  if (!l.runLength && b.size() - std::min(l.at, b.size()) < rowBytes * l.height) {
    return Broken(PictureFault::kTruncated);
  }
  return {};
}

// The pixels' bytes row after row, in the file's order; a run-length packet
// may carry on into the next row.
class PixelRows {
 public:
  PixelRows(std::string_view b, const Layout& l)
      : u_(reinterpret_cast<const unsigned char*>(b.data())), size_(b.size()), l_(l), at_(l.at) {}

  // False when the file ends before the row does.
  bool Next(unsigned char* row) {
    const std::size_t n = static_cast<std::size_t>(l_.pixelBytes);
    if (!l_.runLength) {
      std::copy_n(u_ + at_, n * l_.width, row);
      at_ += n * l_.width;
      return true;
    }
    for (int x = 0; x < l_.width; ++x, row += n) {
      if (runLeft_ == 0 && rawLeft_ == 0) {
        if (at_ >= size_) return false;
        const int packet = u_[at_++];
        if (packet & 0x80) {
          if (size_ - at_ < n) return false;
          runPixel_ = u_ + at_;
          at_ += n;
          runLeft_ = (packet & 0x7F) + 1;
        } else {
          rawLeft_ = (packet & 0x7F) + 1;
        }
      }
      if (runLeft_ > 0) {
        std::copy_n(runPixel_, n, row);
        --runLeft_;
        continue;
      }
      if (size_ - at_ < n) return false;
      std::copy_n(u_ + at_, n, row);
      at_ += n;
      --rawLeft_;
    }
    return true;
  }

 private:
  const unsigned char* u_;
  std::size_t size_;
  const Layout& l_;
  std::size_t at_;
  int runLeft_ = 0, rawLeft_ = 0;
  const unsigned char* runPixel_ = nullptr;
};

// Attribute bits that are zero everywhere carry no transparency in a file
// without an extension area to say what they are: such a file is shown
// opaque, as BMP's all-zero alpha is. (A cut file is said so by the
// reading proper.)
bool AlphaAllZero(std::string_view b, const Layout& l) {
  PixelRows rows(b, l);
  std::vector<unsigned char> row(static_cast<std::size_t>(l.width) * l.pixelBytes);
  for (int i = 0; i < l.height; ++i) {
    if (!rows.Next(row.data())) return false;
    for (int x = 0; x < l.width; ++x) {
      if (row[static_cast<std::size_t>(x) * 4 + 3] != 0) return false;
    }
  }
  return true;
}

std::uint8_t PixelLevel(const Layout& l, const unsigned char* p) {
  if (l.mapped) {
    // Indexes before the map's first entry or past its last are black.
    const unsigned index = l.depth == 8 ? p[0] : Le16(p);
    return index >= l.mapFirst && index - l.mapFirst < l.map.size() ? l.map[index - l.mapFirst] : 0;
  }
  if (l.grey) return l.depth == 8 ? p[0] : WithAlpha(p[0], p[1], l.alpha);
  return ColourLevel(p, l.depth, l.alpha);
}

}  // namespace

common::Error DecodeTga(std::string_view b, long long maxPixels, RowSink& sink) {
  Layout l;
  if (common::Error e = ParseHeader(b, maxPixels, l)) return e;
  if (l.alpha != Alpha::kNone && l.attributesType < 0 && !l.mapped && !l.grey && l.depth == 32 &&
      AlphaAllZero(b, l)) {
    l.alpha = Alpha::kNone;
  }
  if (common::Error e = sink.Begin(l.width, l.height)) return e;
  std::vector<std::uint8_t> luma(static_cast<std::size_t>(l.width));
  std::vector<unsigned char> row(static_cast<std::size_t>(l.width) * l.pixelBytes);
  PixelRows rows(b, l);
  for (int i = 0; i < l.height; ++i) {
    const int y = l.topDown ? i : l.height - 1 - i;
    if (!rows.Next(row.data())) return Broken(PictureFault::kTruncated);
    if (y < sink.rowBegin || y >= sink.rowEnd) continue;
    for (int x = 0; x < l.width; ++x) {
      luma[l.rightToLeft ? l.width - 1 - x : x] =
          PixelLevel(l, row.data() + static_cast<std::size_t>(x) * l.pixelBytes);
    }
    sink.Row(y, luma.data());
  }
  return {};
}

}  // namespace picture::detail
