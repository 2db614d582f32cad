// DecodePicture and PlaceFile: the format from the table's signature tests,
// then its decoder, into a whole picture or straight into the placement.
#include <algorithm>
#include <climits>
#include <new>

#include "picture/formats.h"
#include "picture/picture.h"
#include "picture/placer.h"
#include "picture/source.h"

namespace picture {
namespace detail {

common::Error CheckSize(common::PictureFormat format, long long width, long long height,
                        long long maxPixels) {
  if (width <= 0 || height <= 0) {
    return common::BrokenPicture(format, common::PictureFault::kBadHeader);
  }
  // Each side is compared alone first, so that the product cannot overflow: two sides of
  // 4294967295 would multiply to about 1.8e19, more than a long long holds.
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

common::Error Decode(std::string_view bytes, long long maxPixels, detail::RowSink& sink) {
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    common::Error error{common::ErrorKind::kTooLarge};
    error.limit = INT_MAX;
    return error;
  }
  const PictureFormat format = DetectPictureFormat(bytes);
  if (format == PictureFormat::kUnknown) return {common::ErrorKind::kNotPicture};
  // The sink is called from inside the decoder, so a failed allocation in its Begin is caught here
  // as well.
  try {
    return PictureFormatRowOf(format).decode(bytes, maxPixels, sink);
  } catch (const std::bad_alloc&) {
    return {common::ErrorKind::kOutOfMemory};
  }
}

// Every row, kept whole.
class WholePicture : public detail::RowSink {
 public:
  // No reduction whatever the size, because this sink keeps each row at full width.
  int Reduction(int, int, int) override { return 1; }
  common::Error Begin(int width, int height) override {
    picture.width = width;
    picture.height = height;
    // Begin must run before any Row, since it sizes the buffer. Rows that a decoder never delivers
    // stay white.
    picture.luma.assign(static_cast<std::size_t>(width) * height, 255);
    return {};
  }
  // Rows may come in any order, as from a bottom-up BMP, because y alone fixes the place: row 2 of
  // a picture 5 wide starts at level 10. luma must hold a full row of levels.
  void Row(int y, const std::uint8_t* luma) override {
    std::copy(luma, luma + picture.width,
              picture.luma.begin() + static_cast<std::ptrdiff_t>(y) * picture.width);
  }
  Picture picture;
};

}  // namespace

// On an error the rows decoded so far are dropped and the picture comes back empty.
DecodeResult DecodePicture(std::string_view bytes, long long maxPixels) {
  WholePicture whole;
  common::Error error = Decode(bytes, maxPixels, whole);
  if (error) return {{}, std::move(error)};
  return {std::move(whole.picture), {}};
}

// Rows go straight into the placer, so no whole picture is built here. The full size is filled in
// even after an error, while the grey result is taken only on success.
PlaceResult PlaceFile(std::string_view bytes, const PlaceOptions& options, long long maxPixels) {
  detail::Placer placer(options);
  PlaceResult result;
  result.error = Decode(bytes, maxPixels, placer);
  result.width = placer.fullWidth();
  result.height = placer.fullHeight();
  if (!result.error) result.grey = placer.Result();
  return result;
}

}  // namespace picture
