/*
 * Checks that changes to dots become small edits of the hex text that draws them, and that a caret
 * keeps its place through those edits. Apply carries out a list of edits, and DotsOf reads a text
 * back into a plain grid of bools, so the random test can work out its expected dots without the
 * code that makes the edits. Edits hold offsets into the old text in ascending order, and both
 * Apply and the caret test depend on that.
 */
#include "drawing/text_edits.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

#include "screen/dot_pattern.h"

namespace {

using drawing::DotChange;
using drawing::TextEdit;

using Dots = std::array<std::array<bool, 144>, 48>;

// Working from the back keeps the earlier offsets valid. It also keeps the order of insertions at
// one place: the later one goes in first and is then pushed along by the earlier one.
std::string Apply(std::string text, const std::vector<TextEdit>& edits) {
  for (auto e = edits.rbegin(); e != edits.rend(); ++e) text.replace(e->at, e->length, e->text);
  return text;
}

Dots DotsOf(std::string_view text) {
  Dots dots{};
  const auto outcome = screen::ReadDotPattern(text, [&](int band, int column, std::uint8_t v) {
    // A line may hold more pairs than the screen has columns; those are skipped, as they would
    // index past the row.
    if (column >= 144) return;
    // Bit j is row j of the band, so 0x01 is its top dot and 0x80 its bottom one.
    for (int j = 0; j < 8; ++j) dots[band * 8 + j][column] = (v >> j) & 1;
  });
  EXPECT_NE(outcome.kind, screen::ReadOutcome::kFault) << text;
  return dots;
}

DotChange On(int x, int y) { return {x, y, DotChange::kOn}; }
DotChange Off(int x, int y) { return {x, y, DotChange::kOff}; }
DotChange Flip(int x, int y) { return {x, y, DotChange::kToggle}; }

TEST(EditDots, OnlyTheChangedPairsChange) {
  const std::string wide(300, '0');  // 150 pairs: more than the screen shows
  // Dot (x, y) belongs to the pair at characters 2x and 2x + 1 of line y / 8, as bit y % 8. (0, 9)
  // is bit 1 of the first pair on the second line, so cd becomes CF. (3, 0) needs characters 6 and
  // 7, so the two missing pairs before it are filled with 00.
  struct Case {
    const char* name;
    std::string text;
    std::vector<DotChange> changes;
    std::string expected;
  } cases[] = {
      {"set the top dot", "00", {On(0, 0)}, "01"},
      {"clear, written upper case", "ff", {Off(0, 0)}, "FE"},
      {"toggle the bottom dot", "ff00", {Flip(0, 7)}, "7F00"},
      {"untouched pairs keep their case", "ab00ab", {On(1, 0)}, "ab01ab"},
      {"second band", "ab\ncd", {On(0, 9)}, "ab\nCF"},
      {"dot already on", "01", {On(0, 0)}, "01"},
      {"toggled twice", "00", {Flip(5, 5), Flip(5, 5)}, "00"},
      {"off the screen", "00", {On(144, 0), On(-1, 0), On(0, 48), On(0, -1)}, "00"},
      {"short line padded", "00", {On(3, 0)}, "00000001"},
      {"lone last character replaced", "000", {On(2, 0)}, "000001"},
      {"lone character is the changed pair", "0F0", {On(1, 1)}, "0F02"},
      {"empty text", "", {On(0, 8)}, "\n01"},
      {"missing lines added", "00", {On(0, 16)}, "00\n\n01"},
      {"after a final break", "00\n", {On(1, 8)}, "00\n0001"},
      {"the text's own break", "00\r\n11", {On(0, 24)}, "00\r\n11\r\n\r\n01"},
      {"a lone CR", "00\r", {On(0, 8)}, "00\r01"},
      {"two pairs, one line", "00", {On(0, 0), On(2, 0)}, "010001"},
      {"padding and a new line", "00", {On(1, 0), On(0, 8)}, "0001\n01"},
      {"the last column", wide, {On(143, 0)}, wide.substr(0, 286) + "01" + wide.substr(288)},
      {"lines past the sixth", "0\n0\n0\n0\n0\n00\nzz", {On(0, 47)}, "0\n0\n0\n0\n0\n80\nzz"},
      {"a stroke over a band edge", "", {On(0, 7), On(0, 8)}, "80\n01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Apply(c.text, drawing::EditDots(c.text, c.changes)), c.expected);
  }
}

TEST(EditDots, EditsAreSmallestAndInOrder) {
  // The first change rewrites the pair at 2. The second lies past the end of the line and inserts
  // one pair of padding and its own. The third needs two line breaks, and shares offset 6 with the
  // second, so their order in the list matters.
  const DotChange changes[] = {On(1, 0), On(4, 0), On(1, 16)};
  const std::vector<TextEdit> expected = {{2, 2, "01"}, {6, 0, "0001"}, {6, 0, "\n\n0001"}};
  EXPECT_EQ(drawing::EditDots("000000", changes), expected);
}

// Random valid texts and strokes: whatever the spacing, case and line ends,
// the edited text draws exactly the edited dots, and no byte outside the
// edits or past the sixth line moves.
TEST(EditDots, EditedTextDrawsTheEditedDots) {
  std::mt19937 random(20261215);
  const char* breaks[] = {"\n", "\r\n", "\r"};
  const char* digits = "0123456789abcdefABCDEF";
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    std::string text;
    const char* lineBreak = breaks[random() % 3];
    const int lines = static_cast<int>(random() % 8);
    for (int line = 0; line < lines; ++line) {
      const int chars = static_cast<int>(random() % 300);
      for (int i = 0; i < chars; ++i) text += digits[random() % 22];
      if (line + 1 < lines || random() % 2) text += lineBreak;
    }
    std::vector<DotChange> changes(random() % 20);
    for (auto& change : changes) {
      // x runs from -3 to 146 and y from -2 to 49, so some changes miss the screen.
      change = {static_cast<int>(random() % 150) - 3, static_cast<int>(random() % 52) - 2,
                static_cast<DotChange::Kind>(random() % 3)};
    }
    Dots expected = DotsOf(text);
    for (const auto& c : changes) {
      // A change off the screen must have no effect on the text, and here it would index outside
      // the grid.
      if (c.x < 0 || c.x >= 144 || c.y < 0 || c.y >= 48) continue;
      bool& dot = expected[c.y][c.x];
      dot = c.kind == DotChange::kOn || (c.kind == DotChange::kToggle && !dot);
    }
    const auto edits = drawing::EditDots(text, changes);
    const std::string edited = Apply(text, edits);
    EXPECT_EQ(DotsOf(edited), expected);
    for (std::size_t i = 0; i < edits.size(); ++i) {
      if (i > 0) {
        // Equal is allowed, since two insertions may share one offset; what must not happen is an
        // overlap.
        EXPECT_LE(edits[i - 1].at + edits[i - 1].length, edits[i].at);
      }
      EXPECT_EQ(edits[i].text.find_first_of("abcdef"), std::string::npos);
      if (edits[i].length == 2) {  // a rewritten pair must draw something else
        EXPECT_NE(std::stoi(text.substr(edits[i].at, 2), nullptr, 16),
                  std::stoi(edits[i].text, nullptr, 16));
      }
    }
    // Whatever follows the last edit must be the same in both texts, counted from the end because
    // the length may have changed. Without edits this tail is empty.
    const std::size_t end = edits.empty() ? text.size() : edits.back().at + edits.back().length;
    EXPECT_EQ(edited.substr(edited.size() - (text.size() - end)), text.substr(end));
  }
}

TEST(PositionAfterEdits, CaretStaysWithItsText) {
  // The second edit puts four characters in place of one, so 7 becomes 10. Position 10 is where
  // the third edit inserts, and the caret stays in front of the new text at 13; from 20 on, both
  // growths of 3 count, giving 26.
  const std::vector<TextEdit> edits = {{2, 2, "01"}, {6, 1, "0001"}, {10, 0, "\n01"}};
  const std::pair<std::size_t, std::size_t> moves[] = {{0, 0},  {2, 2},  {3, 3},   {4, 4},  {6, 6},
                                                       {7, 10}, {9, 12}, {10, 13}, {20, 26}};
  for (const auto& [before, after] : moves) {
    EXPECT_EQ(drawing::PositionAfterEdits(before, edits), after) << before;
  }
  const std::vector<TextEdit> shrink = {{1, 4, "AB"}};
  // Position 4 is three characters into the replaced text, but the new text has only two, so it
  // stops at their end, 1 + 2.
  EXPECT_EQ(drawing::PositionAfterEdits(4, shrink), 3u);  // inside, past the new end
  EXPECT_EQ(drawing::PositionAfterEdits(5, shrink), 3u);
}

}  // namespace
