// Reading code back into dots: the C, assembler, BASIC and dot-pattern text
// that ExportCode writes, and plain lists of numbers, whichever it is given.
#pragma once

#include <optional>
#include <string_view>

#include "code/export.h"

namespace screen {

// What the text was read as; kPlainList is numbers separated by blanks or
// commas and nothing else.
enum class CodeSyntax { kC, kAsm, kBasic, kDotText, kPlainList };

// Each choice left empty is taken from the code's comment (as ExportCode
// writes it) or, failing that, from the byte count; a choice given wins over
// the comment.
struct CodeReadOptions {
  std::optional<CodeSyntax> syntax;  // empty: recognised from the text
  std::optional<int> columns;        // the width; not for dot-pattern text
  std::optional<int> bands;          // the height in 8-row bands; likewise
  std::optional<BitOrder> bitOrder;  // LSB top when nothing says
  std::optional<bool> invert;        // the code's dots are inverted
  bool decimal = false;              // a plain list's bare numbers are decimal, not hexadecimal
};

struct CodeRead {
  DotScreen dots{};  // the region's dots at the screen's top left, the rest off
  int columns = 0;   // the region's size
  int bands = 0;
  CodeSyntax syntax = CodeSyntax::kPlainList;
  CodeFault fault;  // set: nothing was read, dots all off
};

// The dots of code in any of the forms above. Without a comment or options,
// up to 144 bytes are one band and a multiple of 144 full-width bands.
// Refuses, with the line and token, a word that does not belong, a number
// outside 0..255, more or fewer bytes than the size needs, and the like. It
// stops at the first byte past what the screen holds, so that its memory
// stays in proportion to the screen whatever the input's size.
CodeRead ReadCode(std::string_view text, const CodeReadOptions& options = {});

// Puts what was read onto screen with its top left at column and band; what
// falls off the screen is left out, the rest of the screen keeps its dots.
void PlaceCode(DotScreen& screen, const CodeRead& read, int column, int band);

}  // namespace screen
