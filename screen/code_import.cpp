/*
 * Turns text that holds dot bytes (C, assembler or BASIC source, a plain list, or lines of hex
 * pairs) into a grid with kScreenColumns bytes to a band, each byte being eight rows of one
 * column. ReadCode evens out the line breaks, settles the syntax and runs the scanner for it. For
 * hex pairs the scan fills the grid itself; for the others ReadHeader looks for a size in the
 * comments, then Lay fixes the region and places the values. The first fault ends the work and
 * comes back in place of the dots.
 */
#include "code_import.h"

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "code_scan.h"

namespace screen {
namespace {

using code_scan::IsDirective;
using code_scan::Lines;
using code_scan::Lower;
using code_scan::Number;
using code_scan::ReadList;
using code_scan::Scan;
using code_scan::Token;
using code_scan::Words;

// What a comment says about the bytes, in the words CodeSummary writes.
struct Header {
  // Empty where the comment is silent, so that Lay can tell "not said" from a value and fall back
  // on the count or on LSB top.
  std::optional<int> columns, bands;
  std::optional<BitOrder> order;
  bool invert = false;
  int top = 0, bottom = -1;  // rows of the region's bands that hold dots; -1: all
};

// Line breaks of every kind become LF, so that a line is counted once.
std::string Normalised(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out += text[i];
    } else {
      out += '\n';
      // Skips the LF of a CR LF pair: "a\r\nb\rc" becomes three lines, and the line numbers in
      // faults stay those of the input.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
  }
  return out;
}

// The first comment that gives a size; its other words go with it.
CodeFault ReadHeader(const std::vector<Token>& comments, Header& header) {
  static const std::regex kSize(R"((\d+) x (\d+) dots)", std::regex::icase);
  static const std::regex kOrder(R"(\b(LSB|MSB) top\b)", std::regex::icase);
  static const std::regex kRows(R"(\brows (\d+) to (\d+)\b)", std::regex::icase);
  static const std::regex kInverted(R"(\binverted\b)", std::regex::icase);
  for (const Token& comment : comments) {
    std::smatch m;
    if (!std::regex_search(comment.text, m, kSize)) continue;
    const CodeFault bad{CodeFaultKind::kBadHeader, comment.line, m[0].str()};
    // The digit limit comes before stoi, which would throw on a number too long for an int.
    if (m[1].length() > 3 || m[2].length() > 3) return bad;
    const int columns = std::stoi(m[1].str()), height = std::stoi(m[2].str());
    if (columns < 1 || columns > kScreenColumns || height < 8 || height > kScreenRows ||
        height % 8 != 0) {
      return bad;
    }
    header.columns = columns;
    // A band is eight rows, hence the multiple of 8 asked for above: "12 x 16 dots" gives 12
    // columns and 2 bands.
    header.bands = height / 8;
    if (std::regex_search(comment.text, m, kOrder)) {
      header.order = Lower(m[1].str()) == "lsb" ? BitOrder::kLsbTop : BitOrder::kMsbTop;
    }
    header.invert = std::regex_search(comment.text, kInverted);
    if (std::regex_search(comment.text, m, kRows)) {
      const CodeFault badRows{CodeFaultKind::kBadHeader, comment.line, m[0].str()};
      if (m[1].length() > 2 || m[2].length() > 2) return badRows;
      header.top = std::stoi(m[1].str());
      header.bottom = std::stoi(m[2].str());
      // Both rows are inclusive and count from 0, so a height of 16 allows "rows 0 to 15" at most.
      if (header.top > header.bottom || header.bottom >= height) return badRows;
    }
    break;
  }
  return {};
}

// One line is one band and one hex pair one column, high digit first: "003C" puts 0x00 in column 0
// and 0x3C in column 1. Lines may differ in length; the longest sets the width, and a shorter one
// leaves its remaining columns untouched.
Scan ScanDotText(const std::string& text, CodeRead& read) {
  Scan scan;
  const auto lines = Lines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int line = static_cast<int>(i) + 1;
    const std::string_view l = lines[i];
    if (i >= static_cast<std::size_t>(kBands)) {
      return {{}, {}, {CodeFaultKind::kTooManyBytes, line, std::string(l.substr(0, 2))}};
    }
    for (std::size_t k = 0; k < l.size(); k += 2) {
      const std::string pair(l.substr(k, 2));
      // The size test must come first, as an odd last digit has no pair[1]. The OR of the two
      // digit values is negative as soon as one of them is.
      if (pair.size() < 2 || (detail::HexValue(static_cast<unsigned char>(pair[0])) |
                              detail::HexValue(static_cast<unsigned char>(pair[1]))) < 0) {
        return {{}, {}, {CodeFaultKind::kUnknownToken, line, pair}};
      }
      if (k / 2 >= static_cast<std::size_t>(kScreenColumns)) {
        return {{}, {}, {CodeFaultKind::kTooWide, line, pair, kScreenColumns}};
      }
      read.dots[i * kScreenColumns + k / 2] =
          static_cast<std::uint8_t>(detail::HexValue(static_cast<unsigned char>(pair[0])) << 4 |
                                    detail::HexValue(static_cast<unsigned char>(pair[1])));
    }
    read.columns = std::max(read.columns, static_cast<int>(l.size() / 2));
    read.bands = line;
  }
  if (read.columns == 0) scan.fault = {CodeFaultKind::kEmpty, 0, "", 0};
  return scan;
}

// The tests run from the surest sign to the weakest, after a syntax set in the options. Text with
// no other sign is dot text if its lines are few enough, of even length and without blanks or
// commas: "12" alone is then the hex byte 0x12, while "123" or "1,2" is a plain list. A width in
// the options rules dot text out.
CodeSyntax Recognised(const std::string& text, const CodeReadOptions& options) {
  if (options.syntax) return *options.syntax;
  if (text.find('{') != std::string::npos) return CodeSyntax::kC;
  static const std::regex kBasicLine(R"(^[ \t]*\d+[ \t]*(DATA|REM)\b)",
                                     std::regex::icase | std::regex::multiline);
  if (std::regex_search(text, kBasicLine)) return CodeSyntax::kBasic;
  const auto lines = Lines(text);
  bool hexOnly = lines.size() <= static_cast<std::size_t>(kBands) && !options.columns;
  for (const std::string_view line : lines) {
    // A directive may also be the second word, behind a label; a lone word ending in a colon is a
    // label by itself.
    const auto words = Words(line);
    if ((!words.empty() && IsDirective(words[0])) || (words.size() > 1 && IsDirective(words[1])) ||
        (words.size() == 1 && words[0].back() == ':')) {
      return CodeSyntax::kAsm;
    }
    // A pair that is not hex still makes dot-pattern text, to be refused there.
    hexOnly =
        hexOnly && line.size() % 2 == 0 && line.find_first_of(" \t\f\v,") == std::string_view::npos;
  }
  return hexOnly ? CodeSyntax::kDotText : CodeSyntax::kPlainList;
}

// Places the values once the size is known: from the options, the comment or
// the count.
CodeFault Lay(const Scan& scan, const Header& header, const CodeReadOptions& options,
              CodeRead& read) {
  const auto& values = scan.values;
  const int n = static_cast<int>(values.size());
  // Must stay ahead of values.back() below, which needs at least one value.
  if (n == 0) return {CodeFaultKind::kEmpty, 0, "", 0};
  // Columns and bands fall back separately, so a width from the options may be paired with the
  // comment's height.
  const std::optional<int> columns = options.columns ? options.columns : header.columns;
  const std::optional<int> bands = options.bands ? options.bands : header.bands;
  const int lastLine = values.back().line;
  if (columns && (*columns < 1 || *columns > kScreenColumns)) {
    return {CodeFaultKind::kBadRegion, 0, std::to_string(*columns) + " columns", 0};
  }
  if (bands && (*bands < 1 || *bands > kBands)) {
    return {CodeFaultKind::kBadRegion, 0, std::to_string(*bands) + " bands", 0};
  }
  if (columns && bands) {
    // With 12 columns and 2 bands, need is 24; a 25th value is reported as values[24], the first
    // one too many.
    const int need = *columns * *bands;
    if (n > need) return {CodeFaultKind::kTooManyBytes, values[need].line, values[need].text, need};
    if (n < need) return {CodeFaultKind::kTooFewBytes, lastLine, values.back().text, need};
    read.columns = *columns, read.bands = *bands;
  } else if (columns) {
    if (n % *columns)
      return {CodeFaultKind::kNotMultipleOfWidth, lastLine, values.back().text, *columns};
    read.columns = *columns, read.bands = n / *columns;
  } else if (bands) {
    if (n % *bands)
      return {CodeFaultKind::kNotMultipleOfHeight, lastLine, values.back().text, *bands};
    read.columns = n / *bands, read.bands = *bands;
  } else if (n <= kScreenColumns) {
    read.columns = n, read.bands = 1;
  } else if (n % kScreenColumns == 0) {
    read.columns = kScreenColumns, read.bands = n / kScreenColumns;
  } else {
    return {CodeFaultKind::kNeedWidth, lastLine, values.back().text};
  }
  // Matters when the width came from dividing by the bands; a given width was checked above. The
  // band test below does the same for a height taken from the count.
  if (read.columns > kScreenColumns) {
    return {CodeFaultKind::kTooWide, 0, std::to_string(read.columns), kScreenColumns};
  }
  if (read.bands > kBands) {
    const auto& extra = values[static_cast<std::size_t>(kBands * read.columns)];
    return {CodeFaultKind::kTooManyBytes, extra.line, extra.text, kBands * read.columns};
  }
  const BitOrder order = options.bitOrder.value_or(header.order.value_or(BitOrder::kLsbTop));
  const bool invert = options.invert.value_or(header.invert);
  const int bottom = header.bottom < 0 ? 8 * read.bands - 1 : header.bottom;
  for (int i = 0; i < n; ++i) {
    const int band = i / read.columns, column = i % read.columns;
    // The result is used without a test, so the scan must leave only texts that Number can read in
    // this syntax.
    auto b = static_cast<std::uint8_t>(*Number(values[i].text, read.syntax, options.decimal));
    if (order == BitOrder::kMsbTop) {
      std::uint8_t r = 0;
      // Mirrors the byte so that bit 0 is the top row: 0xB0 becomes 0x0D.
      for (int bit = 0; bit < 8; ++bit)
        r = static_cast<std::uint8_t>(r | ((b >> bit) & 1) << (7 - bit));
      b = r;
    }
    // Inverting comes before the row mask, so rows outside the comment's range stay 0 instead of
    // turning to 0xFF.
    if (invert) b = static_cast<std::uint8_t>(~b);
    // Keeps only the rows from top to bottom. For rows 3 to 12, band 0 has from 3 and to 7, mask
    // 0xF8; band 1 has 0 and 4, mask 0x1F. A band wholly outside has to below from and is cleared
    // without shifting, as its shift counts could be out of range.
    const int from = std::max(header.top - 8 * band, 0), to = std::min(bottom - 8 * band, 7);
    b = to < from ? 0 : static_cast<std::uint8_t>(b & (0xFF >> (7 - to)) & (0xFF << from));
    read.dots[static_cast<std::size_t>(band * kScreenColumns + column)] = b;
  }
  return {};
}

}  // namespace

CodeRead ReadCode(std::string_view input, const CodeReadOptions& options) {
  const std::string text = Normalised(input);
  CodeRead read;
  read.syntax = Recognised(text, options);
  Scan scan;
  switch (read.syntax) {
    case CodeSyntax::kC:
      scan = code_scan::ScanC(text);
      break;
    case CodeSyntax::kAsm:
      scan = code_scan::ScanAsm(text);
      break;
    case CodeSyntax::kBasic:
      scan = code_scan::ScanBasic(text);
      break;
    case CodeSyntax::kDotText:
      scan = ScanDotText(text, read);
      // Dot text never reaches Lay, so inversion is done here, over the region read and not the
      // whole screen.
      if (scan.fault || !options.invert.value_or(false)) break;
      for (int band = 0; band < read.bands; ++band) {
        for (int x = 0; x < read.columns; ++x) read.dots[band * kScreenColumns + x] ^= 0xFF;
      }
      break;
    case CodeSyntax::kPlainList:
      scan.fault = ReadList(text, 1, CodeSyntax::kPlainList, options.decimal, false, scan);
      break;
  }
  Header header;
  if (!scan.fault && read.syntax != CodeSyntax::kDotText)
    scan.fault = ReadHeader(scan.comments, header);
  if (!scan.fault && read.syntax != CodeSyntax::kDotText)
    scan.fault = Lay(scan, header, options, read);
  if (scan.fault) {
    // Starts from a fresh result, as the scan may have written dots before it met the fault; only
    // the syntax and the fault are handed back.
    CodeRead refused;
    refused.syntax = read.syntax;
    refused.fault = scan.fault;
    return refused;
  }
  return read;
}

}  // namespace screen
