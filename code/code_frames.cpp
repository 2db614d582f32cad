// Reading a table of frames back: the text is cut at its "frame n" markers,
// and each frame is read by ReadCode with the table's size comment before it,
// so that every rule of the one-frame reader holds for each frame. A table
// written with its frames' counts ("6 ticks" in the comment, the counts
// before the first frame) gives each frame as many times as it counts.
#include <algorithm>
#include <string>

#include "code/glyph_table.h"
#include "code/import.h"
#include "code/pack_code.h"
#include "code/scan.h"
#include "code/tiles.h"
#include "common/lines.h"
#include "common/printable.h"
#include "screen/frames.h"

namespace code {
namespace {

using scan::ForEachCommentWord;
using scan::ForEachLine;
using scan::Is;

// The n of a line that is only a "frame n" comment ("/* frame 3 */",
// "; frame 3", "1030 REM frame 3"), else 0.
int FrameMarker(std::string_view line, CodeSyntax syntax) {
  std::string_view words[5];
  int count = 0;
  ForEachCommentWord(line, [&](const auto& w) {
    words[count++] = w[0];
    return count < 5;
  });
  int at = 0;
  if (syntax == CodeSyntax::kBasic) {
    if (count != 4 || !Is(words[1], "rem")) return 0;
    at = 2;
  } else if (count != 2 || line.find_first_of("/;") == std::string_view::npos) {
    return 0;
  }
  const std::string_view n = words[at + 1];
  if (!Is(words[at], "frame") || n.empty() || n.size() > 6 ||
      !std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return 0;
  }
  return std::stoi(std::string(n));
}

// The count the size comment states of one thing ("3 frames", "6 ticks"), or 0.
int Stated(std::string_view comment, std::string_view one, std::string_view many) {
  int stated = 0;
  ForEachCommentWord(comment, [&](const auto& w) {
    if ((Is(w[1], many) || Is(w[1], one)) && !w[0].empty() && w[0].size() <= 6 &&
        std::all_of(w[0].begin(), w[0].end(), [](char c) { return c >= '0' && c <= '9'; })) {
      stated = std::stoi(std::string(w[0]));
      return false;
    }
    return true;
  });
  return stated;
}

int StatedFrames(std::string_view comment) { return Stated(comment, "frame", "frames"); }

// A marker line: where a frame's lines start, its number (from 1) and offset.
struct Marker {
  int line = 0;
  std::size_t at = 0;
};

// The marker lines, up to one past kMaxFrames, found in one pass.
std::vector<Marker> Markers(std::string_view text, CodeSyntax syntax) {
  std::vector<Marker> markers;
  ForEachLine(text, [&](std::string_view line, int number) {
    if (FrameMarker(line, syntax) > 0) {
      markers.push_back({number, static_cast<std::size_t>(line.data() - text.data())});
    }
    return markers.size() <= static_cast<std::size_t>(screen::kMaxFrames);
  });
  return markers;
}

// A C frame: its "{ ... }" with everything before it blanked to its line
// breaks, so that lines keep their numbers; what follows may only close.
std::string CFrame(std::string_view chunk, CodeFault& fault, int firstLine) {
  const std::size_t open = chunk.find('{');
  const std::size_t close = open == std::string_view::npos ? open : chunk.find('}', open);
  if (close == std::string_view::npos) {
    fault = {CodeFaultKind::kUnterminated, firstLine, "{"};
    return {};
  }
  std::string frame(static_cast<std::size_t>(std::count(chunk.begin(), chunk.begin() + open, '\n')),
                    '\n');
  frame.append(chunk.substr(open, close + 1 - open));
  const std::string_view rest = chunk.substr(close + 1);
  const std::size_t odd = rest.find_first_not_of(" \t\n,};");
  if (odd != std::string_view::npos) {
    const int line = firstLine + static_cast<int>(std::count(
                                     chunk.begin(), chunk.begin() + close + 1 + odd, '\n'));
    fault = {CodeFaultKind::kTrailingText, line,
             common::PrintableCut(rest.substr(odd, 1), kMaxFaultToken)};
  }
  return frame;
}

// Whether an assembler or BASIC line starts a table of counts: a
// "NAME_counts:" label, a "REM counts" line.
bool CountsMarker(std::string_view line, CodeSyntax syntax) {
  const std::vector<std::string_view> first = scan::FirstWords(line, 3);
  if (syntax == CodeSyntax::kAsm) return !first.empty() && first[0].ends_with("_counts:");
  return syntax == CodeSyntax::kBasic && first.size() == 3 && Is(first[1], "rem") &&
         Is(first[2], "counts");
}

// The size comment of the text before the first frame, as a line of the syntax.
std::string HeadComment(std::string_view head, CodeSyntax syntax) {
  // Counts may pass a byte, which the scanners refuse: the comment is before them.
  ForEachLine(head, [&](std::string_view line, int) {
    if (!CountsMarker(line, syntax)) return true;
    head = head.substr(0, static_cast<std::size_t>(line.data() - head.data()));
    return false;
  });
  scan::Scan scan;
  if (syntax == CodeSyntax::kC) scan = scan::ScanC(head);
  if (syntax == CodeSyntax::kAsm) scan = scan::ScanAsm(head);
  if (syntax == CodeSyntax::kBasic) scan = scan::ScanBasic(head);
  if (!scan.sizeComment) return {};
  std::string comment = scan.sizeComment->text;
  if (syntax == CodeSyntax::kBasic) return "0 " + comment + "\n";
  if (comment.starts_with("/*") || syntax == CodeSyntax::kC) {
    // A block comment's lines are joined: the frame's lines keep their numbers.
    std::replace(comment.begin(), comment.end(), '\n', ' ');
    if (!comment.starts_with("/*")) comment = "/*" + comment.substr(2) + " */";
  }
  return comment + "\n";
}

CodeFramesRead Refused(CodeSyntax syntax, CodeFault fault) {
  CodeFramesRead read;
  read.syntax = syntax;
  read.fault = std::move(fault);
  return read;
}

// Reads one frame's lines; false (and the fault in read) when it is refused.
bool ReadFrame(std::string_view text, const std::string& head, const Marker& marker,
               std::size_t end, const CodeReadOptions& options, CodeFramesRead& read) {
  const int from = marker.line;
  std::string_view chunk = text.substr(marker.at, end - marker.at);
  // The marker line itself is left out, its line kept.
  const std::size_t markerEnd = common::LineEnd(chunk, 0);
  std::string body = std::string(chunk.substr(markerEnd));
  CodeFault fault;
  if (read.syntax == CodeSyntax::kC) body = CFrame(body, fault, from);
  if (fault) {
    read = Refused(read.syntax, fault);
    return false;
  }
  CodeReadOptions one = options;
  one.syntax = read.syntax;
  const CodeRead frame = ReadCode(head + body, one);
  if (frame.fault) {
    fault = frame.fault;
    if (fault.line > 0) fault.line += from - 1 - (head.empty() ? 0 : 1);
    read = Refused(read.syntax, fault);
    return false;
  }
  read.columns = frame.columns, read.bands = frame.bands;
  read.frames.push_back(frame.dots);
  return true;
}

CodeFramesRead DotTextFrames(std::string_view text, const CodeReadOptions& options) {
  CodeFramesRead read;
  read.syntax = CodeSyntax::kDotText;
  CodeReadOptions one = options;
  one.syntax = CodeSyntax::kDotText;
  const std::vector<screen::FrameSpan> spans = screen::FrameSpans(text);
  for (std::size_t k = 0; k < spans.size(); ++k) {
    const int firstLine = static_cast<int>(k) * screen::kFrameLines;
    if (k == static_cast<std::size_t>(screen::kMaxFrames)) {
      return Refused(read.syntax,
                     {CodeFaultKind::kTooManyBytes, firstLine + 1, "", screen::kMaxFrames});
    }
    const CodeRead frame =
        ReadCode(text.substr(spans[k].begin, spans[k].end - spans[k].begin), one);
    // A frame of empty lines is a clear one.
    if (frame.fault && frame.fault.kind != CodeFaultKind::kEmpty) {
      CodeFault fault = frame.fault;
      if (fault.line > 0) fault.line += firstLine;
      return Refused(read.syntax, fault);
    }
    read.columns = std::max(read.columns, frame.columns);
    read.bands = std::max(read.bands, frame.bands);
    read.frames.push_back(frame.dots);
  }
  if (read.columns == 0) return Refused(read.syntax, {CodeFaultKind::kEmpty, 0, "", 0});
  return read;
}

// Lines of pairs and nothing else, more of them than one screen's: the
// frames of a dot-pattern text, which the one-screen reader takes for a list.
// Lines of one pair each stay a list of numbers, as they always read.
bool FramesOfPairs(std::string_view text, const CodeReadOptions& options) {
  if (options.syntax || options.columns) return false;
  bool pairs = true, wide = false;
  ForEachLine(text, [&](std::string_view line, int) {
    pairs = line.size() % 2 == 0 && line.find_first_of(" \t\f\v,") == std::string_view::npos;
    wide = wide || line.size() > 2;
    return pairs;
  });
  return pairs && wide;
}

// A word of the counts table and its line.
struct CountWord {
  std::string_view text;
  int line = 0;
};

// The words between commas of a list, with their lines.
void SplitList(std::string_view list, int line, std::vector<CountWord>& words) {
  std::size_t at = 0;
  while (at <= list.size()) {
    std::size_t end = list.find(',', at);
    if (end == std::string_view::npos) end = list.size();
    std::string_view word = list.substr(at, end - at);
    int wordLine = line;
    while (!word.empty() && scan::IsBlank(word.front())) {
      if (word.front() == '\n') ++wordLine;
      word.remove_prefix(1);
    }
    while (!word.empty() && scan::IsBlank(word.back())) word.remove_suffix(1);
    words.push_back({word, wordLine});
    line += static_cast<int>(std::count(list.begin() + static_cast<std::ptrdiff_t>(at),
                                        list.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
    at = end + 1;
  }
}

// C: the list in the braces after "NAME_counts[...]", outside comments.
bool CCounts(std::string_view head, std::vector<CountWord>& words) {
  std::string text(head);
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '/' || (text[i + 1] != '*' && text[i + 1] != '/')) continue;
    const bool block = text[i + 1] == '*';
    std::size_t end = block ? text.find("*/", i + 2) : text.find('\n', i);
    end = end == std::string::npos ? text.size() : end + (block ? 2 : 0);
    for (std::size_t k = i; k < end; ++k) {
      if (text[k] != '\n') text[k] = ' ';
    }
    i = end - 1;
  }
  const std::size_t name = text.find("_counts");
  if (name == std::string::npos) return false;
  const std::size_t open = text.find('{', name);
  const std::size_t close = open == std::string::npos ? open : text.find('}', open);
  if (close == std::string::npos) return false;
  const int line = 1 + static_cast<int>(std::count(
                           text.begin(), text.begin() + static_cast<std::ptrdiff_t>(open), '\n'));
  SplitList(std::string_view(head).substr(open + 1, close - open - 1), line, words);
  return true;
}

// Assembler: the values of the directives after a "NAME_counts:" label;
// BASIC: the DATA after a "REM counts" line.
bool LineCounts(std::string_view head, CodeSyntax syntax, std::vector<CountWord>& words) {
  bool found = false, done = false;
  ForEachLine(head, [&](std::string_view line, int number) {
    if (!found) {
      found = CountsMarker(line, syntax);
      return true;
    }
    const std::vector<std::string_view> first = scan::FirstWords(line, 3);
    const std::size_t at = syntax == CodeSyntax::kAsm ? 0 : 1;
    const bool data =
        first.size() > at + 1 &&
        (syntax == CodeSyntax::kAsm ? scan::IsDirective(first[0]) || Is(first[0], ".word") ||
                                          Is(first[0], "dw") || Is(first[0], "defw")
                                    : Is(first[1], "data"));
    if (!data) {
      done = true;
      return false;
    }
    const std::size_t start =
        static_cast<std::size_t>(first[at].data() + first[at].size() - line.data());
    SplitList(line.substr(start), number, words);
    return true;
  });
  return found && (done || !words.empty());
}

// Each frame repeated as often as the counts before the table say, where its
// size comment states the ticks they add up to; read is refused otherwise.
void ExpandHeld(std::string_view text, CodeSyntax syntax, CodeFramesRead& read) {
  const std::size_t head = [&] {
    std::size_t at = text.size();
    ForEachLine(text, [&](std::string_view line, int) {
      if (FrameMarker(line, syntax) == 0) return true;
      at = static_cast<std::size_t>(line.data() - text.data());
      return false;
    });
    return at;
  }();
  const int ticks = Stated(HeadComment(text.substr(0, head), syntax), "tick", "ticks");
  if (ticks == 0) return;
  const int frames = static_cast<int>(read.frames.size());
  std::vector<CountWord> words;
  const bool found = syntax == CodeSyntax::kC ? CCounts(text.substr(0, head), words)
                                              : LineCounts(text.substr(0, head), syntax, words);
  if (!found || static_cast<int>(words.size()) < frames) {
    read = Refused(syntax, {CodeFaultKind::kTooFewFrames, 0, "", frames});
    return;
  }
  std::vector<screen::DotScreen> held;
  for (std::size_t k = 0; k < words.size(); ++k) {
    const CountWord& w = words[k];
    if (static_cast<int>(k) == frames) {
      read = Refused(syntax, {CodeFaultKind::kTooManyFrames, w.line,
                              "count " + std::to_string(k + 1), frames});
      return;
    }
    const bool digits =
        !w.text.empty() && w.text.size() <= 5 &&
        std::all_of(w.text.begin(), w.text.end(), [](char c) { return c >= '0' && c <= '9'; });
    const int count = digits ? std::stoi(std::string(w.text)) : 0;
    if (count < 1 || count > 65535) {
      read = Refused(syntax, {CodeFaultKind::kUnknownToken, w.line,
                              common::PrintableCut(w.text, kMaxFaultToken), 0});
      return;
    }
    const int now = static_cast<int>(held.size());
    if (now + count > std::min(ticks, screen::kMaxFrames)) {
      read = Refused(syntax, {CodeFaultKind::kTooManyFrames, w.line,
                              "tick " + std::to_string(std::min(ticks, screen::kMaxFrames) + 1),
                              std::min(ticks, screen::kMaxFrames)});
      return;
    }
    held.insert(held.end(), static_cast<std::size_t>(count), read.frames[k]);
  }
  if (static_cast<int>(held.size()) < ticks) {
    read = Refused(syntax, {CodeFaultKind::kTooFewFrames, 0, "", ticks});
    return;
  }
  read.frames = std::move(held);
}

}  // namespace

namespace scan {

// A table's frames up to most, from LF-ended text: nullopt when the text is
// no table (no markers, or no frame count in its size comment).
std::optional<CodeFramesRead> TableFrames(std::string_view text, CodeSyntax syntax,
                                          const CodeReadOptions& options, int most) {
  if (syntax == CodeSyntax::kDotText || syntax == CodeSyntax::kPlainList) return std::nullopt;
  const std::vector<Marker> markers = Markers(text, syntax);
  if (markers.empty()) return std::nullopt;
  const std::string head = HeadComment(text.substr(0, markers[0].at), syntax);
  const int stated = StatedFrames(head);
  if (stated == 0) return std::nullopt;
  CodeFramesRead read;
  read.syntax = syntax;
  if (stated > screen::kMaxFrames) {
    return Refused(syntax, {CodeFaultKind::kTooManyFrames, 0, std::to_string(stated) + " frames",
                            screen::kMaxFrames});
  }
  const int count = std::min<int>(static_cast<int>(markers.size()), most);
  for (int k = 0; k < count; ++k) {
    if (k == stated) {
      return Refused(syntax,
                     {CodeFaultKind::kTooManyFrames, markers[static_cast<std::size_t>(k)].line,
                      "frame " + std::to_string(k + 1), stated});
    }
    const std::size_t end = k + 1 < static_cast<int>(markers.size())
                                ? markers[static_cast<std::size_t>(k) + 1].at
                                : text.size();
    if (!ReadFrame(text, head, markers[static_cast<std::size_t>(k)], end, options, read)) {
      return read;
    }
  }
  if (count < std::min(stated, most)) {
    return Refused(syntax, {CodeFaultKind::kTooFewFrames, 0, "", stated});
  }
  return read;
}

std::optional<CodeRead> FirstFrame(std::string_view text, CodeSyntax syntax,
                                   const CodeReadOptions& options) {
  const std::optional<CodeFramesRead> table = TableFrames(text, syntax, options, 1);
  if (!table) return std::nullopt;
  CodeRead read;
  read.syntax = syntax;
  read.fault = table->fault;
  if (table->fault) return read;
  read.dots = table->frames[0];
  read.columns = table->columns, read.bands = table->bands;
  return read;
}

}  // namespace scan

CodeFramesRead ReadCodeFrames(std::string_view input, const CodeReadOptions& options) {
  // Line breaks of every kind become LF, as ReadCode makes them.
  std::string text;
  text.reserve(input.size());
  for (std::size_t i = 0; i < input.size(); ++i) {
    if (input[i] != '\r') {
      text += input[i];
    } else {
      text += '\n';
      if (i + 1 < input.size() && input[i + 1] == '\n') ++i;
    }
  }
  const CodeSyntax syntax = scan::RecognisedSyntax(text, options);
  if (auto packed = ReadPackedFrames(text, syntax, options)) return *packed;
  if (auto tiles = ReadTileFrames(text, syntax, options)) return *tiles;
  if (auto sheet = ReadSheetFrames(text)) return *sheet;
  if (syntax == CodeSyntax::kDotText ||
      (syntax == CodeSyntax::kPlainList && FramesOfPairs(text, options))) {
    return DotTextFrames(text, options);
  }
  if (auto table = scan::TableFrames(text, syntax, options, screen::kMaxFrames + 1)) {
    if (!table->fault) ExpandHeld(text, syntax, *table);
    return *table;
  }
  const CodeRead one = ReadCode(text, options);
  if (one.fault) return Refused(one.syntax, one.fault);
  CodeFramesRead read;
  read.syntax = one.syntax;
  read.columns = one.columns, read.bands = one.bands;
  read.frames.push_back(one.dots);
  return read;
}

}  // namespace code
