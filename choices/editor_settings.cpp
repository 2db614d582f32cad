#include "choices/editor_settings.h"

#include <algorithm>

namespace choices {

using common::WordIndex;
namespace {

constexpr const char* kSection = "editor";

}  // namespace

EditorChoices ReadEditorChoices(const IniStore& ini) {
  const EditorChoices defaults;
  EditorChoices c;
  c.left = ini.ReadInteger(kSection, "left", defaults.left);
  c.top = ini.ReadInteger(kSection, "top", defaults.top);
  c.width = std::max(0, ini.ReadInteger(kSection, "width", defaults.width));
  c.height = std::max(0, ini.ReadInteger(kSection, "height", defaults.height));
  c.zoom =
      std::clamp(ini.ReadInteger(kSection, "zoom", defaults.zoom), kMinEditorZoom, kMaxEditorZoom);
  c.grid = ini.ReadBool(kSection, "grid", defaults.grid);
  c.guides = ini.ReadBool(kSection, "guides", defaults.guides);
  c.open = ini.ReadBool(kSection, "open", defaults.open);
  return c;
}

void WriteEditorChoices(IniStore& ini, const EditorChoices& c) {
  if (c == EditorChoices() && !ini.HasSection(kSection)) return;
  ini.WriteInteger(kSection, "left", c.left);
  ini.WriteInteger(kSection, "top", c.top);
  ini.WriteInteger(kSection, "width", c.width);
  ini.WriteInteger(kSection, "height", c.height);
  ini.WriteInteger(kSection, "zoom", c.zoom);
  ini.WriteBool(kSection, "grid", c.grid);
  ini.WriteBool(kSection, "guides", c.guides);
  ini.WriteBool(kSection, "open", c.open);
}

}  // namespace choices
