#include "code_import.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <string>
#include <vector>

namespace screen {
namespace {

struct Token {
  std::string text;
  int line = 0;
};

// What a comment says about the bytes, in the words CodeSummary writes.
struct Header {
  std::optional<int> columns, bands;
  std::optional<BitOrder> order;
  bool invert = false;
  int top = 0, bottom = -1;  // rows of the region's bands that hold dots; -1: all
};

struct Scan {
  std::vector<Token> values;  // numbers, checked to be 0..255
  std::vector<Token> comments;
  CodeFault fault;
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\v'; }

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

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

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    std::size_t end = at;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    if (end > at) words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// Blanks out /* */ and // comments (keeping line breaks) and keeps their text.
std::string WithoutCComments(std::string text, std::vector<Token>& comments) {
  int line = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') ++line;
    if (text[i] != '/' || i + 1 >= text.size() || (text[i + 1] != '*' && text[i + 1] != '/')) {
      continue;
    }
    const bool block = text[i + 1] == '*';
    std::size_t end = block ? text.find("*/", i + 2) : text.find('\n', i);
    end = end == std::string::npos ? text.size() : end + (block ? 2 : 0);
    comments.push_back({text.substr(i, end - i), line});
    for (std::size_t k = i; k < end; ++k) {
      if (text[k] == '\n') {
        ++line;
      } else {
        text[k] = ' ';
      }
    }
    i = end - 1;
  }
  return text;
}

// A number as any of the forms may write it; nullopt when it is none, -1 when
// negative. Large values are capped, still out of range.
std::optional<long> Number(std::string_view t, CodeSyntax syntax, bool decimal) {
  const bool negative = !t.empty() && t[0] == '-';
  if (negative) t.remove_prefix(1);
  if (syntax == CodeSyntax::kC) {
    while (!t.empty() && std::string_view("uUlL").find(t.back()) != std::string_view::npos) {
      t.remove_suffix(1);
    }
  }
  int base = 10;
  const auto starts = [&](std::string_view p) {
    return t.size() > p.size() && Lower(t.substr(0, p.size())) == p;
  };
  if (starts("0x") || starts("&h")) {
    base = 16, t.remove_prefix(2);
  } else if (starts("$") || starts("&")) {
    base = 16, t.remove_prefix(1);
  } else if (t.size() > 1 && (t.back() == 'h' || t.back() == 'H') &&
             std::isdigit(static_cast<unsigned char>(t[0]))) {
    base = 16, t.remove_suffix(1);
  } else if (syntax == CodeSyntax::kPlainList && !decimal) {
    base = 16;
  } else if (syntax == CodeSyntax::kC && t.size() > 1 && t[0] == '0') {
    base = 8;
  }
  if (t.empty()) return std::nullopt;
  long value = 0;
  for (char c : t) {
    const int digit = detail::HexValue(static_cast<unsigned char>(c));
    if (digit < 0 || digit >= base) return std::nullopt;
    value = std::min(value * base + digit, 1L << 20);
  }
  return negative && value != 0 ? -1 : value;
}

// Values separated by commas, blanks and line breaks free around them. A
// trailing comma is C's; commasOptional is a plain list's.
CodeFault ReadList(std::string_view body, int line, CodeSyntax syntax, bool decimal,
                   bool trailingComma, Scan& scan) {
  const bool commasOptional = syntax == CodeSyntax::kPlainList;
  bool expectValue = true, afterComma = false;
  int commaLine = line;
  for (std::size_t i = 0; i < body.size();) {
    if (IsBlank(body[i])) {
      if (body[i++] == '\n') ++line;
      continue;
    }
    if (body[i] == ',') {
      if (expectValue && !commasOptional) return {CodeFaultKind::kMissingValue, line, ","};
      expectValue = afterComma = true;
      commaLine = line;
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < body.size() && !IsBlank(body[end]) && body[end] != ',') ++end;
    const std::string word(body.substr(i, end - i));
    i = end;
    if (!expectValue) return {CodeFaultKind::kUnknownToken, line, word};
    const auto value = Number(word, syntax, decimal);
    if (!value) return {CodeFaultKind::kUnknownToken, line, word};
    if (*value < 0 || *value > 255) return {CodeFaultKind::kValueOutOfRange, line, word, 255};
    scan.values.push_back({word, line});
    expectValue = commasOptional;
    afterComma = false;
  }
  if (afterComma && !trailingComma && !commasOptional) {
    return {CodeFaultKind::kMissingValue, commaLine, ","};
  }
  return {};
}

bool IsIdentifier(std::string_view s) { return !CheckName(std::string(s), false); }

Scan ScanC(const std::string& text) {
  Scan scan;
  const std::string code = WithoutCComments(text, scan.comments);
  const auto lineAt = [&](std::size_t pos) {
    return 1 +
           static_cast<int>(std::count(code.begin(), code.begin() + static_cast<long>(pos), '\n'));
  };
  const std::size_t open = code.find('{');
  if (open == std::string::npos)
    return {{}, {}, {CodeFaultKind::kUnterminated, lineAt(code.size()), ""}};
  // The name is the word before "[", when there is one.
  const std::size_t bracket = code.rfind('[', open);
  if (bracket != std::string::npos) {
    const auto words = Words(std::string_view(code).substr(0, bracket));
    const std::string_view name = words.empty() ? std::string_view() : words.back();
    if (!IsIdentifier(name)) {
      scan.fault = {CodeFaultKind::kBadIdentifier, lineAt(bracket), std::string(name)};
      return scan;
    }
  }
  const std::size_t close = code.find('}', open);
  if (close == std::string::npos) {
    scan.fault = {CodeFaultKind::kUnterminated, lineAt(code.size()), "{"};
    return scan;
  }
  scan.fault = ReadList(std::string_view(code).substr(open + 1, close - open - 1), lineAt(open),
                        CodeSyntax::kC, false, true, scan);
  if (scan.fault) return scan;
  std::string_view rest = std::string_view(code).substr(close + 1);
  const std::size_t semicolon = rest.find_first_not_of(" \t\n");
  if (semicolon != std::string_view::npos && rest[semicolon] == ';')
    rest.remove_prefix(semicolon + 1);
  if (const auto words = Words(rest); !words.empty()) {
    const std::size_t at = static_cast<std::size_t>(words[0].data() - code.data());
    scan.fault = {CodeFaultKind::kTrailingText, lineAt(at), std::string(words[0])};
  }
  return scan;
}

bool IsDirective(std::string_view word) {
  const std::string w = Lower(word);
  return w == ".byte" || w == "db" || w == ".db" || w == "defb" || w == ".defb" || w == "byte";
}

Scan ScanAsm(const std::string& text) {
  Scan scan;
  const std::string code = WithoutCComments(text, scan.comments);
  const auto lines = Lines(code);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int line = static_cast<int>(i) + 1;
    std::string_view l = lines[i];
    if (const std::size_t c = l.find_first_of(";#"); c != std::string_view::npos) {
      scan.comments.push_back({std::string(l.substr(c)), line});
      l = l.substr(0, c);
    }
    auto words = Words(l);
    if (words.empty()) continue;
    // A label: "name:" anywhere, or a bare name before the directive.
    std::string_view label;
    if (words[0].back() == ':') {
      label = words[0].substr(0, words[0].size() - 1);
    } else if (!IsDirective(words[0]) && words.size() > 1 && IsDirective(words[1])) {
      label = words[0];
    }
    if (!label.empty() || words[0] == ":") {
      if (!IsIdentifier(label))
        return {{}, {}, {CodeFaultKind::kBadIdentifier, line, std::string(label)}};
      l.remove_prefix(static_cast<std::size_t>(words[0].data() + words[0].size() - l.data()));
      words.erase(words.begin());
      if (words.empty()) continue;
    }
    if (!IsDirective(words[0]))
      return {{}, {}, {CodeFaultKind::kUnknownToken, line, std::string(words[0])}};
    l.remove_prefix(static_cast<std::size_t>(words[0].data() + words[0].size() - l.data()));
    if (Words(l).empty())
      return {{}, {}, {CodeFaultKind::kMissingValue, line, std::string(words[0])}};
    if (CodeFault f = ReadList(l, line, CodeSyntax::kAsm, false, false, scan)) return {{}, {}, f};
  }
  return scan;
}

Scan ScanBasic(const std::string& text) {
  Scan scan;
  const auto lines = Lines(text);
  long previous = -1;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int line = static_cast<int>(i) + 1;
    std::string_view l = lines[i];
    const auto words = Words(l);
    if (words.empty()) continue;
    std::size_t digits = 0;
    const std::string_view first = words[0];
    while (digits < first.size() && std::isdigit(static_cast<unsigned char>(first[digits])))
      ++digits;
    if (digits == 0 || digits > 5)
      return {{}, {}, {CodeFaultKind::kUnknownToken, line, std::string(first)}};
    const long number = std::stol(std::string(first.substr(0, digits)));
    if (number <= previous) {
      return {{},
              {},
              {CodeFaultKind::kLineNumbersOutOfOrder, line, std::string(first.substr(0, digits))}};
    }
    previous = number;
    l.remove_prefix(static_cast<std::size_t>(first.data() - l.data()) + digits);
    while (!l.empty() && IsBlank(l[0])) l.remove_prefix(1);
    const std::string keyword = Lower(l.substr(0, 4));
    if (keyword.starts_with("rem") || keyword.starts_with("'")) {
      scan.comments.push_back({std::string(l), line});
    } else if (keyword == "data") {
      l.remove_prefix(4);
      if (Words(l).empty()) return {{}, {}, {CodeFaultKind::kMissingValue, line, "DATA"}};
      if (CodeFault f = ReadList(l, line, CodeSyntax::kBasic, false, false, scan))
        return {{}, {}, f};
    } else {
      const auto rest = Words(l);
      return {{},
              {},
              {CodeFaultKind::kUnknownToken, line, std::string(rest.empty() ? first : rest[0])}};
    }
  }
  return scan;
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
    if (m[1].length() > 3 || m[2].length() > 3) return bad;
    const int columns = std::stoi(m[1].str()), height = std::stoi(m[2].str());
    if (columns < 1 || columns > kScreenColumns || height < 8 || height > kScreenRows ||
        height % 8 != 0) {
      return bad;
    }
    header.columns = columns;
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
      if (header.top > header.bottom || header.bottom >= height) return badRows;
    }
    break;
  }
  return {};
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
  static const std::regex kBasicLine(R"(^[ \t]*\d+[ \t]*(DATA|REM)\b)",
                                     std::regex::icase | std::regex::multiline);
  if (std::regex_search(text, kBasicLine)) return CodeSyntax::kBasic;
  const auto lines = Lines(text);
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
      scan = ScanC(text);
      break;
    case CodeSyntax::kAsm:
      scan = ScanAsm(text);
      break;
    case CodeSyntax::kBasic:
      scan = ScanBasic(text);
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
    CodeRead refused;
    refused.syntax = read.syntax;
    refused.fault = scan.fault;
    return refused;
  }
  return read;
}

}  // namespace screen
