// Text from a file or a command line made safe to put into a message: a
// terminal or a window shows it as it is and nothing in it can act on the
// terminal (retitle it, clear it, move the cursor) or break the line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace common {

// bytes as printable UTF-8: printable characters kept as they are; C0
// controls, DEL, C1 controls, line and paragraph separators, bidirectional
// controls, and every byte of an invalid, overlong, surrogate or truncated
// sequence shown as \xHH (upper-case hex), one escape per byte. A backslash
// stays a backslash, so that text already made printable passes unchanged.
std::string Printable(std::string_view bytes);

// Printable of at most max bytes of bytes: a longer text is cut to max - 3
// bytes, on a character's first byte where that is near, and ends in "...".
std::string PrintableCut(std::string_view bytes, std::size_t max);

}  // namespace common
