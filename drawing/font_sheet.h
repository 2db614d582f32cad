// The glyphs of any font FreeType reads (BDF, PCF, TrueType and OpenType,
// at a size in pixels, rendered monochrome) as cells of a font sheet: each
// character drawn in a cell of a chosen size, its baseline at the ascent.
// The font comes from the user, so its size, the characters asked and every
// glyph's dots are bounded, and a font FreeType refuses is said so. A BDF
// font is read by this program's own reader first, which trusts nothing
// and names the line at fault, where FreeType would take a broken count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/bdf_font.h"

namespace drawing {

// Text on one line in a BDF font, as the dot editor's text tool draws with
// one: each character its cell (its advance wide, the font's box high) one
// after the other; a character the font lacks takes no room.
DotBitmap RenderBdfText(const BdfFont& font, std::u32string_view text);

inline constexpr std::size_t kMaxFontBytes = 32 * 1024 * 1024;
// A sheet's characters: every one of them is rendered, so this bounds the time.
inline constexpr int kMaxSheetCharacters = 8192;
inline constexpr int kMinCellWidth = 3, kMinCellHeight = 5;
inline constexpr int kMaxCellSize = 32;
// The largest size a scalable font is rendered at: more dots than a cell holds
// only cost time.
inline constexpr int kMaxPixelSize = 64;

enum class FontFaultKind {
  kNone,
  kTooLarge,           // limit: kMaxFontBytes
  kNotAFont,           // FreeType reads no face in it (code: FreeType's error)
  kNoSize,             // the font has no strike and cannot be scaled to the size asked
  kTooManyCharacters,  // limit: kMaxSheetCharacters
  kBadCell,            // a cell outside kMinCell... to kMaxCellSize, or an ascent outside it
  kBadBdf,             // a BDF font that breaks the format (bdf: the first fault, with its line)
};

struct FontFault {
  FontFaultKind kind = FontFaultKind::kNone;
  int code = 0;   // FreeType's error number, where it gave one
  int limit = 0;  // the bound that was passed, or the size asked
  BdfFault bdf;
  explicit operator bool() const { return kind != FontFaultKind::kNone; }
};

struct FontCells {
  int width = 0, height = 0;
  // The baseline's row from the cell's top: the one asked, else the font's
  // ascent at this size (cut to the cell).
  int ascent = 0;
  std::vector<std::vector<std::uint8_t>> cells;  // per character, width x height dots
  std::vector<int> advances;                     // per character, the font's own, in dots
  std::u32string missing;  // characters the font has no glyph for (their cells blank)
  int clipped = 0;         // glyphs with dots past their cell, which are left out
  FontFault fault;         // set: nothing else is
};

// The characters' glyphs from the font in bytes. pixelSize 0 takes a bitmap
// font's own size (its first strike) or 8 for a scalable one; ascent < 0
// takes the font's.
FontCells RenderFontCells(std::string_view fontBytes, std::u32string_view characters, int width,
                          int height, int pixelSize = 0, int ascent = -1);

}  // namespace drawing
