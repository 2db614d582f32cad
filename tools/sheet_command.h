// lvx2code --sheet: a font sheet made from a font or read from a text of
// frames, written as the sheet, as a BDF font or as a glyph table, with the
// figures and the warnings a user draws a character set by. Apart from the
// tool's option handling so that each can change without the other.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "code/export.h"
#include "code/glyph_table.h"
#include "tools/cli.h"

namespace cli {

struct SheetCommand {
  code::SheetLayout layout;   // the cells, the spacing and the characters
  std::optional<int> ascent;  // --ascent; else the font's, or the cell's height less 1
  int pixelSize = 0;          // --size; 0: the cell's height
  bool proportional = false;
  std::string font;  // --font; empty: the Misaki font
  code::CodeOptions code;
  bool formatGiven = false;
  // The format an output's name suggests, as the tool tells them.
  code::CodeFormat (*formatOfName)(const std::string&) = nullptr;
  // The tool's refusal of choices the output's format cannot take (C
  // declarations for assembler, say), asked before any font is read; the
  // sheet and the BDF font are asked as dot-pattern text, which takes none.
  std::function<Status(const code::CodeOptions&)> checkChoices;
};

// With one operand the sheet is made from the font, with two read from the
// first; the last is the output (.lxv the sheet, .bdf a BDF font, else a
// glyph table). Returns the tool's exit status.
int WriteSheet(const Tool& tool, const SheetCommand& command, char** operands, int count);

}  // namespace cli
