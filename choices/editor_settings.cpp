#include "choices/editor_settings.h"

#include "choices/fields.h"

namespace choices {
namespace {

constexpr const char* kSection = "editor";

using E = EditorChoices;
const Field<E> kFields[] = {
    {"left", &E::left},
    {"top", &E::top},
    {"width", &E::width, kNotNegative},  // negative: no size kept
    {"height", &E::height, kNotNegative},
    {"zoom", &E::zoom, {kMinEditorZoom, kMaxEditorZoom}},
    {"grid", &E::grid},
    {"guides", &E::guides},
    {"open", &E::open},
};

}  // namespace

EditorChoices ReadEditorChoices(const IniStore& ini) {
  return ReadFields<E>(ini, kSection, kFields);
}

void WriteEditorChoices(IniStore& ini, const EditorChoices& choices) {
  WriteFields<E>(ini, kSection, kFields, choices);
}

}  // namespace choices
