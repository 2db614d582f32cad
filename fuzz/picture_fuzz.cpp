// Any bytes through the picture decoders and the conversion to text: no crash,
// no sanitizer report, and what comes out is well formed: a picture of the
// size it claims and within the cap, a crop that is the picture's own pixels
// and white beyond them (placed in a part of the screen too, from its top
// left, white around it), the streamed placement the same as placing the whole
// picture (where no decoder reduces it), text of six lines of 288 upper-case
// hex characters that reads back as the same dots, and inverting that gives
// exactly the other dots. Then the way back must be exact: those dots (or, for
// bytes that are no picture, the bytes themselves taken as dots), drawn at a
// scale and saved in a format and depth the input chooses, decode and convert
// back to the same dots. A JPEG is also read at an eighth by both its
// readers, the DC reader and libjpeg, which must give the same answer. A GIF
// or WebP is also read as frames: every canvas the size the first had, within
// the cap and the frame limit, a lone frame the single picture itself, and
// a file cut after whole frames keeping those. A video is also read as
// frames over its first second: as many as the range has ticks, or none
// with a one-line reason.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "picture/animation.h"
#include "picture/jpeg_dc.h"
#include "picture/picture.h"
#include "picture/video.h"
#include "screen/dot_pattern.h"
#include "screen/image_file.h"
#include "screen/renderer.h"
#include "tools/words.h"

namespace {

// Larger pictures only cost time here; the cap's own check is what matters.
// Our own saves at scales 1 and 2 (288 x 96) still pass.
constexpr long long kFuzzMaxPixels = 30'000;

// The line of a failed check comes first in the report: the stack trace
// alone does not say which of the many checks of a function failed.
void Check(bool ok, int line = __builtin_LINE()) {
  if (ok) return;
  std::fprintf(stderr, "picture_fuzz: the check at line %d failed\n", line);
  std::abort();
}

bool IsUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// Draws dots as the window does and saves them as lvx2bmp does, at the scale,
// format, depth, placement and threshold choice picks; the file must come back
// as the same dots. Under the sanitizers a round trip costs ten to thirty
// times a decode, so it is made for the first input and then every 32nd one,
// which halves the run's speed rather than dividing it by thirty. (A byte of
// the input would not do: the fuzzer soon keeps only inputs that pass it.)
// An input it fails on fails again when run alone, as the first.
void CheckRoundTrip(const screen::DotScreen& dots, std::uint8_t choice) {
  static unsigned runs = 0;
  if (runs++ % 32 != 0) return;
  const int scale = 1 + choice % 4;
  screen::Raster pallet;
  screen::CreateBmpPallet(pallet, screen::kDefaultBackColor, screen::kDefaultWordColor);
  screen::Raster surface(144 * scale, 48 * scale);
  screen::DobleScreenClear(surface, screen::kDefaultBackColor);
  Check(screen::DrawDotPattern(screen::DotsToText(dots), pallet, screen::kDefaultBackColor, surface)
            .kind == screen::ReadOutcome::kComplete);
  screen::ImageOptions image;
  image.format = choice & 4 ? screen::ImageFormat::kPng : screen::ImageFormat::kBmp;
  image.depth = choice & 8 ? 24 : 1;
  const picture::DecodeResult decoded = picture::DecodePicture(screen::EncodeImage(surface, image));
  Check(!decoded.error);
  picture::PlaceOptions place;
  place.placement = choice & 16 ? picture::Placement::kFill : picture::Placement::kFit;
  picture::DotOptions options;
  options.autoThreshold = choice & 32;
  Check(picture::ToDots(picture::PlacePicture(decoded.picture, place), options) == dots);
}

// Every row at an eighth of the size: what the DC reader gives.
class Eighth : public picture::detail::RowSink {
 public:
  int Reduction(int, int, int most) override { return most; }
  common::Error Begin(int w, int h) override {
    width = w;
    height = h;
    levels.assign(static_cast<std::size_t>(w) * h, 0);
    return {};
  }
  void Row(int y, const std::uint8_t* luma) override {
    for (int x = 0; x < width; ++x) levels[static_cast<std::size_t>(y) * width + x] = luma[x];
  }
  int width = 0, height = 0;
  std::vector<std::uint8_t> levels;
};

// A JPEG reduced by eight: the DC reader's answer, where it gives one, is
// libjpeg's, levels and refusal alike.
void CheckJpegReaders(std::string_view bytes) {
  using picture::detail::JpegReader;
  Eighth best, libjpeg;
  const common::Error bestError =
      picture::detail::DecodeJpegWith(bytes, kFuzzMaxPixels, best, JpegReader::kBest);
  const common::Error libjpegError =
      picture::detail::DecodeJpegWith(bytes, kFuzzMaxPixels, libjpeg, JpegReader::kLibjpeg);
  Check(cli::EnglishReason(bestError) == cli::EnglishReason(libjpegError));
  if (!bestError) {
    Check(best.width == libjpeg.width && best.height == libjpeg.height);
    Check(best.levels == libjpeg.levels);
  }
}

// Every frame of an animated picture; on an error, no frame as dots.
void CheckFrames(std::string_view bytes, const picture::PlaceOptions& place,
                 const picture::DotOptions& options) {
  int count = 0, width = 0, height = 0;
  std::vector<std::uint8_t> first;
  const common::Error error = picture::DecodeAnimationFrames(
      bytes,
      [&](const picture::Picture& canvas, int delayMs) {
        if (count++ == 0) {
          width = canvas.width;
          height = canvas.height;
          first = canvas.luma;
        }
        Check(canvas.width == width && canvas.height == height && delayMs >= 0);
        Check(canvas.luma.size() == static_cast<std::size_t>(width) * height);
        Check(static_cast<long long>(width) * height <= kFuzzMaxPixels);
      },
      kFuzzMaxPixels);
  Check(count <= picture::kMaxAnimationFrames);
  Check(cli::EnglishReason(error).find('\n') == std::string::npos);
  if (!error && count == 1 && picture::detail::IsGif(bytes)) {
    const picture::DecodeResult single = picture::DecodePicture(bytes, kFuzzMaxPixels);
    Check(!single.error && single.picture.luma == first);
  }
  const picture::AnimationDots dots =
      picture::AnimationToDots(bytes, place, options, kFuzzMaxPixels);
  Check(dots.frames.size() == dots.delaysMs.size());
  Check(dots.error ? dots.frames.empty() : !dots.frames.empty());
  // A file cut after whole frames keeps them, the cut one left out.
  if (dots.cutFrame != 0) {
    Check(dots.error && dots.cutFrame >= 2 &&
          dots.completeFrames.size() == static_cast<std::size_t>(dots.cutFrame - 1) &&
          dots.completeDelaysMs.size() == dots.completeFrames.size());
    const picture::AnimationDots kept = picture::KeepComplete(dots);
    Check(!kept.error && kept.frames.size() == kept.delaysMs.size() && !kept.frames.empty());
  }
}

// The picture placed in a part of the screen (a selection): white around it,
// and a crop the picture's own pixels from the part's top left.
void CheckArea(const picture::Picture& picture, picture::PlaceOptions place, std::uint8_t a,
               std::uint8_t b) {
  place.areaX = b % 40;
  place.areaY = b / 40 % 20;
  place.areaWidth = 1 + a % 60;
  place.areaHeight = 1 + b % 30;
  const picture::GreyScreen grey = picture::PlacePicture(picture, place);
  for (int y = 0; y < screen::kScreenRows; ++y) {
    for (int x = 0; x < screen::kScreenColumns; ++x) {
      const int ax = x - place.areaX, ay = y - place.areaY;
      const bool inArea = ax >= 0 && ay >= 0 && ax < place.areaWidth && ay < place.areaHeight;
      if (!inArea) {
        Check(grey[y * 144 + x] == 255);
      } else if (place.placement == picture::Placement::kCrop) {
        const int px = place.cropX + ax, py = place.cropY + ay;
        const bool inside = px >= 0 && py >= 0 && px < picture.width && py < picture.height;
        Check(grey[y * 144 + x] ==
              (inside ? picture.luma[static_cast<std::size_t>(py) * picture.width + px] : 255));
      }
    }
  }
}

// A video's first second at 5 a second, as img2lvx and the dialog read it.
void CheckVideo(std::string_view bytes, const picture::PlaceOptions& place,
                const picture::DotOptions& options, bool steady) {
  picture::VideoFile video;
  const common::Error opened = video.OpenBytes(bytes, kFuzzMaxPixels);
  Check(cli::EnglishReason(opened).find('\n') == std::string::npos);
  if (opened) return;
  const picture::VideoTicks ticks = video.Plan({0, 1000, 5});
  const picture::VideoDots dots = picture::VideoToDots(video, ticks, place, options, steady);
  Check(cli::EnglishReason(dots.error).find('\n') == std::string::npos);
  if (dots.error) {
    Check(dots.frames.empty());
  } else {
    Check(static_cast<int>(dots.frames.size()) == ticks.count && ticks.count > 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (size == 0) return 0;
  // The choices come from the file's last bytes, which rarely matter to it.
  const std::uint8_t a = data[size - 1], b = size > 1 ? data[size - 2] : 0;
  picture::PlaceOptions place;
  place.placement = static_cast<picture::Placement>(a % 3);
  place.cropX = (b & 15) - 4;
  place.cropY = (b >> 4) - 4;
  picture::DotOptions options;
  options.dither = static_cast<picture::Dither>(a / 3 % 4);
  options.autoThreshold = (a / 12) % 2;
  options.threshold = b;
  options.brightness = (a & 0x40) ? b % 201 - 100 : 0;
  options.contrast = (a & 0x20) ? (b * 7) % 201 - 100 : 0;
  options.gamma = (a & 0x10) ? 0.1 + b / 25.5 : 1.0;

  if (picture::detail::IsJpeg(bytes)) CheckJpegReaders(bytes);
  if (picture::LooksLikeVideo(bytes)) CheckVideo(bytes, place, options, b & 1);
  if (picture::detail::IsGif(bytes) || picture::detail::IsWebp(bytes)) {
    CheckFrames(bytes, place, options);
  }
  const picture::DecodeResult decoded = picture::DecodePicture(bytes, kFuzzMaxPixels);
  const picture::PlaceResult placed = picture::PlaceFile(bytes, place, kFuzzMaxPixels);
  if (placed.error) Check(cli::EnglishReason(placed.error).find('\n') == std::string::npos);
  if (decoded.error) {
    Check(decoded.picture.luma.empty() &&
          cli::EnglishReason(decoded.error).find('\n') == std::string::npos);
    screen::DotScreen dots{};
    for (std::size_t i = 0; i < dots.size() && i < size; ++i) dots[i] = data[i];
    CheckRoundTrip(dots, data[size - 1]);
    return 0;
  }
  const picture::Picture& picture = decoded.picture;
  Check(picture.width > 0 && picture.height > 0);
  Check(static_cast<long long>(picture.width) * picture.height <= kFuzzMaxPixels);
  Check(picture.luma.size() == static_cast<std::size_t>(picture.width) * picture.height);

  const picture::GreyScreen grey = picture::PlacePicture(picture, place);
  // JPEG, WebP and videos may be reduced while decoding for fit and fill,
  // and WebP's crop window starts on even pixels; everything else must agree
  // exactly.
  const bool webp = bytes.substr(0, 4) == "RIFF";
  const bool jpeg = bytes.find_first_not_of('\xFF') > 0 || picture::LooksLikeVideo(bytes);
  if (!placed.error && !webp && (!jpeg || place.placement == picture::Placement::kCrop)) {
    Check(placed.grey == grey);
  }
  if (place.placement == picture::Placement::kCrop) {
    // Only the picture's own pixels, 1:1; white elsewhere.
    for (int y = 0; y < screen::kScreenRows; ++y) {
      for (int x = 0; x < screen::kScreenColumns; ++x) {
        const int px = place.cropX + x, py = place.cropY + y;
        const bool inside = px >= 0 && py >= 0 && px < picture.width && py < picture.height;
        Check(grey[y * 144 + x] ==
              (inside ? picture.luma[static_cast<std::size_t>(py) * picture.width + px] : 255));
      }
    }
  }
  CheckArea(picture, place, a, b);
  const int otsu = picture::OtsuThreshold(grey);
  Check(otsu >= 0 && otsu <= 256);

  const screen::DotScreen dots = picture::ToDots(grey, options);
  if (a & 0x80) {  // every other input: the second conversion doubles the cost
    options.invert = true;
    const screen::DotScreen inverted = picture::ToDots(grey, options);
    for (std::size_t i = 0; i < dots.size(); ++i) Check((dots[i] ^ inverted[i]) == 0xFF);
  }

  const std::string text = screen::DotsToText(dots);
  Check(text.size() == 6 * 290);
  screen::DotScreen back{};
  int pairs = 0;
  for (int line = 0; line < 6; ++line) {
    for (int k = 0; k < 288; ++k) Check(IsUpperHex(text[line * 290 + k]));
    Check(text.compare(line * 290 + 288, 2, "\r\n") == 0);
  }
  const screen::ReadOutcome outcome =
      screen::ReadDotPattern(text, [&](int band, int column, std::uint8_t v) {
        back[band * 144 + column] = v;
        ++pairs;
      });
  Check(outcome.kind == screen::ReadOutcome::kComplete && pairs == 6 * 144 && back == dots);
  CheckRoundTrip(dots, b);
  return 0;
}
