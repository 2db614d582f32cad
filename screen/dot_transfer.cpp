/*
 * Copies a selection out as text, pastes text into a screen, and turns changed dots into text
 * edits. Reading goes through ReadDotPattern, and both TextEditsForDots overloads check the text
 * with DotsOfText before handing the target screen to EditBytes.
 */
#include "dot_transfer.h"

#include <algorithm>
#include <cstdint>

namespace screen {
namespace {

void AppendHex(std::string& out, std::uint8_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out.push_back(kDigits[value >> 4]);
  out.push_back(kDigits[value & 0xF]);
}

}  // namespace

std::optional<DotScreen> DotsOfText(std::string_view text) {
  DotScreen dots{};
  const ReadOutcome outcome = ReadDotPattern(text, [&](int band, int column, std::uint8_t value) {
    if (column < kScreenColumns)
      dots[static_cast<std::size_t>(band * kScreenColumns + column)] = value;
  });
  if (outcome.kind == ReadOutcome::kFault) return std::nullopt;
  return dots;
}

std::string CopyAsText(const DotScreen& dots, DotRect rect) {
  // Clipping first also makes top at least 0, so the divisions by 8 below give true band numbers.
  if (!ClipToScreen(rect)) return {};
  std::string text;
  for (int band = rect.top / 8; band <= rect.bottom / 8; ++band) {
    if (!text.empty()) text += "\r\n";
    // The rows of this band inside rect, as a mask on its bytes.
    const int from = std::max(rect.top - band * 8, 0), to = std::min(rect.bottom - band * 8, 7);
    // Rows 3 to 12 give from 3, to 7 and mask 0xF8 in band 0, then from 0, to 4 and mask 0x1F in
    // band 1.
    const auto mask = static_cast<std::uint8_t>((0xFFu << from) & (0xFFu >> (7 - to)));
    for (int column = rect.left; column <= rect.right; ++column) {
      AppendHex(text, dots[static_cast<std::size_t>(band * kScreenColumns + column)] & mask);
    }
  }
  return text;
}

ReadOutcome PasteText(DotScreen& dots, std::string_view text, int column, int band) {
  // The reader delivers pairs before it meets a later fault, so they go into a copy that replaces
  // dots only after a complete read.
  DotScreen pasted = dots;
  const ReadOutcome outcome = ReadDotPattern(text, [&](int line, int pair, std::uint8_t value) {
    // Widened before adding, so an origin near the int limits cannot overflow.
    const long long x = static_cast<long long>(column) + pair;
    const long long b = static_cast<long long>(band) + line;
    if (x < 0 || x >= kScreenColumns || b < 0 || b >= kBands) return;
    pasted[static_cast<std::size_t>(b * kScreenColumns + x)] = value;
  });
  if (outcome.kind == ReadOutcome::kComplete) dots = pasted;
  return outcome;
}

std::vector<TextEdit> TextEditsForDots(std::string_view text, const DotScreen& newDots) {
  if (!DotsOfText(text)) return {};
  return EditBytes(text, newDots);
}

std::vector<TextEdit> TextEditsForDots(std::string_view text, const DotScreen& oldDots,
                                       const DotScreen& newDots) {
  const std::optional<DotScreen> drawn = DotsOfText(text);
  if (!drawn) return {};
  // The text's own dots, but where the operation changed one, its new value.
  DotScreen after;
  for (std::size_t i = 0; i < after.size(); ++i) {
    const auto changed = static_cast<std::uint8_t>(oldDots[i] ^ newDots[i]);
    // With 0xF0 drawn, 0x01 old and 0x03 new, changed is 0x02 and the result 0xF2: dots the
    // operation did not touch stay as the text draws them.
    after[i] = static_cast<std::uint8_t>(((*drawn)[i] & ~changed) | (newDots[i] & changed));
  }
  return EditBytes(text, after);
}

}  // namespace screen
