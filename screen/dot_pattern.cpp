#include "screen/dot_pattern.h"

#include <cstdio>

namespace screen {

std::string FaultMessage(const ReadOutcome& fault) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, "%s%d%s%d%s", "Line:", fault.line, " Char:", fault.character,
                " に不正な文字列が発見されました");
  return buffer;
}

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
    // With a two-byte unit first, offsets 0 and 1 give index 0 and offset 2 gives index 1.
    if (bytes > byteOffset) return i;
  }
  return line.size();
}

}  // namespace screen
