// Reading dot-pattern text: up to 6 lines of hexadecimal byte pairs, one byte
// per 8-dot column, line r drawing band r (dot rows 8r..8r+7).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/lines.h"
#include "screen/dot_screen.h"

namespace screen {

struct ReadOutcome {
  enum Kind { kComplete, kEmpty, kFault };
  Kind kind = kComplete;
  int line = 0;       // fault only: line number, from 1
  int character = 0;  // fault only: byte position of the pair's first character, from 1
};

namespace detail {
// A table, not comparisons: in a picture digits and letters alternate at
// random, and a branch per character mispredicted half the time was most of
// the reading's cost.
inline constexpr std::array<signed char, 256> kHexValues = [] {
  std::array<signed char, 256> values{};
  for (auto& v : values) v = -1;
  for (int c = '0'; c <= '9'; ++c) values[c] = static_cast<signed char>(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) values[c] = static_cast<signed char>(c - 'A' + 10);
  for (int c = 'a'; c <= 'f'; ++c) values[c] = static_cast<signed char>(c - 'a' + 10);
  return values;
}();
inline int HexValue(unsigned char c) { return kHexValues[c]; }
}  // namespace detail

// Appends value as a pair of upper-case hexadecimal digits, as every writer
// of dot-pattern text writes it.
inline void AppendHexPair(std::string& out, std::uint8_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out.push_back(kDigits[value >> 4]);
  out.push_back(kDigits[value & 0xF]);
}

// Reads text (single-byte characters; lines end at CR LF, CR or LF) in the
// order the display is drawn and calls onByte(band, column, value) for every
// valid pair at once, columns beyond 143 included. Stops at the first faulty
// pair and reports where it is; the empty text reports kEmpty. An empty last
// line after a final line break is not a line; lines from the 7th on are not
// read at all.
template <class OnByte>
ReadOutcome ReadDotPattern(std::string_view text, OnByte&& onByte) {
  if (text.empty()) return {ReadOutcome::kEmpty};
  std::size_t pos = 0;
  for (int band = 0; band < kBands && pos < text.size(); ++band) {
    const std::size_t end = common::LineEnd(text, pos);
    const unsigned char* line = reinterpret_cast<const unsigned char*>(text.data() + pos);
    const std::size_t pairs = (end - pos) / 2;
    for (std::size_t k = 0; k < pairs; ++k) {
      const int hi = detail::HexValue(line[2 * k]);
      const int lo = detail::HexValue(line[2 * k + 1]);
      if ((hi | lo) < 0) {
        return {ReadOutcome::kFault, band + 1, static_cast<int>(2 * k + 1)};
      }
      onByte(band, static_cast<int>(k), static_cast<std::uint8_t>(hi << 4 | lo));
    }
    if (end == text.size()) break;
    pos = common::AfterBreak(text, end);
    // A text of one line break still holds one (empty) line; that line was
    // just read, and a break at the very end opens no further line.
  }
  return {};
}

// The text area holds UTF-16; positions in dot-pattern text count bytes as the
// pocket computer's single-byte code page would. Every UTF-16 code unit up to
// U+00FF is one byte of that value (a file is loaded one byte per character);
// any other unit stands for a double-byte character and becomes two bytes
// 0x81 0x81, which are never hex digits. Line breaks pass through unchanged.
std::string ToDotBytes(std::u16string_view text);

// The inverse position mapping for one line: the index of the UTF-16 unit that
// holds byte offset byteOffset (from 0) of that line's bytes. Offsets past the
// line's end map to its length.
std::size_t UnitIndexOfByte(std::u16string_view line, std::size_t byteOffset);

}  // namespace screen
