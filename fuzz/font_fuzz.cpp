// Any bytes as a font: the project's BDF reader and the font sheet's maker
// (through FreeType, which takes PCF, TrueType and the rest) give either a
// fault or cells of the size asked, and a sheet made of them written as a BDF
// font reads back, by the same reader, as a font with a glyph per character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "code/glyph_table.h"
#include "drawing/bdf_font.h"
#include "drawing/font_sheet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  (void)drawing::BdfFont::Read(bytes);
  // The first byte chooses the cell, so that small and odd cells are tried too.
  const int width = size > 0 ? 3 + data[0] % 30 : 8;
  const int height = size > 1 ? 5 + data[1] % 28 : 8;
  code::SheetLayout layout{width, height, height - 1, 1, U" AZaz~\u00e9\u3042\u6f22"};
  const drawing::FontCells cells =
      drawing::RenderFontCells(bytes, layout.characters, width, height);
  if (cells.fault) {
    if (!cells.cells.empty()) std::abort();
    return 0;
  }
  if (cells.cells.size() != layout.characters.size()) std::abort();
  for (const auto& cell : cells.cells) {
    if (cell.size() != static_cast<std::size_t>(width * height)) std::abort();
  }
  layout.ascent = cells.ascent;
  const auto glyphs = code::SheetGlyphs(code::SheetPages(cells.cells, layout), layout);
  for (const bool proportional : {false, true}) {
    const drawing::BdfRead back =
        drawing::BdfFont::Read(code::WriteBdf(glyphs, layout, {proportional}, "fuzz"));
    if (back.fault || back.font->GlyphCount() != layout.characters.size()) std::abort();
  }
  return 0;
}
