/*
 * Keeps the import choices through one table of fields that serves both reading and writing, and
 * turns them into the option structs the picture library takes. The overloads with an area start
 * from the plain ones and add only the area, so a choice mapped in the plain version reaches both.
 */
#include "choices/import_settings.h"

#include "choices/fields.h"

namespace choices {
namespace {

constexpr const char* kSection = "import";

using I = ImportChoices;
// Fields without kOnceSet are written whenever the section is, even at their defaults. A placement
// or dither word missing from its list leaves the default standing. Table order is the order of
// writing.
const Field<I> kFields[] = {
    {"placement", WordsOf<&I::placement, kPlacements>()},
    {"crop_x", &I::cropX, kNotNegative},
    {"crop_y", &I::cropY, kNotNegative},
    {"threshold", &I::threshold, {0, 255}},
    {"auto_threshold", &I::autoThreshold},
    {"dither", WordsOf<&I::dither, kDithers>()},
    {"invert", &I::invert},
    // Added later than the others: written once one of them is changed.
    {"brightness", &I::brightness, {-100, 100}, Written::kOnceSet},
    {"contrast", &I::contrast, {-100, 100}, Written::kOnceSet},
    {"gamma_percent", &I::gamma, {10, 1000}, Written::kOnceSet},
    {"folder", &I::folder, kAnyInteger, Written::kOnceSet},
    {"frame_rate", &I::frameRate, {kMinFrameRate, kMaxFrameRate}, Written::kOnceSet},
    {"video_steady", &I::videoSteady, kAnyInteger, Written::kOnceSet},
};

}  // namespace

picture::PlaceOptions PlaceOptionsOf(const ImportChoices& c) {
  return {c.placement, c.cropX, c.cropY};
}

picture::DotOptions DotOptionsOf(const ImportChoices& c) {
  picture::DotOptions options;
  options.threshold = c.threshold;
  options.autoThreshold = c.autoThreshold;
  options.dither = c.dither;
  options.invert = c.invert;
  options.brightness = c.brightness;
  options.contrast = c.contrast;
  // Kept as whole hundredths, so 220 becomes 2.2; an integer divisor would lose the fraction.
  options.gamma = c.gamma / 100.0;
  return options;
}

picture::PlaceOptions PlaceOptionsOf(const ImportChoices& c, const screen::DotRect& area) {
  picture::PlaceOptions options = PlaceOptionsOf(c);
  options.areaX = area.left;
  options.areaY = area.top;
  options.areaWidth = area.Width();
  options.areaHeight = area.Height();
  return options;
}

picture::DotOptions DotOptionsOf(const ImportChoices& c, const screen::DotRect& area) {
  picture::DotOptions options = DotOptionsOf(c);
  options.autoArea = area;
  return options;
}

ImportChoices ReadImportChoices(const IniStore& ini) {
  return ReadFields<I>(ini, kSection, kFields);
}

void WriteImportChoices(IniStore& ini, const ImportChoices& choices) {
  WriteFields<I>(ini, kSection, kFields, choices);
}

}  // namespace choices
