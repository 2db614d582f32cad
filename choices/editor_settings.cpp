/*
 * Keeps the dot editor window's state in the settings file by way of one table, whose rows pair a
 * key with a member of EditorChoices. Reading and writing pass the same section and table to the
 * helpers of choices/fields.h, so both directions agree on names and limits. A new setting needs a
 * member with its default in the header and a row here.
 */
#include "choices/editor_settings.h"

#include "choices/fields.h"
#include "choices/import_settings.h"

namespace choices {
namespace {

constexpr const char* kSection = "editor";

using E = EditorChoices;
// The limits come before the time of writing, so a switch or a text with Written::kOnceSet still
// has to fill their place with kAnyInteger. Renaming a key makes a value stored under the old name
// read as the default.
const Field<E> kFields[] = {
    {"left", &E::left},
    {"top", &E::top},
    {"width", &E::width, kNotNegative},  // negative: no size kept
    {"height", &E::height, kNotNegative},
    {"zoom", &E::zoom, {kMinEditorZoom, kMaxEditorZoom}},
    {"grid", &E::grid},
    {"guides", &E::guides},
    {"open", &E::open},
    // Added later than the others: written once one of them is changed.
    {"tracing", &E::tracing, kAnyInteger, Written::kOnceSet},
    {"tracing_placement", WordsOf<&E::tracingPlacement, kPlacements>(), kAnyInteger,
     Written::kOnceSet},
    {"tracing_x", &E::tracingX, kNotNegative, Written::kOnceSet},
    {"tracing_y", &E::tracingY, kNotNegative, Written::kOnceSet},
    {"tracing_opacity", &E::tracingOpacity, {0, 100}, Written::kOnceSet},
    {"tracing_shown", &E::tracingShown, kAnyInteger, Written::kOnceSet},
    {"tracing_dots", &E::tracingDots, kAnyInteger, Written::kOnceSet},
    {"paste_transparent", &E::pasteTransparent, kAnyInteger, Written::kOnceSet},
    {"onion_previous", &E::onionPrevious, kAnyInteger, Written::kOnceSet},
    {"onion_next", &E::onionNext, kAnyInteger, Written::kOnceSet},
    {"play_rate", &E::playRate, {kMinPlayRate, kMaxPlayRate}, Written::kOnceSet},
    {"frame_strip", &E::frameStrip, kAnyInteger, Written::kOnceSet},
    {"cells", &E::cells, kAnyInteger, Written::kOnceSet},
    {"cell_width", &E::cellWidth, {kMinCellWidth, kMaxCellSize}, Written::kOnceSet},
    {"cell_height", &E::cellHeight, {kMinCellHeight, kMaxCellSize}, Written::kOnceSet},
};

}  // namespace

EditorChoices ReadEditorChoices(const IniStore& ini) {
  return ReadFields<E>(ini, kSection, kFields);
}

void WriteEditorChoices(IniStore& ini, const EditorChoices& choices) {
  WriteFields<E>(ini, kSection, kFields, choices);
}

}  // namespace choices
