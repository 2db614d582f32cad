#include "code/import.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "code/scan.h"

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
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
  }
  return out;
}

// The words of a comment: runs of letters and digits, in lower case. Plain
// scanning, not std::regex, whose recursion a long run of digits or blanks
// would take past the end of the stack.
std::vector<std::string> CommentWords(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// A word of at most digits decimal digits, or -1.
int SmallNumber(const std::string& word, std::size_t digits) {
  if (word.empty() || word.size() > digits ||
      !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return -1;
  }
  return std::stoi(word);
}

// The first comment that gives a size, "W x H dots"; its other words ("LSB
// top", "inverted", "rows A to B") go with it.
CodeFault ReadHeader(const std::vector<Token>& comments, Header& header) {
  for (const Token& comment : comments) {
    const std::vector<std::string> w = CommentWords(comment.text);
    const auto at = [&](std::size_t i) { return i < w.size() ? w[i] : std::string(); };
    std::size_t size = 0;
    while (size < w.size() &&
           !(at(size + 1) == "x" && at(size + 3) == "dots" && !at(size).empty() &&
             std::isdigit(static_cast<unsigned char>(at(size)[0])))) {
      ++size;
    }
    if (size == w.size()) continue;
    const CodeFault bad{CodeFaultKind::kBadHeader, comment.line,
                        at(size) + " x " + at(size + 2) + " dots", 0};
    const int columns = SmallNumber(at(size), 3), height = SmallNumber(at(size + 2), 3);
    if (columns < 1 || columns > kScreenColumns || height < 8 || height > kScreenRows ||
        height % 8 != 0) {
      return bad;
    }
    header.columns = columns;
    header.bands = height / 8;
    for (std::size_t i = 0; i < w.size(); ++i) {
      if ((w[i] == "lsb" || w[i] == "msb") && at(i + 1) == "top") {
        header.order = w[i] == "lsb" ? BitOrder::kLsbTop : BitOrder::kMsbTop;
      } else if (w[i] == "inverted") {
        header.invert = true;
      } else if (w[i] == "rows" && at(i + 2) == "to") {
        const CodeFault badRows{CodeFaultKind::kBadHeader, comment.line,
                                "rows " + at(i + 1) + " to " + at(i + 3), 0};
        header.top = SmallNumber(at(i + 1), 2);
        header.bottom = SmallNumber(at(i + 3), 2);
        if (header.top < 0 || header.top > header.bottom || header.bottom >= height) {
          return badRows;
        }
      }
    }
    break;
  }
  return {};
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
  return (keyword == "data" || keyword.starts_with("rem")) &&
         (end >= line.size() || !std::isalnum(static_cast<unsigned char>(line[end])));
}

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

CodeSyntax Recognised(const std::string& text, const CodeReadOptions& options) {
  if (options.syntax) return *options.syntax;
  if (text.find('{') != std::string::npos) return CodeSyntax::kC;
  const auto lines = Lines(text);
  if (std::any_of(lines.begin(), lines.end(), IsBasicLine)) return CodeSyntax::kBasic;
  bool hexOnly = lines.size() <= static_cast<std::size_t>(kBands) && !options.columns;
  for (const std::string_view line : lines) {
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
  if (n == 0) return {CodeFaultKind::kEmpty, 0, "", 0};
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
    auto b = static_cast<std::uint8_t>(*Number(values[i].text, read.syntax, options.decimal));
    if (order == BitOrder::kMsbTop) {
      std::uint8_t r = 0;
      for (int bit = 0; bit < 8; ++bit)
        r = static_cast<std::uint8_t>(r | ((b >> bit) & 1) << (7 - bit));
      b = r;
    }
    if (invert) b = static_cast<std::uint8_t>(~b);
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
    if (scan.fault.token.size() > kMaxFaultToken) {
      scan.fault.token.resize(kMaxFaultToken - 3);
      scan.fault.token += "...";
    }
    CodeRead refused;
    refused.syntax = read.syntax;
    refused.fault = scan.fault;
    return refused;
  }
  return read;
}

void PlaceCode(DotScreen& screen, const CodeRead& read, int column, int band) {
  for (int b = 0; b < read.bands; ++b) {
    for (int c = 0; c < read.columns; ++c) {
      const int x = column + c, y = band + b;
      if (x < 0 || x >= kScreenColumns || y < 0 || y >= kBands) continue;
      screen[static_cast<std::size_t>(y * kScreenColumns + x)] =
          read.dots[static_cast<std::size_t>(b * kScreenColumns + c)];
    }
  }
}

}  // namespace screen
