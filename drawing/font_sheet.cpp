/*
 * Renders characters from a font held in memory into equal cells of a sheet, and sets text in an
 * already parsed BDF font as one bitmap. RenderFontCells checks its arguments and sizes first,
 * passes BDF input through BdfFont::Read, then lets FreeType do the drawing; the first failure
 * returns with its fault set. RenderBdfText uses no FreeType and builds its line from
 * BdfFont::Cell.
 */
#include "drawing/font_sheet.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace drawing {
namespace {

constexpr unsigned kMaxBitmapSide = 1024;

// Closes the face before the library that owns it, on every return path.
struct Library {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Library() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

// The strike nearest the size asked (a bitmap font has only these), or the
// scalable outline at it.
bool SetSize(FT_Face face, int pixelSize) {
  // A scalable font with strikes uses them only when no size is asked; with one, it goes to
  // FT_Set_Pixel_Sizes below.
  if (face->num_fixed_sizes > 0 && (!FT_IS_SCALABLE(face) || pixelSize == 0)) {
    int best = 0;
    for (int k = 0; k < face->num_fixed_sizes; ++k) {
      const int h = face->available_sizes[k].height;
      // With pixelSize 0 the first strike stays chosen. The strict comparison keeps the earlier
      // strike on a tie: asked for 10 with strikes 8 then 12, it takes 8.
      if (pixelSize > 0 &&
          std::abs(h - pixelSize) < std::abs(face->available_sizes[best].height - pixelSize)) {
        best = k;
      }
    }
    return FT_Select_Size(face, best) == 0;
  }
  // Embedded bitmaps of a scalable font are used at their own size.
  return FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize ? pixelSize : 8)) == 0;
}

}  // namespace

FontCells RenderFontCells(std::string_view bytes, std::u32string_view characters, int width,
                          int height, int pixelSize, int ascent) {
  FontCells out;
  out.width = width, out.height = height;
  // A negative ascent passes, since it means the font's own. The cell bounds also keep width *
  // height small enough for the int products below.
  if (width < kMinCellWidth || width > kMaxCellSize || height < kMinCellHeight ||
      height > kMaxCellSize || ascent > height || pixelSize < 0 || pixelSize > kMaxPixelSize) {
    out.fault = {FontFaultKind::kBadCell, 0, 0, {}};
    return out;
  }
  if (bytes.size() > kMaxFontBytes) {
    out.fault = {FontFaultKind::kTooLarge, 0, static_cast<int>(kMaxFontBytes), {}};
    return out;
  }
  if (characters.size() > static_cast<std::size_t>(kMaxSheetCharacters)) {
    out.fault = {FontFaultKind::kTooManyCharacters, 0, kMaxSheetCharacters, {}};
    return out;
  }
  // This parse only decides whether the font is accepted; its result is dropped and FreeType reads
  // the same bytes again.
  if (bytes.starts_with("STARTFONT")) {
    if (const BdfRead bdf = BdfFont::Read(bytes); bdf.fault) {
      out.fault = {FontFaultKind::kBadBdf, 0, 0, bdf.fault};
      return out;
    }
  }
  // FreeType does not copy a memory font, so bytes must stay alive as long as the face; both last
  // until this function returns.
  Library ft;
  if (FT_Init_FreeType(&ft.library) != 0) {
    out.fault = {FontFaultKind::kNotAFont, 0, 0, {}};
    return out;
  }
  if (const FT_Error e =
          FT_New_Memory_Face(ft.library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                             static_cast<FT_Long>(bytes.size()), 0, &ft.face)) {
    // Leaves the destructor no face to close after a failed open.
    ft.face = nullptr;
    out.fault = {FontFaultKind::kNotAFont, e, 0, {}};
    return out;
  }
  if (!SetSize(ft.face, pixelSize)) {
    out.fault = {FontFaultKind::kNoSize, 0, pixelSize, {}};
    return out;
  }
  // The characters are code points, so the lookups below need the Unicode charmap.
  FT_Select_Charmap(ft.face, FT_ENCODING_UNICODE);
  const FT_Size_Metrics& m = ft.face->size->metrics;
  // A broken font may give any ascender, a negative one too.
  const long fontAscent = (m.ascender + 63) >> 6;
  out.ascent = ascent >= 0 ? ascent : static_cast<int>(std::clamp<long>(fontAscent, 0, height));
  // Each character adds exactly one cell and one advance, even when its glyph is missing or fails
  // to load, so both lists keep the index of the characters. Repeated characters are rendered
  // again.
  for (const char32_t c : characters) {
    std::vector<std::uint8_t> cell(static_cast<std::size_t>(width * height), 0);
    int advance = 0;
    const FT_UInt index = FT_Get_Char_Index(ft.face, c);
    if (index == 0) out.missing += c;
    if (index != 0 && FT_Load_Glyph(ft.face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) == 0) {
      const FT_GlyphSlot slot = ft.face->glyph;
      const FT_Bitmap& bits = slot->bitmap;
      advance = static_cast<int>((slot->advance.x + 63) >> 6);
      // A broken font's bitmap may have no buffer, run bottom up or be huge:
      // none of it is a cell's dots.
      const bool broken = bits.buffer == nullptr || bits.pitch <= 0 || bits.rows > kMaxBitmapSide ||
                          bits.width > kMaxBitmapSide;
      // A broken bitmap counts as clipped and leaves its cell blank, though its advance is kept.
      bool cut = broken;
      for (unsigned row = 0; !broken && row < bits.rows; ++row) {
        const int y = out.ascent - slot->bitmap_top + static_cast<int>(row);
        const unsigned char* line = bits.buffer + static_cast<std::ptrdiff_t>(row) * bits.pitch;
        for (unsigned column = 0; column < bits.width; ++column) {
          const bool on = bits.pixel_mode == FT_PIXEL_MODE_MONO
                              ? ((line[column / 8] >> (7 - column % 8)) & 1) != 0
                              : line[column] >= 128;
          // Tested before the position, so blank margins reaching past the cell do not count as a
          // cut.
          if (!on) continue;
          const int x = slot->bitmap_left + static_cast<int>(column);
          if (y < 0 || y >= height || x < 0 || x >= width) {
            cut = true;
            continue;
          }
          cell[static_cast<std::size_t>(y * width + x)] = 1;
        }
      }
      // Counted once per glyph, however many dots fell outside.
      if (cut) ++out.clipped;
    }
    out.cells.push_back(std::move(cell));
    out.advances.push_back(advance);
  }
  return out;
}

DotBitmap RenderBdfText(const BdfFont& font, std::u32string_view text) {
  std::vector<DotBitmap> cells;
  int width = 0;
  // The first cell that would take the line past four times kScreenColumns ends the text; narrower
  // characters after it are not tried. Characters without a cell are skipped.
  for (const char32_t c : text) {
    if (std::optional<DotBitmap> cell = font.Cell(c)) {
      // A screen's width of text is all that can show.
      if (width + cell->width > 4 * screen::kScreenColumns) break;
      width += cell->width;
      cells.push_back(std::move(*cell));
    }
  }
  const int height = font.CellHeight();
  DotBitmap out{width, height,
                std::vector<std::uint8_t>(static_cast<std::size_t>(width * height), 0)};
  // The width had to be known before the bitmap could be laid out, so the kept cells are copied in
  // a second pass, pen being the left edge of the current one.
  int pen = 0;
  for (const DotBitmap& cell : cells) {
    for (int y = 0; y < std::min(height, cell.height); ++y) {
      for (int x = 0; x < cell.width; ++x) {
        out.dots[static_cast<std::size_t>(y * width + pen + x)] =
            cell.dots[static_cast<std::size_t>(y * cell.width + x)];
      }
    }
    pen += cell.width;
  }
  return out;
}

}  // namespace drawing
