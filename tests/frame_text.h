// Texts of frames for the tests of frames and their edits: frame n of a
// text made by Frame draws byte n at 0,0, as Marked(n) holds it.
#pragma once

#include <cstdint>
#include <string>

#include "screen/dot_pattern.h"
#include "screen/dot_screen.h"

namespace frame_text {

// Six lines of one pair each, ended by lineBreak: frame n draws byte n at 0,0.
inline std::string Frame(int n, const std::string& lineBreak = "\n", int lines = 6) {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    std::string pair;
    screen::AppendHexPair(pair, static_cast<std::uint8_t>(i == 0 ? n : 0));
    text += pair + lineBreak;
  }
  return text;
}

inline screen::DotScreen Marked(int n) {
  screen::DotScreen dots{};
  dots[0] = static_cast<std::uint8_t>(n);
  return dots;
}

}  // namespace frame_text
