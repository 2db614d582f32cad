#include "drawing/frame_edits.h"

#include <algorithm>
#include <string>

#include "common/lines.h"

namespace drawing {
namespace {

std::string Repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// What makes the last frame, spanning to the text's end, six whole lines: a
// break for an unended last line, then empty lines.
std::string Padding(std::string_view text, const screen::FrameSpan& last,
                    const std::string& lineBreak) {
  std::string pad = last.lines > 0 && !common::EndsWithBreak(text) ? lineBreak : "";
  return pad + Repeated(lineBreak, screen::kFrameLines - last.lines);
}

bool Holds(std::string_view text, int frame, const screen::FrameSpan& span) {
  return frame >= 0 && (span.lines > 0 || (text.empty() && frame == 0));
}

std::string BytesOf(std::string_view text, const screen::FrameSpan& span) {
  return std::string(text.substr(span.begin, span.end - span.begin));
}

// A frame's dot edits as the whole text's: offsets moved to the frame, and a
// frame of one unended line adding lines with the text's own break.
std::vector<TextEdit> InText(std::string_view text, const screen::FrameSpan& span,
                             std::vector<TextEdit> edits) {
  const std::string_view own = text.substr(span.begin, span.end - span.begin);
  const bool foreignBreak = common::LineEnd(own, 0) == own.size();
  const std::string lineBreak(common::FirstLineBreak(text));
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

// a + b, a lone CR at the end of a kept apart from an LF starting b.
std::string Join(std::string a, const std::string& b) {
  if (!a.empty() && a.back() == '\r' && !b.empty() && b.front() == '\n') a.push_back('\n');
  return a + b;
}

// Where a lone CR meets an LF across an edit they would become one CR LF
// break and a line would vanish; a text mixing the two kinds gets CR LF at
// such a seam, which is one break as each of them was.
std::vector<TextEdit> Unjoined(std::string_view text, std::vector<TextEdit> edits) {
  for (TextEdit& edit : edits) {
    const std::size_t after = edit.at + edit.length;
    const bool crBefore = edit.at > 0 && text[edit.at - 1] == '\r';
    const bool lfAfter = after < text.size() && text[after] == '\n';
    if (edit.text.empty()) {
      if (crBefore && lfAfter) edit = {edit.at, edit.length + 1, "\r\n"};
      continue;
    }
    if (crBefore && edit.text.front() == '\n') edit.text.insert(0, 1, '\r');
    if (lfAfter && edit.text.back() == '\r') edit.text.push_back('\n');
  }
  return edits;
}

}  // namespace

std::vector<TextEdit> AddFrameAfter(std::string_view text, int frame) {
  const screen::FrameSpan span = screen::FrameSpanOf(text, frame);
  if (!Holds(text, frame, span)) return {};
  const std::string lineBreak = std::string(common::FirstLineBreak(text));
  const std::string empty = Repeated(lineBreak, screen::kFrameLines);
  if (span.end < text.size()) return Unjoined(text, {{span.end, 0, empty}});
  return Unjoined(text, {{text.size(), 0, Padding(text, span, lineBreak) + empty}});
}

std::vector<TextEdit> DuplicateFrame(std::string_view text, int frame) {
  const screen::FrameSpan span = screen::FrameSpanOf(text, frame);
  if (!Holds(text, frame, span)) return {};
  if (span.end < text.size()) return Unjoined(text, {{span.end, 0, BytesOf(text, span)}});
  const std::string lineBreak = std::string(common::FirstLineBreak(text));
  // The empty text's frame has no line to copy: its copy is six empty ones.
  const std::string copy =
      span.lines > 0 ? BytesOf(text, span) : Repeated(lineBreak, screen::kFrameLines);
  return Unjoined(text, {{text.size(), 0, Join(Padding(text, span, lineBreak), copy)}});
}

std::vector<TextEdit> DeleteFrame(std::string_view text, int frame) {
  return DeleteFrames(text, frame, 1);
}

std::vector<TextEdit> DeleteFrames(std::string_view text, int first, int count) {
  if (count < 1) return {};
  const screen::FrameSpan head = screen::FrameSpanOf(text, first);
  const screen::FrameSpan tail = screen::FrameSpanOf(text, first + count - 1);
  if (!Holds(text, first, head) || !Holds(text, first + count - 1, tail) || text.empty()) {
    return {};
  }
  return Unjoined(text, {{head.begin, tail.end - head.begin, ""}});
}

std::vector<TextEdit> MoveFrame(std::string_view text, int frame, int to) {
  return MoveFrames(text, frame, 1, to);
}

std::vector<TextEdit> MoveFrames(std::string_view text, int first, int count, int to) {
  const std::vector<screen::FrameSpan> spans = screen::FrameSpans(text);
  const int frames = static_cast<int>(spans.size());
  if (count < 1 || first < 0 || to < 0 || first + count > frames || to + count > frames ||
      first == to) {
    return {};
  }
  const screen::FrameSpan& tail = spans[static_cast<std::size_t>(first + count - 1)];
  const screen::FrameSpan moved{spans[static_cast<std::size_t>(first)].begin, tail.end, tail.lines};
  const std::string lineBreak = std::string(common::FirstLineBreak(text));
  const TextEdit removal{moved.begin, moved.end - moved.begin, ""};
  if (first < to) {
    // They go after the frame that is to come before them, which pads first
    // when it is the last.
    const int after = to + count - 1;
    const screen::FrameSpan& place = spans[static_cast<std::size_t>(after)];
    const std::string pad = after == frames - 1 ? Padding(text, place, lineBreak) : "";
    return Unjoined(text, {removal, {place.end, 0, Join(pad, BytesOf(text, moved))}});
  }
  const screen::FrameSpan& place = spans[static_cast<std::size_t>(to)];
  const std::string pad = first + count == frames ? Padding(text, tail, lineBreak) : "";
  return Unjoined(text, {{place.begin, 0, Join(BytesOf(text, moved), pad)}, removal});
}

std::vector<TextEdit> FrameEditsForDots(std::string_view text, int frame,
                                        const screen::DotScreen& newDots) {
  const screen::FrameSpan span = screen::FrameSpanOf(text, frame);
  if (!Holds(text, frame, span)) return {};
  return InText(text, span,
                TextEditsForDots(text.substr(span.begin, span.end - span.begin), newDots));
}

std::vector<TextEdit> InsertFrames(std::string_view text, int frame,
                                   std::span<const screen::DotScreen> frames) {
  if (frames.empty()) return {};
  std::vector<TextEdit> edits = AddFrameAfter(text, frame);
  if (edits.size() != 1) return {};
  // The added frame is six empty lines after the padding: the frames take
  // their place.
  const std::string lineBreak(common::FirstLineBreak(text));
  std::string& inserted = edits.front().text;
  inserted.resize(inserted.size() - screen::kFrameLines * lineBreak.size());
  inserted += common::WithLineBreak(screen::FramesToText(frames), lineBreak);
  return edits;
}

std::vector<TextEdit> ReplaceFrame(std::string_view text, int frame,
                                   const screen::DotScreen& dots) {
  const screen::FrameSpan span = screen::FrameSpanOf(text, frame);
  if (!Holds(text, frame, span)) return {};
  return Unjoined(
      text, {{span.begin, span.end - span.begin,
              common::WithLineBreak(screen::DotsToText(dots), common::FirstLineBreak(text))}});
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

}  // namespace drawing
