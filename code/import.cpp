/*
 * Turns source text holding picture bytes into dots on one screen, choosing among C, assembler,
 * BASIC, dot-pattern text and plain lists of numbers. ReadCode drives it: line breaks are evened
 * out, the syntax is recognised, and the readers of packed frames, tiles, glyph sheets and
 * separate frames get the text before the single-picture path. On that path a scanner collects
 * number tokens, ReadHeader takes size and options from a comment, and Lay decides the final width
 * and bands and writes the dots. Dot-pattern text skips the last two steps, because its scanner
 * writes dots directly. A refusal travels back as a CodeFault, and PlaceCode later copies an
 * accepted picture onto a screen.
 */
#include "code/import.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "code/byte_layout.h"
#include "code/glyph_table.h"
#include "code/pack_code.h"
#include "code/readable.h"
#include "code/scan.h"
#include "code/tiles.h"
#include "common/printable.h"

namespace code {
namespace {

using scan::FirstWords;
using scan::ForEachCommentWord;
using scan::ForEachLine;
using scan::Is;
using scan::IsDirective;
using scan::kMaxCodeBytes;
using scan::Lower;
using scan::Number;
using scan::ReadList;
using scan::Scan;
using scan::StartsSize;
using scan::Token;

// What a comment says about the bytes, in the words CodeSummary writes.
struct Header {
  std::optional<int> columns, bands;
  // Left unset when the comment names no order, so that an option can win and LSB first applies
  // last.
  std::optional<BitOrder> order;
  bool invert = false;
  int top = 0, bottom = -1;  // rows of the region's bands that hold dots; -1: all
  int glyphs = 0;            // a glyph table's count; its glyphs are columns x bands each
  bool across = false;       // rows of 8 dots across a byte, bottom + 1 of them
};

// The callback returns false at the word sought, which ends the walk, and the walk's own result is
// the answer.
bool SaysPacked(std::string_view comment) {
  return ForEachCommentWord(comment, [](const auto& w) { return !Is(w[0], "packed"); });
}

// Line breaks of every kind become LF, so that a line is counted once.
std::string Normalised(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out += text[i];
    } else {
      // A CR becomes the LF and a LF right after it is skipped, so "\r\n" counts as one line break
      // and "\r\r\n" as two.
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
  }
  return out;
}

// A word of at most digits decimal digits, or -1.
int SmallNumber(std::string_view word, std::size_t digits) {
  // Signs and other non-digits are refused as well as long words; the digit limit is also what
  // keeps stoi within range.
  if (word.empty() || word.size() > digits ||
      !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return -1;
  }
  return std::stoi(std::string(word));
}

// What the comment giving the size says: "W x H dots", and with them "LSB
// top", "inverted" and "rows A to B" anywhere in it.
CodeFault ReadHeader(const std::optional<Token>& comment, Header& header) {
  if (!comment) return {};
  CodeFault fault;
  // Rows packed from the top may be any number; their bytes hold 8 at a time.
  const bool across =
      ForEachCommentWord(comment->text, [](const auto& w) { return !Is(w[0], "across"); });
  // Rows across imply packed, so a height such as 12 is accepted for both, while plain bytes need
  // a multiple of 8.
  const bool packed = across || SaysPacked(comment->text);
  header.across = across;
  ForEachCommentWord(comment->text, [&](const auto& w) {
    if (!StartsSize(w)) return true;
    const int columns = SmallNumber(w[0], 3), height = SmallNumber(w[2], 3);
    // SmallNumber's -1 for an unreadable word fails the lower bounds here, so it needs no test of
    // its own.
    if (columns < 1 || columns > screen::kScreenColumns || height < (packed ? 1 : 8) ||
        height > screen::kScreenRows || (!packed && height % 8 != 0)) {
      fault = {CodeFaultKind::kBadHeader, comment->line,
               Lower(w[0]) + " x " + Lower(w[2]) + " dots", 0};
    }
    header.columns = columns;
    // Rounds up to whole bands: 12 rows take (12 + 7) / 8 = 2 bands, and for packed bytes bottom
    // becomes 11, so that rows 12 to 15 are later cleared.
    header.bands = (height + 7) / 8;
    if (packed) header.bottom = height - 1;
    return false;
  });
  if (fault) return fault;
  // A second walk is needed because the words may stand before the size, as in "N glyphs in cells
  // of W x H", and the checks below dereference the columns and bands that the first walk sets.
  ForEachCommentWord(comment->text, [&](const auto& w) {
    if ((Is(w[0], "lsb") || Is(w[0], "msb")) && (Is(w[1], "top") || Is(w[1], "left"))) {
      header.order = Is(w[0], "lsb") ? BitOrder::kLsbTop : BitOrder::kMsbTop;
    } else if (Is(w[0], "inverted")) {
      header.invert = true;
    } else if ((Is(w[1], "glyphs") || Is(w[1], "glyph")) && w[0][0] >= '0' && w[0][0] <= '9') {
      // A word that starts with a digit but is no number of up to four digits gives -1 and is
      // refused as a bad header.
      header.glyphs = SmallNumber(w[0], 4);
      if (header.glyphs < 1 || header.glyphs > MaxGlyphs(*header.columns, *header.bands)) {
        fault = {CodeFaultKind::kBadHeader, comment->line, Lower(w[0]) + " glyphs", 0};
        return false;
      }
    } else if (Is(w[0], "rows") && Is(w[2], "to")) {
      header.top = SmallNumber(w[1], 2);
      header.bottom = SmallNumber(w[3], 2);
      // An unreadable last row is -1 and is caught by top > bottom. Accepted rows replace the
      // bottom that a packed size set before.
      if (header.top < 0 || header.top > header.bottom || header.bottom >= 8 * *header.bands) {
        fault = {CodeFaultKind::kBadHeader, comment->line,
                 "rows " + Lower(w[1]) + " to " + Lower(w[3]), 0};
        return false;
      }
    }
    return true;
  });
  return fault;
}

// A line number and then DATA or REM, as a BASIC line starts.
bool IsBasicLine(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  const std::size_t digits = i;
  while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
  if (i == digits) return false;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  const std::string keyword = Lower(line.substr(i, 4));
  const std::size_t end = i + (keyword == "data" ? 4 : 3);
  // The character after the keyword must not be a letter or digit: "10 REM x" passes, "10 REMARK"
  // does not. The end differs because DATA has four letters and REM three.
  return (keyword == "data" || keyword.starts_with("rem")) &&
         (end >= line.size() || !std::isalnum(static_cast<unsigned char>(line[end])));
}

// Each line is one band and each pair of hex digits one column's byte. The bytes go straight into
// read.dots, so the returned Scan carries only a fault and no values.
Scan ScanDotText(std::string_view text, CodeRead& read) {
  Scan scan;
  ForEachLine(text, [&](std::string_view l, int line) {
    if (line > screen::kBands) {
      scan.fault = {CodeFaultKind::kTooManyBytes, line, std::string(l.substr(0, 2))};
      return false;
    }
    for (std::size_t k = 0; k < l.size(); k += 2) {
      const std::string pair(l.substr(k, 2));
      // A line of odd length leaves a last pair of one character, and the size test must come
      // first to keep pair[1] from being read. HexValue is negative for a non-digit, and OR keeps
      // the sign bit, so one test covers both digits.
      if (pair.size() < 2 || (screen::detail::HexValue(static_cast<unsigned char>(pair[0])) |
                              screen::detail::HexValue(static_cast<unsigned char>(pair[1]))) < 0) {
        scan.fault = {CodeFaultKind::kUnknownToken, line, pair};
        return false;
      }
      if (k / 2 >= static_cast<std::size_t>(screen::kScreenColumns)) {
        scan.fault = {CodeFaultKind::kTooWide, line, pair, screen::kScreenColumns};
        return false;
      }
      read.dots[screen::ByteIndex(line - 1, static_cast<int>(k / 2))] = static_cast<std::uint8_t>(
          screen::detail::HexValue(static_cast<unsigned char>(pair[0])) << 4 |
          screen::detail::HexValue(static_cast<unsigned char>(pair[1])));
    }
    // The widest line sets the width; a shorter line leaves the rest of its band as it was.
    read.columns = std::max(read.columns, static_cast<int>(l.size() / 2));
    read.bands = line;
    return true;
  });
  if (scan.fault) return {{}, false, std::nullopt, scan.fault};
  if (read.columns == 0) scan.fault = {CodeFaultKind::kEmpty, 0, "", 0};
  return scan;
}

// Whether a line says it is assembler: a directive first or after a label.
bool IsAsmLine(std::string_view line) {
  const auto words = FirstWords(line, 2);
  return (!words.empty() && IsDirective(words[0])) || (words.size() > 1 && IsDirective(words[1])) ||
         (words.size() == 1 && words[0].back() == ':');
}

// The order of the tests matters: an explicit option wins, then any brace means C, then a BASIC
// line, then an assembler line. Only text with none of these is weighed between dot-pattern text
// and a plain list.
CodeSyntax Recognised(std::string_view text, const CodeReadOptions& options) {
  if (options.syntax) return *options.syntax;
  if (text.find('{') != std::string::npos) return CodeSyntax::kC;
  bool basic = false;
  ForEachLine(text, [&](std::string_view line, int) { return !(basic = IsBasicLine(line)); });
  if (basic) return CodeSyntax::kBasic;
  // A width given in the options rules out dot-pattern text, which takes its width from its lines;
  // "1234" alone is otherwise two hex pairs, not one number.
  bool assembler = false, hexOnly = !options.columns;
  ForEachLine(text, [&](std::string_view line, int number) {
    if ((assembler = IsAsmLine(line))) return false;
    // A pair that is not hex still makes dot-pattern text, to be refused there.
    hexOnly = hexOnly && number <= screen::kBands && line.size() % 2 == 0 &&
              line.find_first_of(" \t\f\v,") == std::string_view::npos;
    return true;
  });
  if (assembler) return CodeSyntax::kAsm;
  return hexOnly ? CodeSyntax::kDotText : CodeSyntax::kPlainList;
}

// A glyph table's values in the order of its glyphs laid side by side, as
// LayGlyphs places them, the blank places of a last row as values that read
// as dots off; the header then gives the size they take on the screen.
CodeFault LayGlyphTable(Scan& scan, Header& header, bool invert) {
  const int width = *header.columns, bands = *header.bands, each = width * bands;
  // The count must match exactly, since one value too few or too many would shift each later
  // glyph.
  const std::size_t need = static_cast<std::size_t>(header.glyphs * each);
  const auto& values = scan.values;
  if (values.empty()) return {CodeFaultKind::kEmpty, 0, "", 0};
  if (values.size() > need) {
    return {CodeFaultKind::kTooManyBytes, values[need].line, values[need].text,
            static_cast<int>(need)};
  }
  if (values.size() < need) {
    return {CodeFaultKind::kTooFewBytes, values.back().line, values.back().text,
            static_cast<int>(need)};
  }
  const GlyphLayout layout = LayGlyphs(header.glyphs, width, bands);
  std::vector<Token> laid(static_cast<std::size_t>(layout.columns * layout.bands),
                          Token{invert ? "255" : "0", values.back().line});
  for (int i = 0; i < header.glyphs * each; ++i) {
    // With width 5 and 2 bands a glyph takes 10 values, so i = 17 is glyph 1, band 1, column 2. i
    // % width suffices for x because each is a multiple of width.
    const int glyph = i / each, band = i % each / width, x = i % width;
    // Glyph rows above count bands whole, then glyphs to the left count width columns each.
    // Continuing the example with 4 glyphs a row and 20 columns: (0 * 2 + 1) * 20 + 1 * 5 + 2 =
    // 27.
    const int at =
        (glyph / layout.perRow * bands + band) * layout.columns + glyph % layout.perRow * width + x;
    laid[static_cast<std::size_t>(at)] = values[static_cast<std::size_t>(i)];
  }
  scan.values = std::move(laid);
  // The cell size gives way to the whole layout's size, so that Lay finds exactly columns x bands
  // values.
  header.columns = layout.columns;
  header.bands = layout.bands;
  return {};
}

// Rows across: the comment's width and height alone give the count.
CodeFault LayAcross(const Scan& scan, const Header& header, const CodeReadOptions& options,
                    CodeRead& read) {
  const auto& values = scan.values;
  // bottom must already hold the last row: both a packed size comment and the XBM defines set it
  // to height - 1.
  const int width = *header.columns, height = header.bottom + 1;
  const int need = AcrossRowBytes(width) * height;
  const int n = static_cast<int>(values.size());
  if (n > need) return {CodeFaultKind::kTooManyBytes, values[need].line, values[need].text, need};
  if (n < need) return {CodeFaultKind::kTooFewBytes, values.back().line, values.back().text, need};
  std::string bytes;
  for (const Token& v : values)
    bytes += static_cast<char>(*Number(v.text, read.syntax, options.decimal));
  PlaceAcross(bytes, width, height,
              options.bitOrder.value_or(header.order.value_or(BitOrder::kLsbTop)),
              options.invert.value_or(header.invert), read.dots);
  read.columns = width;
  read.bands = (height + 7) / 8;
  return {};
}

// Places the values once the size is known: from the options, the comment or
// the count.
CodeFault Lay(const Scan& scan, const Header& header, const CodeReadOptions& options,
              CodeRead& read) {
  const auto& values = scan.values;
  const int n = static_cast<int>(values.size());
  if (n == 0) return {CodeFaultKind::kEmpty, 0, "", 0};
  // Comes after the empty check because LayAcross reads values.back() when there are too few.
  if (header.across) return LayAcross(scan, header, options, read);
  // Width and bands are settled separately, so an option for one may be combined with the
  // comment's figure for the other.
  const std::optional<int> columns = options.columns ? options.columns : header.columns;
  const std::optional<int> bands = options.bands ? options.bands : header.bands;
  const int lastLine = values.back().line;
  if (columns && (*columns < 1 || *columns > screen::kScreenColumns)) {
    return {CodeFaultKind::kBadRegion, 0, std::to_string(*columns) + " columns", 0};
  }
  if (bands && (*bands < 1 || *bands > screen::kBands)) {
    return {CodeFaultKind::kBadRegion, 0, std::to_string(*bands) + " bands", 0};
  }
  if (scan.full) {
    // More than the screen holds: the first byte past what the size allows.
    const int fit = columns.value_or(screen::kScreenColumns) * bands.value_or(screen::kBands);
    const Token& extra = values[static_cast<std::size_t>(fit)];
    return {CodeFaultKind::kTooManyBytes, extra.line, extra.text, fit};
  }
  if (columns && bands) {
    const int need = *columns * *bands;
    if (n > need) return {CodeFaultKind::kTooManyBytes, values[need].line, values[need].text, need};
    if (n < need) return {CodeFaultKind::kTooFewBytes, lastLine, values.back().text, need};
    read.columns = *columns, read.bands = *bands;
  } else if (columns) {
    // With the width alone the count gives the bands: 12 values at 3 columns make 4 bands, while
    // 13 are refused.
    if (n % *columns)
      return {CodeFaultKind::kNotMultipleOfWidth, lastLine, values.back().text, *columns};
    read.columns = *columns, read.bands = n / *columns;
  } else if (bands) {
    if (n % *bands)
      return {CodeFaultKind::kNotMultipleOfHeight, lastLine, values.back().text, *bands};
    read.columns = n / *bands, read.bands = *bands;
  } else if (n <= screen::kScreenColumns) {
    // With no size at all, a count up to the screen's width is taken as one band, and beyond that
    // only whole screen-wide bands are accepted; any other count has no single answer.
    read.columns = n, read.bands = 1;
  } else if (n % screen::kScreenColumns == 0) {
    read.columns = screen::kScreenColumns, read.bands = n / screen::kScreenColumns;
  } else {
    return {CodeFaultKind::kNeedWidth, lastLine, values.back().text};
  }
  // Only the case with bands alone can get here, since the other cases keep the width within the
  // screen.
  if (read.columns > screen::kScreenColumns) {
    return {CodeFaultKind::kTooWide, 0, std::to_string(read.columns), screen::kScreenColumns};
  }
  if (read.bands > screen::kBands) {
    const auto& extra = values[static_cast<std::size_t>(screen::kBands * read.columns)];
    return {CodeFaultKind::kTooManyBytes, extra.line, extra.text, screen::kBands * read.columns};
  }
  const BitOrder order = options.bitOrder.value_or(header.order.value_or(BitOrder::kLsbTop));
  const bool invert = options.invert.value_or(header.invert);
  const int bottom = header.bottom < 0 ? 8 * read.bands - 1 : header.bottom;
  for (int i = 0; i < n; ++i) {
    const int band = i / read.columns, column = i % read.columns;
    auto b = static_cast<std::uint8_t>(*Number(values[i].text, read.syntax, options.decimal));
    // The dots are kept with the top row in bit 0, so MSB-first bytes are mirrored: 0x16 becomes
    // 0x68.
    if (order == BitOrder::kMsbTop) {
      std::uint8_t r = 0;
      for (int bit = 0; bit < 8; ++bit)
        r = static_cast<std::uint8_t>(r | ((b >> bit) & 1) << (7 - bit));
      b = r;
    }
    // Must come before the row mask below; inverted afterwards, the rows outside top to bottom
    // would light up.
    if (invert) b = static_cast<std::uint8_t>(~b);
    // The picture's row range within this band. For rows 3 to 12, band 0 keeps bits 3 to 7 (mask
    // 0xF8) and band 1 bits 0 to 4 (mask 0x1F); a band wholly outside gets to < from and is
    // cleared.
    const int from = std::max(header.top - 8 * band, 0), to = std::min(bottom - 8 * band, 7);
    b = to < from ? 0 : static_cast<std::uint8_t>(b & (0xFF >> (7 - to)) & (0xFF << from));
    read.dots[screen::ByteIndex(band, column)] = b;
  }
  return {};
}

}  // namespace

namespace scan {
// Gives code outside the unnamed namespace the same decision ReadCode makes.
CodeSyntax RecognisedSyntax(std::string_view text, const CodeReadOptions& options) {
  return Recognised(text, options);
}
}  // namespace scan

CodeRead ReadCode(std::string_view input, const CodeReadOptions& options) {
  // Only text with CR is copied: the input may be megabytes of numbers.
  std::string normalised;
  if (input.find('\r') != std::string_view::npos) normalised = Normalised(input);
  // The view may point into normalised, which therefore has to live as long as text is used. An
  // empty normalised means that there was no CR to replace.
  const std::string_view text = normalised.empty() ? input : normalised;
  CodeRead read;
  read.syntax = Recognised(text, options);
  // Packed frames are read whole, since each is made from the one before;
  // tiles too, since every frame draws from the one set.
  auto packed = ReadPackedFrames(text, read.syntax, options);
  if (!packed) packed = ReadTileFrames(text, read.syntax, options);
  if (!packed) packed = ReadSheetFrames(text);
  if (packed) {
    if (packed->fault) {
      read.fault = packed->fault;
      return read;
    }
    // A text of several frames yields just its first one here.
    read.dots = packed->frames.front();
    read.columns = packed->columns, read.bands = packed->bands;
    return read;
  }
  if (auto first = scan::FirstFrame(text, read.syntax, options)) return *first;
  Scan scan;
  switch (read.syntax) {
    case CodeSyntax::kC:
      scan = scan::ScanC(text);
      break;
    case CodeSyntax::kAsm:
      scan = scan::ScanAsm(text);
      break;
    case CodeSyntax::kBasic:
      scan = scan::ScanBasic(text);
      break;
    case CodeSyntax::kDotText:
      scan = ScanDotText(text, read);
      // Dot-pattern text never reaches Lay, so an inversion asked for in the options is done here,
      // and only within the columns and bands that were read.
      if (scan.fault || !options.invert.value_or(false)) break;
      for (int band = 0; band < read.bands; ++band) {
        for (int x = 0; x < read.columns; ++x) read.dots[screen::ByteIndex(band, x)] ^= 0xFF;
      }
      break;
    case CodeSyntax::kPlainList:
      scan.fault = ReadList(text, 1, CodeSyntax::kPlainList, options.decimal, false, scan);
      break;
  }
  Header header;
  if (!scan.fault && read.syntax != CodeSyntax::kDotText)
    scan.fault = ReadHeader(scan.sizeComment, header);
  // An XBM file of another program's, without our comment, says its size in defines.
  if (!scan.fault && read.syntax == CodeSyntax::kC && !scan.sizeComment) {
    if (const auto size = XbmSize(text)) {
      // The defines fill the same header fields as a comment with "across", so Lay treats both
      // alike. With no order in the header LSB first applies, which is how XBM stores its leftmost
      // dot.
      header.columns = size->first, header.bands = (size->second + 7) / 8;
      header.bottom = size->second - 1, header.across = true;
    }
  }
  // Has to run before Lay, which knows nothing of glyphs. A width or bands given in the options
  // turns the rearranging off, and the values are laid as they stand.
  if (!scan.fault && header.glyphs > 0 && !options.columns && !options.bands)
    scan.fault = LayGlyphTable(scan, header, options.invert.value_or(header.invert));
  if (!scan.fault && read.syntax != CodeSyntax::kDotText)
    scan.fault = Lay(scan, header, options, read);
  if (scan.fault) {
    scan.fault.token = common::PrintableCut(scan.fault.token, kMaxFaultToken);
    // A fresh result is returned so that dots or sizes already written before the fault do not
    // reach the caller; only the syntax and the fault are kept.
    CodeRead refused;
    refused.syntax = read.syntax;
    refused.fault = scan.fault;
    return refused;
  }
  return read;
}

// Copies whole bytes, so the blank dots of the picture also replace what was on the screen. The
// position may be negative or run past an edge: at column -2 the first two columns are dropped and
// the rest still land.
void PlaceCode(screen::DotScreen& screen, const CodeRead& read, int column, int band) {
  for (int b = 0; b < read.bands; ++b) {
    for (int c = 0; c < read.columns; ++c) {
      const int x = column + c, y = band + b;
      if (x < 0 || x >= screen::kScreenColumns || y < 0 || y >= screen::kBands) continue;
      screen[screen::ByteIndex(y, x)] = read.dots[screen::ByteIndex(b, c)];
    }
  }
}

}  // namespace code
