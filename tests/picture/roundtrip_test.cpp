// The way back must be exact: whatever text is drawn and saved, at any scale,
// in either format and depth, converts back to the text of the same dots.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "error_words.h"
#include "picture/picture.h"
#include "screen/dot_pattern.h"
#include "screen/image_file.h"
#include "screen/renderer.h"
#include "temp_dir.h"

namespace {

// The dots text draws, written as the converter writes them: every column
// of every band, so short lines, missing lines and letter case all vanish.
std::string CanonicalText(std::string_view text) {
  screen::DotScreen dots{};
  screen::ReadDotPattern(text, [&](int band, int column, std::uint8_t value) {
    if (column < screen::kScreenColumns) dots[band * screen::kScreenColumns + column] = value;
  });
  return screen::DotsToText(dots);
}

// Valid text of every shape the reader accepts: 0 to 7 lines of 0 to 150
// pairs, mixed letter case and line ends, sparse, dense or random bytes.
std::string RandomText(std::mt19937& rng) {
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  static const char* const kEnds[] = {"\r\n", "\n", "\r"};
  const int density = pick(3);
  std::string text;
  const int lines = pick(8);
  for (int line = 0; line < lines; ++line) {
    const int pairs = pick(4) == 0 ? pick(151) : 144;
    for (int k = 0; k < pairs; ++k) {
      int byte = pick(256);
      if (density == 0) byte &= pick(256) & pick(256);
      if (density == 1) byte |= pick(256) | pick(256);
      static const char kUpper[] = "0123456789ABCDEF";
      static const char kLower[] = "0123456789abcdef";
      const char* digits = pick(2) ? kUpper : kLower;
      text += digits[byte >> 4];
      text += digits[byte & 15];
    }
    if (line + 1 < lines || pick(2)) text += kEnds[pick(3)];
  }
  return text;
}

// Draws text at every scale, saves it in both formats at the given depth and
// converts each file back.
void ExpectRoundTrip(const std::string& text, int depth, const picture::PlaceOptions& place,
                     const picture::DotOptions& dots) {
  const std::string expected = CanonicalText(text);
  screen::Raster pallet;
  screen::CreateBmpPallet(pallet, screen::kDefaultBackColor, screen::kDefaultWordColor);
  for (int scale = 1; scale <= 4; ++scale) {
    screen::Raster surface(144 * scale, 48 * scale);
    screen::DobleScreenClear(surface, screen::kDefaultBackColor);
    ASSERT_NE(screen::DrawDotPattern(text, pallet, screen::kDefaultBackColor, surface).kind,
              screen::ReadOutcome::kFault);
    for (screen::ImageFormat format : {screen::ImageFormat::kBmp, screen::ImageFormat::kPng}) {
      SCOPED_TRACE(testing::Message() << "scale " << scale << ", depth " << depth
                                      << (format == screen::ImageFormat::kPng ? ", PNG" : ", BMP"));
      screen::ImageOptions options;
      options.format = format;
      options.depth = depth;
      const picture::DecodeResult decoded =
          picture::DecodePicture(screen::EncodeImage(surface, options));
      ASSERT_FALSE(decoded.error) << Words(decoded.error);
      ASSERT_EQ(
          screen::DotsToText(picture::ToDots(picture::PlacePicture(decoded.picture, place), dots)),
          expected);
    }
  }
}

TEST(PictureRoundTrip, RandomScreens) {
  std::mt19937 rng(20261215);
  picture::DotOptions automatic;
  automatic.autoThreshold = true;
  // Four turns of the twelve combinations of placement, threshold and depth
  // below; fuzz/picture_fuzz.cpp goes on with random screens for as long as
  // it runs.
  for (int i = 0; i < 48; ++i) {
    const std::string text = RandomText(rng);
    SCOPED_TRACE(testing::Message() << "screen " << i << ": " << text);
    // Fit and fill, fixed and automatic threshold, both depths, in turn.
    const picture::PlaceOptions place{i % 2 ? picture::Placement::kFill : picture::Placement::kFit};
    ExpectRoundTrip(text, i % 3 ? 1 : 24, place, i % 4 < 2 ? picture::DotOptions{} : automatic);
    if (HasFatalFailure()) return;
  }
}

TEST(PictureRoundTrip, RealLogo) {
  // A real 84 x 48 display's start-up picture, padded to the full width: it
  // is already in the converter's own layout, so it must come back byte for
  // byte.
  const std::string logo = ReadAll(std::string(TEST_DATA_DIR) + "/real-logo-84x48.lxv");
  ASSERT_EQ(CanonicalText(logo), logo);
  for (int depth : {1, 24}) ExpectRoundTrip(logo, depth, {}, {});
}

}  // namespace
