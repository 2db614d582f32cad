// Lines as every reader of the program's text splits them: the dot-pattern
// reader, the dot editor, the data-file reader and the settings file. A line
// ends at CR LF, a lone CR or a lone LF; lines written into a text take its
// own break.
#pragma once

#include <cstddef>
#include <string>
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

// The text's own first line break, which new lines written into it take:
// "\r\n", "\r" or "\n" ("\n" when it has none).
inline std::string_view FirstLineBreak(std::string_view text) {
  const std::size_t at = LineEnd(text, 0);
  if (at == text.size() || text[at] == '\n') return "\n";
  return text.substr(at, AfterBreak(text, at) - at);
}

inline bool EndsWithBreak(std::string_view text) {
  return !text.empty() && (text.back() == '\r' || text.back() == '\n');
}

// Text written with CR LF breaks (as the program writes dot-pattern text),
// its breaks made lineBreak.
inline std::string WithLineBreak(std::string_view written, std::string_view lineBreak) {
  std::string out;
  out.reserve(written.size());
  for (const char c : written) {
    if (c == '\r') continue;
    if (c == '\n') {
      out += lineBreak;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace common
