// Frames held: runs of equal frames found in a whole list and from one frame
// outwards, the frames a delay is held for at a rate, an animation's frames
// repeated for their delays, runs of frames deleted and moved as text edits,
// and the GIF delays that keep a held picture's exact time.
#include "screen/frame_runs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing/frame_edits.h"
#include "frame_text.h"
#include "picture/animation.h"
#include "picture/gif_writer.h"
#include "screen/frames.h"
#include "tools/words.h"

namespace {

using frame_text::Frame;

using screen::DotScreen;
using screen::FrameRun;

// Frames differ in their first byte alone, so two are equal exactly when their marks are, for
// marks from 0 to 255.
DotScreen Marked(int n) {
  DotScreen dots{};
  dots[0] = static_cast<std::uint8_t>(n);
  return dots;
}

std::vector<DotScreen> MarkedFrames(const std::vector<int>& marks) {
  std::vector<DotScreen> frames;
  for (const int n : marks) frames.push_back(Marked(n));
  return frames;
}

TEST(FrameRuns, EqualFramesInARowAreOneRunWhereverTheyAreLookedFrom) {
  // A run is its first frame and its length: {1, 3} covers frames 1 to 3 and its End() is 4. The
  // list apart flags frames that join no run, even with equal neighbours. It may be shorter than
  // the frames, and those it does not reach are not flagged: with {true}, frame 0 stands alone and
  // frames 1 and 2 still join.
  const struct {
    const char* name;
    std::vector<int> marks;
    std::vector<bool> apart;
    std::vector<FrameRun> runs;
  } cases[] = {
      {"one frame", {1}, {}, {{0, 1}}},
      {"all different", {1, 2, 3}, {}, {{0, 1}, {1, 1}, {2, 1}}},
      {"a run in the middle", {1, 2, 2, 2, 3}, {}, {{0, 1}, {1, 3}, {4, 1}}},
      {"all the same", {5, 5, 5, 5}, {}, {{0, 4}}},
      {"equal but not in a row", {1, 2, 1}, {}, {{0, 1}, {1, 1}, {2, 1}}},
      {"runs end to end", {1, 1, 2, 2}, {}, {{0, 2}, {2, 2}}},
      {"a faulty frame stands apart", {4, 4, 4}, {false, true, false}, {{0, 1}, {1, 1}, {2, 1}}},
      {"a short list of faults", {4, 4, 4}, {true}, {{0, 1}, {1, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<DotScreen> frames = MarkedFrames(c.marks);
    EXPECT_EQ(screen::FrameRuns(frames, c.apart), c.runs);
    // Hands out one frame at a time and returns false for a frame that stands apart. The size test
    // comes first so that a short list is not read past its end.
    const auto dotsOf = [&](int k, DotScreen& dots) {
      dots = frames[static_cast<std::size_t>(k)];
      return !(static_cast<std::size_t>(k) < c.apart.size() &&
               c.apart[static_cast<std::size_t>(k)]);
    };
    for (const FrameRun& run : c.runs) {
      for (int k = run.first; k < run.End(); ++k) {
        // Looking outwards from each frame of a run must find the whole run: in 1 2 2 2 3, frames
        // 1, 2 and 3 all give {1, 3}.
        EXPECT_EQ(screen::RunAround(k, static_cast<int>(frames.size()), dotsOf), run) << k;
      }
    }
    // A frame outside the list is a run of itself. It must be answered without asking dotsOf,
    // which would turn -1 into a huge index.
    EXPECT_EQ(screen::RunAround(-1, static_cast<int>(frames.size()), dotsOf), (FrameRun{-1, 1}));
  }
}

TEST(FrameRuns, ADelayIsHeldForTheNearestWholeNumberOfFramesAndAtLeastOne) {
  // The count is delay times rate over 1000, a half rounded up: 149 ms at 10 is 1.49 and gives 1,
  // 150 ms gives 2. A rate of 0 or a negative delay still gives one frame.
  const struct {
    int delayMs, rate, frames;
  } cases[] = {
      {100, 10, 1}, {250, 10, 3},  // 2.5: a half rounds up
      {0, 10, 1},   {40, 10, 1},   // less than half a frame still shows once
      {149, 10, 1}, {150, 10, 2},      {1000, 60, 60},
      {125, 8, 1},  {655'350, 1, 655}, {70, 50, 4},  // 3.5
      {100, 0, 1},  {-5, 10, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(screen::HeldCount(c.delayMs, c.rate), c.frames) << c.delayMs << " ms at " << c.rate;
  }
}

TEST(FrameRuns, AnAnimationComesInRepeatedForItsDelaysUpToTheFramesATextHolds) {
  picture::AnimationDots animation;
  animation.frames = MarkedFrames({1, 2, 3});
  animation.delaysMs = {100, 250, 0};
  // The refusal text checked below names the format, so it has to be set.
  animation.format = common::PictureFormat::kGif;
  const picture::HeldFrames held = picture::HoldAtRate(animation, 10);
  EXPECT_FALSE(held.error);
  // At 10 a second the three delays hold for 1, 3 and 1 frames; the delay of 0 does not drop its
  // picture.
  EXPECT_EQ(held.frames, MarkedFrames({1, 2, 2, 2, 3}));

  animation.delaysMs = {100, 400'000, 0};  // 4,000 frames and two more
  const picture::HeldFrames many = picture::HoldAtRate(animation, 10);
  // Too many frames refuse the animation whole; no shortened list comes back.
  EXPECT_TRUE(many.frames.empty());
  EXPECT_EQ(cli::EnglishReason(many.error), "unsupported GIF file (more than 4000 frames)");
  animation.delaysMs = {100, 399'800, 0};  // 4,000 exactly
  EXPECT_EQ(picture::HoldAtRate(animation, 10).frames.size(), 4000u);
}

TEST(FrameRuns, RunsOfFramesAreDeletedAndMovedAsOne) {
  // A frame is six lines, whatever their line ends. The fourth text ends in the unended line "03",
  // so moving that frame forward reads back right only if the edits fill up its missing lines;
  // otherwise the next frame's lines would slip into it.
  const std::vector<std::string> texts = {
      Frame(1) + Frame(2) + Frame(3) + Frame(4),
      Frame(1, "\r\n") + Frame(2, "\r\n") + Frame(3, "\r\n", 2) + "04",
      Frame(1, "\r") + Frame(2) + std::string(6, '\n') + Frame(4, "\r", 2),
      Frame(1) + Frame(2) + "03",
  };
  for (const std::string& text : texts) {
    const std::vector<DotScreen> before = screen::ReadFrames(text).frames;
    const int count = static_cast<int>(before.size());
    for (int first = 0; first < count; ++first) {
      for (int n = 1; first + n <= count; ++n) {
        SCOPED_TRACE(testing::Message()
                     << n << " from " << first << " in " << testing::PrintToString(text));
        std::vector<DotScreen> left = before;
        left.erase(left.begin() + first, left.begin() + first + n);
        // A text with everything deleted still reads as one blank frame, so the expected list is
        // never empty.
        if (left.empty()) left.emplace_back();
        const std::string deleted =
            drawing::ApplyEdits(text, drawing::DeleteFrames(text, first, n));
        EXPECT_EQ(screen::ReadFrames(deleted).frames, left);
        // The target is the run's place after it has been taken out, hence the bound count - n.
        // Moving frames 0 and 1 of 1 2 3 4 to 1 leaves 3 4 and then gives 3 1 2 4.
        for (int to = 0; to + n <= count; ++to) {
          const auto edits = drawing::MoveFrames(text, first, n, to);
          // A run already in place needs no edits.
          if (to == first) {
            EXPECT_TRUE(edits.empty());
            continue;
          }
          std::vector<DotScreen> expected = before;
          expected.erase(expected.begin() + first, expected.begin() + first + n);
          // Taken from before, as expected has just lost these frames.
          expected.insert(expected.begin() + to, before.begin() + first,
                          before.begin() + first + n);
          const screen::FramesRead read = screen::ReadFrames(drawing::ApplyEdits(text, edits));
          EXPECT_EQ(read.frames, expected) << "to " << to;
          EXPECT_TRUE(read.faults.empty());
          if (n == 1) {
            EXPECT_EQ(edits, drawing::MoveFrame(text, first, to));
          }
        }
      }
      // These runs reach one frame past the end. They give no edits at all and are not cut down to
      // the frames that exist.
      EXPECT_TRUE(drawing::DeleteFrames(text, first, count - first + 1).empty());
      EXPECT_TRUE(drawing::MoveFrames(text, first, count - first + 1, 0).empty());
    }
  }
}

TEST(FrameRuns, GifDelaysKeepTheExactRunningTime) {
  // A frame's time is a fraction in milliseconds: 1000 over 8 is 125 ms, which whole hundredths of
  // a second cannot hold.
  const picture::FrameTime eight{1000, 8}, tenth{100, 1}, odd{400'005, 1};
  // The run goes from first up to but not including end. Its delay is the rounded end time less
  // the rounded start time: frames 1 to 3 at 8 a second run from 13 to 50 hundredths, so 37. A GIF
  // delay is a 16-bit field of at most 65,535, so 160,002 is split into three.
  const struct {
    const char* name;
    picture::FrameTime time;
    int first, end;
    std::vector<int> delaysCs;
  } cases[] = {
      {"a frame at 10 a second", tenth, 0, 1, {10}},
      {"a run at 10 a second", tenth, 3, 6, {30}},
      // 125 ms frames end at 125, 250, 375 and 500 ms: 130, 120, 130, 120.
      {"the first at 8 a second", eight, 0, 1, {13}},
      {"the second", eight, 1, 2, {12}},
      {"the third", eight, 2, 3, {13}},
      {"three held from the second", eight, 1, 4, {37}},
      {"nothing", eight, 2, 2, {}},
      // 160,002 hundredths from frame 0 to 4: past what one GIF frame holds.
      {"a run too long for one GIF frame", odd, 0, 4, {53'334, 53'334, 53'334}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(picture::HeldDelaysCs(c.first, c.end, c.time), c.delaysCs);
  }
  // However a long animation is cut into runs, its delays add up to its time.
  int total = 0;
  // The step equals the run's length, so runs of 1, 2, 4 and 3 frames follow each other without
  // gap or overlap.
  for (int k = 0; k < 1000; k += 1 + k % 5) {
    for (const int cs : picture::HeldDelaysCs(k, std::min(k + 1 + k % 5, 1000), eight)) {
      EXPECT_GE(cs, 12);
      total += cs;
    }
  }
  // 1000 frames of 12.5 hundredths. Rounding each run by itself would give 13, 25, 50 and 38 for
  // every ten frames, and 12,600 in the end.
  EXPECT_EQ(total, 12'500);
}

}  // namespace
