/*
 * Reads and writes the choices through one table of fields, so each key, its range and its write
 * rule are stated once for both directions.
 */
#include "choices/frames_picture_settings.h"

#include "choices/fields.h"
#include "screen/frames.h"

namespace choices {
namespace {

constexpr const char* kSection = "frames_picture";

using F = FramesPictureChoices;
// Only integers are clamped: a stored columns of 0 reads as 1.
const Field<F> kFields[] = {
    {"sheet", &F::sheet, kAnyInteger, Written::kOnceSet},
    {"columns", &F::columns, {1, screen::kMaxFrames}, Written::kOnceSet},
    {"crop_to_dots", &F::cropToDots, kAnyInteger, Written::kOnceSet},
};

}  // namespace

FramesPictureChoices ReadFramesPictureChoices(const common::IniStore& ini) {
  return ReadFields<F>(ini, kSection, kFields);
}

void WriteFramesPictureChoices(common::IniStore& ini, const FramesPictureChoices& choices) {
  WriteFields<F>(ini, kSection, kFields, choices);
}

}  // namespace choices
