// Editing single dots through the text: a dot drawn or rubbed out on the
// display becomes the smallest change to the dot-pattern text that draws it,
// so the user's own spacing, case and later lines stay as they were typed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "screen/dot_screen.h"

namespace drawing {

struct DotChange {
  enum Kind { kOn, kOff, kToggle };
  int x = 0;  // dot column 0..143
  int y = 0;  // dot row 0..47
  Kind kind = kOn;
};

// One replacement in the text: length bytes from byte offset at give way to
// text. Offsets count bytes of the text as ToDotBytes gives them.
struct TextEdit {
  std::size_t at = 0;
  std::size_t length = 0;
  std::string text;

  bool operator==(const TextEdit&) const = default;
};

// The edits that make text (valid dot-pattern text, see ReadDotPattern) draw
// the dots after changes, applied in order; dots off the screen are ignored.
// Only pairs whose byte changes are rewritten, in upper case. A line too short
// for a changed pair is padded with "00" up to it (a lone last character, which
// draws nothing, is replaced by the padding); missing lines up to the changed
// band are added with the text's own line break ("\n" when it has none). The
// edits are in ascending order and never overlap; none when nothing changes.
std::vector<TextEdit> EditDots(std::string_view text, std::span<const DotChange> changes);

// The same edits, by the same rules, that make text draw newDots, rewriting
// only the pairs whose byte changes. None when text has a faulty pair.
std::vector<TextEdit> TextEditsForDots(std::string_view text, const screen::DotScreen& newDots);

// The same for the change from oldDots to newDots applied to text: only dots
// that differ between the two are written, each to its value in newDots;
// when text draws oldDots, the edited text draws newDots. None when text has
// a faulty pair.
std::vector<TextEdit> TextEditsForDots(std::string_view text, const screen::DotScreen& oldDots,
                                       const screen::DotScreen& newDots);

// Where a position in the text (the caret, the anchor of a selection) is after
// the edits, in the same units as the edits: it moves with the text before it
// and stays put otherwise; a position inside a replaced span keeps its offset
// there, clamped to the new text, and one at an insertion stays before it.
std::size_t PositionAfterEdits(std::size_t position, std::span<const TextEdit> edits);

}  // namespace drawing
