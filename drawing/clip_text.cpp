/*
 * Converts between screen bytes and dot-pattern text, one line per band of 8 rows and one hex pair
 * per column.
 */
#include "drawing/clip_text.h"

#include <algorithm>
#include <cstdint>

namespace screen {

std::string CopyAsText(const DotScreen& dots, DotRect rect) {
  if (!ClipToScreen(rect)) return {};
  std::string text;
  for (int band = rect.top / 8; band <= rect.bottom / 8; ++band) {
    if (!text.empty()) text += "\r\n";
    // The rows of this band inside rect, as a mask on its bytes.
    const int from = std::max(rect.top - band * 8, 0), to = std::min(rect.bottom - band * 8, 7);
    // Bit 0 is a band's top row. For rows 3 to 12 the masks are 0xF8 in band 0 and 0x1F in band 1.
    const auto mask = static_cast<std::uint8_t>((0xFFu << from) & (0xFFu >> (7 - to)));
    for (int column = rect.left; column <= rect.right; ++column) {
      AppendHexPair(text, dots[ByteIndex(band, column)] & mask);
    }
  }
  return text;
}

ReadOutcome PasteText(DotScreen& dots, std::string_view text, int column, int band) {
  // Bytes go to a copy first, so a fault found late in the text leaves dots untouched.
  DotScreen pasted = dots;
  const ReadOutcome outcome = ReadDotPattern(text, [&](int line, int pair, std::uint8_t value) {
    // Summed in 64 bits so that an extreme origin cannot overflow.
    const long long x = static_cast<long long>(column) + pair;
    const long long b = static_cast<long long>(band) + line;
    if (x < 0 || x >= kScreenColumns || b < 0 || b >= kBands) return;
    pasted[ByteIndex(static_cast<int>(b), static_cast<int>(x))] = value;
  });
  if (outcome.kind == ReadOutcome::kComplete) dots = pasted;
  return outcome;
}

}  // namespace screen
