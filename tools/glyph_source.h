// The glyphs of a table from the font the user names: the Misaki font the
// editor draws text with, or a BDF file. Apart from the tools' shared part so
// that only the program that makes glyph tables links FreeType.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "code/readable.h"
#include "drawing/bdf_font.h"
#include "drawing/bitmap_font.h"

namespace cli {

// One of the two fonts: a BDF font when one was read, else the Misaki font.
struct GlyphFont {
  const drawing::BitmapFont* misaki = nullptr;
  const drawing::BdfFont* bdf = nullptr;
};

// Each character's cell in the font, in order; missing names the first
// character the font has no glyph for (then glyphs is empty).
struct TextGlyphs {
  std::vector<code::Glyph> glyphs;
  std::optional<char32_t> missing;
};
TextGlyphs GlyphsOf(std::u32string_view characters, const GlyphFont& font);

// The BDF font at path, or the reason it cannot be read in English
// ("line 12: ..."), as lvx2code reports it after the file's name.
struct BdfLoad {
  std::optional<drawing::BdfFont> font;
  std::string error;
  bool faulty = false;  // the file was read but is no font (else it could not be read)
};
BdfLoad LoadBdf(const std::string& path);

}  // namespace cli
