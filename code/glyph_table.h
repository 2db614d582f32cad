// A font sheet and what is made of it. The sheet is a text of frames whose
// every frame is a page of cells, one character a cell, left to right and
// top to bottom, in the order of its characters (a range from a first one,
// or a list for a set that is no range); it is drawn and edited as any
// other frames are. Made of it: a glyph table for a program (fixed-width,
// or proportional with each glyph as wide as its drawn dots plus the
// spacing, an offset table, and for a set that is no range a table of the
// character codes to look them up by) and a BDF font that FreeType and the
// X tools read with the same glyphs, widths and metrics.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "code/export.h"
#include "code/import.h"
#include "code/readable.h"

namespace code {

// The most characters a sheet holds: what is made of it stays small and quick.
inline constexpr int kMaxSheetGlyphs = 8192;

struct SheetLayout {
  int cellWidth = 8, cellHeight = 8;
  int ascent = 7;   // the baseline's row from a cell's top (the rows below are the descent)
  int spacing = 1;  // dots after a proportional glyph's drawn ones
  std::u32string characters;  // in cell order
};

// The cells a page holds (whole cells only) and the pages the characters take.
int CellsPerPage(const SheetLayout& layout);
int PageCount(const SheetLayout& layout);

// Where character k's cell lies: its page and its top left dot.
struct CellPlace {
  int page = 0, x = 0, y = 0;
};
CellPlace PlaceOf(const SheetLayout& layout, int k);

// The cells (each cellWidth x cellHeight dots, 0 or 1, top row first) drawn
// on pages, and the cells read off pages (a page missing reads blank).
std::vector<screen::DotScreen> SheetPages(const std::vector<std::vector<std::uint8_t>>& cells,
                                          const SheetLayout& layout);
std::vector<Glyph> SheetGlyphs(std::span<const screen::DotScreen> pages, const SheetLayout& layout);

// A glyph as a proportional table and font keep it: its columns from the
// first drawn to the last; a glyph with no dot drawn keeps
// BlankColumns(layout) blank ones. Its advance is its width plus the spacing.
int BlankColumns(const SheetLayout& layout);
Glyph Narrowed(const Glyph& cell, const SheetLayout& layout);

struct GlyphTableOptions {
  bool proportional = false;
};

// The bytes a table takes: glyphs, widths, offsets and codes.
struct GlyphTableFigures {
  std::size_t glyphBytes = 0, widthBytes = 0, offsetBytes = 0, codeBytes = 0;
  std::size_t Total() const { return glyphBytes + widthBytes + offsetBytes + codeBytes; }
};
GlyphTableFigures TableFigures(const std::vector<Glyph>& cells, const SheetLayout& layout,
                               const GlyphTableOptions& table);

// Whether the characters are one range (each the one before plus one).
bool IsRange(std::u32string_view characters);

// The sheet's glyphs as a table in options' format (C, assembler or BASIC;
// dot-pattern text: kEmpty): NAME_glyphs, each glyph's columns band by band
// (8 rows a byte, bit order and inversion as chosen); proportional ones with
// NAME_widths (advances) and NAME_offsets (where each glyph's bytes start);
// NAME_codes where the characters are no range; constants NAME_COUNT,
// NAME_HEIGHT, NAME_BANDS, NAME_FIRST for a range, NAME_WIDTH (fixed) or
// NAME_SPACING (proportional).
CodeExport ExportGlyphTable(const std::vector<Glyph>& cells, const SheetLayout& layout,
                            const GlyphTableOptions& table, const CodeOptions& options);

// The same glyphs as a BDF font named name (XLFD FONT, PIXEL_SIZE, FONT_ASCENT,
// FONT_DESCENT, ISO 10646): each glyph's box its cell (fixed) or its drawn
// columns (proportional), DWIDTH its advance.
std::string WriteBdf(const std::vector<Glyph>& cells, const SheetLayout& layout,
                     const GlyphTableOptions& table, const std::string& name);

// A table ExportGlyphTable wrote (its comment says "N glyphs in cells of"), back into the
// sheet's pages and layout; nothing when the text is no such table.
struct SheetRead {
  SheetLayout layout;
  std::vector<screen::DotScreen> pages;
  CodeFault fault;
};
std::optional<SheetRead> ReadGlyphTable(std::string_view text);

// The same as the pages of a text of frames, as every reader of code gives
// frames (the whole screen each).
std::optional<CodeFramesRead> ReadSheetFrames(std::string_view text);

}  // namespace code
