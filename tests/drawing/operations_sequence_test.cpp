// The document's path for a drawing: an operation on the dots, then the text
// edits for its result. Random operations on random hand-typed texts.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "drawing/clip_text.h"
#include "drawing/operations.h"
#include "drawing/text_edits.h"

namespace {

using drawing::TextEdit;
using screen::DotPoint;
using screen::DotRect;
using screen::DotScreen;

// Six lines of any length (some past the screen, some with a lone last
// character), either case, the text's own line break, and sometimes a 7th
// line the reader never reads.
std::string RandomText(std::mt19937& random) {
  const char* digits = "0123456789abcdefABCDEF";
  const char* lineBreak = random() % 2 ? "\r\n" : "\n";
  std::string text;
  const int lines = static_cast<int>(random() % 7);
  for (int line = 0; line < lines; ++line) {
    // A full line is 288 digits, two for each of the 144 columns, so counts from 289 to 319 run
    // past the screen.
    const int chars = static_cast<int>(random() % 320);
    for (int i = 0; i < chars; ++i) text += digits[random() % 22];
    if (line + 1 < lines) text += lineBreak;
  }
  // The generated six lines end without a break, so this one has to bring its own. "zz" is not
  // hex, so reading on into a 7th line would meet characters that make no byte.
  if (lines == 6 && random() % 2) text += std::string(lineBreak) + "  zz  ";
  return text;
}

using Op = std::function<void(DotScreen&)>;

// Takes eight random values whichever case is chosen, and the lambdas capture what they need by
// value, so the returned operation can run after these locals are gone.
Op RandomOp(std::mt19937& random) {
  auto point = [&] {
    // x runs from -8 to 151 and y from -6 to 53, so points also fall off each side of the screen.
    // The cast comes before the subtraction to keep the arithmetic signed.
    return DotPoint{static_cast<int>(random() % 160) - 8, static_cast<int>(random() % 60) - 6};
  };
  const DotPoint a = point(), b = point();
  const bool on = random() % 3 != 0;
  const DotRect rect = screen::RectFromCorners(a, b);
  const int dx = static_cast<int>(random() % 41) - 20, dy = static_cast<int>(random() % 21) - 10;
  switch (random() % 14) {
    case 0:
      return [=](DotScreen& d) { screen::SetDot(d, a.x, a.y, on); };  // a pen step
    case 1:
      return [=](DotScreen& d) { drawing::DrawLine(d, a, drawing::ConstrainLine(a, b), on); };
    case 2:
      return [=](DotScreen& d) { drawing::DrawRectangle(d, a, b, on); };
    case 3:
      return [=](DotScreen& d) { drawing::FillRectangle(d, a, b, on); };
    case 4:
      return [=](DotScreen& d) { drawing::DrawEllipse(d, a, b, on); };
    case 5:
      return [=](DotScreen& d) { drawing::FillEllipse(d, a, b, on); };
    case 6:
      return [=](DotScreen& d) { drawing::FloodFill(d, a, on); };
    case 7:
      return [=](DotScreen& d) { drawing::FlipHorizontal(d, rect); };
    case 8:
      return [=](DotScreen& d) { drawing::Rotate180(d, rect); };
    case 9:
      return [=](DotScreen& d) { drawing::Invert(d, rect); };
    case 10:
      return [=](DotScreen& d) { drawing::MoveDots(d, rect, dx, dy); };
    case 11:
      // The mask gives 0 to 3 for a negative dx too: -1 & 3 is 3, where -1 % 4 would be -1.
      return [=](DotScreen& d) { drawing::ShiftScreen(d, drawing::ShiftDirection(dx & 3)); };
    case 12:
      // The text is copied from the same screen before the paste changes it. Division turns a row
      // into a band of eight: -6 gives 0, and 48 to 53 give 6, one past the last band.
      return
          [=](DotScreen& d) { drawing::PasteText(d, drawing::CopyAsText(d, rect), b.x, b.y / 8); };
    default:
      return [=](DotScreen& d) { drawing::Clear(d, screen::kWholeScreen); };
  }
}

TEST(TextEditsForDots, RandomOperationsOnTypedTexts) {
  std::mt19937 random(20261215);
  for (int round = 0; round < 60; ++round) {
    std::string text = RandomText(random);
    DotScreen dots = *screen::DotsOfText(text);
    for (int step = 0; step < 12; ++step) {
      SCOPED_TRACE(testing::Message() << "round " << round << " step " << step);
      DotScreen next = dots;
      RandomOp(random)(next);
      // Odd steps use the overload that is given only the text, even steps the one that also takes
      // the old dots. The latter relies on dots being exactly what text draws, which the end of
      // the loop keeps true.
      const std::vector<TextEdit> edits = step % 2 ? drawing::TextEditsForDots(text, next)
                                                   : drawing::TextEditsForDots(text, dots, next);
      std::string edited = text;
      // Offsets refer to the unedited text, so the edits go in from last to first; otherwise an
      // insertion would move the places of those after it.
      for (auto e = edits.rbegin(); e != edits.rend(); ++e)
        edited.replace(e->at, e->length, e->text);
      ASSERT_EQ(screen::DotsOfText(edited), next);
      // Between the edits the text is byte for byte what it was, and a
      // rewritten pair draws a different byte.
      std::size_t from = 0, shift = 0;
      // Here from is the end of the last edit in the old text and from + shift the same place in
      // the new one. After an insertion of 4 characters at 6, old offset 6 matches new offset 10.
      for (const TextEdit& edit : edits) {
        ASSERT_GE(edit.at, from);
        EXPECT_EQ(edited.substr(from + shift, edit.at - from), text.substr(from, edit.at - from));
        EXPECT_EQ(edit.text.find_first_of("abcdef"), std::string::npos);
        // Only an edit of length 2 replaces a whole pair; shorter ones insert text or complete a
        // lone character, and have no old byte to compare.
        if (edit.length == 2) {
          EXPECT_NE(std::stoi(text.substr(edit.at, 2), nullptr, 16),
                    std::stoi(edit.text, nullptr, 16));
        }
        shift += edit.text.size() - edit.length;
        from = edit.at + edit.length;
      }
      EXPECT_EQ(edited.substr(from + shift), text.substr(from));
      text = edited;
      dots = next;
    }
  }
}

// A whole screen of bytes gives the very edits its dots would one by one.
TEST(TextEditsForDots, SameEditsAsEditDots) {
  std::mt19937 random(42);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    const std::string text = RandomText(random);
    std::vector<drawing::DotChange> changes(random() % 40);
    for (auto& change : changes) {
      change = {static_cast<int>(random() % 144), static_cast<int>(random() % 48),
                static_cast<drawing::DotChange::Kind>(random() % 3)};
    }
    DotScreen after = *screen::DotsOfText(text);
    // Changes apply in order and a toggle reads the dot as left by the changes before it, so two
    // toggles of one dot cancel out.
    for (const auto& c : changes) {
      screen::SetDot(after, c.x, c.y,
                     c.kind == drawing::DotChange::kOn || (c.kind == drawing::DotChange::kToggle &&
                                                           !screen::GetDot(after, c.x, c.y)));
    }
    EXPECT_EQ(drawing::TextEditsForDots(text, after), drawing::EditDots(text, changes));
  }
}

}  // namespace
