/*
 * Parses the text of a BDF bitmap font into glyphs keyed by code point, and draws a single
 * character from them as a cell of dots. The parser passes over the text once; its state picks the
 * handler for each line, and the first fault a handler returns ends the reading with no font. A
 * glyph is gathered in parser members between STARTCHAR and ENDCHAR, then moved into the font.
 * Drawing relies on the row sizes checked during parsing and places each glyph by the font's
 * bounding box, so that cells share one height and baseline.
 */
#include "drawing/bdf_font.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "common/printable.h"

namespace drawing {

namespace {

// The most bytes of the file's own text that a fault quotes, counted before unprintable ones are
// escaped.
constexpr std::size_t kMaxFaultWord = 40;
// Offsets past this are no font's; they would only make arithmetic overflow.
constexpr long kMaxOffset = 1000;
constexpr long kMaxCodePoint = 0x10FFFF;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The blank-separated words of a line, at most n + 1 of them (one more tells
// that there are too many).
std::vector<std::string_view> Words(std::string_view line, std::size_t n) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  // Line asks with n = 4, which leaves room for a keyword and four numbers and avoids splitting
  // long free text to its end.
  while (at < line.size() && words.size() <= n) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    std::size_t end = at;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    if (end > at) words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// A decimal integer of at most 7 digits with an optional minus sign.
std::optional<long> Integer(std::string_view word) {
  const bool negative = !word.empty() && word[0] == '-';
  if (negative) word.remove_prefix(1);
  // Seven digits are enough for the largest code point, 1114111, and keep value from overflowing.
  // A lone minus sign is empty by now and is refused here as well.
  if (word.empty() || word.size() > 7) return std::nullopt;
  long value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // Setting this bit folds upper case onto lower: 'B' (0x42) becomes 'b' (0x62) and gives 11.
  c = static_cast<char>(c | 0x20);
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// A property's value without its quotes, upper case.
std::string PropertyValue(std::string_view rest) {
  while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
  while (!rest.empty() && IsBlank(rest.back())) rest.remove_suffix(1);
  // The length test keeps a single quote mark from being taken for both the opening and the
  // closing one.
  if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') {
    rest = rest.substr(1, rest.size() - 2);
  }
  std::string value(rest);
  for (char& c : value) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return value;
}

}  // namespace

// One pass over the lines: a state for where in the file it is, and the glyph
// being read.
class BdfParser {
 public:
  // Keeps a view of the text, not a copy, so the text must outlive the parser.
  explicit BdfParser(std::string_view text) : text_(text) {}

  BdfRead Run() {
    if (text_.size() > kMaxBdfBytes) {
      return Refuse({BdfFaultKind::kTooLarge, 0, "", static_cast<int>(kMaxBdfBytes)});
    }
    std::size_t at = 0;
    while (at < text_.size() && state_ != State::kDone) {
      std::size_t end = text_.find('\n', at);
      if (end == std::string_view::npos) end = text_.size();
      std::string_view line = text_.substr(at, end - at);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      // When the last line has no break this lands one past the text's size, which the loop
      // condition allows for.
      at = end + 1;
      ++line_;
      if (line.size() > kMaxBdfLine) {
        return Refuse({BdfFaultKind::kLineTooLong, line_, "", static_cast<int>(kMaxBdfLine)});
      }
      if (BdfFault f = Line(line)) return Refuse(std::move(f));
    }
    // Still in the start state means that no line held a word: the text is empty or blank.
    if (state_ == State::kStart) return Refuse({BdfFaultKind::kNotBdf, 1, ""});
    // The text ran out before ENDFONT, perhaps in the middle of a glyph. Once ENDFONT is met the
    // loop stops, so whatever follows it is not read.
    if (state_ != State::kDone) return Refuse({BdfFaultKind::kUnfinished, line_, "ENDFONT"});
    return {std::move(font_), {}};
  }

 private:
  enum class State { kStart, kFont, kProperties, kGlyph, kBitmap, kDone };

  static BdfRead Refuse(BdfFault fault) {
    // Refusals pass through here, so a token taken from the file is shortened and escaped before
    // it can reach a message.
    fault.token = common::PrintableCut(fault.token, kMaxFaultWord);
    return {std::nullopt, std::move(fault)};
  }

  BdfFault Fault(BdfFaultKind kind, std::string_view token, int limit = 0) const {
    return {kind, line_, std::string(token), limit};
  }

  // The n numbers after the keyword, each within [low, high].
  BdfFault Numbers(const std::vector<std::string_view>& words, std::size_t n, long low, long high,
                   std::array<long, 4>& out) const {
    // A wrong count blames the keyword, a bad number blames the number itself. The keyword must be
    // in words[0], so words may not be empty.
    if (words.size() != n + 1) return Fault(BdfFaultKind::kBadNumbers, words[0]);
    for (std::size_t i = 0; i < n; ++i) {
      const auto v = Integer(words[i + 1]);
      if (!v || *v < low || *v > high) return Fault(BdfFaultKind::kBadNumbers, words[i + 1]);
      out[i] = *v;
    }
    return {};
  }

  // A bounding box: width and height within the limits, offsets small.
  BdfFault ReadBox(const std::vector<std::string_view>& words, int minSide, BdfFont::Box& box) {
    std::array<long, 4> v{};
    if (BdfFault f = Numbers(words, 4, -kMaxOffset, kMaxOffset, v)) return f;
    // The font's box needs sides of at least 1, while a glyph's may be 0, as for a space without
    // ink. A side beyond kMaxOffset has already failed as a bad number.
    if (v[0] < minSide || v[1] < minSide) return Fault(BdfFaultKind::kBadNumbers, words[0]);
    if (v[0] > kMaxBdfGlyphWidth || v[1] > kMaxBdfGlyphHeight) {
      return Fault(BdfFaultKind::kGlyphTooLarge, words[0],
                   v[0] > kMaxBdfGlyphWidth ? kMaxBdfGlyphWidth : kMaxBdfGlyphHeight);
    }
    box = {static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
           static_cast<int>(v[3])};
    return {};
  }

  BdfFault Line(std::string_view line) {
    const std::vector<std::string_view> words = Words(line, 4);
    // This has to precede the skipping of blank lines: inside a bitmap a blank line is a faulty
    // row.
    if (state_ == State::kBitmap) return BitmapRow(line, words);
    if (words.empty()) return {};
    const std::string_view key = words[0];
    switch (state_) {
      case State::kStart:
        if (key != "STARTFONT") return Fault(BdfFaultKind::kNotBdf, key);
        state_ = State::kFont;
        return {};
      case State::kFont:
        return FontLine(key, words, line);
      case State::kProperties:
        return PropertyLine(key, line);
      case State::kGlyph:
        return GlyphLine(key, words);
      case State::kBitmap:
      case State::kDone:
        break;
    }
    return {};
  }

  // Keywords not named here are passed over, while those that belong to another state are faults.
  BdfFault FontLine(std::string_view key, const std::vector<std::string_view>& words,
                    std::string_view) {
    std::array<long, 4> v{};
    if (key == "FONTBOUNDINGBOX") {
      if (BdfFault f = ReadBox(words, 1, font_.box_)) return f;
      haveBox_ = true;
    } else if (key == "DWIDTH") {
      if (BdfFault f = Numbers(words, 2, -kMaxOffset, kMaxOffset, v)) return f;
      if (v[0] < 0 || v[0] > kMaxBdfGlyphWidth) return Fault(BdfFaultKind::kBadNumbers, words[1]);
      fontAdvance_ = static_cast<int>(v[0]);
    } else if (key == "STARTPROPERTIES") {
      if (BdfFault f = Numbers(words, 1, 0, 100000, v)) return f;
      state_ = State::kProperties;
    } else if (key == "CHARS") {
      if (BdfFault f = Numbers(words, 1, 0, 9999999, v)) return f;
      // An early refusal by the announced count. That count is not compared with the glyphs that
      // follow, so STARTCHAR keeps its own.
      if (v[0] > kMaxBdfGlyphs) return Fault(BdfFaultKind::kTooManyGlyphs, words[1], kMaxBdfGlyphs);
    } else if (key == "STARTCHAR") {
      // The box must be known by now, since its width is the fallback advance and its height
      // becomes the height of the cells.
      if (!haveBox_) return Fault(BdfFaultKind::kNoBoundingBox, key);
      if (++glyphCount_ > kMaxBdfGlyphs) {
        return Fault(BdfFaultKind::kTooManyGlyphs, key, kMaxBdfGlyphs);
      }
      // The glyph before may have been moved from or dropped, so everything kept per glyph starts
      // afresh.
      glyph_ = {};
      glyph_.advance = fontAdvance_ > 0 ? fontAdvance_ : font_.box_.width;
      code_.reset();
      haveGlyphBox_ = false;
      state_ = State::kGlyph;
    } else if (key == "ENDFONT") {
      state_ = State::kDone;
    } else if (key == "STARTFONT" || key == "ENDPROPERTIES" || key == "ENCODING" || key == "BBX" ||
               key == "BITMAP" || key == "ENDCHAR") {
      return Fault(BdfFaultKind::kOutOfPlace, key);
    }
    return {};
  }

  BdfFault PropertyLine(std::string_view key, std::string_view line) {
    if (key == "ENDPROPERTIES") {
      state_ = State::kFont;
      // Code points are what the user types; another encoding would give other
      // characters than those asked for.
      const bool unicode = registry_.empty() || registry_ == "ISO10646" ||
                           (registry_ == "ISO8859" && (encoding_.empty() || encoding_ == "1"));
      // The check waits for the end of the properties because registry and encoding may come in
      // either order. ISO8859 passes with encoding 1, whose codes equal the first 256 code points,
      // but not with 15. The fault points at the registry's line, not at this one.
      if (!unicode) return {BdfFaultKind::kNotUnicode, registryLine_, registry_, 0};
    } else if (key == "CHARSET_REGISTRY") {
      // Taken from the line rather than from the split words, so that blanks inside the quotes
      // survive.
      registry_ = PropertyValue(line.substr(key.size()));
      registryLine_ = line_;
    } else if (key == "CHARSET_ENCODING") {
      encoding_ = PropertyValue(line.substr(key.size()));
    } else if (key == "STARTCHAR" || key == "ENDFONT" || key == "STARTPROPERTIES") {
      return Fault(BdfFaultKind::kOutOfPlace, key);
    }
    return {};
  }

  BdfFault GlyphLine(std::string_view key, const std::vector<std::string_view>& words) {
    std::array<long, 4> v{};
    if (key == "ENCODING") {
      if (words.size() == 3) {
        // "ENCODING -1 n": a glyph outside the font's encoding, never asked for.
        if (BdfFault f = Numbers({words[0], words[1]}, 1, -1, -1, v)) return f;
        if (!Integer(words[2])) return Fault(BdfFaultKind::kBadNumbers, words[2]);
        code_ = -1;
      } else {
        if (BdfFault f = Numbers(words, 1, -1, kMaxCodePoint, v)) return f;
        code_ = v[0];
      }
    } else if (key == "DWIDTH") {
      if (BdfFault f = Numbers(words, 2, -kMaxOffset, kMaxOffset, v)) return f;
      if (v[0] < 0 || v[0] > kMaxBdfGlyphWidth) return Fault(BdfFaultKind::kBadNumbers, words[1]);
      glyph_.advance = static_cast<int>(v[0]);
    } else if (key == "BBX") {
      if (BdfFault f = ReadBox(words, 0, glyph_.box)) return f;
      haveGlyphBox_ = true;
    } else if (key == "BITMAP" || key == "ENDCHAR") {
      // The rows cannot be checked without the box, nor the glyph stored without its code. A code
      // of -1 counts as given; an empty code_ means there was no ENCODING line.
      if (!code_) return Fault(BdfFaultKind::kMissing, "ENCODING");
      if (!haveGlyphBox_) return Fault(BdfFaultKind::kMissing, "BBX");
      glyph_.rows.clear();
      // Bits are rounded up to whole bytes: width 8 takes 1 byte, width 9 takes 2, width 0 none.
      rowBytes_ = static_cast<std::size_t>((glyph_.box.width + 7) / 8);
      if (key == "BITMAP") {
        state_ = State::kBitmap;
      } else if (glyph_.box.height > 0) {
        // Without BITMAP a glyph can end only if its box has no rows.
        return Fault(BdfFaultKind::kMissing, "BITMAP");
      } else {
        return EndGlyph();
      }
    } else if (key == "STARTCHAR" || key == "ENDFONT" || key == "STARTPROPERTIES" ||
               key == "FONTBOUNDINGBOX") {
      return Fault(BdfFaultKind::kOutOfPlace, key);
    }
    return {};
  }

  BdfFault BitmapRow(std::string_view line, const std::vector<std::string_view>& words) {
    // Rows are counted from the bytes stored so far: at width 9, 4 bytes make 2 rows. The max
    // avoids dividing by zero for a box without width, which then counts as complete and accepts
    // no row.
    const int rows = static_cast<int>(glyph_.rows.size() / std::max<std::size_t>(rowBytes_, 1));
    const bool allRows = rows >= glyph_.box.height || rowBytes_ == 0;
    if (words.size() == 1 && words[0] == "ENDCHAR") {
      if (!allRows) return Fault(BdfFaultKind::kBadBitmapRow, "ENDCHAR");
      return EndGlyph();
    }
    // Rows past the box's height are as faulty as too few.
    if (allRows || words.size() != 1) {
      return Fault(BdfFaultKind::kBadBitmapRow, words.empty() ? line : words[0]);
    }
    const std::string_view hex = words[0];
    // Each row is padded to whole bytes; a longer row (more padding) is read
    // as FreeType reads it, its extra bytes unused.
    if (hex.size() % 2 != 0 || hex.size() < 2 * rowBytes_) {
      return Fault(BdfFaultKind::kBadBitmapRow, hex);
    }
    for (std::size_t i = 0; i < hex.size(); i += 2) {
      const int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
      if (high < 0 || low < 0) return Fault(BdfFaultKind::kBadBitmapRow, hex);
      // At width 9 the row "8080FF" stores 80 and 80; FF must still be valid hex but is dropped.
      // Each accepted row thus adds exactly rowBytes_ bytes, which Cell's indexing depends on.
      if (i / 2 < rowBytes_) glyph_.rows.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return {};
  }

  // Both callers arrive after GlyphLine has made sure that code_ is set. A glyph with code -1 is
  // checked like the others but not stored.
  BdfFault EndGlyph() {
    // The first glyph of a code point wins, as a lookup would find it first.
    if (*code_ >= 0) font_.glyphs_.emplace(static_cast<char32_t>(*code_), std::move(glyph_));
    state_ = State::kFont;
    return {};
  }

  std::string_view text_;
  State state_ = State::kStart;
  int line_ = 0;
  BdfFont font_;
  bool haveBox_ = false;
  // 0 while the font gives no advance of its own; glyphs then start from the bounding box's width.
  int fontAdvance_ = 0;
  // Counts each STARTCHAR, so repeated and unencoded glyphs use up the limit too.
  int glyphCount_ = 0;
  std::string registry_, encoding_;
  int registryLine_ = 0;
  BdfFont::Glyph glyph_;
  std::optional<long> code_;
  bool haveGlyphBox_ = false;
  std::size_t rowBytes_ = 0;
};

BdfRead BdfFont::Read(std::string_view bytes) { return BdfParser(bytes).Run(); }

std::optional<DotBitmap> BdfFont::Cell(char32_t c) const {
  const auto found = glyphs_.find(c);
  if (found == glyphs_.end()) return std::nullopt;
  const Glyph& g = found->second;
  // A glyph that advances by nothing (a combining mark) still gets a cell
  // as wide as its ink, so that it can be seen in a table.
  const int width =
      std::clamp(g.advance > 0 ? g.advance : g.box.x + g.box.width, 1, kMaxBdfGlyphWidth);
  // One byte per dot, row after row, all blank at first.
  DotBitmap cell{width, box_.height,
                 std::vector<std::uint8_t>(static_cast<std::size_t>(width * box_.height), 0)};
  // BDF measures upwards from the baseline, the cell downwards from its top. With a font box of
  // height 16 and y -2, a glyph of height 7 and y 0 gets 16 - 2 - 7 = 7 and fills rows 7 to 13.
  const int top = box_.height + box_.y - (g.box.y + g.box.height);
  const auto rowBytes = static_cast<std::size_t>((g.box.width + 7) / 8);
  for (int r = 0; r < g.box.height; ++r) {
    const int y = top + r;
    // Ink above or below the font's box is cut off, as the cell has no row for it.
    if (y < 0 || y >= cell.height) continue;
    for (int column = 0; column < g.box.width; ++column) {
      const int x = g.box.x + column;
      const std::uint8_t byte =
          g.rows[static_cast<std::size_t>(r) * rowBytes + static_cast<std::size_t>(column / 8)];
      // The leftmost dot is a byte's highest bit: column 9 is in the row's second byte, shifted by
      // 7 - 1 = 6. Ink left of the cell or beyond its width is left out.
      if (x >= 0 && x < width && (byte >> (7 - column % 8)) & 1) {
        cell.dots[static_cast<std::size_t>(y * width + x)] = 1;
      }
    }
  }
  return cell;
}

}  // namespace drawing
