// The last choices of the main window's saving of every frame as one picture
// (an animated GIF or a sprite sheet), kept in a section of their own
// ("frames_picture") once they differ from the defaults.
#pragma once

#include <cstdint>

#include "common/ini_store.h"

namespace choices {

struct FramesPictureChoices {
  bool sheet = false;        // a sprite sheet, not an animated GIF
  std::int32_t columns = 8;  // frames to a row of the sheet, 1..4000
  bool cropToDots = false;   // only the part where any frame has a dot

  bool operator==(const FramesPictureChoices&) const = default;
};

// A missing or unreadable value reads as its default; columns are clamped.
FramesPictureChoices ReadFramesPictureChoices(const common::IniStore& ini);
// Writes the choices only when they differ from the defaults or the section
// is there already, each value only once it is set.
void WriteFramesPictureChoices(common::IniStore& ini, const FramesPictureChoices& choices);

}  // namespace choices
