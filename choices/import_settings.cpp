#include "choices/import_settings.h"

#include <algorithm>
#include <string>

namespace choices {

using common::WordIndex;
namespace {

constexpr const char* kSection = "import";

}  // namespace

ImportChoices ReadImportChoices(const IniStore& ini) {
  const ImportChoices defaults;
  ImportChoices c;
  c.placement = static_cast<ImportChoices::Placement>(
      WordIndex(ini.ReadString(kSection, "placement", ""), screen::kPlacementWords,
                static_cast<int>(defaults.placement)));
  c.cropX = std::max(0, ini.ReadInteger(kSection, "crop_x", defaults.cropX));
  c.cropY = std::max(0, ini.ReadInteger(kSection, "crop_y", defaults.cropY));
  c.threshold = std::clamp(ini.ReadInteger(kSection, "threshold", defaults.threshold), 0, 255);
  c.autoThreshold = ini.ReadBool(kSection, "auto_threshold", defaults.autoThreshold);
  c.dither = static_cast<ImportChoices::Dither>(WordIndex(ini.ReadString(kSection, "dither", ""),
                                                          screen::kDitherWords,
                                                          static_cast<int>(defaults.dither)));
  c.invert = ini.ReadBool(kSection, "invert", defaults.invert);
  c.folder = ini.ReadString(kSection, "folder", "");
  c.brightness =
      std::clamp(ini.ReadInteger(kSection, "brightness", defaults.brightness), -100, 100);
  c.contrast = std::clamp(ini.ReadInteger(kSection, "contrast", defaults.contrast), -100, 100);
  c.gamma = std::clamp(ini.ReadInteger(kSection, "gamma_percent", defaults.gamma), 10, 1000);
  return c;
}

void WriteImportChoices(IniStore& ini, const ImportChoices& c) {
  if (c == ImportChoices() && !ini.HasSection(kSection)) return;
  ini.WriteString(kSection, "placement", screen::kPlacementWords[static_cast<int>(c.placement)]);
  ini.WriteInteger(kSection, "crop_x", c.cropX);
  ini.WriteInteger(kSection, "crop_y", c.cropY);
  ini.WriteInteger(kSection, "threshold", c.threshold);
  ini.WriteBool(kSection, "auto_threshold", c.autoThreshold);
  ini.WriteString(kSection, "dither", screen::kDitherWords[static_cast<int>(c.dither)]);
  ini.WriteBool(kSection, "invert", c.invert);
  const ImportChoices defaults;
  auto adjustment = [&](const char* key, std::int32_t value, std::int32_t def) {
    if (value != def || !ini.ReadString(kSection, key, "").empty()) {
      ini.WriteInteger(kSection, key, value);
    }
  };
  adjustment("brightness", c.brightness, defaults.brightness);
  adjustment("contrast", c.contrast, defaults.contrast);
  adjustment("gamma_percent", c.gamma, defaults.gamma);
  if (!c.folder.empty() || !ini.ReadString(kSection, "folder", "").empty()) {
    ini.WriteString(kSection, "folder", c.folder);
  }
}

}  // namespace choices
