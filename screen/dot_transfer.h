// The dot editor's way in and out of text: a selection copied as dot-pattern
// text, such text pasted back, and the dots of an operation turned into the
// smallest edit of the document's text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dot_edit.h"
#include "dot_ops.h"
#include "dot_pattern.h"

namespace screen {

// The dots text draws (columns past 143 and lines past the 6th are not
// drawn; what no pair reaches is clear). Empty text draws a clear screen;
// a faulty pair gives std::nullopt.
std::optional<DotScreen> DotsOfText(std::string_view text);

// The part of rect on the screen as dot-pattern text: one line for each band
// it touches, one upper-case pair for each of its columns, the dots of those
// bands outside rect off; lines joined by CR LF, none after the last. Empty
// when rect is wholly off the screen.
std::string CopyAsText(const DotScreen& dots, DotRect rect);

// Puts text's bytes on the screen: its line 1 at band `band`, pair 1 at
// column `column`, each pair replacing all 8 dots of its place; what falls off
// the screen is dropped (origins may be negative). Returns the reader's
// outcome: on kFault (line and character of the bad pair) or kEmpty, dots
// are left as they were.
ReadOutcome PasteText(DotScreen& dots, std::string_view text, int column, int band);

// The edits (in EditDots' form: ascending, not overlapping, upper case) that
// make text draw newDots, rewriting only the pairs whose byte changes; lines
// too short or missing are lengthened or added as EditDots does, later lines
// and everything else keep their bytes. None when text has a faulty pair.
std::vector<TextEdit> TextEditsForDots(std::string_view text, const DotScreen& newDots);

// The same for the change from oldDots to newDots applied to text: only dots
// that differ between the two are written, each to its value in newDots;
// when text draws oldDots, the edited text draws newDots. None when text has
// a faulty pair.
std::vector<TextEdit> TextEditsForDots(std::string_view text, const DotScreen& oldDots,
                                       const DotScreen& newDots);

}  // namespace screen
