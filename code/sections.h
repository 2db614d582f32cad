// The values of code written as named tables, read back: the C arrays
// "NAME_part[...] = {", the assembler labels "NAME_part:" and the BASIC DATA
// lines after "REM part", each part's values up to the count its comment
// states. What the tile sets and the font sheets' glyph tables share, with
// the pieces their writers (and the packed frames' writer) have in common.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "code/export.h"
#include "code/import.h"

namespace code {

// A value as any format and dialect writes it: 0x3C, 0b00111100, 03CH,
// 00111100B, $3C, %00111100, &3C, &H3C or decimal, at most largest.
// mostDigits bounds the digits after the base's mark.
std::optional<unsigned long> CodeValue(std::string_view word, unsigned long largest,
                                       std::size_t mostDigits = 24);

// The digits' value in base (2 to 16, either case); std::nullopt for any
// other character or a value past 0xFFFFFFFF.
std::optional<unsigned long> DigitsValue(std::string_view digits, int base);

// A 16-bit value as the format and dialect write hexadecimal (BASIC's
// decimal where chosen): 0x1234, 01234H, $1234, &1234, &H1234.
std::string FormatWord(unsigned value, const CodeOptions& options);

// The low 16 bits of value in upper-case hexadecimal, zeros in front to fill
// digits, with no mark of the base.
std::string Hex(unsigned value, int digits);

// count values, value(i) the i-th as written, joined by ", " in lines of at
// most bytesPerLine, each started by lead; every line ends in between but
// the last of all, when last says it is.
template <class Value>
std::string ValueLines(std::size_t count, const CodeOptions& o, const std::string& lead,
                       const char* between, bool last, Value value) {
  std::string text;
  const auto per = static_cast<std::size_t>(o.bytesPerLine);
  for (std::size_t at = 0; at < count; at += per) {
    const std::size_t end = std::min(count, at + per);
    text += lead;
    for (std::size_t i = at; i < end; ++i) {
      if (i > at) text += ", ";
      text += value(i);
    }
    text += end == count && last ? "\n" : std::string(between) + "\n";
  }
  return text;
}

// A named number of a table.
struct Constant {
  std::string name;
  unsigned value;
};

// The assembler's pieces as the dialect writes them: a comment line, a
// constant's line ("\t.equ NAME, 8" or "NAME\tEQU 8") and the lead of a line
// of bytes or of 16-bit words.
std::string AsmComment(const std::string& words, const CodeOptions& options);
std::string AsmConstant(const std::string& label, unsigned value, const CodeOptions& options);
std::string AsmValuesLead(bool bytes, const CodeOptions& options);

// "REM " and the constants' names, then their values in DATA lines.
void AppendBasicConstants(std::vector<std::string>& lines, const std::vector<Constant>& constants,
                          const CodeOptions& options);

struct CodePart {
  const char* name;       // "tiles": C "_tiles[", assembler "_tiles:", BASIC "REM tiles"
  std::size_t count;      // the values it holds
  unsigned long largest;  // the largest value it may hold
  bool upTo = false;      // count is the most it may hold, not the number it must
};

// Each part's values in order. A word that is no value is kUnknownToken, one
// past largest kValueOutOfRange, one past count kTooManyBytes (limit: the
// count), fewer than count kTooFewBytes; each with its line.
struct PartValues {
  std::vector<std::vector<unsigned long>> values;
  CodeFault fault;
};
PartValues ReadParts(std::string_view text, CodeSyntax syntax, std::span<const CodePart> parts);

// A comment's words from the line holding marker: from the number before
// the "W x H dots" it starts with (or the first word after the comment's
// opening), at most 400 characters, and the line's number.
struct CommentWords {
  std::string words;
  int line = 0;
};
std::optional<CommentWords> CommentHolding(std::string_view text, std::string_view marker);

}  // namespace code
