/*
 * Turns a rectangle of the dot screen into hex-pair text and writes such text back. Both ways work
 * in whole bytes, each holding 8 dots of one column in a band, with the top row in the lowest bit.
 */
#include "drawing/clip_text.h"

#include <algorithm>
#include <cstdint>

namespace drawing {

std::string CopyAsText(const screen::DotScreen& dots, screen::DotRect rect) {
  if (!screen::ClipToScreen(rect)) return {};
  std::string text;
  for (int band = rect.top / 8; band <= rect.bottom / 8; ++band) {
    if (!text.empty()) text += "\r\n";
    // The rows of this band inside rect, as a mask on its bytes.
    const int from = std::max(rect.top - band * 8, 0), to = std::min(rect.bottom - band * 8, 7);
    const auto mask = static_cast<std::uint8_t>((0xFFu << from) & (0xFFu >> (7 - to)));
    for (int column = rect.left; column <= rect.right; ++column) {
      screen::AppendHexPair(text, dots[screen::ByteIndex(band, column)] & mask);
    }
  }
  return text;
}

screen::ReadOutcome PasteText(screen::DotScreen& dots, std::string_view text, int column,
                              int band) {
  // Pairs are written while the text is still being read, so they go to a copy until the outcome
  // is known.
  screen::DotScreen pasted = dots;
  const screen::ReadOutcome outcome =
      screen::ReadDotPattern(text, [&](int line, int pair, std::uint8_t value) {
        // Widened so that an origin near the int limit cannot overflow; narrowed again only after
        // the range check.
        const long long x = static_cast<long long>(column) + pair;
        const long long b = static_cast<long long>(band) + line;
        if (x < 0 || x >= screen::kScreenColumns || b < 0 || b >= screen::kBands) return;
        pasted[screen::ByteIndex(static_cast<int>(b), static_cast<int>(x))] = value;
      });
  if (outcome.kind == screen::ReadOutcome::kComplete) dots = pasted;
  return outcome;
}

}  // namespace drawing
