// Lines as every reader of the program's text splits them: the dot-pattern
// reader, the dot editor, the data-file reader and the settings file. A line
// ends at CR LF, a lone CR or a lone LF.
#pragma once

#include <cstddef>
#include <string_view>

namespace common {

// The index of the break that ends the line starting at pos, or the text's
// size when the line runs to its end.
inline std::size_t LineEnd(std::string_view text, std::size_t pos) {
  // A plain scan: find_first_of with a set of two calls memchr once per byte.
  while (pos < text.size() && text[pos] != '\r' && text[pos] != '\n') ++pos;
  return pos;
}

// Where the next line starts after the break at end (end < text.size()).
inline std::size_t AfterBreak(std::string_view text, std::size_t end) {
  return end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
}

}  // namespace common
