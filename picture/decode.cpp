// DecodePicture and PlaceFile: the format from the file's signature, then its
// decoder, into a whole picture or straight into the placement.
#include <algorithm>
#include <climits>
#include <new>

#include "picture/picture.h"
#include "picture/placer.h"
#include "picture/pnm.h"
#include "picture/source.h"

namespace screen {
namespace detail {

common::Error CheckSize(common::PictureFormat format, long long width, long long height,
                        long long maxPixels) {
  if (width <= 0 || height <= 0) {
    return common::BrokenPicture(format, common::PictureFault::kBadHeader);
  }
  if (width > maxPixels || height > maxPixels || width * height > maxPixels) {
    common::Error error{common::ErrorKind::kPictureTooLarge};
    error.format = format;
    error.width = width;
    error.height = height;
    error.limit = static_cast<std::uint64_t>(maxPixels);
    return error;
  }
  return {};
}

}  // namespace detail

namespace {

using common::PictureFormat;

bool StartsWith(std::string_view bytes, std::string_view magic) {
  return bytes.substr(0, magic.size()) == magic;
}

// TGA has no signature: a header whose image type, colour-map type and depth
// are ones a TGA can have is taken for one.
bool LooksLikeTga(std::string_view b) {
  if (b.size() < 18) return false;
  const unsigned mapType = static_cast<unsigned char>(b[1]);
  const unsigned type = static_cast<unsigned char>(b[2]);
  const unsigned depth = static_cast<unsigned char>(b[16]);
  const bool typeKnown =
      type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
  const bool depthKnown = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
  return mapType <= 1 && typeKnown && depthKnown;
}

PictureFormat FormatOf(std::string_view bytes) {
  if (StartsWith(bytes, "\x89PNG\r\n\x1A\n")) return PictureFormat::kPng;
  if (StartsWith(bytes, "BM")) return PictureFormat::kBmp;
  if (StartsWith(bytes, "GIF87a") || StartsWith(bytes, "GIF89a")) return PictureFormat::kGif;
  if (bytes.size() >= 12 && StartsWith(bytes, "RIFF") && bytes.substr(8, 4) == "WEBP") {
    return PictureFormat::kWebp;
  }
  // JPEG lets fill bytes (0xFF) come before a marker, the first one too.
  const std::size_t marker = bytes.find_first_not_of('\xFF');
  if (marker > 0 && marker != std::string_view::npos && bytes[marker] == '\xD8') {
    return PictureFormat::kJpeg;
  }
  if (detail::LooksLikePnm(bytes)) return PictureFormat::kPnm;
  if (LooksLikeTga(bytes)) return PictureFormat::kTga;
  return PictureFormat::kUnknown;
}

common::Error Decode(std::string_view bytes, long long maxPixels, detail::RowSink& sink) {
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    common::Error error{common::ErrorKind::kTooLarge};
    error.limit = INT_MAX;
    return error;
  }
  try {
    switch (FormatOf(bytes)) {
      case PictureFormat::kPng:
        return detail::DecodePng(bytes, maxPixels, sink);
      case PictureFormat::kBmp:
        return detail::DecodeBmp(bytes, maxPixels, sink);
      case PictureFormat::kGif:
        return detail::DecodeGif(bytes, maxPixels, sink);
      case PictureFormat::kJpeg:
        return detail::DecodeJpeg(bytes, maxPixels, sink);
      case PictureFormat::kWebp:
        return detail::DecodeWebp(bytes, maxPixels, sink);
      case PictureFormat::kPnm:
        return detail::DecodePnm(bytes, maxPixels, sink);
      case PictureFormat::kTga:
        return detail::DecodeTga(bytes, maxPixels, sink);
      case PictureFormat::kUnknown:
        break;
    }
  } catch (const std::bad_alloc&) {
    return {common::ErrorKind::kOutOfMemory};
  }
  return {common::ErrorKind::kNotPicture};
}

// Every row, kept whole.
class WholePicture : public detail::RowSink {
 public:
  int Reduction(int, int, int) override { return 1; }
  common::Error Begin(int width, int height) override {
    picture.width = width;
    picture.height = height;
    picture.luma.assign(static_cast<std::size_t>(width) * height, 255);
    return {};
  }
  void Row(int y, const std::uint8_t* luma) override {
    std::copy(luma, luma + picture.width,
              picture.luma.begin() + static_cast<std::ptrdiff_t>(y) * picture.width);
  }
  Picture picture;
};

}  // namespace

DecodeResult DecodePicture(std::string_view bytes, long long maxPixels) {
  WholePicture whole;
  common::Error error = Decode(bytes, maxPixels, whole);
  if (error) return {{}, std::move(error)};
  return {std::move(whole.picture), {}};
}

PlaceResult PlaceFile(std::string_view bytes, const PlaceOptions& options, long long maxPixels) {
  detail::Placer placer(options);
  PlaceResult result;
  result.error = Decode(bytes, maxPixels, placer);
  result.width = placer.fullWidth();
  result.height = placer.fullHeight();
  if (!result.error) result.grey = placer.Result();
  return result;
}

}  // namespace screen
