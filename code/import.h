// Reading code back into dots: the C, assembler, BASIC and dot-pattern text
// that ExportCode writes, and plain lists of numbers, whichever it is given.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "code/export.h"

namespace code {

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
  screen::DotScreen dots{};  // the region's dots at the screen's top left, the rest off
  int columns = 0;           // the region's size
  int bands = 0;
  CodeSyntax syntax = CodeSyntax::kPlainList;
  CodeFault fault;  // set: nothing was read, dots all off
};

// The dots of code in any of the forms above. Without a comment or options,
// up to 144 bytes are one band and a multiple of 144 full-width bands.
// Refuses, with the line and token, a word that does not belong, a number
// outside 0..255, more or fewer bytes than the size needs, and the like. It
// stops at the first byte past what the screen holds, so that its memory
// stays in proportion to the screen whatever the input's size. Code written as
// a table of frames gives its first frame.
CodeRead ReadCode(std::string_view text, const CodeReadOptions& options = {});

// Every frame of code written as a table of frames (ExportFrames), each
// frame's dots at the screen's top left; code of one frame, or with no
// "frame n" markers, gives one frame as ReadCode reads it. Dot-pattern text
// gives its frames of six lines. The size, packing, bit order and inversion
// come from the header comment as for ReadCode. Faults name the line of the
// whole input; more frames than kMaxFrames, or than the comment states, are
// refused at the first one too many (kTooManyBytes), fewer with
// kTooFewBytes. Memory stays within one frame's values and kMaxFrames screens.
struct CodeFramesRead {
  std::vector<screen::DotScreen> frames;  // empty when refused
  int columns = 0;
  int bands = 0;
  CodeSyntax syntax = CodeSyntax::kPlainList;
  CodeFault fault;
};
CodeFramesRead ReadCodeFrames(std::string_view text, const CodeReadOptions& options = {});

// Puts what was read onto screen with its top left at column and band; what
// falls off the screen is left out, the rest of the screen keeps its dots.
void PlaceCode(screen::DotScreen& screen, const CodeRead& read, int column, int band);

}  // namespace code
