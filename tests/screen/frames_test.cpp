/*
 * Tests for cutting a text into frames of six lines, reading them, choosing some by number and
 * writing them back. Spans give the cut as character offsets, and ReadFrames turns it into dots,
 * faults and a total count. Several tests hold the result against the single-screen functions, so
 * that one frame means the same in both. Frame indexes count from 0 inside the results, while a
 * choice counts from 1.
 */
#include "screen/frames.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "frame_text.h"
#include "screen/dot_pattern.h"

namespace {

using frame_text::Frame;
using frame_text::Marked;
using screen::DotScreen;
using screen::FrameSpan;

TEST(Frames, CountsAndSpans) {
  // A span is the start offset, the offset just past the end, and the lines held. The break after
  // the sixth line belongs to its frame and opens no new one, so six ended lines are one span {0,
  // 12, 6}, and an empty text is one frame of no lines.
  struct Case {
    std::string text;
    std::vector<FrameSpan> spans;
  };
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
      EXPECT_EQ(screen::FrameSpanOf(c.text, static_cast<int>(k)), c.spans[k]);
    }
    // Past the last frame the span has no lines. Frame 0 of an empty text looks the same in this
    // field, so zero lines alone does not mean past the end.
    EXPECT_EQ(screen::FrameSpanOf(c.text, static_cast<int>(c.spans.size())).lines, 0);
  }
}

TEST(Frames, FirstFrameReadsAsTheScreenAndEveryFrameIsKept) {
  const std::string text =
      Frame(0x11, "\r\n") + Frame(0x22, "\r") + "33\n0G\n\n\n\n\n" + Frame(0x44);
  const screen::FramesRead read = screen::ReadFrames(text);
  ASSERT_EQ(read.frames.size(), 4u);
  EXPECT_EQ(read.frameCount, 4);
  // The whole text goes in here, so the fault further down must not disturb reading the first
  // screen.
  EXPECT_EQ(read.frames[0], *screen::DotsOfText(text));
  EXPECT_EQ(read.frames[1], Marked(0x22));
  EXPECT_EQ(read.frames[2], Marked(0x33));  // the dots before its faulty pair
  EXPECT_EQ(read.frames[3], Marked(0x44));
  ASSERT_EQ(read.faults.size(), 1u);
  // Frame 2 counting from 0, then line and character counting from 1 over the whole text: twelve
  // lines come before the frame and 0G is on its second, so 14.
  EXPECT_EQ(read.faults[0], (screen::FrameFault{2, 14, 1}));
  EXPECT_FALSE(read.TooMany());
}

TEST(Frames, FaultsPlacedAsTheFirstFrameReaderPlacesThem) {
  const std::string faulty[] = {"0011X2\n", "\n\n\n\n\n12 3\n", "0\n00\n000G\n"};
  for (const std::string& lines : faulty) {
    SCOPED_TRACE(lines);
    const screen::ReadOutcome alone = screen::ReadDotPattern(lines, [](int, int, std::uint8_t) {});
    ASSERT_EQ(alone.kind, screen::ReadOutcome::kFault);
    const screen::FramesRead read = screen::ReadFrames(Frame(1) + Frame(2) + lines);
    ASSERT_EQ(read.faults.size(), 1u);
    EXPECT_EQ(read.faults[0], (screen::FrameFault{2, 12 + alone.line, alone.character}));
  }
}

TEST(Frames, PastTheLimitReadsTheLimitAndSaysSo) {
  // Each group of six bare line breaks is one blank frame, which makes two more than the limit.
  const std::string text(static_cast<std::size_t>(6 * (screen::kMaxFrames + 2)), '\n');
  const screen::FramesRead read = screen::ReadFrames(text);
  EXPECT_EQ(read.frames.size(), static_cast<std::size_t>(screen::kMaxFrames));
  // The count covers the whole text although the frames stop at the limit; comparing the two shows
  // what was left out.
  EXPECT_EQ(read.frameCount, screen::kMaxFrames + 2);
  EXPECT_TRUE(read.TooMany());
}

// One rule for "which frames" in every front end: parsed as a person counts,
// checked against the text, the limit applied the same way.
TEST(Frames, ChoiceParsedAndTaken) {
  using C = screen::FrameChoice;
  // The whole string must be a number from 1, a range in rising order or "all"; signs and blanks
  // are refused. The last entry does not fit a 32-bit int and must be refused, not wrapped to some
  // valid frame.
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
  // A range of one frame still counts as a table, so Range(4, 4) and One(4) are different choices.
  EXPECT_TRUE(C::Range(4, 4).Table());
  EXPECT_TRUE(C::All().Table());
  EXPECT_FALSE(C::One(4).Table());

  const int over = screen::kMaxFrames + 5;
  // The result counts from 0: Range(2, 3) gives first 1 and count 2. "All" over the limit is cut
  // and says so, while a frame asked for by number past the limit is a fault, even if the text has
  // it. A reversed range can be built without the parser, so ChooseFrames checks the order too.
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
    // A wanted of 0 in the table means the field is not compared. Otherwise it is the number that
    // could not be met, such as 4 for frames 2 to 4 of 3.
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
  EXPECT_EQ(screen::FramesToText({frames.data(), 1}), screen::DotsToText(frames[0]));
  const std::string text = screen::FramesToText(frames);
  EXPECT_EQ(screen::ReadFrames(text).frames, frames);
  EXPECT_TRUE(screen::ReadFrames(text).faults.empty());
  // A one-frame text as the program writes it comes back byte for byte.
  EXPECT_EQ(screen::FramesToText(screen::ReadFrames(screen::DotsToText(frames[1])).frames),
            screen::DotsToText(frames[1]));
}

}  // namespace
