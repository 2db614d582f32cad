// Frames in one dot-pattern text: frame k (from 0) is lines 6k+1..6k+6, so a
// text of one frame is what it always was, and frame 0 is the screen every
// reader of the format draws. A frame's lines are read by ReadDotPattern's
// own rules; the last frame may have fewer lines than six.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "screen/dot_screen.h"

namespace screen {

inline constexpr int kFrameLines = 6;
// The most frames a text is read as; 4,000 full frames take about 7 MB.
inline constexpr int kMaxFrames = 4000;

// Where a frame's bytes are: begin is its first line's first byte, end is past
// the break that ends its last line (or the text's end). Spans tile the text.
struct FrameSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
  int lines = 0;  // 1..6; 0 only for the empty text's one empty frame

  bool operator==(const FrameSpan&) const = default;
};

// The frames' spans in order, all of them, past kMaxFrames too. The empty
// text is one empty frame ({0, 0, 0}).
std::vector<FrameSpan> FrameSpans(std::string_view text);

// The span of frame k alone, found without looking past it; an empty span at
// the text's end when the text has no frame k.
FrameSpan FrameSpanOf(std::string_view text, int frame);

// How many frames the text holds: its lines divided by six, rounded up, and
// at least one.
int FrameCountOf(std::string_view text);

// A faulty pair in a frame: the frame (from 0) and, as ReadOutcome gives them
// for the first frame, the line of the whole text (from 1) and the pair's
// first character in that line (from 1).
struct FrameFault {
  int frame = 0;
  int line = 0;
  int character = 0;

  bool operator==(const FrameFault&) const = default;
};

struct FramesRead {
  // Every frame up to kMaxFrames. A faulty frame is kept with the dots read
  // before its faulty pair, as the first frame's reader leaves them.
  std::vector<DotScreen> frames;
  std::vector<FrameFault> faults;  // one per faulty frame, in order
  int frameCount = 1;              // the frames in the text, past kMaxFrames too
  bool TooMany() const { return frameCount > kMaxFrames; }
};

// Reads every frame (columns past 143 are not drawn, what no pair reaches is
// clear). Memory stays in proportion to the text and below kMaxFrames screens.
FramesRead ReadFrames(std::string_view text);

// Which frames a command takes, as a person counts them (from 1): "all",
// "N" or "A-B". The window, the tools and the import all choose through it,
// so that one choice means the same everywhere: a single frame N is written
// as a screen, and a range or all as a table of frames, even when it holds
// one frame, so that a program indexing the table keeps working.
struct FrameChoice {
  enum Kind { kAll, kOne, kRange };
  Kind kind = kOne;
  int first = 1;  // kOne, kRange
  int last = 1;   // kRange; kOne: first

  bool Table() const { return kind != kOne; }
  bool operator==(const FrameChoice&) const = default;

  static FrameChoice All() { return {kAll, 1, 1}; }
  static FrameChoice One(int frame) { return {kOne, frame, frame}; }
  static FrameChoice Range(int first, int last) { return {kRange, first, last}; }
};

// "all", "N" or "A-B" with 1 <= A <= B (decimal, no blanks or signs); none
// for anything else, a reversed range included.
std::optional<FrameChoice> ParseFrameChoice(std::string_view text);

// What a choice takes of a text of frameCount frames. Only the first
// kMaxFrames frames of a text are ever read: "all" takes those (cut says the
// text held more, for the front end to say so), and a frame past them is
// refused like a frame the text does not hold.
struct ChosenFrames {
  enum Fault { kNone, kPastEnd, kReversed };
  Fault fault = kNone;
  int first = 0;  // from 0
  int count = 0;  // 0 when refused
  bool cut = false;
  int readable = 0;  // the frames that can be taken: min(frameCount, kMaxFrames)
  int wanted = 0;    // kPastEnd: the last frame asked for, which is not there (from 1)

  explicit operator bool() const { return fault == kNone; }
};
ChosenFrames ChooseFrames(const FrameChoice& choice, int frameCount);

// The frames as dot-pattern text as the program writes it: per frame six
// lines of 288 upper-case hexadecimal characters, each ended by CR LF. One
// frame gives exactly DotsToText.
std::string FramesToText(std::span<const DotScreen> frames);

}  // namespace screen
