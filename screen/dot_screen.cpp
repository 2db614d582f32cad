/*
 * Reads and writes single dots of a screen packed eight rows to a byte, clips rectangles to that
 * screen, and converts whole screens from and to hexadecimal text, band by band.
 */
#include "screen/dot_screen.h"

#include <algorithm>

#include "screen/dot_pattern.h"

namespace screen {

bool GetDot(const DotScreen& dots, int x, int y) {
  if (x < 0 || x >= kScreenColumns || y < 0 || y >= kScreenRows) return false;
  // Bit 0 is a band's top row: y = 10 is bit 2 of band 1.
  return (dots[ByteIndex(y / 8, x)] >> (y % 8)) & 1;
}

void SetDot(DotScreen& dots, int x, int y, bool on) {
  if (x < 0 || x >= kScreenColumns || y < 0 || y >= kScreenRows) return;
  const auto bit = static_cast<std::uint8_t>(1u << (y % 8));
  std::uint8_t& byte = dots[ByteIndex(y / 8, x)];
  byte = on ? static_cast<std::uint8_t>(byte | bit) : static_cast<std::uint8_t>(byte & ~bit);
}

DotRect RectFromCorners(DotPoint a, DotPoint b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

bool ClipToScreen(DotRect& rect) {
  const DotRect clipped{std::max(rect.left, 0), std::max(rect.top, 0),
                        std::min(rect.right, kScreenColumns - 1),
                        std::min(rect.bottom, kScreenRows - 1)};
  // Edges are inclusive, so equal ones still hold a dot; on false, rect keeps its old values.
  if (clipped.left > clipped.right || clipped.top > clipped.bottom) return false;
  rect = clipped;
  return true;
}

std::optional<DotScreen> DotsOfText(std::string_view text) {
  DotScreen dots{};
  const ReadOutcome outcome = ReadDotPattern(text, [&](int band, int column, std::uint8_t value) {
    if (column < kScreenColumns) dots[ByteIndex(band, column)] = value;
  });
  // A fault discards the dots already read; empty text is no fault and gives a blank screen, and
  // short text leaves the rest blank.
  if (outcome.kind == ReadOutcome::kFault) return std::nullopt;
  return dots;
}

std::string DotsToText(const DotScreen& dots) {
  std::string text;
  text.reserve(kBands * (2 * kScreenColumns + 2));
  for (int band = 0; band < kBands; ++band) {
    for (int column = 0; column < kScreenColumns; ++column) {
      AppendHexPair(text, dots[ByteIndex(band, column)]);
    }
    text += "\r\n";
  }
  return text;
}

}  // namespace screen
