// The dot editor's clipboard as text: a selection copied as dot-pattern
// text, and such text pasted back onto the dots.
#pragma once

#include <string>
#include <string_view>

#include "screen/dot_pattern.h"
#include "screen/dot_screen.h"

namespace drawing {

// The part of rect on the screen as dot-pattern text: one line for each band
// it touches, one upper-case pair for each of its columns, the dots of those
// bands outside rect off; lines joined by CR LF, none after the last. Empty
// when rect is wholly off the screen.
std::string CopyAsText(const screen::DotScreen& dots, screen::DotRect rect);

// Puts text's bytes on the screen: its line 1 at band `band`, pair 1 at
// column `column`, each pair replacing all 8 dots of its place; what falls off
// the screen is dropped (origins may be negative). Returns the reader's
// outcome: on kFault (line and character of the bad pair) or kEmpty, dots
// are left as they were.
screen::ReadOutcome PasteText(screen::DotScreen& dots, std::string_view text, int column, int band);

}  // namespace drawing
