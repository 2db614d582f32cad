/*
 * Checks how a text is cut into frames of six lines, read into dots and written back, and how
 * edits change one frame without disturbing the others. Frame and Marked build a text and the dots
 * it must give, so a result can be compared whole. The edit tests follow one path: get the edits
 * for a text, apply them, read the new text with ReadFrames, and compare with a plain list of
 * frames changed in the same way. Confined then looks at the edits themselves and checks which
 * frames' bytes they touch. Random dots come from generators with fixed seeds.
 */
#include "screen/frames.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "common/lines.h"
#include "drawing/frame_edits.h"
#include "screen/dot_pattern.h"

namespace {

using drawing::TextEdit;
using screen::DotScreen;
using screen::FrameSpan;

// Six lines of one pair each, ended by lineBreak: frame n draws byte n at 0,0.
std::string Frame(int n, const std::string& lineBreak = "\n", int lines = 6) {
  std::string text;
  // With fewer than six lines the text ends in an unfinished frame, which several tests use as the
  // last one. A full frame with LF breaks is 6 * 3 = 18 bytes long.
  for (int i = 0; i < lines; ++i) {
    std::string pair;
    // The first line alone carries n, the others hold 00; the cast keeps the low eight bits of n.
    screen::AppendHexPair(pair, static_cast<std::uint8_t>(i == 0 ? n : 0));
    text += pair + lineBreak;
  }
  return text;
}

DotScreen Marked(int n) {
  // The braces zero all the bytes, so comparing with a Marked screen also proves that nothing else
  // was drawn.
  DotScreen dots{};
  dots[0] = static_cast<std::uint8_t>(n);
  return dots;
}

TEST(Frames, CountsAndSpans) {
  struct Case {
    std::string text;
    std::vector<FrameSpan> spans;
  };
  // A span is begin, end and number of lines, with end just past the last break. Even an empty
  // text has one frame, with no lines. A break after the sixth line does not open a new frame, but
  // any byte after it does. CR LF, a lone CR and a lone LF count as one break each: in the mixed
  // text the six lines take 3 + 2 + 2 + 2 + 2 + 3 = 14 bytes.
  const std::vector<Case> cases = {
      {"", {{0, 0, 0}}},
      {"\n", {{0, 1, 1}}},
      {"AA", {{0, 2, 1}}},
      {"1\n2\n3\n4\n5\n6\n", {{0, 12, 6}}},
      {"1\n2\n3\n4\n5\n6\n7", {{0, 12, 6}, {12, 13, 1}}},
      {"1\r\n2\r3\n4\n5\n6\r\n\r\n", {{0, 14, 6}, {14, 16, 1}}},
      {Frame(1) + Frame(2) + Frame(3), {{0, 18, 6}, {18, 36, 6}, {36, 54, 6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(screen::FrameSpans(c.text), c.spans);
    EXPECT_EQ(screen::FrameCountOf(c.text), static_cast<int>(c.spans.size()));
    for (std::size_t k = 0; k < c.spans.size(); ++k) {
      // Asking for a single span must agree with the full list.
      EXPECT_EQ(screen::FrameSpanOf(c.text, static_cast<int>(k)), c.spans[k]);
    }
    // An index past the end answers with 0 lines. The one frame of an empty text has 0 lines too,
    // so that number does not tell the two apart.
    EXPECT_EQ(screen::FrameSpanOf(c.text, static_cast<int>(c.spans.size())).lines, 0);
  }
}

TEST(Frames, FirstFrameReadsAsTheScreenAndEveryFrameIsKept) {
  const std::string text =
      Frame(0x11, "\r\n") + Frame(0x22, "\r") + "33\n0G\n\n\n\n\n" + Frame(0x44);
  const screen::FramesRead read = screen::ReadFrames(text);
  ASSERT_EQ(read.frames.size(), 4u);
  EXPECT_EQ(read.frameCount, 4);
  // Reading the text as a single screen gives frame 0 and is not put off by the fault further
  // down.
  EXPECT_EQ(read.frames[0], *screen::DotsOfText(text));
  EXPECT_EQ(read.frames[1], Marked(0x22));
  EXPECT_EQ(read.frames[2], Marked(0x33));  // the dots before its faulty pair
  EXPECT_EQ(read.frames[3], Marked(0x44));
  ASSERT_EQ(read.faults.size(), 1u);
  // The frame counts from 0, line and character from 1, and the line runs through the whole text:
  // two frames are 12 lines, and the faulty pair is on the second line of the third frame.
  EXPECT_EQ(read.faults[0], (screen::FrameFault{2, 14, 1}));
  EXPECT_FALSE(read.TooMany());
}

TEST(Frames, FaultsPlacedAsTheFirstFrameReaderPlacesThem) {
  const std::string faulty[] = {"0011X2\n", "\n\n\n\n\n12 3\n", "0\n00\n000G\n"};
  for (const std::string& lines : faulty) {
    SCOPED_TRACE(lines);
    // Read alone with a callback that drops the dots, since just the place of the fault is wanted
    // as a reference.
    const screen::ReadOutcome alone = screen::ReadDotPattern(lines, [](int, int, std::uint8_t) {});
    // Without a fault there would be no place to compare, so the test stops here.
    ASSERT_EQ(alone.kind, screen::ReadOutcome::kFault);
    const screen::FramesRead read = screen::ReadFrames(Frame(1) + Frame(2) + lines);
    ASSERT_EQ(read.faults.size(), 1u);
    // Two full frames stand before the lines, so the line moves down by 12 while the character
    // stays the same.
    EXPECT_EQ(read.faults[0], (screen::FrameFault{2, 12 + alone.line, alone.character}));
  }
}

TEST(Frames, PastTheLimitReadsTheLimitAndSaysSo) {
  // Bare breaks are enough: six empty lines make a blank frame, so this is two frames more than
  // the limit.
  const std::string text(static_cast<std::size_t>(6 * (screen::kMaxFrames + 2)), '\n');
  const screen::FramesRead read = screen::ReadFrames(text);
  EXPECT_EQ(read.frames.size(), static_cast<std::size_t>(screen::kMaxFrames));
  // The count goes on past the limit although the frames themselves are no longer kept, so a
  // caller can say how many there were.
  EXPECT_EQ(read.frameCount, screen::kMaxFrames + 2);
  EXPECT_TRUE(read.TooMany());
}

// One rule for "which frames" in every front end: parsed as a person counts,
// checked against the text, the limit applied the same way.
TEST(Frames, ChoiceParsedAndTaken) {
  using C = screen::FrameChoice;
  // Numbers start at 1 and a range may not run backwards. Signs, blanks and a missing end are
  // refused, and so is 9999999999, which does not fit in a 32-bit int.
  const struct {
    const char* text;
    std::optional<C> choice;
  } parsed[] = {
      {"all", C::All()},
      {"3", C::One(3)},
      {"2-5", C::Range(2, 5)},
      {"4-4", C::Range(4, 4)},
      {"0", std::nullopt},
      {"5-2", std::nullopt},
      {"", std::nullopt},
      {"-3", std::nullopt},
      {"2-", std::nullopt},
      {"+2", std::nullopt},
      {" 2", std::nullopt},
      {"1-2-3", std::nullopt},
      {"9999999999", std::nullopt},
  };
  for (const auto& c : parsed) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(screen::ParseFrameChoice(c.text), c.choice);
  }
  // A range asks for a table even when it names a single frame, so 4-4 and 4 are different
  // choices.
  EXPECT_TRUE(C::Range(4, 4).Table());
  EXPECT_TRUE(C::All().Table());
  EXPECT_FALSE(C::One(4).Table());

  const int over = screen::kMaxFrames + 5;
  // The choice counts from 1 and first from 0: frame 3 of 3 gives first 2 and count 1. All is
  // shortened to the limit and marked as cut, while a single frame beyond the limit is a fault
  // even if the text has it. wanted is the frame that could not be had, 4 for the range 2-4 of 3
  // frames; a 0 in that column means it is not checked.
  const struct {
    C choice;
    int frameCount;
    screen::ChosenFrames::Fault fault;
    int first, count;
    bool cut;
    int wanted;
  } taken[] = {
      {C::All(), 1, screen::ChosenFrames::kNone, 0, 1, false, 0},
      {C::All(), over, screen::ChosenFrames::kNone, 0, screen::kMaxFrames, true, 0},
      {C::One(3), 3, screen::ChosenFrames::kNone, 2, 1, false, 0},
      {C::One(4), 3, screen::ChosenFrames::kPastEnd, 0, 0, false, 4},
      {C::Range(2, 3), 3, screen::ChosenFrames::kNone, 1, 2, false, 0},
      {C::Range(2, 4), 3, screen::ChosenFrames::kPastEnd, 0, 0, false, 4},
      {C::Range(3, 2), 3, screen::ChosenFrames::kReversed, 0, 0, false, 0},
      {C::One(screen::kMaxFrames), over, screen::ChosenFrames::kNone, screen::kMaxFrames - 1, 1,
       false, 0},
      {C::One(screen::kMaxFrames + 1), over, screen::ChosenFrames::kPastEnd, 0, 0, false,
       screen::kMaxFrames + 1},
  };
  for (const auto& c : taken) {
    SCOPED_TRACE(testing::Message()
                 << c.choice.first << "-" << c.choice.last << " of " << c.frameCount);
    const screen::ChosenFrames got = screen::ChooseFrames(c.choice, c.frameCount);
    EXPECT_EQ(got.fault, c.fault);
    EXPECT_EQ(got.first, c.first);
    EXPECT_EQ(got.count, c.count);
    EXPECT_EQ(got.cut, c.cut);
    if (c.wanted != 0) {
      EXPECT_EQ(got.wanted, c.wanted);
    }
  }
}

TEST(Frames, WrittenAsTheProgramWritesTheScreen) {
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(7);
  std::vector<DotScreen> frames(3);
  for (auto& frame : frames) {
    for (auto& byte : frame) byte = static_cast<std::uint8_t>(random());
  }
  // A list of one frame must come out exactly like a single screen.
  EXPECT_EQ(screen::FramesToText({frames.data(), 1}), screen::DotsToText(frames[0]));
  const std::string text = screen::FramesToText(frames);
  EXPECT_EQ(screen::ReadFrames(text).frames, frames);
  EXPECT_TRUE(screen::ReadFrames(text).faults.empty());
  // A one-frame text as the program writes it comes back byte for byte.
  EXPECT_EQ(screen::FramesToText(screen::ReadFrames(screen::DotsToText(frames[1])).frames),
            screen::DotsToText(frames[1]));
}

// Whether every edit stays inside the given frames' spans (an insertion may
// sit on their edges): the other frames' bytes are untouched.
bool Confined(const std::string& text, const std::vector<TextEdit>& edits,
              std::vector<int> frames) {
  const auto spans = screen::FrameSpans(text);
  // Taken by value because the CR LF case shortens its own copy.
  for (TextEdit edit : edits) {
    // A lone CR and the LF after a removed frame become one CR LF: the LF's byte
    // is rewritten as the same break.
    if (edit.text == "\r\n" && edit.length > 0) --edit.length;
    bool inside = false;
    for (int k : frames) {
      const FrameSpan& s = spans[static_cast<std::size_t>(k)];
      // Both edges count as inside, so an insertion exactly at the end of a frame passes. An edit
      // has to fit within one of the listed frames; one that runs across two of them fails.
      inside = inside || (edit.at >= s.begin && edit.at + edit.length <= s.end);
    }
    if (!inside) return false;
  }
  return true;
}

// Pairs an edit of the text with the same change on a plain list of frames, so one loop can test
// all the operations.
struct Op {
  const char* name;
  // Takes the text, the frame k and a target; move alone uses the target.
  std::vector<TextEdit> (*edits)(std::string_view, int, int);
  void (*expect)(std::vector<DotScreen>&, int, int);
  // Also tells the loop below to try each target, as it is set just for move.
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
       // Deleting the last remaining frame leaves one blank frame, in line with an empty text,
       // which still counts as one.
       if (f.empty()) f.emplace_back();
     },
     false},
    {"move", [](std::string_view t, int k, int to) { return drawing::MoveFrame(t, k, to); },
     [](std::vector<DotScreen>& f, int k, int to) {
       // Copied before the erase. The target is the place in the list after the removal: moving 0
       // to 2 in A B C leaves B C, then gives B C A.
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
        // Operations without a target run once, with to at 0.
        for (int to = 0; to < (op.padsLast ? count : 1); ++to) {
          SCOPED_TRACE(testing::Message() << op.name << " " << k << " to " << to << " in "
                                          << testing::PrintToString(text));
          const std::vector<TextEdit> edits = op.edits(text, k, to);
          // Moving a frame onto itself must give no edits at all.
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
          // The last frame is allowed too, since an unfinished one may have to be filled up to six
          // lines before another can follow it.
          std::vector<int> touched = {k, count - 1};
          if (op.padsLast) touched.push_back(to);
          EXPECT_TRUE(Confined(text, edits, touched));
          // Two are enough even for a move: one takes the frame out and one puts it in.
          EXPECT_LE(edits.size(), 2u);
        }
      }
      // One past the last frame and -1 are both refused with an empty list.
      EXPECT_TRUE(op.edits(text, count, 0).empty());
      EXPECT_TRUE(op.edits(text, -1, 0).empty());
    }
  }
}

TEST(FrameEdits, MiddleFramesChangeOnlyTheirOwnBytes) {
  const std::string text = Frame(1) + Frame(2) + Frame(3) + Frame(4);
  const auto spans = screen::FrameSpans(text);
  // Frames count from 0, so the new one goes in where frame 2 begins. Six bare breaks are a blank
  // frame.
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
      // Starts again from the unedited frames, as the edits for each k are applied to the original
      // text.
      std::vector<DotScreen> expected = before;
      for (int i = 0; i < 20; ++i) {
        // The ranges go a little past the 144 by 48 dots of the screen, so places outside it are
        // tried as well.
        screen::SetDot(expected[k], static_cast<int>(random() % 150),
                       static_cast<int>(random() % 50), random() % 2 == 0);
      }
      const auto edits = drawing::FrameEditsForDots(text, k, expected[k]);
      if (k == 0) {
        // On frame 0 the result must be the very same edits as those made for a text of one
        // screen.
        EXPECT_EQ(edits, drawing::TextEditsForDots(text, expected[k]));
      }
      // Compares all the frames, so a dot that strays into a neighbour fails here.
      EXPECT_EQ(screen::ReadFrames(drawing::ApplyEdits(text, edits)).frames, expected);
      // The last frame is exempt, because it may be short and need new lines.
      EXPECT_TRUE(Confined(text, edits, {k}) || k + 1 == static_cast<int>(before.size()));
    }
  }
  // A frame of one unended line adds lines with the text's own break.
  DotScreen dots = Marked(1);
  // Band 1, column 0: its byte belongs on the frame's second line, which the text does not have
  // yet.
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
    // Compared in full, so the order of the two new frames and their place after the given one are
    // both checked.
    EXPECT_EQ(screen::ReadFrames(after).frames, c.inserted);
    // An insertion at the very end of the text is accepted as well, since the frame may be the
    // last one.
    EXPECT_TRUE(Confined(c.text, edits, {c.frame}) || edits.front().at == c.text.size());
    // Every break put in is the text's own.
    std::string put = edits.front().text;
    const std::string lineBreak(common::FirstLineBreak(c.text));
    // Takes out each break of the text's own kind, so a CR or LF left over is a foreign one. The
    // loop ends because the text shrinks with each pass, which needs a break that is not empty;
    // the texts above all contain one.
    for (std::size_t at; (at = put.find(lineBreak)) != std::string::npos;)
      put.erase(at, lineBreak.size());
    EXPECT_EQ(put.find_first_of("\r\n"), std::string::npos);
  }
  // There is no frame 3 to insert after, so nothing is changed.
  EXPECT_TRUE(drawing::InsertFrames(Frame(1), 3, two).empty());

  // The middle frame holds a faulty pair on the first of its six lines. Replacing it has to write
  // the frame anew, not just change single dots.
  const std::string text = Frame(1, "\r\n") + "0G\r\n\r\n\r\n\r\n\r\n\r\n" + Frame(3, "\r\n");
  const auto edits = drawing::ReplaceFrame(text, 1, Marked(9));
  EXPECT_TRUE(Confined(text, edits, {1}));
  EXPECT_EQ(screen::ReadFrames(drawing::ApplyEdits(text, edits)).frames,
            (std::vector<DotScreen>{Marked(1), Marked(9), Marked(3)}));
  // A frame that does not exist is not created.
  EXPECT_TRUE(drawing::ReplaceFrame(text, 5, Marked(9)).empty());
}

}  // namespace
