/*
 * Turns the text of a C array, an assembler listing or numbered BASIC lines into number words with
 * their source lines, plus the first comment that gives a size, or a fault. ScanC cuts out what
 * stands between the braces in one go, while ScanAsm and ScanBasic go line by line until a line
 * returns false. All three pass their lists to ReadList, which checks the words and stores them as
 * text, not as converted numbers. One Scan, handed down by reference, gathers values, size comment
 * and fault. For C and assembler, comments are blanked rather than removed, so positions still
 * give the right lines.
 */
#include "code/scan.h"

#include <algorithm>
#include <cctype>

#include "code/readable.h"

namespace code::scan {
namespace {

// Blanks out /* */ and // comments (keeping line breaks) and hands their text
// to scan.
std::string WithoutCComments(std::string_view source, Scan& scan) {
  // The copy keeps the length of the source, since ScanC turns positions in it into line numbers.
  std::string text(source);
  int line = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') ++line;
    if (text[i] != '/' || i + 1 >= text.size() || (text[i + 1] != '*' && text[i + 1] != '/')) {
      continue;
    }
    const bool block = text[i + 1] == '*';
    // A block runs through its closing mark; a // comment stops before its LF, which stays as a
    // line break. Either one left open runs to the end of the text.
    std::size_t end = block ? text.find("*/", i + 2) : text.find('\n', i);
    end = end == std::string::npos ? text.size() : end + (block ? 2 : 0);
    // Must come before the loop that blanks the comment, and takes the line the comment starts on,
    // since line moves on inside a block.
    scan.AddComment(std::string_view(text).substr(i, end - i), line);
    for (std::size_t k = i; k < end; ++k) {
      if (text[k] == '\n') {
        ++line;
      } else {
        text[k] = ' ';
      }
    }
    // The loop's ++i then lands on end. After a // comment that is the LF, counted at the top of
    // the loop; the LFs inside a block are counted already.
    i = end - 1;
  }
  return text;
}

// The last word before end, split at blanks.
std::string_view LastWord(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && IsBlank(text[end - 1])) --end;
  std::size_t start = end;
  while (start > 0 && !IsBlank(text[start - 1])) --start;
  return text.substr(start, end - start);
}

bool IsIdentifier(std::string_view s) { return !CheckName(std::string(s), false); }

}  // namespace

// CR is no blank here: the scanners expect LF line ends, and a CR left in would become part of a
// word.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\v'; }

std::string Lower(std::string_view s) {
  std::string out(s);
  // std::tolower is undefined for negative values other than EOF, so a char has to go through
  // unsigned char first.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The words are views into line, not copies. AsmLine, BasicLine and ScanC rely on that when they
// subtract data pointers to find where a word lies.
std::vector<std::string_view> FirstWords(std::string_view line, std::size_t n) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size() && words.size() < n) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    std::size_t end = at;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    if (end > at) words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// Only the comment's side is lowered, so word must be given in lower case. Words of different
// lengths are unequal.
bool Is(std::string_view commentWord, std::string_view word) {
  return std::equal(
      commentWord.begin(), commentWord.end(), word.begin(), word.end(),
      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// w[0] must not be empty, which ForEachCommentWord ensures by stopping at the first empty word.
// The numbers must stand apart: "16 x 8 dots" matches, "16x8 dots" does not. The third word is not
// checked here.
bool StartsSize(const std::array<std::string_view, 4>& w) {
  return w[0][0] >= '0' && w[0][0] <= '9' && Is(w[1], "x") && Is(w[3], "dots");
}

void Scan::AddComment(std::string_view comment, int line) {
  if (sizeComment) return;
  // The callback returns false at the size to end the walk, so a true result means it was found.
  // The whole comment is kept, not just the size.
  if (ForEachCommentWord(comment, [](const auto& w) { return !StartsSize(w); })) {
    sizeComment = Token{std::string(comment), line};
  }
}

// A number as any of the forms may write it; nullopt when it is none, -1 when
// negative. Large values are capped, still out of range.
std::optional<long> Number(std::string_view t, CodeSyntax syntax, bool decimal) {
  const bool negative = !t.empty() && t[0] == '-';
  if (negative) t.remove_prefix(1);
  if (syntax == CodeSyntax::kC) {
    // C's suffixes go before the base is chosen, so that "0x41u" is read as 0x41.
    while (!t.empty() && std::string_view("uUlL").find(t.back()) != std::string_view::npos) {
      t.remove_suffix(1);
    }
  }
  int base = 10;
  // Asks for at least one character after the prefix, so a bare "$" is not taken for one.
  const auto starts = [&](std::string_view p) {
    return t.size() > p.size() && Lower(t.substr(0, p.size())) == p;
  };
  // Binary as C, GNU as and the DB dialects write it; an H after "0B..."
  // makes it DB ..H's hexadecimal instead.
  const bool binaryDigits = t.size() > 1 && t.find_first_not_of("01", 2) == std::string_view::npos;
  const bool assembler = syntax == CodeSyntax::kAsm;
  if ((syntax == CodeSyntax::kC || assembler) && starts("0b") && binaryDigits) {
    base = 2, t.remove_prefix(2);
  } else if (assembler && starts("%")) {
    base = 2, t.remove_prefix(1);
  } else if (assembler && t.size() > 1 && (t.back() == 'b' || t.back() == 'B') &&
             t.find_first_not_of("01") == t.size() - 1) {
    // The first character other than 0 and 1 must be the last one: "01000001B" is 65, while "21B"
    // is not taken as binary.
    base = 2, t.remove_suffix(1);
  } else if (starts("0x") || starts("&h")) {
    base = 16, t.remove_prefix(2);
  } else if (starts("$") || starts("&")) {
    base = 16, t.remove_prefix(1);
  } else if (t.size() > 1 && (t.back() == 'h' || t.back() == 'H') &&
             std::isdigit(static_cast<unsigned char>(t[0]))) {
    // A leading digit tells a number from a name: "0FFH" is 255. "0B0H" arrives here too, as 176,
    // because its H fails the binary test.
    base = 16, t.remove_suffix(1);
  } else if (syntax == CodeSyntax::kPlainList && !decimal) {
    base = 16;
  } else if (syntax == CodeSyntax::kC && t.size() > 1 && t[0] == '0') {
    // C's octal: "010" is 8, and "08" is refused because 8 is no octal digit. A lone "0" stays
    // decimal.
    base = 8;
  }
  if (t.empty()) return std::nullopt;
  long value = 0;
  for (char c : t) {
    const int digit = screen::detail::HexValue(static_cast<unsigned char>(c));
    if (digit < 0 || digit >= base) return std::nullopt;
    // The cap of 1048576 keeps a long run of digits from overflowing and still lies far above the
    // 255 that ReadList allows.
    value = std::min(value * base + digit, 1L << 20);
  }
  // "-0" counts as 0 and passes; "-5" becomes -1, which ReadList reports as out of range.
  return negative && value != 0 ? -1 : value;
}

// Values separated by commas, blanks and line breaks free around them. A
// trailing comma is C's; commasOptional is a plain list's.
CodeFault ReadList(std::string_view body, int line, CodeSyntax syntax, bool decimal,
                   bool trailingComma, Scan& scan) {
  const bool commasOptional = syntax == CodeSyntax::kPlainList;
  // expectValue says that a value may come next, afterComma that a comma was the last thing read.
  // An empty body gives no fault, so callers that need a value check for one themselves.
  bool expectValue = true, afterComma = false;
  int commaLine = line;
  for (std::size_t i = 0; i < body.size();) {
    if (IsBlank(body[i])) {
      if (body[i++] == '\n') ++line;
      continue;
    }
    if (body[i] == ',') {
      // "1,,2" fails here at its second comma and a leading comma at once; a plain list takes
      // both.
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
    // Two values with only blanks between them, as in "1 2", end here unless the list is plain.
    if (!expectValue) return {CodeFaultKind::kUnknownToken, line, word};
    if (syntax == CodeSyntax::kBasic && word[0] == '"') {
      // The BASIC string form: each hex pair a byte, as &H.. would be.
      const auto bytes = HexStringBytes(word);
      if (!bytes) return {CodeFaultKind::kUnknownToken, line, word};
      for (const char b : *bytes) {
        // The masks keep the index within 0..15 where char is signed and a high byte would shift
        // to a negative number. The byte 0x3E becomes "&H3E".
        scan.values.push_back({"&H" + std::string(1, "0123456789ABCDEF"[(b >> 4) & 0xF]) +
                                   "0123456789ABCDEF"[b & 0xF],
                               line});
        if (scan.values.size() > kMaxCodeBytes) {
          scan.full = true;
          return {};
        }
      }
      expectValue = false;
      afterComma = false;
      continue;
    }
    const auto value = Number(word, syntax, decimal);
    if (!value) return {CodeFaultKind::kUnknownToken, line, word};
    if (*value < 0 || *value > 255) return {CodeFaultKind::kValueOutOfRange, line, word, 255};
    scan.values.push_back({word, line});
    if (scan.values.size() > kMaxCodeBytes) {
      scan.full = true;
      return {};
    }
    expectValue = commasOptional;
    afterComma = false;
  }
  if (afterComma && !trailingComma && !commasOptional) {
    // Names the comma's own line, since line breaks may follow it.
    return {CodeFaultKind::kMissingValue, commaLine, ","};
  }
  return {};
}

Scan ScanC(std::string_view text) {
  Scan scan;
  const std::string code = WithoutCComments(text, scan);
  const auto lineAt = [&](std::size_t pos) {
    return 1 +
           static_cast<int>(std::count(code.begin(), code.begin() + static_cast<long>(pos), '\n'));
  };
  const std::size_t open = code.find('{');
  if (open == std::string::npos) {
    scan.fault = {CodeFaultKind::kUnterminated, lineAt(code.size()), ""};
    return scan;
  }
  // The name is the word before "[", when there is one.
  const std::size_t bracket = code.rfind('[', open);
  // "const unsigned char dots[8] = {" gives "dots". Without a bracket before the brace no name is
  // asked for, so a bare "{1, 2}" is read too.
  if (bracket != std::string::npos) {
    const std::string_view name = LastWord(std::string_view(code).substr(0, bracket));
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
  if (scan.fault || scan.full) return scan;
  std::string_view rest = std::string_view(code).substr(close + 1);
  const std::size_t semicolon = rest.find_first_not_of(" \t\n");
  // One semicolon is passed over; a second one counts as trailing text.
  if (semicolon != std::string_view::npos && rest[semicolon] == ';')
    rest.remove_prefix(semicolon + 1);
  if (const auto words = FirstWords(rest, 1); !words.empty()) {
    // words[0] still points into code, so the difference is its position there.
    const std::size_t at = static_cast<std::size_t>(words[0].data() - code.data());
    scan.fault = {CodeFaultKind::kTrailingText, lineAt(at), std::string(words[0])};
  }
  return scan;
}

bool IsDirective(std::string_view word) {
  const std::string w = Lower(word);
  return w == ".byte" || w == "db" || w == ".db" || w == "defb" || w == ".defb" || w == "byte";
}

namespace {

// One line of an assembler listing: an optional label, a directive and its
// values. Returns false when the scan ends here (a fault, or full).
bool AsmLine(std::string_view l, int line, Scan& scan) {
  // Block and // comments are blanks by now; only those started by ; or # are left to cut.
  if (const std::size_t c = l.find_first_of(";#"); c != std::string_view::npos) {
    scan.AddComment(l.substr(c), line);
    l = l.substr(0, c);
  }
  // Three words are enough for a label, a directive and the sign that a value follows.
  auto words = FirstWords(l, 3);
  if (words.empty()) return true;
  // An equate (".equ name, 16", "name EQU 16", "name = 16") names a number, no data.
  const std::string first = Lower(words[0]);
  // What places or exports the data (".section .rodata", ".globl dots",
  // "ORG 0C000H") holds none of it.
  if (first == ".section" || first == ".globl" || first == ".global" || first == ".type" ||
      first == ".size" || first == "org" || first == ".org")
    return true;
  if (first == ".equ" || first == ".set" ||
      (words.size() > 1 && (Lower(words[1]) == "equ" || words[1] == "="))) {
    return true;
  }
  // A label: "name:" anywhere, or a bare name before the directive.
  std::string_view label;
  if (words[0].back() == ':') {
    label = words[0].substr(0, words[0].size() - 1);
  } else if (!IsDirective(words[0]) && words.size() > 1 && IsDirective(words[1])) {
    // A bare name is a label only with a directive right after it; otherwise "foo 1" is reported
    // below as an unknown token.
    label = words[0];
  }
  if (!label.empty() || words[0] == ":") {
    if (!IsIdentifier(label)) {
      scan.fault = {CodeFaultKind::kBadIdentifier, line, std::string(label)};
      return false;
    }
    // Drops everything through the label, so "dots: DB 1" leaves " DB 1".
    l.remove_prefix(static_cast<std::size_t>(words[0].data() + words[0].size() - l.data()));
    words.erase(words.begin());
    if (words.empty()) return true;
  }
  if (!IsDirective(words[0])) {
    scan.fault = {CodeFaultKind::kUnknownToken, line, std::string(words[0])};
    return false;
  }
  l.remove_prefix(static_cast<std::size_t>(words[0].data() + words[0].size() - l.data()));
  if (words.size() < 2) {
    scan.fault = {CodeFaultKind::kMissingValue, line, std::string(words[0])};
    return false;
  }
  scan.fault = ReadList(l, line, CodeSyntax::kAsm, false, false, scan);
  return !scan.fault && !scan.full;
}

// One line of BASIC: a line number above previous, then DATA or REM.
bool BasicLine(std::string_view l, int line, long& previous, bool& sizes, Scan& scan) {
  const auto words = FirstWords(l, 1);
  if (words.empty()) return true;
  std::size_t digits = 0;
  const std::string_view first = words[0];
  while (digits < first.size() && std::isdigit(static_cast<unsigned char>(first[digits]))) ++digits;
  // The limit of five digits also keeps std::stol below from throwing on a number too large.
  if (digits == 0 || digits > 5) {
    scan.fault = {CodeFaultKind::kUnknownToken, line, std::string(first)};
    return false;
  }
  const long number = std::stol(std::string(first.substr(0, digits)));
  if (number <= previous) {
    scan.fault = {CodeFaultKind::kLineNumbersOutOfOrder, line,
                  std::string(first.substr(0, digits))};
    return false;
  }
  previous = number;
  // Cuts after the digits, not after the word, so "10DATA 1" reads like "10 DATA 1".
  l.remove_prefix(static_cast<std::size_t>(first.data() - l.data()) + digits);
  while (!l.empty() && IsBlank(l[0])) l.remove_prefix(1);
  const std::string keyword = Lower(l.substr(0, 4));
  if (keyword.starts_with("rem") || keyword.starts_with("'")) {
    scan.AddComment(l, line);
    // "REM width, height": the DATA line after it holds the size, for READ.
    const auto words = FirstWords(l.substr(keyword[0] == '\'' ? 1 : 3), 1);
    // Every REM sets this anew. After "10 REM width, height" the line "20 DATA 16, 8" adds no
    // values and clears the flag, so the next DATA line is read.
    sizes = !words.empty() && Lower(words[0]).starts_with("width");
    return true;
  }
  if (keyword == "data" && sizes) {
    sizes = false;
    return true;
  }
  if (keyword == "data") {
    l.remove_prefix(4);
    if (FirstWords(l, 1).empty()) {
      scan.fault = {CodeFaultKind::kMissingValue, line, "DATA"};
      return false;
    }
    scan.fault = ReadList(l, line, CodeSyntax::kBasic, false, false, scan);
    return !scan.fault && !scan.full;
  }
  const auto rest = FirstWords(l, 1);
  scan.fault = {CodeFaultKind::kUnknownToken, line, std::string(rest.empty() ? first : rest[0])};
  return false;
}

// A scan that ended in a fault keeps nothing else.
Scan Refused(Scan scan) {
  if (scan.fault) return {{}, false, std::nullopt, scan.fault};
  return scan;
}

}  // namespace

Scan ScanAsm(std::string_view text) {
  Scan scan;
  // Done over the whole text first, as a block comment may span lines that AsmLine sees one at a
  // time.
  const std::string code = WithoutCComments(text, scan);
  ForEachLine(code, [&](std::string_view l, int line) { return AsmLine(l, line, scan); });
  return Refused(std::move(scan));
}

Scan ScanBasic(std::string_view text) {
  Scan scan;
  // Starts below zero so that line number 0 is accepted.
  long previous = -1;
  bool sizes = false;
  ForEachLine(text, [&](std::string_view l, int line) {
    return BasicLine(l, line, previous, sizes, scan);
  });
  return Refused(std::move(scan));
}

}  // namespace code::scan
