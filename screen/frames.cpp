/*
 * Cuts dot-pattern text into frames of six lines, reads them into screens, works out which frames
 * a choice takes, and writes screens back as text. ForEachFrame does the cutting for FrameSpans,
 * FrameSpanOf and ReadFrames, while FrameCountOf steps over lines in the same way without building
 * spans. ParseFrameChoice gives frame numbers from 1, which ChooseFrames checks against a frame
 * count and turns into a start from 0.
 */
#include "screen/frames.h"

#include <algorithm>

#include "common/lines.h"
#include "screen/dot_pattern.h"

namespace screen {
namespace {

// Walks the text frame by frame, each span as FrameSpans gives it, until fn
// returns false. The empty text is one empty frame.
template <class Fn>
void ForEachFrame(std::string_view text, Fn&& fn) {
  // The loop below would give no frame at all for empty text.
  if (text.empty()) {
    fn(FrameSpan{});
    return;
  }
  std::size_t pos = 0;
  while (pos < text.size()) {
    FrameSpan span{pos, pos, 0};
    while (span.lines < kFrameLines && pos < text.size()) {
      const std::size_t end = common::LineEnd(text, pos);
      ++span.lines;
      // A break at the very end brings pos to the text's size, so it starts no further line or
      // frame.
      pos = end == text.size() ? end : common::AfterBreak(text, end);
    }
    span.end = pos;
    if (!fn(span)) return;
  }
}

}  // namespace

std::vector<FrameSpan> FrameSpans(std::string_view text) {
  std::vector<FrameSpan> spans;
  ForEachFrame(text, [&](const FrameSpan& span) {
    spans.push_back(span);
    return true;
  });
  return spans;
}

FrameSpan FrameSpanOf(std::string_view text, int frame) {
  FrameSpan found{text.size(), text.size(), 0};
  int k = 0;
  ForEachFrame(text, [&](const FrameSpan& span) {
    if (k++ < frame) return true;
    found = span;
    return false;
  });
  // A negative frame stops the walk at frame 0, so what was found is dropped here.
  return frame < 0 ? FrameSpan{text.size(), text.size(), 0} : found;
}

int FrameCountOf(std::string_view text) {
  // Lines are counted by their ends alone: a frame count needs no spans.
  std::size_t lines = 0;
  for (std::size_t pos = 0; pos < text.size(); ++lines) {
    const std::size_t end = common::LineEnd(text, pos);
    pos = end == text.size() ? end : common::AfterBreak(text, end);
  }
  // Rounds up: 13 lines give (13 + 5) / 6 = 3 frames, the last with one line.
  const std::size_t frames = (lines + kFrameLines - 1) / kFrameLines;
  return frames == 0 ? 1 : static_cast<int>(std::min<std::size_t>(frames, 1u << 30));
}

FramesRead ReadFrames(std::string_view text) {
  FramesRead read;
  read.frameCount = FrameCountOf(text);
  read.frames.reserve(static_cast<std::size_t>(std::min(read.frameCount, kMaxFrames)));
  int frame = 0;
  ForEachFrame(text, [&](const FrameSpan& span) {
    if (frame == kMaxFrames) return false;
    // The new screen starts clear, and the reference is used only before the next emplace_back
    // could move it.
    DotScreen& dots = read.frames.emplace_back();
    // The first frame's own reader on each frame's lines alone, so that every
    // frame reads exactly as the first one always has.
    const ReadOutcome outcome = ReadDotPattern(text.substr(span.begin, span.end - span.begin),
                                               [&](int band, int column, std::uint8_t value) {
                                                 // band needs no check, since a span has at most six
                                                 // lines.
                                                 if (column < kScreenColumns)
                                                   dots[ByteIndex(band, column)] = value;
                                               });
    if (outcome.kind == ReadOutcome::kFault) {
      read.faults.push_back({frame, frame * kFrameLines + outcome.line, outcome.character});
    }
    ++frame;
    return true;
  });
  return read;
}

namespace {
std::optional<int> FrameNumber(std::string_view text) {
  // At most nine digits, so n stays within int at 999,999,999.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n < 1) return std::nullopt;
  return n;
}
}  // namespace

std::optional<FrameChoice> ParseFrameChoice(std::string_view text) {
  if (text == "all") return FrameChoice::All();
  const std::size_t dash = text.find('-');
  const auto first = FrameNumber(text.substr(0, dash));
  if (dash == std::string_view::npos) {
    if (!first) return std::nullopt;
    return FrameChoice::One(*first);
  }
  // A second dash lands in this part and is refused as a non-digit, so 1-2-3 gives none.
  const auto last = FrameNumber(text.substr(dash + 1));
  if (!first || !last || *first > *last) return std::nullopt;
  return FrameChoice::Range(*first, *last);
}

ChosenFrames ChooseFrames(const FrameChoice& choice, int frameCount) {
  ChosenFrames chosen;
  chosen.readable = std::clamp(frameCount, 1, kMaxFrames);
  if (choice.kind == FrameChoice::kAll) {
    chosen.count = chosen.readable;
    chosen.cut = frameCount > kMaxFrames;
    return chosen;
  }
  const int last = choice.kind == FrameChoice::kOne ? choice.first : choice.last;
  if (choice.first > last) {
    chosen.fault = ChosenFrames::kReversed;
    return chosen;
  }
  if (choice.first < 1 || last > chosen.readable) {
    chosen.fault = ChosenFrames::kPastEnd;
    chosen.wanted = choice.first < 1 ? 1 : last;
    return chosen;
  }
  chosen.first = choice.first - 1;
  // Both ends count: 3-5 gives first 2 and count 3.
  chosen.count = last - choice.first + 1;
  return chosen;
}

std::string FramesToText(std::span<const DotScreen> frames) {
  std::string text;
  text.reserve(frames.size() * kBands * (2 * kScreenColumns + 2));
  for (const DotScreen& dots : frames) text += DotsToText(dots);
  return text;
}

}  // namespace screen
