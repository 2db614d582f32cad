/*
 * Builds the format table from formats.def at compile time and answers every question from it.
 * Detection tries the rows in order and takes the first whose test matches, so the table's order
 * decides between overlapping tests; lookup by enum goes straight to an index, which holds only
 * because the static_assert ties enum value i + 1 to row i.
 */
#include "picture/formats.h"

#include <array>
#include <iterator>

namespace picture {
namespace {

using common::PictureFormat;

constexpr PictureFormatRow kRows[] = {
#define PICTURE_FORMAT(id, name, extensions) \
  {PictureFormat::k##id, name, extensions, &detail::Is##id, &detail::Decode##id},
#include "picture/formats.def"
#undef PICTURE_FORMAT
};

// The core's enum and names mirror the table row for row: the same order,
// the same names, none left out.
constexpr bool MirrorsCore() {
  if (std::size(kRows) + 1 != std::size(common::kPictureFormatNames)) return false;
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    const auto index = static_cast<std::size_t>(kRows[i].format);
    if (index != i + 1 || common::kPictureFormatNames[index] != kRows[i].name) return false;
  }
  return true;
}
static_assert(MirrorsCore(), "common::PictureFormat and its names must follow formats.def");

}  // namespace

std::span<const PictureFormatRow> PictureFormats() { return kRows; }

PictureFormat DetectPictureFormat(std::string_view bytes) {
  for (const PictureFormatRow& row : kRows) {
    if (row.matches(bytes)) return row.format;
  }
  return PictureFormat::kUnknown;
}

const PictureFormatRow& PictureFormatRowOf(PictureFormat format) {
  // Value 1 is row 0. A value without a row, such as kUnknown, must not be passed: nothing checks
  // it here.
  return kRows[static_cast<std::size_t>(format) - 1];
}

std::string PictureFilePatterns() {
  std::string patterns;
  for (const PictureFormatRow& row : kRows) {
    std::string_view rest = row.extensions;
    while (!rest.empty()) {
      const std::size_t space = rest.find(' ');
      if (!patterns.empty()) patterns += ' ';
      patterns += "*.";
      patterns += rest.substr(0, space);
      // "jpg jpeg" gives "*.jpg *.jpeg". The last word has no space after it, and npos + 1 would
      // wrap to 0 and take it again without end.
      rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    }
  }
  return patterns;
}

}  // namespace picture
