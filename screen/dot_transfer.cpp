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

// EditDots with one change for each dot that differs; text is known to read.
std::vector<TextEdit> EditsForChange(std::string_view text, const DotScreen& oldDots,
                                     const DotScreen& newDots) {
  std::vector<DotChange> changes;
  for (int band = 0; band < kBands; ++band) {
    for (int column = 0; column < kScreenColumns; ++column) {
      const auto i = static_cast<std::size_t>(band * kScreenColumns + column);
      const unsigned differ = oldDots[i] ^ newDots[i];
      for (int j = 0; differ != 0 && j < 8; ++j) {
        if ((differ >> j & 1u) == 0) continue;
        changes.push_back(
            {column, band * 8 + j, (newDots[i] >> j & 1u) ? DotChange::kOn : DotChange::kOff});
      }
    }
  }
  if (changes.empty()) return {};
  return EditDots(text, changes);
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
  if (!ClipToScreen(rect)) return {};
  std::string text;
  for (int band = rect.top / 8; band <= rect.bottom / 8; ++band) {
    if (!text.empty()) text += "\r\n";
    // The rows of this band inside rect, as a mask on its bytes.
    const int from = std::max(rect.top - band * 8, 0), to = std::min(rect.bottom - band * 8, 7);
    const auto mask = static_cast<std::uint8_t>((0xFFu << from) & (0xFFu >> (7 - to)));
    for (int column = rect.left; column <= rect.right; ++column) {
      AppendHex(text, dots[static_cast<std::size_t>(band * kScreenColumns + column)] & mask);
    }
  }
  return text;
}

ReadOutcome PasteText(DotScreen& dots, std::string_view text, int column, int band) {
  DotScreen pasted = dots;
  const ReadOutcome outcome = ReadDotPattern(text, [&](int line, int pair, std::uint8_t value) {
    const long long x = static_cast<long long>(column) + pair;
    const long long b = static_cast<long long>(band) + line;
    if (x < 0 || x >= kScreenColumns || b < 0 || b >= kBands) return;
    pasted[static_cast<std::size_t>(b * kScreenColumns + x)] = value;
  });
  if (outcome.kind == ReadOutcome::kComplete) dots = pasted;
  return outcome;
}

std::vector<TextEdit> TextEditsForDots(std::string_view text, const DotScreen& newDots) {
  const std::optional<DotScreen> drawn = DotsOfText(text);
  if (!drawn) return {};
  return EditsForChange(text, *drawn, newDots);
}

std::vector<TextEdit> TextEditsForDots(std::string_view text, const DotScreen& oldDots,
                                       const DotScreen& newDots) {
  if (ReadDotPattern(text, [](int, int, std::uint8_t) {}).kind == ReadOutcome::kFault) return {};
  return EditsForChange(text, oldDots, newDots);
}

}  // namespace screen
