// What the picture decoders share: each reads one format from memory and hands
// its rows, as luminance, to a RowSink, so that a picture can be placed on the
// screen as it is decoded instead of being held whole.
#pragma once

#include <climits>
#include <cstdint>
#include <string_view>

#include "common/error.h"

namespace picture::detail {

class RowSink {
 public:
  virtual ~RowSink() = default;

  // The reduction (1, 2, 4 or 8: a decoded side is the full side divided by
  // it, rounded up) the sink takes for a picture of this full size, at most
  // `most`. Decoders that cannot reduce never ask.
  virtual int Reduction(int width, int height, int most) = 0;

  // The size the rows will have; sets the rows and columns wanted. An error
  // stops the decoder before it takes any pixel memory.
  virtual common::Error Begin(int width, int height) = 0;

  // One row of luminance, width bytes (only the wanted columns need be
  // right). Rows may come in any order; rows outside the wanted ones may be
  // left out.
  virtual void Row(int y, const std::uint8_t* luma) = 0;

  int rowBegin = 0, rowEnd = INT_MAX;  // set by Begin
  int colBegin = 0, colEnd = INT_MAX;
};

// Each format of picture/formats.def has a signature test, IsX: true when
// the bytes start as such a file does; and a decoder, DecodeX: the error of
// the first fault, or kNone once every wanted row went to the sink. Each
// decoder checks the header's size against maxPixels before it takes any
// pixel memory.
#define PICTURE_FORMAT(id, name, extensions) \
  bool Is##id(std::string_view bytes);       \
  common::Error Decode##id(std::string_view bytes, long long maxPixels, RowSink& sink);
#include "picture/formats.def"
#undef PICTURE_FORMAT

// kPictureTooLarge for a picture over maxPixels (or with a side of 0 or
// less: kBrokenPicture, bad header); kNone when it may be decoded.
common::Error CheckSize(common::PictureFormat format, long long width, long long height,
                        long long maxPixels);

// Rec. 601 weights in integers, so that every build gives the same levels.
inline std::uint8_t Luma(unsigned r, unsigned g, unsigned b) {
  return static_cast<std::uint8_t>((299 * r + 587 * g + 114 * b + 500) / 1000);
}

// A level seen through alpha over white.
inline std::uint8_t OverWhite(unsigned level, unsigned alpha) {
  return static_cast<std::uint8_t>((level * alpha + 255 * (255 - alpha) + 127) / 255);
}

}  // namespace picture::detail
