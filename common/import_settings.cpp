/*
 * Moves the import choices between an IniStore section and an ImportChoices value, with the two
 * enums stored as words and the rest as numbers. Reading reports no error: a missing or unusable
 * entry takes its default, and out-of-range numbers are pulled into range.
 */
#include "import_settings.h"

#include <algorithm>
#include <string>

namespace common {
namespace {

constexpr const char* kSection = "import";
// A word's position is its enum value: reading casts the index and writing indexes by the enum, so
// the order must follow ImportChoices.
constexpr const char* kPlacements[] = {"fit", "fill", "crop"};
constexpr const char* kDithers[] = {"none", "fs", "ordered"};

// The index of the word in words (letter case aside), or def.
template <std::size_t N>
int WordIndex(const std::string& value, const char* const (&words)[N], int def) {
  for (std::size_t i = 0; i < N; ++i) {
    const std::string word = words[i];
    // Setting bit 0x20 turns 'F' into 'f', so the listed words must stay lower case. This form of
    // std::equal also compares lengths: "fi" is not "fit".
    if (std::equal(value.begin(), value.end(), word.begin(), word.end(),
                   [](char a, char b) { return (a | 0x20) == b; })) {
      return static_cast<int>(i);
    }
  }
  return def;
}

}  // namespace

ImportChoices ReadImportChoices(const IniStore& ini) {
  const ImportChoices defaults;
  ImportChoices c;
  c.placement = static_cast<ImportChoices::Placement>(
      WordIndex(ini.ReadString(kSection, "placement", ""), kPlacements, defaults.placement));
  c.cropX = std::max(0, ini.ReadInteger(kSection, "crop_x", defaults.cropX));
  c.cropY = std::max(0, ini.ReadInteger(kSection, "crop_y", defaults.cropY));
  c.threshold = std::clamp(ini.ReadInteger(kSection, "threshold", defaults.threshold), 0, 255);
  c.autoThreshold = ini.ReadBool(kSection, "auto_threshold", defaults.autoThreshold);
  c.dither = static_cast<ImportChoices::Dither>(
      WordIndex(ini.ReadString(kSection, "dither", ""), kDithers, defaults.dither));
  c.invert = ini.ReadBool(kSection, "invert", defaults.invert);
  return c;
}

void WriteImportChoices(IniStore& ini, const ImportChoices& c) {
  // An existing section is rewritten even with defaults, or its old values would come back on the
  // next read.
  if (c == ImportChoices() && !ini.HasSection(kSection)) return;
  ini.WriteString(kSection, "placement", kPlacements[c.placement]);
  ini.WriteInteger(kSection, "crop_x", c.cropX);
  ini.WriteInteger(kSection, "crop_y", c.cropY);
  ini.WriteInteger(kSection, "threshold", c.threshold);
  ini.WriteBool(kSection, "auto_threshold", c.autoThreshold);
  ini.WriteString(kSection, "dither", kDithers[c.dither]);
  ini.WriteBool(kSection, "invert", c.invert);
}

}  // namespace common
