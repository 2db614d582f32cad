// Packed code read back: the stream's bytes taken from the data ExportPacked
// wrote (the C array, the assembler label's directives, BASIC's DATA lines),
// decoded by the reader that trusts nothing, and placed as a table of the
// same frames would be, by the size comment.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "code/import.h"
#include "code/pack.h"
#include "code/pack_code.h"
#include "code/readable.h"
#include "code/scan.h"
#include "code/sections.h"
#include "common/printable.h"

namespace code {
namespace {

struct Line {
  std::string_view text;
  int number = 0;  // from 1
};

std::vector<Line> Lines(std::string_view text) {
  std::vector<Line> lines;
  scan::ForEachLine(text, [&](std::string_view line, int number) {
    lines.push_back({line, number});
    return true;
  });
  return lines;
}

bool Blank(char c) { return c == ' ' || c == '\t' || c == ','; }

// A stream's bytes with the line each came from.
struct Bytes {
  std::vector<unsigned char> values;
  std::vector<int> lines;
  CodeFault fault;
};

// Adds the values of list (commas and blanks between them) from line.
void Add(std::string_view list, int line, Bytes& out) {
  for (std::size_t at = 0; at < list.size() && !out.fault;) {
    while (at < list.size() && Blank(list[at])) ++at;
    std::size_t end = at;
    while (end < list.size() && !Blank(list[end])) ++end;
    if (end == at) break;
    const std::string_view word = list.substr(at, end - at);
    // A byte, in nine digits at the most.
    const std::optional<unsigned long> value = CodeValue(word, 255, 9);
    if (!value) {
      out.fault = {CodeFaultKind::kUnknownToken, line, common::PrintableCut(word, kMaxFaultToken),
                   0};
    } else if (out.values.size() == kMaxPackedCodeBytes) {
      out.fault = {CodeFaultKind::kTooManyBytes, line, common::PrintableCut(word, kMaxFaultToken),
                   static_cast<int>(kMaxPackedCodeBytes)};
    } else {
      out.values.push_back(static_cast<unsigned char>(*value));
      out.lines.push_back(line);
    }
    at = end;
  }
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The data's bytes: C, the first array after the comment, to its "};";
// assembler, the directives from the stream's label to the key table's;
// BASIC, every DATA line (the decoder has none).
Bytes StreamBytes(const std::vector<Line>& lines, CodeSyntax syntax) {
  Bytes out;
  bool in = false;
  for (const Line& l : lines) {
    std::string_view t = Trimmed(l.text);
    if (syntax == CodeSyntax::kC) {
      if (!in) {
        if (t.starts_with("const unsigned char ") && t.ends_with("[] = {")) in = true;
        continue;
      }
      if (t.starts_with("}")) break;
      Add(t, l.number, out);
    } else if (syntax == CodeSyntax::kAsm) {
      if (!in) {
        in = !t.starts_with(";") && !t.starts_with("/*") && t.ends_with(":");
        continue;
      }
      if (t.ends_with(":")) break;
      const std::size_t space = t.find_first_of(" \t");
      if (space == std::string_view::npos) continue;
      Add(t.substr(space + 1), l.number, out);
    } else {
      const std::size_t data = t.find(" DATA ");
      if (data == std::string_view::npos) continue;
      Add(t.substr(data + 6), l.number, out);
    }
    if (out.fault) break;
  }
  if (!out.fault && out.values.empty()) out.fault = {CodeFaultKind::kEmpty, 0, "", 0};
  return out;
}

// The size comment's words before ", packed", and where they are.
struct Summary {
  std::string words;
  int line = 0;
};
std::optional<Summary> PackedSummary(const std::vector<Line>& lines) {
  for (const Line& l : lines) {
    std::string_view t = Trimmed(l.text);
    const std::size_t packed = t.find(", packed");
    if (packed == std::string_view::npos) continue;
    for (const std::string_view open : {"/* ", "; ", "REM "}) {
      const std::size_t at = t.find(open);
      if (at != std::string_view::npos && at < packed) {
        return Summary{std::string(t.substr(at + open.size(), packed - at - open.size())),
                       l.number};
      }
    }
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::optional<CodeFramesRead> ReadPackedFrames(std::string_view text, CodeSyntax syntax,
                                               const CodeReadOptions& options) {
  if (syntax != CodeSyntax::kC && syntax != CodeSyntax::kAsm && syntax != CodeSyntax::kBasic) {
    return std::nullopt;
  }
  const std::vector<Line> lines = Lines(text);
  const std::optional<Summary> summary = PackedSummary(lines);
  if (!summary) return std::nullopt;
  CodeFramesRead read;
  read.syntax = syntax;
  const Bytes bytes = StreamBytes(lines, syntax);
  if (bytes.fault) {
    read.fault = bytes.fault;
    return read;
  }
  // The frames' size is the size comment's, which the table below checks.
  const Unpacked unpacked = UnpackFrames(bytes.values);
  if (unpacked.fault) {
    const std::size_t at = std::min(unpacked.fault.offset, bytes.lines.size() - 1);
    read.fault = {CodeFaultKind::kBadPackedStream, bytes.lines[at], "", unpacked.fault.frame + 1};
    read.fault.packed = unpacked.fault.kind;
    return read;
  }
  // The frames as a table of them with the same size comment: the table's
  // own reader places them, with every choice the options give.
  std::string table = "/* " + summary->words + " */\nconst unsigned char d[" +
                      std::to_string(unpacked.frames.size()) + "][" +
                      std::to_string(unpacked.frames.front().size()) + "] = {\n";
  for (std::size_t k = 0; k < unpacked.frames.size(); ++k) {
    table += "    /* frame " + std::to_string(k + 1) + " */\n    {\n        ";
    for (std::size_t i = 0; i < unpacked.frames[k].size(); ++i) {
      if (i > 0) table += ", ";
      table += FormatValue(static_cast<std::uint8_t>(unpacked.frames[k][i]), CodeOptions{});
    }
    table += k + 1 < unpacked.frames.size() ? "\n    },\n" : "\n    }\n";
  }
  table += "};\n";
  CodeReadOptions plain = options;
  plain.syntax = CodeSyntax::kC;
  CodeFramesRead frames = ReadCodeFrames(table, plain);
  frames.syntax = syntax;
  // The table made here can only disagree with the comment it was given.
  if (frames.fault) frames.fault = {CodeFaultKind::kBadHeader, summary->line, "", 0};
  return frames;
}

}  // namespace code
