/*
 * Turns a sheet of character cells into a font table in C, assembler or BASIC, or into a BDF font,
 * and reads such a table back from its text. The sheet starts as screen pages: SheetGlyphs cuts
 * them into one glyph per character, and ExportGlyphTable checks the choices, lets Made turn the
 * glyphs into bytes, widths, offsets and codes, and hands that to the writer for the format. Going
 * back, ReadGlyphTable takes the cell sizes and options from the summary comment, so the wording
 * in Summary and its scan pattern must change together. SheetPages and SheetGlyphs both place
 * cells through PlaceOf, which keeps them in agreement.
 */
#include "code/glyph_table.h"

#include <algorithm>
#include <cstdio>

#include "code/declarations.h"
#include "code/sections.h"
#include "code/tiles.h"
#include "common/printable.h"

namespace code {
namespace {

// Rounds up for a of 0 or more and b above 0: a cell 12 rows high needs CeilDiv(12, 8) = 19 / 8 =
// 2 bands.
int CeilDiv(int a, int b) { return (a + b - 1) / b; }

// At least four hex digits, more where the value needs them: U+0041, U+1F600. Even eight digits
// with "U+" and the closing zero take 11 of the 16 chars.
std::string CodePoint(char32_t c) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
  return buffer;
}

std::string Dots(const Glyph& g) { return std::string(g.dots.begin(), g.dots.end()); }

// What the writers share: each glyph as the table keeps it, and its bytes.
struct Table {
  std::vector<Glyph> glyphs;       // narrowed for a proportional table
  std::vector<std::string> bytes;  // per glyph, band by band
  // Parallel to glyphs, one entry each: the advance (spacing included if proportional), the index
  // of the glyph's first byte, and its character code.
  std::vector<unsigned> widths, offsets, codes;
  // True when the codes rise by one without a gap, so that the first code stands for them all and
  // no codes table is written.
  bool range = true;
  int bands = 1;
};

Table Made(const std::vector<Glyph>& cells, const SheetLayout& layout, const GlyphTableOptions& t,
           const CodeOptions& o) {
  Table table;
  table.bands = CeilDiv(layout.cellHeight, 8);
  // Judged from the layout's characters while the codes come from the glyphs, so cells must hold
  // those same characters in the same order, as SheetGlyphs returns them.
  table.range = IsRange(layout.characters);
  unsigned at = 0;
  for (const Glyph& cell : cells) {
    Glyph g = t.proportional ? Narrowed(cell, layout) : cell;
    table.bytes.push_back(TileBytes(Dots(g), g.width, g.height, o.bitOrder, o.invert));
    // The advance, not the column count: 5 columns with spacing 1 are stored as 6, and
    // ReadGlyphTable takes the spacing off again.
    table.widths.push_back(static_cast<unsigned>(g.width + (t.proportional ? layout.spacing : 0)));
    // Taken before this glyph's size is added, so the first offset is 0; if that glyph takes 10
    // bytes, the second starts at 10.
    table.offsets.push_back(at);
    at += static_cast<unsigned>(table.bytes.back().size());
    table.codes.push_back(static_cast<unsigned>(g.code));
    table.glyphs.push_back(std::move(g));
  }
  return table;
}

// Gives, for example, "sheet of 95 glyphs in cells of 8 x 16 dots, ascent 12, spacing 1,
// proportional, LSB top, first U+0020". ReadGlyphTable scans everything up to "proportional" or
// "fixed" in this order and searches for the words after it, so a change here makes tables already
// written unreadable.
std::string Summary(const SheetLayout& l, const GlyphTableOptions& t, const CodeOptions& o,
                    std::size_t count, bool range) {
  std::string words = std::string("sheet of ") + std::to_string(count) + " glyphs in cells of ";
  words += std::to_string(l.cellWidth) + std::string(" x ") + std::to_string(l.cellHeight) +
           " dots, ascent ";
  words += std::to_string(l.ascent) + std::string(", spacing ") + std::to_string(l.spacing) + ", ";
  words += t.proportional ? "proportional, " : "fixed, ";
  words += o.bitOrder == BitOrder::kLsbTop ? "LSB top" : "MSB top";
  if (o.invert) words += ", inverted";
  // When these words are absent the reader expects a codes table. An empty character list also
  // counts as a range, hence the test before front().
  if (range && !l.characters.empty())
    words += std::string(", first ") + CodePoint(l.characters.front());
  return words;
}

// A part that takes no bytes is left out of the sum: "glyphs 760 bytes = 760 bytes." for a fixed
// table over a range.
std::string FiguresLine(const GlyphTableFigures& f) {
  std::string words = std::string("glyphs ") + std::to_string(f.glyphBytes) + " bytes";
  if (f.widthBytes) words += std::string(" + widths ") + std::to_string(f.widthBytes) + " bytes";
  if (f.offsetBytes) words += std::string(" + offsets ") + std::to_string(f.offsetBytes) + " bytes";
  if (f.codeBytes) words += std::string(" + codes ") + std::to_string(f.codeBytes) + " bytes";
  return words + std::string(" = ") + std::to_string(f.Total()) + " bytes.";
}

std::string Layout(const GlyphTableOptions& t, const CodeOptions& o, const std::string& n) {
  std::string words = std::string(
                          "A glyph is its columns from the left, 8 dot rows a byte from its "
                          "top row (bit ") +
                      (o.bitOrder == BitOrder::kLsbTop ? "0" : "7") + " the top dot), band by band";
  if (t.proportional) {
    words += "; " + n + "_offsets gives where its bytes start, " + n +
             "_widths its advance (its columns and the spacing)";
  }
  return words + ".";
}

// Names are in lower case here; CText puts them in upper case. A range gives its first code, which
// needs at least one glyph, and ExportGlyphTable refuses an empty list before it gets here.
std::vector<Constant> Constants(const Table& table, const SheetLayout& l,
                                const GlyphTableOptions& t) {
  std::vector<Constant> c = {{"count", static_cast<unsigned>(table.glyphs.size())},
                             {"height", static_cast<unsigned>(l.cellHeight)},
                             {"bands", static_cast<unsigned>(table.bands)},
                             {"ascent", static_cast<unsigned>(l.ascent)}};
  if (table.range) c.push_back({"first", table.codes.front()});
  // A proportional table has no single width, so it states the spacing, which a program needs to
  // get from an advance back to the column count.
  if (t.proportional) {
    c.push_back({"spacing", static_cast<unsigned>(l.spacing)});
  } else {
    c.push_back({"width", static_cast<unsigned>(l.cellWidth)});
  }
  return c;
}

// Keeps the low 8 bits. The advances ReadGlyphTable accepts reach at most 32 + 8 = 40, well within
// a byte.
std::string Byte(unsigned v, const CodeOptions& o) {
  return FormatValue(static_cast<std::uint8_t>(v), o);
}

std::string CText(const Table& table, const SheetLayout& l, const GlyphTableOptions& t,
                  const CodeOptions& o, const GlyphTableFigures& f) {
  const std::string& n = o.name;
  const std::string upper = Upper(n);
  std::string text;
  if (o.header) {
    std::string layout = Layout(t, o, n);
    // Breaks the long layout sentence before the names of the offsets and widths tables. Layout
    // writes "; " for a proportional table, so a fixed one stays on one line.
    if (const auto semi = layout.find("; "); semi != std::string::npos)
      layout.replace(semi, 2, ";\n   ");
    text += std::string("/* ") + Summary(l, t, o, table.glyphs.size(), table.range) +
            std::string(":\n   ") + FiguresLine(f) + "\n   " + layout + " */\n";
  }
  text += CIncludes(o);
  for (const Constant& c : Constants(table, l, t))
    text += "#define " + upper + std::string("_") + Upper(c.name) + std::string(" ") +
            std::to_string(c.value) + "\n";
  text += CDefinition(o, n + "_glyphs", "[]") + " = {\n";
  for (std::size_t g = 0; g < table.bytes.size(); ++g) {
    text += std::string("    /* ") + CharacterName(table.glyphs[g].code, true) + " */\n";
    const std::string& b = table.bytes[g];
    if (b.empty()) continue;
    // True once no later glyph has bytes, so that ValueLines can tell the array's final value from
    // one that others follow.
    const bool last =
        std::all_of(table.bytes.begin() + static_cast<std::ptrdiff_t>(g) + 1, table.bytes.end(),
                    [](const std::string& x) { return x.empty(); });
    text += ValueLines(b.size(), o, "    ", ",", last,
                       [&](std::size_t i) { return Byte(static_cast<std::uint8_t>(b[i]), o); });
  }
  text += "};\n";
  // Widths go out as bytes, offsets and codes as 16-bit words. The array's size is the NAME_COUNT
  // constant defined above, so the constants must come first in the text.
  const auto table16 = [&](const char* part, const std::vector<unsigned>& values, bool bytes) {
    text += CDefinition(o, n + "_" + part, "[" + upper + "_COUNT]", !bytes) + " = {\n";
    text += ValueLines(values.size(), o, "    ", ",", true, [&](std::size_t i) {
      return bytes ? Byte(values[i], o) : FormatWord(values[i], o);
    });
    text += "};\n";
  };
  if (t.proportional) {
    table16("widths", table.widths, true);
    table16("offsets", table.offsets, false);
  }
  // Without a range the codes table is the one place that says which character each glyph is.
  if (!table.range) table16("codes", table.codes, false);
  return text;
}

std::string AsmText(const Table& table, const SheetLayout& l, const GlyphTableOptions& t,
                    const CodeOptions& o, const GlyphTableFigures& f) {
  const std::string& n = o.name;
  std::string text;
  const auto comment = [&](const std::string& words) { text += AsmComment(words, o); };
  if (o.header) {
    comment(Summary(l, t, o, table.glyphs.size(), table.range));
    comment(FiguresLine(f));
    comment(Layout(t, o, n));
  }
  text += AsmPrologue(o);
  for (const Constant& c : Constants(table, l, t))
    text += AsmConstant(n + "_" + c.name, c.value, o);
  const std::string byte = AsmValuesLead(true, o);
  const std::string word = AsmValuesLead(false, o);
  // Summed ahead of the loop because AsmSymbol takes the table's whole size and is written before
  // the label and its bytes.
  std::size_t glyphBytes = 0;
  for (const std::string& b : table.bytes) glyphBytes += b.size();
  text += AsmSymbol(o, n + "_glyphs", glyphBytes) + n + "_glyphs:\n";
  for (std::size_t g = 0; g < table.bytes.size(); ++g) {
    comment(CharacterName(table.glyphs[g].code, true));
    const std::string& b = table.bytes[g];
    text += ValueLines(b.size(), o, byte, "", true,
                       [&](std::size_t i) { return Byte(static_cast<std::uint8_t>(b[i]), o); });
  }
  const auto part = [&](const char* name, const std::vector<unsigned>& values, bool bytes) {
    // The size is in bytes, so the 16-bit tables count two for each value: 95 offsets take 190.
    text += AsmSymbol(o, n + "_" + name, values.size() * (bytes ? 1 : 2)) + n + "_" + name + ":\n";
    text += ValueLines(values.size(), o, bytes ? byte : word, "", true, [&](std::size_t i) {
      return bytes ? Byte(values[i], o) : FormatWord(values[i], o);
    });
  };
  if (t.proportional) {
    part("widths", table.widths, true);
    part("offsets", table.offsets, false);
  }
  if (!table.range) part("codes", table.codes, false);
  return text;
}

// Returns a CodeExport, unlike the other two writers, because numbering the lines can itself fail
// when the numbers pass the largest allowed.
CodeExport BasicText(const Table& table, const SheetLayout& l, const GlyphTableOptions& t,
                     const CodeOptions& o, const GlyphTableFigures& f) {
  std::vector<std::string> lines;
  if (o.header) {
    lines.push_back(std::string("REM ") + Summary(l, t, o, table.glyphs.size(), table.range));
    lines.push_back(std::string("REM ") + FiguresLine(f));
  }
  AppendBasicConstants(lines, Constants(table, l, t), o);
  lines.push_back("REM glyphs");
  // All glyphs run together as one list of values with no mark between them; the reader splits
  // them by the widths or by the fixed cell size.
  std::string all;
  for (const std::string& b : table.bytes) all += b;
  AppendBasicData(lines, all, o);
  // The REM line names the part with the same word, such as "widths", that ReadGlyphTable asks
  // ReadParts for.
  const auto part = [&](const char* name, const std::vector<unsigned>& values, bool bytes) {
    lines.push_back(std::string("REM ") + name);
    std::vector<std::string> words;
    for (const unsigned v : values) words.push_back(bytes ? Byte(v, o) : FormatWord(v, o));
    AppendBasicValues(lines, words, o);
  };
  if (t.proportional) {
    part("widths", table.widths, true);
    part("offsets", table.offsets, false);
  }
  if (!table.range) part("codes", table.codes, false);
  return NumberedBasic(lines, o);
}

}  // namespace

// Whole cells only: columns and rows left over at the right and bottom edges stay unused. The
// cell's width and height must not be 0.
int CellsPerPage(const SheetLayout& l) {
  return (screen::kScreenColumns / l.cellWidth) * (screen::kScreenRows / l.cellHeight);
}

// A last page that is partly filled counts as a page. A cell larger than the screen gives 0 cells
// to a page and so 0 pages.
int PageCount(const SheetLayout& l) {
  const int per = CellsPerPage(l);
  return per > 0 ? CeilDiv(static_cast<int>(l.characters.size()), per) : 0;
}

// Cells fill a page from left to right, then downwards. With 18 cells across and 3 down a page
// holds 54, so k = 60 is on page 1 at position 6: column 6 of the top row. The cell must fit the
// screen, since per is a divisor.
CellPlace PlaceOf(const SheetLayout& l, int k) {
  const int per = CellsPerPage(l);
  const int across = screen::kScreenColumns / l.cellWidth;
  const int at = k % per;
  return {k / per, at % across * l.cellWidth, at / across * l.cellHeight};
}

// Each cell is its rows from the top, cellWidth values to a row, where a value other than 0 is a
// set dot.
std::vector<screen::DotScreen> SheetPages(const std::vector<std::vector<std::uint8_t>>& cells,
                                          const SheetLayout& l) {
  std::vector<screen::DotScreen> pages(static_cast<std::size_t>(PageCount(l)));
  // Pages are counted from the characters, so cells beyond the last character have no place and
  // are passed over.
  for (std::size_t k = 0; k < cells.size() && k < l.characters.size(); ++k) {
    const CellPlace p = PlaceOf(l, static_cast<int>(k));
    for (int y = 0; y < l.cellHeight; ++y) {
      for (int x = 0; x < l.cellWidth; ++x) {
        if (cells[k][static_cast<std::size_t>(y * l.cellWidth + x)]) {
          screen::SetDot(pages[static_cast<std::size_t>(p.page)], p.x + x, p.y + y, true);
        }
      }
    }
  }
  return pages;
}

std::vector<Glyph> SheetGlyphs(std::span<const screen::DotScreen> pages, const SheetLayout& l) {
  std::vector<Glyph> glyphs;
  glyphs.reserve(l.characters.size());
  for (std::size_t k = 0; k < l.characters.size(); ++k) {
    const CellPlace p = PlaceOf(l, static_cast<int>(k));
    Glyph g{l.characters[k], l.cellWidth, l.cellHeight,
            std::vector<std::uint8_t>(static_cast<std::size_t>(l.cellWidth * l.cellHeight), 0)};
    // A character whose page is not among those given keeps its blank glyph, so the result still
    // has one glyph per character.
    if (static_cast<std::size_t>(p.page) < pages.size()) {
      for (int y = 0; y < l.cellHeight; ++y) {
        for (int x = 0; x < l.cellWidth; ++x) {
          g.dots[static_cast<std::size_t>(y * l.cellWidth + x)] =
              screen::GetDot(pages[static_cast<std::size_t>(p.page)], p.x + x, p.y + y) ? 1 : 0;
        }
      }
    }
    glyphs.push_back(std::move(g));
  }
  return glyphs;
}

// A blank glyph such as the space advances about half a cell, spacing included: width 8 and
// spacing 1 give 9 / 2 - 1 = 3 columns and an advance of 4. It never falls below one column, even
// where the spacing passes half the cell.
int BlankColumns(const SheetLayout& l) { return std::max(1, (l.cellWidth + 1) / 2 - l.spacing); }

// Cuts the empty columns at the left and right but keeps every row, so the glyphs still share one
// height and baseline. Dots in columns 2 to 5 become a glyph 4 wide, with column 2 moved to column
// 0.
Glyph Narrowed(const Glyph& cell, const SheetLayout& l) {
  // Start values that the first set dot replaces; last still at -1 after the loops means that the
  // cell is blank.
  int first = cell.width, last = -1;
  for (int y = 0; y < cell.height; ++y) {
    for (int x = 0; x < cell.width; ++x) {
      if (!cell.dots[static_cast<std::size_t>(y * cell.width + x)]) continue;
      first = std::min(first, x);
      last = std::max(last, x);
    }
  }
  if (last < 0) {
    const int w = BlankColumns(l);
    return {cell.code, w, cell.height,
            std::vector<std::uint8_t>(static_cast<std::size_t>(w * cell.height), 0)};
  }
  const int w = last - first + 1;
  Glyph g{cell.code, w, cell.height,
          std::vector<std::uint8_t>(static_cast<std::size_t>(w * cell.height), 0)};
  for (int y = 0; y < cell.height; ++y) {
    for (int x = 0; x < w; ++x) {
      g.dots[static_cast<std::size_t>(y * w + x)] =
          cell.dots[static_cast<std::size_t>(y * cell.width + first + x)];
    }
  }
  return g;
}

// An empty or one-character list is a range; a gap, a repeated character or a step down is not.
bool IsRange(std::u32string_view c) {
  for (std::size_t k = 1; k < c.size(); ++k) {
    if (c[k] != c[k - 1] + 1) return false;
  }
  return true;
}

// Comes to the sizes Made arrives at without building the bytes. A proportional glyph 5 columns
// wide in a cell 16 high counts 2 bands x 5 = 10.
GlyphTableFigures TableFigures(const std::vector<Glyph>& cells, const SheetLayout& l,
                               const GlyphTableOptions& t) {
  GlyphTableFigures f;
  const auto bands = static_cast<std::size_t>(CeilDiv(l.cellHeight, 8));
  for (const Glyph& g : cells) {
    f.glyphBytes +=
        bands * static_cast<std::size_t>(t.proportional ? Narrowed(g, l).width : l.cellWidth);
  }
  if (t.proportional) f.widthBytes = cells.size(), f.offsetBytes = 2 * cells.size();
  if (!IsRange(l.characters)) f.codeBytes = 2 * cells.size();
  return f;
}

CodeExport ExportGlyphTable(const std::vector<Glyph>& cells, const SheetLayout& layout,
                            const GlyphTableOptions& t, const CodeOptions& o) {
  // Dot-pattern text and XBM have no form for a glyph table, so they are refused in the same way
  // as an empty list. Past this point the calls to front() and back() have an element to return.
  if (cells.empty() || o.format == CodeFormat::kDotText || o.format == CodeFormat::kXbm) {
    return {"", {CodeFaultKind::kEmpty, 0, "", 0}};
  }
  // BASIC output never uses the name, so a bad one is no fault there.
  if (o.format != CodeFormat::kBasic) {
    if (CodeFault f = CheckName(o.name, o.format == CodeFormat::kC)) return {"", f};
  }
  if (CodeFault f = CheckLines(o)) return {"", f};
  const Table table = Made(cells, layout, t, o);
  // The offsets and codes are 16-bit words.
  if (table.offsets.back() + table.bytes.back().size() > 0xFFFF) {
    // The last offset plus the last size is the total of glyph bytes, and a fixed table is held to
    // the limit too. At 128 bytes a glyph (32 x 32), 511 glyphs take 65408 and pass; 512 take
    // 65536 and are refused.
    return {"", {CodeFaultKind::kTooManyBytes, 0, "", 0xFFFF}};
  }
  if (!table.range) {
    // Only a written codes table is bound to 16 bits. A range starting at U+1F600 passes, as its
    // first code goes out as a constant.
    for (const unsigned c : table.codes) {
      if (c > 0xFFFF) return {"", {CodeFaultKind::kValueOutOfRange, 0, CodePoint(c), 0xFFFF}};
    }
  }
  const GlyphTableFigures f = TableFigures(cells, layout, t);
  CodeExport out = o.format == CodeFormat::kC     ? CodeExport{CText(table, layout, t, o, f), {}}
                   : o.format == CodeFormat::kAsm ? CodeExport{AsmText(table, layout, t, o, f), {}}
                                                  : BasicText(table, layout, t, o, f);
  // Line ends are converted last, so the writers deal in LF alone.
  out.text = WithLineEnds(std::move(out.text), o.crlf);
  return out;
}

// Bit order and inversion play no part here, since BDF fixes its own bitmap layout. The name goes
// as given into the FONT line, whose fields are parted by hyphens, and into a quoted property.
std::string WriteBdf(const std::vector<Glyph>& cells, const SheetLayout& l,
                     const GlyphTableOptions& t, const std::string& name) {
  // Rows below the baseline: a height of 16 with ascent 12 leaves 4, so the boxes below are given
  // a vertical offset of -4.
  const int h = l.cellHeight, descent = l.cellHeight - l.ascent;
  const std::string spacing = t.proportional ? "P" : "C";
  std::string text = "STARTFONT 2.1\n";
  text += "FONT -QLVX-" + name + std::string("-Medium-R-Normal--") + std::to_string(h) + "-" +
          std::to_string(10 * h) + "-75-75-" + spacing + std::string("-") +
          std::to_string(10 * l.cellWidth) + "-ISO10646-1\n";
  text += std::string("SIZE ") + std::to_string(h) + " 75 75\n";
  text += std::string("FONTBOUNDINGBOX ") + std::to_string(l.cellWidth) + std::string(" ") +
          std::to_string(h) + " 0 " + std::to_string(-descent) + "\n";
  // The 11 is the number of properties up to ENDPROPERTIES and has to change with them.
  text += "STARTPROPERTIES 11\nFOUNDRY \"QLVX\"\nFAMILY_NAME \"" + name +
          std::string("\"\nWEIGHT_NAME \"Medium\"\nSLANT \"R\"\nPIXEL_SIZE ") + std::to_string(h) +
          std::string("\nPOINT_SIZE ") + std::to_string(10 * h) + std::string("\nFONT_ASCENT ") +
          std::to_string(l.ascent) + std::string("\nFONT_DESCENT ") + std::to_string(descent) +
          "\nSPACING \"" + spacing +
          "\"\nCHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nENDPROPERTIES\n";
  text += std::string("CHARS ") + std::to_string(cells.size()) + "\n";
  for (const Glyph& cell : cells) {
    const Glyph g = t.proportional ? Narrowed(cell, l) : cell;
    const int advance = g.width + (t.proportional ? l.spacing : 0);
    char name4[16];
    std::snprintf(name4, sizeof name4, "uni%04X", static_cast<unsigned>(g.code));
    text += std::string("STARTCHAR ") + name4 + std::string("\nENCODING ") +
            std::to_string(g.code) + "\n";
    // SWIDTH is in thousandths of the font's size, DWIDTH in dots: an advance of 8 at height 16
    // gives 500 and 8.
    text += std::string("SWIDTH ") + std::to_string(advance * 1000 / h) + " 0\nDWIDTH " +
            std::to_string(advance) + " 0\n";
    text += std::string("BBX ") + std::to_string(g.width) + std::string(" ") + std::to_string(h) +
            " 0 " + std::to_string(-descent) + "\nBITMAP\n";
    // BDF rows run across with the left dot in the top bit, padded with 0 bits to whole bytes. In
    // a glyph 5 wide, dots 0 and 4 give 0x80 | 0x08, written "88".
    const int rowBytes = CeilDiv(g.width, 8);
    for (int y = 0; y < h; ++y) {
      for (int b = 0; b < rowBytes; ++b) {
        unsigned byte = 0;
        for (int bit = 0; bit < 8; ++bit) {
          const int x = 8 * b + bit;
          if (x < g.width && g.dots[static_cast<std::size_t>(y * g.width + x)])
            byte |= 0x80u >> bit;
        }
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", byte);
        text += hex;
      }
      text += "\n";
    }
    text += "ENDCHAR\n";
  }
  return text + "ENDFONT\n";
}

// No value means that the text has no glyph table comment and may be something else; a SheetRead
// with a fault means that it has one but cannot be read.
std::optional<SheetRead> ReadGlyphTable(std::string_view text) {
  const std::optional<CommentWords> comment = CommentHolding(text, " glyphs in cells of ");
  if (!comment) return std::nullopt;
  SheetRead read;
  const CodeFault bad{CodeFaultKind::kBadHeader, comment->line,
                      common::PrintableCut(comment->words, kMaxFaultToken), 0};
  int count = 0, w = 0, h = 0, ascent = 0, spacing = 0;
  char kind[16] = {};
  // All six fields must match. The %12 is just long enough for "proportional", and the array has
  // room for it and the closing zero.
  if (std::sscanf(
          comment->words.c_str(),
          "sheet of %5d glyphs in cells of %2d x %2d dots, ascent %2d, spacing %2d, %12[a-z]",
          &count, &w, &h, &ascent, &spacing, kind) != 6) {
    read.fault = bad;
    return read;
  }
  const std::string words = comment->words;
  const bool proportional = std::string(kind) == "proportional";
  const bool msb = words.find("MSB top") != std::string::npos;
  const bool inverted = words.find(", inverted") != std::string::npos;
  const std::size_t first = words.find(", first U+");
  unsigned long start = 0;
  if (first != std::string::npos) {
    // The 10 is the length of ", first U+". The code runs up to the first character that is no
    // upper-case hex digit, or to the end of the words: "U+0041" is read as 0x0041, which is 65.
    const auto end = words.find_first_not_of("0123456789ABCDEF", first + 10);
    const auto value = CodeValue(
        "0x" + words.substr(first + 10, end == std::string::npos ? end : end - first - 10),
        0x10FFFF);
    if (!value) {
      read.fault = bad;
      return read;
    }
    start = *value;
  }
  // These limits also bound the sizes worked out below. The last test keeps the final character of
  // a range, start + count - 1, at or below U+10FFFF.
  if (count < 1 || count > kMaxSheetGlyphs || w < 3 || w > 32 || h < 5 || h > 32 || ascent < 0 ||
      ascent > h || spacing < 0 || spacing > 8 || (!proportional && std::string(kind) != "fixed") ||
      start + static_cast<unsigned long>(count) > 0x110000) {
    read.fault = bad;
    return read;
  }
  const int bands = CeilDiv(h, 8);
  const auto n = static_cast<std::size_t>(count);
  // The glyph bytes if every glyph fills its cell; narrowed glyphs take fewer, so for a
  // proportional table this is just an upper bound.
  const std::size_t most = n * static_cast<std::size_t>(w * bands);
  std::vector<CodePart> parts = {{"glyphs", most, 0xFF, proportional}};
  if (proportional) {
    // The order of the parts matters: the loop below reads widths as values[1] and offsets as
    // values[2], and codes, when present, as the last. The limit w + spacing stands for a glyph as
    // wide as its cell.
    parts.push_back({"widths", n, static_cast<unsigned long>(w + spacing), false});
    parts.push_back({"offsets", n, 0xFFFF, false});
  }
  if (first == std::string::npos) parts.push_back({"codes", n, 0xFFFF, false});
  // The syntax by the glyphs' own marker.
  const CodeSyntax syntax = text.find("_glyphs[") != std::string_view::npos   ? CodeSyntax::kC
                            : text.find("_glyphs:") != std::string_view::npos ? CodeSyntax::kAsm
                                                                              : CodeSyntax::kBasic;
  const PartValues got = ReadParts(text, syntax, parts);
  if (got.fault) {
    read.fault = got.fault;
    return read;
  }
  read.layout = {w, h, ascent, spacing, {}};
  std::vector<std::vector<std::uint8_t>> cells;
  std::size_t at = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const int columns = proportional ? static_cast<int>(got.values[1][k]) - spacing : w;
    const std::size_t size = static_cast<std::size_t>(columns * bands);
    // Each offset must equal the sum of the sizes before it, so glyphs that overlap, leave gaps or
    // are out of order are refused, as is one that runs past the bytes read.
    if (columns < 1 || (proportional && got.values[2][k] != at) ||
        at + size > got.values[0].size()) {
      read.fault = {CodeFaultKind::kBadHeader, comment->line, CodePoint(static_cast<char32_t>(k)),
                    0};
      read.fault.token = std::string("glyph ") + std::to_string(k + 1);
      return read;
    }
    // A narrowed glyph goes to the left edge of its cell, as the table does not keep where it
    // stood. Narrowing it again gives the same columns.
    std::vector<std::uint8_t> cell(static_cast<std::size_t>(w * h), 0);
    for (int b = 0; b < bands; ++b) {
      for (int x = 0; x < columns; ++x) {
        auto byte = static_cast<std::uint8_t>(
            got.values[0][at + static_cast<std::size_t>(b * columns + x)]);
        if (msb) byte = ReversedBits(byte);
        // In the last band, bits past the cell's height are skipped: at height 12 the second band
        // uses bits 0 to 3. Further rows would fall outside the cell's array.
        for (int bit = 0; bit < 8 && 8 * b + bit < h; ++bit) {
          // In an inverted table a 0 bit is a set dot, so the dot is on when the bit and the
          // inversion differ.
          if ((((byte >> bit) & 1) != 0) != inverted)
            cell[static_cast<std::size_t>((8 * b + bit) * w + x)] = 1;
        }
      }
    }
    at += size;
    cells.push_back(std::move(cell));
    read.layout.characters += first == std::string::npos
                                  ? static_cast<char32_t>(got.values.back()[k])
                                  : static_cast<char32_t>(start + k);
  }
  // Bytes left over after the last glyph mean that the widths and the glyph bytes do not belong
  // together.
  if (at != got.values[0].size()) {
    read.fault = {CodeFaultKind::kTooManyBytes, 0, "", static_cast<int>(at)};
    return read;
  }
  read.pages = SheetPages(cells, read.layout);
  return read;
}

// Presents the sheet's pages as full-screen frames, for callers that read frames of any kind. No
// value is passed on as it is, so the caller can try the text as other code.
std::optional<CodeFramesRead> ReadSheetFrames(std::string_view text) {
  std::optional<SheetRead> sheet = ReadGlyphTable(text);
  if (!sheet) return std::nullopt;
  CodeFramesRead read;
  read.fault = sheet->fault;
  // CText writes the array name_glyphs[] and AsmText the label name_glyphs:, while BASIC has
  // neither and is what remains. This must agree with the same choice in ReadGlyphTable. It is set
  // before the fault check, so a refused table still reports its syntax.
  read.syntax = text.find("_glyphs[") != std::string_view::npos   ? CodeSyntax::kC
                : text.find("_glyphs:") != std::string_view::npos ? CodeSyntax::kAsm
                                                                  : CodeSyntax::kBasic;
  if (read.fault) return read;
  read.frames = std::move(sheet->pages);
  read.columns = screen::kScreenColumns;
  read.bands = screen::kBands;
  return read;
}

}  // namespace code
