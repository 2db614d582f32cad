// The dot editor window's state between runs, kept in the settings file in a
// section of its own ("editor") so that it never disturbs the others.
#pragma once

#include <cstdint>
#include <string>

#include "common/ini_store.h"
#include "picture/picture.h"

namespace choices {

using common::IniStore;

inline constexpr int kMinEditorZoom = 2;
inline constexpr int kMaxEditorZoom = 32;  // 144 dots across a 4K screen
inline constexpr int kMinPlayRate = 1;
inline constexpr int kMaxPlayRate = 60;
inline constexpr int kMinCellWidth = 3;
inline constexpr int kMinCellHeight = 5;
inline constexpr int kMaxCellSize = 32;

struct EditorChoices {
  // The window's outer frame corner and its size; a width or height of 0
  // means none is kept and the window takes its own size and place.
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t zoom = 8;  // display pixels per dot, kMinEditorZoom..kMaxEditorZoom
  bool grid = true;       // lines between dots (drawn from 4x up)
  bool guides = true;     // band lines every 8 rows and ticks every 8 columns
  bool open = false;      // the window was open when the program ended

  // The tracing picture under the dots: its file (UTF-8; none when empty),
  // how it is placed (kCrop from tracingX, tracingY), its strength in
  // percent, whether it shows, and whether as the import's dots.
  std::string tracing;
  picture::Placement tracingPlacement = picture::Placement::kFit;
  std::int32_t tracingX = 0;
  std::int32_t tracingY = 0;
  std::int32_t tracingOpacity = 50;
  bool tracingShown = true;
  bool tracingDots = false;

  // A paste's clear dots leave the picture under them (only its set dots
  // paint); off, the pasted rectangle replaces what it lands on, which is
  // what a copy put back gives exactly.
  bool pasteTransparent = false;

  // Frames: the previous and the next frame shown faintly under the
  // current one, playback's frames a second, and the strip of frames.
  bool onionPrevious = false;
  bool onionNext = false;
  std::int32_t playRate = 8;  // kMinPlayRate..kMaxPlayRate
  bool frameStrip = true;

  // A grid of cells over the screen (a font's characters, a tile set's
  // tiles), numbered; 8 x 8 is the screen's own band grid.
  bool cells = false;
  std::int32_t cellWidth = 8;   // kMinCellWidth..kMaxCellSize
  std::int32_t cellHeight = 8;  // kMinCellHeight..kMaxCellSize

  bool operator==(const EditorChoices&) const = default;
};

// The stored state; a missing or unreadable value reads as its default, the
// zoom is clamped to its range and a negative size reads as none kept.
EditorChoices ReadEditorChoices(const IniStore& ini);

// Writes the state only when it differs from the defaults or the section is
// already there, so that a run which never used the editor leaves the file
// as it would be without it.
void WriteEditorChoices(IniStore& ini, const EditorChoices& choices);

}  // namespace choices
