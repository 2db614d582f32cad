// TGA: colour-mapped, true-colour and grey pictures (types 1, 2, 3), plain or
// run-length coded (9, 10, 11), any origin. Rows go to the sink as decoded.
#include <algorithm>
#include <vector>

#include "picture/source.h"

namespace screen::detail {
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

// A pixel's level from its bytes: a colour of the given depth (BGR order),
// with alpha where the file says it has some.
std::uint8_t ColourLevel(const unsigned char* p, int depth, bool alpha) {
  switch (depth) {
    case 15:
    case 16:
      return Luma555(Le16(p));
    case 24:
      return Luma(p[2], p[1], p[0]);
    default: {
      const std::uint8_t level = Luma(p[2], p[1], p[0]);
      return !alpha || p[3] == 255 ? level : OverWhite(level, p[3]);
    }
  }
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

common::Error DecodeTga(std::string_view b, long long maxPixels, RowSink& sink) {
  const auto* u = reinterpret_cast<const unsigned char*>(b.data());
  if (b.size() < 18) return Broken(PictureFault::kTruncated);
  const int idLength = u[0], mapType = u[1], type = u[2];
  const unsigned mapFirst = Le16(u + 3), mapLength = Le16(u + 5), mapDepth = u[7];
  const long long width = Le16(u + 12), height = Le16(u + 14);
  const int depth = u[16], descriptor = u[17];
  const bool mapped = type == 1 || type == 9, grey = type == 3 || type == 11;
  const bool runLength = type >= 9;
  if (common::Error e = CheckSize(PictureFormat::kTga, width, height, maxPixels)) return e;
  const bool depthOk = mapped ? (depth == 8 || depth == 16)
                       : grey ? (depth == 8 || depth == 16)
                              : (depth == 15 || depth == 16 || depth == 24 || depth == 32);
  if (!depthOk || (mapped && mapType != 1)) return Broken(PictureFault::kBadHeader);
  const bool alpha = (descriptor & 15) != 0;
  const int pixelBytes = (depth + 7) / 8;

  // The colour map, as levels; it is skipped over when the type uses none.
  std::size_t at = 18 + static_cast<std::size_t>(idLength);
  std::vector<std::uint8_t> map;
  if (mapType == 1) {
    const int entryBytes = (static_cast<int>(mapDepth) + 7) / 8;
    if (mapped && mapDepth != 15 && mapDepth != 16 && mapDepth != 24 && mapDepth != 32) {
      return Broken(PictureFault::kBadHeader);
    }
    const std::size_t bytes = static_cast<std::size_t>(mapLength) * entryBytes;
    if (b.size() < at + bytes) return Broken(PictureFault::kTruncated);
    if (mapped) {
      map.resize(mapLength);
      for (unsigned i = 0; i < mapLength; ++i) {
        map[i] = ColourLevel(u + at + i * entryBytes, static_cast<int>(mapDepth), alpha);
      }
    }
    at += bytes;
  }
  // Indexes before the map's first entry or past its last are black.
  auto level = [&](const unsigned char* p) -> std::uint8_t {
    if (mapped) {
      const unsigned index = depth == 8 ? p[0] : Le16(p);
      return index >= mapFirst && index - mapFirst < map.size() ? map[index - mapFirst] : 0;
    }
    if (grey) return depth == 8 || p[1] == 255 ? p[0] : OverWhite(p[0], p[1]);
    return ColourLevel(p, depth, alpha);
  };

  const int w = static_cast<int>(width), h = static_cast<int>(height);
  const std::size_t rowBytes = static_cast<std::size_t>(w) * pixelBytes;
  if (!runLength && b.size() - std::min(at, b.size()) < rowBytes * h) {
    return Broken(PictureFault::kTruncated);
  }
  if (common::Error e = sink.Begin(w, h)) return e;
  std::vector<std::uint8_t> luma(static_cast<std::size_t>(w));
  std::vector<unsigned char> row(rowBytes);
  const bool topDown = descriptor & 0x20, rightToLeft = descriptor & 0x10;
  // A run-length packet may carry on into the next row.
  int runLeft = 0, rawLeft = 0;
  const unsigned char* runPixel = nullptr;
  for (int i = 0; i < h; ++i) {
    const int y = topDown ? i : h - 1 - i;
    if (!runLength) {
      std::copy_n(u + at, rowBytes, row.begin());
      at += rowBytes;
    } else {
      for (int x = 0; x < w; ++x) {
        if (runLeft == 0 && rawLeft == 0) {
          if (at >= b.size()) return Broken(PictureFault::kTruncated);
          const int packet = u[at++];
          if (packet & 0x80) {
            if (b.size() - at < static_cast<std::size_t>(pixelBytes)) {
              return Broken(PictureFault::kTruncated);
            }
            runPixel = u + at;
            at += pixelBytes;
            runLeft = (packet & 0x7F) + 1;
          } else {
            rawLeft = (packet & 0x7F) + 1;
          }
        }
        const unsigned char* p;
        if (runLeft > 0) {
          p = runPixel;
          --runLeft;
        } else {
          if (b.size() - at < static_cast<std::size_t>(pixelBytes)) {
            return Broken(PictureFault::kTruncated);
          }
          p = u + at;
          at += pixelBytes;
          --rawLeft;
        }
        std::copy_n(p, pixelBytes, row.begin() + static_cast<std::ptrdiff_t>(x) * pixelBytes);
      }
    }
    if (y < sink.rowBegin || y >= sink.rowEnd) continue;
    for (int x = 0; x < w; ++x) {
      luma[rightToLeft ? w - 1 - x : x] =
          level(row.data() + static_cast<std::size_t>(x) * pixelBytes);
    }
    sink.Row(y, luma.data());
  }
  return {};
}

}  // namespace screen::detail
