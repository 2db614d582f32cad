/*
 * Looks up the cell of each character of a text in the chosen font, and reads a BDF font file into
 * a font or an English reason.
 */
#include "tools/glyph_source.h"

#include "common/file_io.h"
#include "tools/words.h"

namespace cli {

TextGlyphs GlyphsOf(std::u32string_view characters, const GlyphFont& font) {
  TextGlyphs out;
  for (const char32_t c : characters) {
    std::optional<drawing::DotBitmap> cell;
    // A BDF font is asked alone: a character it lacks counts as missing and is not looked for in
    // the Misaki font.
    if (font.bdf) {
      cell = font.bdf->Cell(c);
    } else if (font.misaki && font.misaki->HasGlyph(c)) {
      cell = font.misaki->RenderText(std::u32string(1, c));
    }
    if (!cell) return {{}, c};
    out.glyphs.push_back({c, cell->width, cell->height, std::move(cell->dots)});
  }
  return out;
}

BdfLoad LoadBdf(const std::string& path) {
  const common::ReadResult read = common::ReadRegularFile(path, drawing::kMaxBdfBytes);
  if (read.error) return {std::nullopt, cli::EnglishReason(read.error)};
  drawing::BdfRead bdf = drawing::BdfFont::Read(read.bytes);
  if (bdf.fault) return {std::nullopt, EnglishReason(bdf.fault), true};
  return {std::move(bdf.font), {}};
}

}  // namespace cli
