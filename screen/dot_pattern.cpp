/*
 * Turns UTF-16 text into dot-pattern bytes and maps byte offsets back to units.
 */
#include "screen/dot_pattern.h"

namespace screen {

std::string ToDotBytes(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (char16_t unit : text) {
    if (unit <= 0xFF) {
      bytes.push_back(static_cast<char>(unit));
    } else {
      bytes.append("\x81\x81");
    }
  }
  return bytes;
}

std::size_t UnitIndexOfByte(std::u16string_view line, std::size_t byteOffset) {
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    bytes += line[i] <= 0xFF ? 1 : 2;
    // With a two-byte unit after one letter, offsets 1 and 2 both give index 1.
    if (bytes > byteOffset) return i;
  }
  return line.size();
}

}  // namespace screen
