// The picture import dialog's last choices, kept in the settings file in a
// section of their own ("import") so that they never disturb the others.
#pragma once

#include <cstdint>
#include <string>

#include "choices/fields.h"
#include "common/ini_store.h"
#include "picture/picture.h"

namespace choices {

using common::IniStore;

// The words the settings file and img2lvx name placements and dithering by.
inline constexpr Word<picture::Placement> kPlacements[] = {
    {picture::Placement::kFit, picture::kPlacementWords[0]},
    {picture::Placement::kFill, picture::kPlacementWords[1]},
    {picture::Placement::kCrop, picture::kPlacementWords[2]},
};
inline constexpr Word<picture::Dither> kDithers[] = {
    {picture::Dither::kNone, picture::kDitherWords[0]},
    {picture::Dither::kFloydSteinberg, picture::kDitherWords[1]},
    {picture::Dither::kOrdered, picture::kDitherWords[2]},
    {picture::Dither::kAtkinson, picture::kDitherWords[3]},
};

inline constexpr int kMinFrameRate = 1;
inline constexpr int kMaxFrameRate = 60;

struct ImportChoices {
  using Placement = picture::Placement;
  using Dither = picture::Dither;
  static constexpr Placement kFit = Placement::kFit;
  static constexpr Placement kFill = Placement::kFill;
  static constexpr Placement kCrop = Placement::kCrop;
  static constexpr Dither kNone = Dither::kNone;
  static constexpr Dither kFloydSteinberg = Dither::kFloydSteinberg;
  static constexpr Dither kOrdered = Dither::kOrdered;
  static constexpr Dither kAtkinson = Dither::kAtkinson;

  Placement placement = kFit;
  std::int32_t cropX = 0;  // kCrop: the picture pixel at the screen's top left
  std::int32_t cropY = 0;
  std::int32_t threshold = 128;  // 0..255; kept while autoThreshold is on
  bool autoThreshold = false;
  Dither dither = kNone;
  bool invert = false;
  std::int32_t brightness = 0;  // -100..100
  std::int32_t contrast = 0;    // -100..100
  std::int32_t gamma = 100;     // hundredths, 10..1000
  // The rate an animation comes in at: a frame shown longer is repeated
  // (screen::HeldCount), 10 a second as lvx2bmp writes by default.
  std::int32_t frameRate = 10;  // kMinFrameRate..kMaxFrameRate
  // A video's dots hold still where its picture does (the video import
  // dialog's switch). Its rate is not kept: the default follows each
  // video's own, which a rate kept from another video would override.
  bool videoSteady = false;

  std::string folder;  // where the last imported picture was (UTF-8); empty until then

  bool operator==(const ImportChoices&) const = default;
};

// Where the choices place a picture, and how its levels become dots, as the
// picture library takes them.
picture::PlaceOptions PlaceOptionsOf(const ImportChoices& choices);
picture::DotOptions DotOptionsOf(const ImportChoices& choices);
// The same for a picture that goes into an area of the screen: it is placed
// in the area, and the automatic threshold looks at the area's levels alone.
picture::PlaceOptions PlaceOptionsOf(const ImportChoices& choices, const screen::DotRect& area);
picture::DotOptions DotOptionsOf(const ImportChoices& choices, const screen::DotRect& area);

// The stored choices; a missing or unreadable value reads as its default,
// the threshold is clamped to 0..255, crop offsets to 0 and above, brightness
// and contrast to -100..100, gamma to 10..1000 hundredths and the frame rate
// to kMinFrameRate..kMaxFrameRate.
ImportChoices ReadImportChoices(const IniStore& ini);

// Writes the choices only when they differ from the defaults or the section is
// already there, so that a run which never changed them leaves the file as it
// would be without them; brightness, contrast and gamma likewise each only
// when not at their default or already in the file, and the frame rate and
// the video switch too.
void WriteImportChoices(IniStore& ini, const ImportChoices& choices);

}  // namespace choices
