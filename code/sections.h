// The values of code written as named tables, read back: the C arrays
// "NAME_part[...] = {", the assembler labels "NAME_part:" and the BASIC DATA
// lines after "REM part", each part's values up to the count its comment
// states. What the tile sets and the font sheets' glyph tables share.
#pragma once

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
std::optional<unsigned long> CodeValue(std::string_view word, unsigned long largest);

// A 16-bit value as the format and dialect write hexadecimal (BASIC's
// decimal where chosen): 0x1234, 01234H, $1234, &1234, &H1234.
std::string FormatWord(unsigned value, const CodeOptions& options);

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
