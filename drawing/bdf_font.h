// Bitmap fonts in the BDF text format, for a glyph table a program carries
// as its own character set. The file comes from the user, so the reader
// trusts nothing in it: every number, size and count is bounded, and the
// first line that breaks the format is the answer, with its number.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "drawing/operations.h"

namespace drawing {

// The largest font file read, the most glyphs kept, and the largest glyph
// box: a glyph must fit on the screen, or its table could not be read back.
inline constexpr std::size_t kMaxBdfBytes = 32 * 1024 * 1024;
inline constexpr int kMaxBdfGlyphs = 65536;
inline constexpr int kMaxBdfGlyphWidth = screen::kScreenColumns;
inline constexpr int kMaxBdfGlyphHeight = screen::kScreenRows;
inline constexpr std::size_t kMaxBdfLine = 4096;

enum class BdfFaultKind {
  kNone,
  kTooLarge,       // limit: kMaxBdfBytes
  kNotBdf,         // the first line is not STARTFONT
  kLineTooLong,    // limit: kMaxBdfLine
  kBadNumbers,     // a keyword without its numbers, or a number out of bounds
  kOutOfPlace,     // a keyword where the format does not allow it (token: the keyword)
  kNoBoundingBox,  // a glyph before FONTBOUNDINGBOX
  kGlyphTooLarge,  // a box wider than kMaxBdfGlyphWidth or taller than kMaxBdfGlyphHeight
  kTooManyGlyphs,  // limit: kMaxBdfGlyphs
  kBadBitmapRow,   // a row of the bitmap not hex, or too short for the box
  kMissing,        // a glyph without the keyword named (ENCODING, BBX or BITMAP)
  kNotUnicode,     // CHARSET_REGISTRY names an encoding other than ISO 10646 or 8859-1
  kUnfinished,     // the file ends inside a glyph or without ENDFONT
};

struct BdfFault {
  BdfFaultKind kind = BdfFaultKind::kNone;
  int line = 0;       // from 1; 0 when it is about the whole file
  std::string token;  // the keyword or word at fault, printable and cut short
  int limit = 0;      // the bound that was passed, where the kind names one
  explicit operator bool() const { return kind != BdfFaultKind::kNone; }
};

struct BdfRead;

class BdfFont {
 public:
  // The font in bytes, or the first fault. Memory stays in proportion to
  // the input: only the glyphs' own bits are kept.
  static BdfRead Read(std::string_view bytes);

  // The character's cell: as wide as its advance (DWIDTH, else the
  // bounding box's width) and as high as the font's bounding box, whose top
  // is the cell's top. std::nullopt when the font has no glyph for it.
  std::optional<DotBitmap> Cell(char32_t c) const;

  std::size_t GlyphCount() const { return glyphs_.size(); }
  int CellHeight() const { return box_.height; }

 private:
  struct Box {
    int width = 0, height = 0, x = 0, y = 0;
  };
  struct Glyph {
    int advance = 0;
    Box box;
    std::vector<std::uint8_t> rows;  // box.height rows of (box.width + 7) / 8 bytes, MSB left
  };
  friend class BdfParser;
  Box box_;
  std::unordered_map<char32_t, Glyph> glyphs_;
};

struct BdfRead {
  std::optional<BdfFont> font;
  BdfFault fault;
};

}  // namespace drawing
