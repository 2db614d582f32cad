/*
 * Turns changed dots into replacements in the text that draws them. The text is cut into the lines
 * that draw, their pairs are decoded into one byte per band and column, and a second array of the
 * same shape holds the wanted bytes. EditDots and the TextEditsForDots overloads differ in how
 * they build that second array; one shared comparison then yields the edits. Offsets in the edits
 * refer to the text before any of them is applied, and PositionAfterEdits relies on that and on
 * their ascending order.
 */
#include "drawing/text_edits.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "screen/dot_pattern.h"
#include "screen/dot_screen.h"

namespace drawing {
namespace {

struct Line {
  std::size_t start = 0;
  std::size_t end = 0;  // the line break, or the end of the text
};

// The lines the reader draws, found by the reader's own rules.
std::vector<Line> DrawnLines(std::string_view text) {
  // Stops after kBands lines, so later text is never decoded or rewritten pair by pair. Empty text
  // gives no line at all.
  std::vector<Line> lines;
  std::size_t pos = 0;
  while (static_cast<int>(lines.size()) < screen::kBands && pos < text.size()) {
    const std::size_t end = common::LineEnd(text, pos);
    lines.push_back({pos, end});
    if (end == text.size()) break;
    pos = common::AfterBreak(text, end);
  }
  return lines;
}

// The first digit is the high half: "4F" gives 0x4F. The caller must make sure that at + 1 is
// still inside the text.
std::uint8_t PairValue(std::string_view text, std::size_t at) {
  return static_cast<std::uint8_t>(screen::detail::HexValue(text[at]) << 4 |
                                   screen::detail::HexValue(text[at + 1]));
}

using Bytes = std::array<std::array<std::uint8_t, screen::kScreenColumns>, screen::kBands>;

// The division drops a lone last character: five characters make two pairs. A band without a line
// counts as 0 pairs, so callers may ask about every band.
std::size_t PairsOf(const std::vector<Line>& lines, int band) {
  return band < static_cast<int>(lines.size()) ? (lines[band].end - lines[band].start) / 2 : 0;
}

// The screen's bytes as far as the text draws them.
Bytes DrawnBytes(std::string_view text, const std::vector<Line>& lines) {
  // Zeroed first, so columns the text doesn't reach compare as blank, the same as a typed "00".
  Bytes bytes{};
  for (int band = 0; band < static_cast<int>(lines.size()); ++band) {
    const std::size_t pairs = std::min<std::size_t>(PairsOf(lines, band), screen::kScreenColumns);
    for (std::size_t k = 0; k < pairs; ++k) {
      bytes[band][k] = PairValue(text, lines[band].start + 2 * k);
    }
  }
  return bytes;
}

// The edits that make text, whose lines draw before, draw after instead.
std::vector<TextEdit> EditsFor(std::string_view text, const std::vector<Line>& lines,
                               const Bytes& before, const Bytes& after) {
  std::vector<TextEdit> edits;
  const int present = static_cast<int>(lines.size());
  std::string tails[screen::kBands];  // the pairs that lengthen a line or make a new one
  int lastNewBand = -1;
  for (int band = 0; band < screen::kBands; ++band) {
    const std::size_t pairs = PairsOf(lines, band);
    int last = -1;  // the last column that differs
    for (int k = 0; k < screen::kScreenColumns; ++k) {
      if (after[band][k] != before[band][k]) last = k;
    }
    for (int k = 0; k <= last && k < static_cast<int>(pairs); ++k) {
      if (after[band][k] == before[band][k]) continue;
      TextEdit edit{lines[band].start + 2 * k, 2, {}};
      screen::AppendHexPair(edit.text, after[band][k]);
      edits.push_back(std::move(edit));
    }
    // Starts at the first column the line lacks, so the unchanged columns before the changed one
    // come out as "00". With one pair present and column 3 becoming 0x01, the tail is "000001".
    for (int k = static_cast<int>(pairs); k <= last; ++k)
      screen::AppendHexPair(tails[band], after[band][k]);
    if (tails[band].empty()) continue;
    if (band < present) {
      // The replaced length is 0, or 1 when the line has an odd number of characters: "FFA" gives
      // padFrom 2 and length 1.
      const std::size_t padFrom = lines[band].start + 2 * pairs;
      edits.push_back({padFrom, lines[band].end - padFrom, tails[band]});
    } else {
      lastNewBand = band;
    }
  }

  if (lastNewBand >= 0) {
    const std::string_view lineBreak = common::FirstLineBreak(text);
    const bool endsWithBreak = common::EndsWithBreak(text);
    // All new lines go into one insertion. A one-line text "FF" whose band 3 changes gets three
    // breaks and then the pairs, as bands 1 and 2 stay empty. A tail on the last line can have the
    // same offset, so its earlier place in the list matters.
    TextEdit added{text.size(), 0, {}};
    if (present > 0 && !endsWithBreak) added.text += lineBreak;
    for (int band = present; band <= lastNewBand; ++band) {
      added.text += tails[band];
      if (band < lastNewBand) added.text += lineBreak;
    }
    edits.push_back(std::move(added));
  }
  return edits;
}

}  // namespace

std::vector<TextEdit> EditDots(std::string_view text, std::span<const DotChange> changes) {
  const std::vector<Line> lines = DrawnLines(text);
  const Bytes before = DrawnBytes(text, lines);
  // Changes build on each other here: toggling a dot twice restores its byte and yields no edit.
  Bytes after = before;
  for (const DotChange& change : changes) {
    if (change.x < 0 || change.x >= screen::kScreenColumns || change.y < 0 ||
        change.y >= screen::kScreenRows) {
      continue;
    }
    // Each byte holds eight rows with the topmost in bit 0: y = 13 is band 1, mask 0x20.
    std::uint8_t& byte = after[change.y / 8][change.x];
    const auto bit = static_cast<std::uint8_t>(1u << (change.y % 8));
    switch (change.kind) {
      case DotChange::kOn:
        byte |= bit;
        break;
      case DotChange::kOff:
        byte &= static_cast<std::uint8_t>(~bit);
        break;
      case DotChange::kToggle:
        byte ^= bit;
        break;
    }
  }
  return EditsFor(text, lines, before, after);
}

std::vector<TextEdit> TextEditsForDots(std::string_view text, const screen::DotScreen& newDots) {
  if (!screen::DotsOfText(text)) return {};
  const std::vector<Line> lines = DrawnLines(text);
  // Left uninitialised because the loop fills every column of every band.
  Bytes wanted;
  for (int band = 0; band < screen::kBands; ++band) {
    std::copy_n(newDots.begin() + static_cast<std::ptrdiff_t>(screen::ByteIndex(band, 0)),
                screen::kScreenColumns, wanted[band].begin());
  }
  return EditsFor(text, lines, DrawnBytes(text, lines), wanted);
}

std::vector<TextEdit> TextEditsForDots(std::string_view text, const screen::DotScreen& oldDots,
                                       const screen::DotScreen& newDots) {
  const std::optional<screen::DotScreen> drawn = screen::DotsOfText(text);
  if (!drawn) return {};
  // The text's own dots, but where the operation changed one, its new value.
  screen::DotScreen after;
  for (std::size_t i = 0; i < after.size(); ++i) {
    // A set bit marks a dot the operation changed. With drawn 0x81, old 0x01 and new 0x02, changed
    // is 0x03 and the result 0x82: the text's own 0x80 survives.
    const auto changed = static_cast<std::uint8_t>(oldDots[i] ^ newDots[i]);
    after[i] = static_cast<std::uint8_t>(((*drawn)[i] & ~changed) | (newDots[i] & changed));
  }
  return TextEditsForDots(text, after);
}

std::size_t PositionAfterEdits(std::size_t position, std::span<const TextEdit> edits) {
  std::ptrdiff_t shift = 0;
  for (const TextEdit& edit : edits) {
    // Stopping here is right only because the edits ascend; it also keeps a position at the very
    // start of an edit in front of the new text.
    if (edit.at >= position) break;
    // The edit lies wholly before the position: four characters inserted at 2 move position 5 to
    // 9.
    if (edit.at + edit.length <= position) {
      shift +=
          static_cast<std::ptrdiff_t>(edit.text.size()) - static_cast<std::ptrdiff_t>(edit.length);
    } else {
      // Inside the replaced span: the same offset into the new text, or its end.
      return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(edit.at) + shift) +
             std::min(position - edit.at, edit.text.size());
    }
  }
  return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(position) + shift);
}

}  // namespace drawing
