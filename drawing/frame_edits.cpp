#include "drawing/frame_edits.h"

#include <algorithm>
#include <string>

#include "common/lines.h"

namespace screen {
namespace {

// The text's own first line break, as EditDots chooses it.
std::string LineBreakOf(std::string_view text) {
  const std::size_t at = common::LineEnd(text, 0);
  if (at == text.size() || text[at] == '\n') return "\n";
  return std::string(text.substr(at, common::AfterBreak(text, at) - at));
}

bool EndsWithBreak(std::string_view text) {
  return !text.empty() && (text.back() == '\r' || text.back() == '\n');
}

std::string Repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// What makes the last frame, spanning to the text's end, six whole lines: a
// break for an unended last line, then empty lines.
std::string Padding(std::string_view text, const FrameSpan& last, const std::string& lineBreak) {
  std::string pad = last.lines > 0 && !EndsWithBreak(text) ? lineBreak : "";
  return pad + Repeated(lineBreak, kFrameLines - last.lines);
}

bool Holds(std::string_view text, int frame, const FrameSpan& span) {
  return frame >= 0 && (span.lines > 0 || (text.empty() && frame == 0));
}

std::string BytesOf(std::string_view text, const FrameSpan& span) {
  return std::string(text.substr(span.begin, span.end - span.begin));
}

// A frame's dot edits as the whole text's: offsets moved to the frame, and a
// frame of one unended line adding lines with the text's own break.
std::vector<TextEdit> InText(std::string_view text, const FrameSpan& span,
                             std::vector<TextEdit> edits) {
  const std::string_view own = text.substr(span.begin, span.end - span.begin);
  const bool foreignBreak = common::LineEnd(own, 0) == own.size();
  const std::string lineBreak = LineBreakOf(text);
  for (TextEdit& edit : edits) {
    edit.at += span.begin;
    if (!foreignBreak || lineBreak == "\n") continue;
    std::string changed;
    for (char c : edit.text) {
      if (c == '\n') {
        changed += lineBreak;
      } else {
        changed += c;
      }
    }
    edit.text = std::move(changed);
  }
  return edits;
}

}  // namespace

std::vector<TextEdit> AddFrameAfter(std::string_view text, int frame) {
  const FrameSpan span = FrameSpanOf(text, frame);
  if (!Holds(text, frame, span)) return {};
  const std::string lineBreak = LineBreakOf(text);
  const std::string empty = Repeated(lineBreak, kFrameLines);
  if (span.end < text.size()) return {{span.end, 0, empty}};
  return {{text.size(), 0, Padding(text, span, lineBreak) + empty}};
}

std::vector<TextEdit> DuplicateFrame(std::string_view text, int frame) {
  const FrameSpan span = FrameSpanOf(text, frame);
  if (!Holds(text, frame, span)) return {};
  if (span.end < text.size()) return {{span.end, 0, BytesOf(text, span)}};
  const std::string lineBreak = LineBreakOf(text);
  // The empty text's frame has no line to copy: its copy is six empty ones.
  const std::string copy = span.lines > 0 ? BytesOf(text, span) : Repeated(lineBreak, kFrameLines);
  return {{text.size(), 0, Padding(text, span, lineBreak) + copy}};
}

std::vector<TextEdit> DeleteFrame(std::string_view text, int frame) {
  const FrameSpan span = FrameSpanOf(text, frame);
  if (!Holds(text, frame, span) || text.empty()) return {};
  return {{span.begin, span.end - span.begin, ""}};
}

std::vector<TextEdit> MoveFrame(std::string_view text, int frame, int to) {
  const std::vector<FrameSpan> spans = FrameSpans(text);
  const int count = static_cast<int>(spans.size());
  if (frame < 0 || to < 0 || frame >= count || to >= count || frame == to) return {};
  const FrameSpan& moved = spans[static_cast<std::size_t>(frame)];
  const FrameSpan& place = spans[static_cast<std::size_t>(to)];
  const std::string lineBreak = LineBreakOf(text);
  const TextEdit removal{moved.begin, moved.end - moved.begin, ""};
  if (frame < to) {
    // It goes after frame `to`, which pads first when it is the last.
    const std::string pad = to == count - 1 ? Padding(text, place, lineBreak) : "";
    return {removal, {place.end, 0, pad + BytesOf(text, moved)}};
  }
  const std::string pad = frame == count - 1 ? Padding(text, moved, lineBreak) : "";
  return {{place.begin, 0, BytesOf(text, moved) + pad}, removal};
}

std::vector<TextEdit> EditFrameDots(std::string_view text, int frame,
                                    std::span<const DotChange> changes) {
  const FrameSpan span = FrameSpanOf(text, frame);
  if (!Holds(text, frame, span)) return {};
  return InText(text, span, EditDots(text.substr(span.begin, span.end - span.begin), changes));
}

std::vector<TextEdit> FrameEditsForDots(std::string_view text, int frame,
                                        const DotScreen& newDots) {
  const FrameSpan span = FrameSpanOf(text, frame);
  if (!Holds(text, frame, span)) return {};
  return InText(text, span,
                TextEditsForDots(text.substr(span.begin, span.end - span.begin), newDots));
}

std::vector<TextEdit> FrameEditsForDots(std::string_view text, int frame, const DotScreen& oldDots,
                                        const DotScreen& newDots) {
  const FrameSpan span = FrameSpanOf(text, frame);
  if (!Holds(text, frame, span)) return {};
  return InText(text, span,
                TextEditsForDots(text.substr(span.begin, span.end - span.begin), oldDots, newDots));
}

std::string ApplyEdits(std::string_view text, std::span<const TextEdit> edits) {
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  for (const TextEdit& edit : edits) {
    out.append(text.substr(from, edit.at - from));
    out += edit.text;
    from = edit.at + edit.length;
  }
  out.append(text.substr(from));
  return out;
}

}  // namespace screen
