// The picture formats as one table (picture/formats.def): what tells a file's
// format, what reads it, and the names and extensions the window and the
// tools show.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/error.h"
#include "picture/source.h"

namespace picture {

struct PictureFormatRow {
  common::PictureFormat format;
  std::string_view name;        // "JPEG"
  std::string_view extensions;  // "jpg jpeg": lower case, space-separated
  bool (*matches)(std::string_view bytes);
  common::Error (*decode)(std::string_view bytes, long long maxPixels, detail::RowSink& sink);
};

// Every format, in the table's order.
std::span<const PictureFormatRow> PictureFormats();

// The format a file's first bytes show; kUnknown when none does.
common::PictureFormat DetectPictureFormat(std::string_view bytes);

// The row of a known format.
const PictureFormatRow& PictureFormatRowOf(common::PictureFormat format);

// Every extension as a file dialog's pattern: "*.png *.bmp ... *.tga".
std::string PictureFilePatterns();

}  // namespace picture
