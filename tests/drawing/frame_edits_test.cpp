/*
 * Checks edits on a text that holds a series of screens, six lines to a frame. An operation
 * returns replacements against the original text; the tests apply them, read the frames back and
 * compare them with a plain vector changed in the same way. They also check where the edits fall,
 * so that frames not involved keep their exact bytes, and that added line breaks match those
 * already in the text.
 */
#include "drawing/frame_edits.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/lines.h"
#include "frame_text.h"
#include "screen/dot_pattern.h"
#include "screen/frames.h"

namespace {

using drawing::TextEdit;
using frame_text::Frame;
using frame_text::Marked;
using screen::DotScreen;
using screen::FrameSpan;

// Whether every edit stays inside the given frames' spans (an insertion may
// sit on their edges): the other frames' bytes are untouched.
bool Confined(const std::string& text, const std::vector<TextEdit>& edits,
              std::vector<int> frames) {
  const auto spans = screen::FrameSpans(text);
  // Taken by value because the length may be trimmed below before it is compared.
  for (TextEdit edit : edits) {
    // A lone CR and the LF after a removed frame become one CR LF: the LF's byte
    // is rewritten as the same break.
    if (edit.text == "\r\n" && edit.length > 0) --edit.length;
    bool inside = false;
    for (int k : frames) {
      const FrameSpan& s = spans[static_cast<std::size_t>(k)];
      // The edit must fit entirely within one listed span, so a single edit reaching across two
      // listed frames is not confined.
      inside = inside || (edit.at >= s.begin && edit.at + edit.length <= s.end);
    }
    if (!inside) return false;
  }
  return true;
}

// Pairs the function under test with a simple model of it: edits works on the text, expect does
// the same to a vector of screens. The lambdas capture nothing, which lets them convert to these
// function pointers.
struct Op {
  const char* name;
  std::vector<TextEdit> (*edits)(std::string_view, int, int);
  void (*expect)(std::vector<DotScreen>&, int, int);
  bool padsLast;  // frames touched beyond k and to: the last, when it is padded
};

const Op kOps[] = {
    {"add", [](std::string_view t, int k, int) { return drawing::AddFrameAfter(t, k); },
     [](std::vector<DotScreen>& f, int k, int) { f.insert(f.begin() + k + 1, DotScreen{}); },
     false},
    {"duplicate", [](std::string_view t, int k, int) { return drawing::DuplicateFrame(t, k); },
     [](std::vector<DotScreen>& f, int k, int) { f.insert(f.begin() + k + 1, f[k]); }, false},
    {"delete", [](std::string_view t, int k, int) { return drawing::DeleteFrame(t, k); },
     [](std::vector<DotScreen>& f, int k, int) {
       f.erase(f.begin() + k);
       // Even an empty text reads as one blank frame, so deleting the sole frame must leave a
       // blank one and not none.
       if (f.empty()) f.emplace_back();
     },
     false},
    {"move", [](std::string_view t, int k, int to) { return drawing::MoveFrame(t, k, to); },
     [](std::vector<DotScreen>& f, int k, int to) {
       // The target is an index into the list after the removal: moving frame 0 of a, b, c to 2
       // gives b, c, a.
       const DotScreen moved = f[k];
       f.erase(f.begin() + k);
       f.insert(f.begin() + to, moved);
     },
     true},
};

TEST(FrameEdits, EveryOperationOnEveryFrameOfTexts) {
  const std::vector<std::string> texts = {
      "",
      "01",
      Frame(1, "\r\n", 6),
      Frame(1, "\r\n") + Frame(2, "\r\n") + Frame(3, "\r\n", 2) + "04",
      Frame(1) + Frame(2) + Frame(3, "\n", 3),
      Frame(1, "\r") + Frame(2, "\r"),
      "AA\nBB",
      // Lone CRs beside LFs: no edit may join them into one break.
      Frame(1, "\r") + Frame(2) + std::string(6, '\n') + Frame(4, "\r", 2),
      Frame(1) + "03\r",
  };
  for (const std::string& text : texts) {
    const std::vector<DotScreen> before = screen::ReadFrames(text).frames;
    const int count = static_cast<int>(before.size());
    for (const Op& op : kOps) {
      for (int k = 0; k < count; ++k) {
        // Only the move uses a target, so the other operations run once per frame with to = 0.
        for (int to = 0; to < (op.padsLast ? count : 1); ++to) {
          SCOPED_TRACE(testing::Message() << op.name << " " << k << " to " << to << " in "
                                          << testing::PrintToString(text));
          const std::vector<TextEdit> edits = op.edits(text, k, to);
          // Moving a frame onto itself must yield no edits at all, not edits that cancel out.
          if (op.padsLast && k == to) {
            EXPECT_TRUE(edits.empty());
            continue;
          }
          std::vector<DotScreen> expected = before;
          op.expect(expected, k, to);
          const std::string after = drawing::ApplyEdits(text, edits);
          const screen::FramesRead read = screen::ReadFrames(after);
          EXPECT_EQ(read.frames, expected);
          EXPECT_TRUE(read.faults.empty());
          // The last frame is allowed as well because it may have fewer than six lines and need
          // filling up before another frame can follow it.
          std::vector<int> touched = {k, count - 1};
          if (op.padsLast) touched.push_back(to);
          EXPECT_TRUE(Confined(text, edits, touched));
          // Two edits are enough for a move: one takes the frame out and one puts it in.
          EXPECT_LE(edits.size(), 2u);
        }
      }
      // One past the end and -1 are the nearest frame numbers out of range, and both must leave
      // the text alone.
      EXPECT_TRUE(op.edits(text, count, 0).empty());
      EXPECT_TRUE(op.edits(text, -1, 0).empty());
    }
  }
}

TEST(FrameEdits, MiddleFramesChangeOnlyTheirOwnBytes) {
  const std::string text = Frame(1) + Frame(2) + Frame(3) + Frame(4);
  const auto spans = screen::FrameSpans(text);
  // A blank frame is six empty lines, put in where the next frame begins.
  EXPECT_EQ(drawing::AddFrameAfter(text, 1),
            (std::vector<TextEdit>{{spans[2].begin, 0, std::string(6, '\n')}}));
  EXPECT_EQ(drawing::DeleteFrame(text, 2),
            (std::vector<TextEdit>{{spans[2].begin, spans[2].end - spans[2].begin, ""}}));
  EXPECT_EQ(drawing::DuplicateFrame(text, 0),
            (std::vector<TextEdit>{{spans[1].begin, 0, Frame(1)}}));
  EXPECT_EQ(drawing::AddFrameAfter("01", 0),
            (std::vector<TextEdit>{{2, 0, std::string(1 + 5 + 6, '\n')}}));
}

TEST(FrameEdits, AFramesDotsStayInItAndMatchTheFirstFrames) {
  std::mt19937 random(3);
  const std::vector<std::string> texts = {
      "", "0102\r\n", Frame(1, "\r\n") + Frame(2, "\r\n") + "03\r\n0", Frame(1) + "05", "AA\nBB\n"};
  for (const std::string& text : texts) {
    const std::vector<DotScreen> before = screen::ReadFrames(text).frames;
    for (int k = 0; k < static_cast<int>(before.size()); ++k) {
      SCOPED_TRACE(testing::Message() << k << " in " << testing::PrintToString(text));
      std::vector<DotScreen> expected = before;
      for (int i = 0; i < 20; ++i) {
        // The ranges 0 to 149 and 0 to 49 reach a little past the 144 x 48 screen, so some points
        // can fall off its edge.
        screen::SetDot(expected[k], static_cast<int>(random() % 150),
                       static_cast<int>(random() % 50), random() % 2 == 0);
      }
      const auto edits = drawing::FrameEditsForDots(text, k, expected[k]);
      if (k == 0) {
        // For the first frame the result must be the very same edits as the single-screen function
        // gives, not just an equal text.
        EXPECT_EQ(edits, drawing::TextEditsForDots(text, expected[k]));
      }
      EXPECT_EQ(screen::ReadFrames(drawing::ApplyEdits(text, edits)).frames, expected);
      // The last frame is let off this check, as its edits may have to add to the end of the text.
      // The comparison above still proves that the other frames read the same.
      EXPECT_TRUE(Confined(text, edits, {k}) || k + 1 == static_cast<int>(before.size()));
    }
  }
  // A frame of one unended line adds lines with the text's own break.
  DotScreen dots = Marked(1);
  // Sets the first byte of band 1, which the text has no line for, so a break and the pair 02 must
  // be added. The break is CR LF, as in the frame before.
  dots[screen::ByteIndex(1, 0)] = 2;
  const std::string text = Frame(1, "\r\n") + "01";
  EXPECT_EQ(drawing::ApplyEdits(text, drawing::FrameEditsForDots(text, 1, dots)),
            Frame(1, "\r\n") + "01\r\n02");
}

// Frames taken in after a frame, and a frame written anew, as the import
// puts a picture's frames into a text of frames.
TEST(FrameEdits, InsertAndReplaceKeepTheTextsBreakAndTheOtherFrames) {
  const std::vector<DotScreen> two = {Marked(7), Marked(8)};
  const struct {
    std::string text;
    int frame;
    std::vector<DotScreen> inserted;  // the frames after the edit
  } inserts[] = {
      {Frame(1) + Frame(2), 0, {Marked(1), Marked(7), Marked(8), Marked(2)}},
      {Frame(1, "\r\n") + "02", 1, {Marked(1), Marked(2), Marked(7), Marked(8)}},
      {"01\r", 0, {Marked(1), Marked(7), Marked(8)}},
  };
  for (const auto& c : inserts) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    const auto edits = drawing::InsertFrames(c.text, c.frame, two);
    const std::string after = drawing::ApplyEdits(c.text, edits);
    EXPECT_EQ(screen::ReadFrames(after).frames, c.inserted);
    // Where the chosen frame is the last one, the insertion may also sit at the very end of the
    // text.
    EXPECT_TRUE(Confined(c.text, edits, {c.frame}) || edits.front().at == c.text.size());
    // Every break put in is the text's own.
    std::string put = edits.front().text;
    const std::string lineBreak(common::FirstLineBreak(c.text));
    // Removes each break of the text's own kind; a CR or LF still left afterwards would be one of
    // another kind.
    for (std::size_t at; (at = put.find(lineBreak)) != std::string::npos;)
      put.erase(at, lineBreak.size());
    EXPECT_EQ(put.find_first_of("\r\n"), std::string::npos);
  }
  EXPECT_TRUE(drawing::InsertFrames(Frame(1), 3, two).empty());

  // The middle frame holds a pair that cannot be read. Replacing a frame does not depend on its
  // old content, so the result must read as three good frames.
  const std::string text = Frame(1, "\r\n") + "0G\r\n\r\n\r\n\r\n\r\n\r\n" + Frame(3, "\r\n");
  const auto edits = drawing::ReplaceFrame(text, 1, Marked(9));
  EXPECT_TRUE(Confined(text, edits, {1}));
  EXPECT_EQ(screen::ReadFrames(drawing::ApplyEdits(text, edits)).frames,
            (std::vector<DotScreen>{Marked(1), Marked(9), Marked(3)}));
  EXPECT_TRUE(drawing::ReplaceFrame(text, 5, Marked(9)).empty());
}

}  // namespace
