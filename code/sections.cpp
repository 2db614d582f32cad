/*
 * Writes and reads back code made of several named parts, such as the arrays of a C source or the
 * labelled blocks of a listing. The small formatting functions give words, constants, comments and
 * line leads in the chosen format and dialect. ReadParts goes the other way: a heading line
 * chooses the current part, and the value lines after it go word by word to CodeValue, which
 * strips the base marks and leaves the digits to DigitsValue. Nothing is kept between calls, but
 * EQU and BASIC constants have to come before the first heading, or ReadParts takes them for
 * values of a part.
 */
#include "code/sections.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "code/readable.h"
#include "code/scan.h"
#include "common/printable.h"

namespace code {
namespace {

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// A line's values without its comments: C's /* */ and assembler's "; ".
std::string_view Uncommented(std::string_view t, CodeSyntax syntax) {
  // Everything from the opening mark to the end of the line goes, including what follows a closing
  // mark.
  if (const std::size_t c = t.find("/*"); c != std::string_view::npos) t = t.substr(0, c);
  // Only assembler starts a comment with a semicolon; in C it ends a statement.
  if (syntax == CodeSyntax::kAsm) {
    if (const std::size_t c = t.find(';'); c != std::string_view::npos) t = t.substr(0, c);
  }
  return Trimmed(t);
}

}  // namespace

// Takes off the mark that gives the base, then reads the rest. The first match wins, so the order
// of the tests counts. mostDigits limits what is left without the mark: "0x1234" has four digits.
// Empty, overlong, malformed and too large words all give nullopt alike.
std::optional<unsigned long> CodeValue(std::string_view w, unsigned long largest,
                                       std::size_t mostDigits) {
  int base = 10;
  const auto starts = [&](std::string_view p) {
    return w.size() > p.size() && std::equal(p.begin(), p.end(), w.begin(), [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) ==
                    std::tolower(static_cast<unsigned char>(b));
           });
  };
  // A trailing H first: 0B0H is hexadecimal, not a binary 0b.
  if (w.size() > 1 && (w.back() == 'H' || w.back() == 'h') && !starts("&h")) {
    base = 16, w.remove_suffix(1);
  } else if (starts("0x") || starts("&h")) {
    base = 16, w.remove_prefix(2);
  } else if (starts("0b")) {
    base = 2, w.remove_prefix(2);
  } else if (starts("$") || starts("&")) {
    base = 16, w.remove_prefix(1);
  } else if (starts("%")) {
    base = 2, w.remove_prefix(1);
  } else if (w.size() == 9 && (w.back() == 'B' || w.back() == 'b')) {
    // Only eight digits and a B count as binary: "01000001B" is 65. A shorter "1B" stays decimal
    // and fails on its B.
    base = 2, w.remove_suffix(1);
  }
  if (w.empty() || w.size() > mostDigits) return std::nullopt;
  const std::optional<unsigned long> value = DigitsValue(w, base);
  if (!value || *value > largest) return std::nullopt;
  return value;
}

// No digits would give 0, so CodeValue turns an empty word away first. "1F" in base 16 goes from 1
// to 1 * 16 + 15 = 31.
std::optional<unsigned long> DigitsValue(std::string_view digits, int base) {
  unsigned long value = 0;
  for (const char c : digits) {
    // 99 lies above the bases used here, so any other character fails the test below.
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : 99;
    if (digit >= base) return std::nullopt;
    value = value * static_cast<unsigned long>(base) + static_cast<unsigned long>(digit);
    if (value > 0xFFFFFFFFul) return std::nullopt;
  }
  return value;
}

std::string Hex(unsigned value, int digits) {
  char buffer[8];
  // The mask leaves at most four significant digits: 0x12345 comes out as "2345".
  std::snprintf(buffer, sizeof buffer, "%0*X", digits, value & 0xFFFFu);
  return buffer;
}

std::string FormatWord(unsigned v, const CodeOptions& o) {
  if (o.format == CodeFormat::kBasic)
    return o.basicDecimal ? std::to_string(v) : std::string("&H") + Hex(v, 4);
  if (o.format == CodeFormat::kAsm) {
    // The leading 0 makes the word start with a digit, as a number must: 0xC000 becomes "0C000H".
    if (o.dialect == AsmDialect::kDbH) return std::string("0") + Hex(v, 4) + "H";
    if (o.dialect == AsmDialect::kDbDollar) return std::string("$") + Hex(v, 4);
    if (o.dialect == AsmDialect::kDefb) return std::string("&") + Hex(v, 4);
  }
  return std::string("0x") + Hex(v, 4);
}

std::string AsmComment(const std::string& words, const CodeOptions& o) {
  const bool gnu = o.dialect == AsmDialect::kGnu;
  std::string line = gnu ? "/* " : "; ";
  line += words;
  line += gnu ? " */\n" : "\n";
  return line;
}

// AsmLine passes over both shapes. ReadParts skips only ".equ"; an EQU line below a part's label
// would be read as values and fail on the word "EQU".
std::string AsmConstant(const std::string& label, unsigned value, const CodeOptions& o) {
  std::string line;
  if (o.dialect == AsmDialect::kGnu) {
    line += "\t.equ ";
    line += label;
    line += ", ";
  } else {
    line += label;
    line += "\tEQU ";
  }
  line += std::to_string(value);
  line += '\n';
  return line;
}

// The blank at the end matters: ReadParts drops the trimmed line up to its first blank and takes
// the rest as values.
std::string AsmValuesLead(bool bytes, const CodeOptions& o) {
  if (o.dialect == AsmDialect::kGnu) return bytes ? "\t.byte " : "\t.word ";
  if (o.dialect == AsmDialect::kDefb) return bytes ? "\tDEFB " : "\tDEFW ";
  return bytes ? "\tDB " : "\tDW ";
}

void AppendBasicConstants(std::vector<std::string>& lines, const std::vector<Constant>& constants,
                          const CodeOptions& o) {
  std::vector<std::string> numbers;
  std::string names;
  for (const Constant& c : constants) {
    numbers.push_back(std::to_string(c.value));
    if (!names.empty()) names += ", ";
    names += c.name;
  }
  // Must stand directly before the numbers: when the first name starts with "width", ScanBasic
  // skips the DATA line that follows.
  lines.push_back("REM " + names);
  AppendBasicValues(lines, numbers, o);
}

PartValues ReadParts(std::string_view text, CodeSyntax syntax, std::span<const CodePart> parts) {
  PartValues v;
  // One list for each part, at the part's index; it stays empty when no heading names the part.
  v.values.resize(parts.size());
  // The part being read. While it is empty, value lines are passed over.
  std::optional<std::size_t> in;
  const auto add = [&](std::string_view list, int line) {
    const CodePart& part = parts[*in];
    std::vector<unsigned long>& into = v.values[*in];
    for (std::size_t at = 0; at < list.size() && !v.fault;) {
      while (at < list.size() && (list[at] == ' ' || list[at] == '\t' || list[at] == ',')) ++at;
      std::size_t end = at;
      while (end < list.size() && list[end] != ' ' && list[end] != '\t' && list[end] != ',') ++end;
      if (end == at) break;
      const std::string_view word = list.substr(at, end - at);
      const std::string token = common::PrintableCut(word, kMaxFaultToken);
      // The wide limit comes first to tell a word that is no number from one too large for the
      // part: with largest 255, "300" passes here and fails the next test as out of range.
      if (!CodeValue(word, 0xFFFFFFFFul)) {
        v.fault = {CodeFaultKind::kUnknownToken, line, token, 0};
      } else if (!CodeValue(word, part.largest)) {
        v.fault = {CodeFaultKind::kValueOutOfRange, line, token, static_cast<int>(part.largest)};
      } else if (into.size() == part.count) {
        v.fault = {CodeFaultKind::kTooManyBytes, line, token, static_cast<int>(part.count)};
      } else {
        into.push_back(*CodeValue(word, part.largest));
      }
      at = end;
    }
  };
  const auto named = [&](const auto& matches) -> std::optional<std::size_t> {
    for (std::size_t k = 0; k < parts.size(); ++k) {
      if (matches(std::string(parts[k].name))) return k;
    }
    return std::nullopt;
  };
  scan::ForEachLine(text, [&](std::string_view line, int number) {
    std::string_view t = Trimmed(line);
    std::string_view list;
    if (syntax == CodeSyntax::kC) {
      // The brace must end the line. "_" and "[" fence the name in, so "font_widths[96] = {" opens
      // the part "widths". An array that matches no part clears in, and its values are ignored.
      if (t.ends_with("{")) {
        in = named([&](const std::string& n) { return t.find("_" + n + "[") != t.npos; });
        return true;
      }
      // Cleared before the list is read, so that "};" is not taken for a value.
      if (t.starts_with("}")) in.reset();
      list = Uncommented(t, syntax);
    } else if (syntax == CodeSyntax::kAsm) {
      // A comment may end in a colon too, so lines that start as comments are kept out.
      if (!t.starts_with(";") && !t.starts_with("/*") && t.ends_with(":")) {
        in = named([&](const std::string& n) { return t.ends_with("_" + n + ":"); });
        return true;
      }
      t = Uncommented(t, syntax);
      const std::size_t space = t.find_first_of(" \t");
      // The lines that place or link the data hold none of its values.
      if (space == std::string_view::npos || t.starts_with(".equ") || t.starts_with(".globl") ||
          t.starts_with(".type") || t.starts_with(".size") || t.starts_with(".section") ||
          t.starts_with("ORG"))
        return true;
      list = t.substr(space + 1);
    } else {
      const std::size_t space = t.find(' ');
      const std::string_view body = space == std::string_view::npos ? "" : Trimmed(t.substr(space));
      if (body.starts_with("REM ")) {
        // A REM that names no part leaves in as it is, so remarks may stand between a part's DATA
        // lines.
        if (auto k = named([&](const std::string& n) { return body == "REM " + n; })) in = k;
      }
      if (!body.starts_with("DATA ")) return true;
      list = body.substr(5);
    }
    if (in) add(list, number);
    return !v.fault;
  });
  if (v.fault) return v;
  // Extra values were refused while reading; a shortage shows only at the end and so has no line,
  // given as 0. Parts marked upTo may fall short.
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (!parts[k].upTo && v.values[k].size() < parts[k].count) {
      v.fault = {CodeFaultKind::kTooFewBytes, 0, parts[k].name, static_cast<int>(parts[k].count)};
      break;
    }
  }
  return v;
}

std::optional<CommentWords> CommentHolding(std::string_view text, std::string_view marker) {
  std::optional<CommentWords> found;
  scan::ForEachLine(text, [&](std::string_view line, int number) {
    const std::size_t at = line.find(marker);
    if (at == std::string_view::npos) return true;
    // Becomes the end of the earliest opening mark before the marker. It stays npos when the
    // marker stands outside a comment, and the search goes on.
    std::size_t start = std::string_view::npos;
    for (const std::string_view open : {"/* ", "; ", "REM "}) {
      const std::size_t o = line.find(open);
      if (o != std::string_view::npos && o < at) start = std::min(start, o + open.size());
    }
    if (start == std::string_view::npos) return true;
    found = CommentWords{
        std::string(line.substr(start, std::min<std::size_t>(line.size() - start, 400))), number};
    return false;
  });
  return found;
}

}  // namespace code
