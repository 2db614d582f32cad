// The way back: a picture file turned into the dots of the 144 x 48 screen and
// into dot-pattern text. The window's import dialog and img2lvx share it, so
// both give the same dots for the same file and choices.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "screen/dot_screen.h"

namespace picture {

// Pictures larger than this many pixels (by their header) are refused before
// anything is decoded.
inline constexpr long long kMaxPicturePixels = 50'000'000;

// Picture files larger than this are refused unread.
inline constexpr std::size_t kMaxPictureFileBytes = 64 * 1024 * 1024;

// A decoded picture as luminance, 0 (black) to 255 (white), transparency
// already composited over white. Rows top to bottom, no padding.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> luma;
};

struct DecodeResult {
  Picture picture;
  common::Error error;  // kNone on success
};

// Decodes PNG, BMP, GIF (first frame), JPEG, WebP (first frame), PNM and TGA
// from bytes, whole and at full size (a WebP over 16 megapixels excepted:
// libwebp reduces it). Anything else, a broken or truncated file, or one over
// maxPixels by its header, gives an error and an empty picture. (The fuzzer
// passes a smaller cap.)
DecodeResult DecodePicture(std::string_view bytes, long long maxPixels = kMaxPicturePixels);

// How a picture goes onto the screen and how its levels become dots; the
// settings file and img2lvx name them by the words below, in the same order.
enum class Placement { kFit, kFill, kCrop };
inline constexpr const char* kPlacementWords[] = {"fit", "fill", "crop"};

struct PlaceOptions {
  Placement placement = Placement::kFit;
  int cropX = 0;  // kCrop only: the picture pixel at the screen's top left
  int cropY = 0;
  // The part of the screen, in dots, the picture is placed in (a selection):
  // fit and fill size the picture to it, a crop's picture pixel lands at its
  // top left, and the screen around it stays white. Clipped to the screen.
  int areaX = 0;
  int areaY = 0;
  int areaWidth = 144;
  int areaHeight = 48;
};

// The screen as grey levels, 144 x 48, row-major; where the picture does not
// reach (fit's margins, a crop past the edge) the level is white.
using GreyScreen = std::array<std::uint8_t, 144 * 48>;

// Places picture on the screen: kFit scales it to fit keeping its aspect,
// centred, by area averaging; kFill covers the screen, cropped centred; kCrop
// takes it 1:1 from (cropX, cropY). A picture of exactly 144k x 48k is sampled
// dot for dot whatever the placement other than kCrop, on the whole screen.
// Placed in a smaller area, the same in the area's place and shape.
GreyScreen PlacePicture(const Picture& picture, const PlaceOptions& options);

struct PlaceResult {
  GreyScreen grey{};
  int width = 0;  // the picture's full size, also when error is a kCropOutside
  int height = 0;
  common::Error error;  // kNone on success
};

// PlacePicture's levels straight from the file's bytes, decoding only what
// the placement needs: JPEG and WebP reduced while decoding where the
// placement averages areas anyway, a crop's rows alone, and the other
// formats' rows summed as they are decoded. Fails as DecodePicture does, and
// with kCropOutside when a crop's window misses the picture.
PlaceResult PlaceFile(std::string_view bytes, const PlaceOptions& options,
                      long long maxPixels = kMaxPicturePixels);

enum class Dither { kNone, kFloydSteinberg, kOrdered, kAtkinson };
inline constexpr const char* kDitherWords[] = {"none", "fs", "ordered", "atkinson"};

struct DotOptions {
  int threshold = 128;         // a level below this is dark; 0..255
  bool autoThreshold = false;  // Otsu's threshold of the placed screen instead
  Dither dither = Dither::kNone;
  bool invert = false;  // light becomes the dot
  int brightness = 0;   // -100..100: added to every level, in hundredths of white
  int contrast = 0;     // -100..100: the levels' spread around the middle grey
  double gamma = 1.0;   // 0.1..10: above 1 lightens the middle greys
  // The levels autoThreshold looks at: the part of the screen a picture was
  // placed in (PlaceOptions' area), so that the white around it counts not.
  screen::DotRect autoArea = screen::kWholeScreen;
};

// The levels after brightness, contrast and gamma; the defaults give the
// levels unchanged. Deterministic.
GreyScreen AdjustLevels(const GreyScreen& grey, const DotOptions& options);

// Dots from grey levels (after AdjustLevels): dark is a dot unless
// options.invert. Deterministic.
screen::DotScreen ToDots(const GreyScreen& grey, const DotOptions& options);

// Otsu's threshold of the levels (ToDots uses it on the adjusted levels for
// autoThreshold).
int OtsuThreshold(const GreyScreen& grey);
// The same of area's levels alone (clipped to the screen).
int OtsuThreshold(const GreyScreen& grey, screen::DotRect area);

}  // namespace picture
