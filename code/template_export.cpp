/*
 * Turns a template and the region's bytes into text. Parse splits the template into a flat list of
 * nodes, merging neighbouring text, and stops at the first placeholder it can't accept.
 * CheckTemplate returns just that fault; ExportTemplate checks the options, the template and the
 * frames in that order, and only then walks the nodes, writing a frame block's nodes once for each
 * frame. The walk relies on what Parse enforces, that blocks are closed and not nested, so a rule
 * loosened there must be handled in the walk too.
 */
#include "code/template_export.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "code/declarations.h"
#include "common/printable.h"

namespace code {
namespace {

enum class Kind {
  kText,
  kName,
  kWidth,
  kHeight,
  kFrames,
  kFrameBytes,
  kSummary,
  kBytes,
  kFrame,
  kEnd,
  kIndex,
  kBetween
};

struct Node {
  Kind kind = Kind::kText;
  std::string text;  // kText's text, kBetween's
  std::string sep = ", ", indent, form = "0x";
  int perLine = 0;  // 0: the options' bytes per line
};

// With a fault set, nodes may be incomplete and must not be written. Without one, each kFrame has
// a kEnd after it and no second kFrame between them; ExportTemplate's unbounded search for the
// block's end depends on this.
struct Parsed {
  std::vector<Node> nodes;
  CodeFault fault;
};

CodeFault Bad(int line, std::string_view token) {
  return {CodeFaultKind::kBadPlaceholder, line,
          common::PrintableCut(std::string(token), kMaxFaultToken), 0};
}

// "word" or a quoted value with its escapes; false when it is neither.
bool TakeValue(std::string_view s, std::size_t& i, std::string& value) {
  value.clear();
  if (i < s.size() && s[i] == '"') {
    for (++i; i < s.size() && s[i] != '"'; ++i) {
      if (s[i] != '\\') {
        value += s[i];
        continue;
      }
      // A backslash takes the next character with it, so an escaped quote does not close the
      // value. A backslash before anything but n, t, a quote or a backslash fails the whole
      // placeholder.
      if (++i >= s.size()) return false;
      const char c = s[i];
      if (c == 'n') {
        value += '\n';
      } else if (c == 't') {
        value += '\t';
      } else if (c == '"' || c == '\\') {
        value += c;
      } else {
        return false;
      }
    }
    if (i >= s.size()) return false;
    ++i;
    return true;
  }
  const std::size_t start = i;
  while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
  value = std::string(s.substr(start, i - start));
  return !value.empty();
}

// One placeholder's words (between the braces) as a node.
bool ParsePlaceholder(std::string_view inner, Node& node) {
  static const std::map<std::string, Kind, std::less<>> kNames = {
      {"name", Kind::kName},
      {"width", Kind::kWidth},
      {"height", Kind::kHeight},
      {"frames", Kind::kFrames},
      {"frame_bytes", Kind::kFrameBytes},
      {"summary", Kind::kSummary},
      {"bytes", Kind::kBytes},
      {"frame", Kind::kFrame},
      {"end", Kind::kEnd},
      {"index", Kind::kIndex},
      {"between", Kind::kBetween},
  };
  std::size_t i = 0;
  const auto blanks = [&] {
    while (i < inner.size() && (inner[i] == ' ' || inner[i] == '\t')) ++i;
  };
  blanks();
  const std::size_t start = i;
  while (i < inner.size() && inner[i] != ' ' && inner[i] != '\t') ++i;
  const auto found = kNames.find(inner.substr(start, i - start));
  if (found == kNames.end()) return false;
  node.kind = found->second;
  for (blanks(); i < inner.size(); blanks()) {
    // The key is all that stands before the equals sign, so a blank between the two makes the key
    // unknown and the placeholder is refused.
    const std::size_t eq = inner.find('=', i);
    if (eq == std::string_view::npos) return false;
    const std::string_view key = inner.substr(i, eq - i);
    i = eq + 1;
    std::string value;
    if (!TakeValue(inner, i, value)) return false;
    if (node.kind == Kind::kBytes && key == "sep") {
      node.sep = value;
    } else if (node.kind == Kind::kBytes && key == "indent") {
      node.indent = value;
    } else if (node.kind == Kind::kBytes && key == "form" &&
               (value == "0x" || value == "hex" || value == "dec" || value == "bin")) {
      node.form = value;
    } else if (node.kind == Kind::kBytes && key == "per_line" && !value.empty() &&
               value.size() <= 3 &&
               std::all_of(value.begin(), value.end(),
                           [](char c) { return c >= '0' && c <= '9'; }) &&
               std::stoi(value) >= 1 && std::stoi(value) <= kMaxBytesPerLine) {
      // The tests before this run in an order that matters: at most three characters, all digits,
      // reach std::stoi, which therefore neither throws nor overflows. A written 0 is refused,
      // since 0 in the node means the options' count.
      node.perLine = std::stoi(value);
    } else if (node.kind == Kind::kBetween && key == "text") {
      node.text = value;
    } else {
      return false;
    }
  }
  return true;
}

Parsed Parse(std::string_view t) {
  Parsed p;
  int line = 1, frameLine = 0;
  bool inFrame = false;
  std::size_t at = 0;
  const auto text = [&](std::string_view s) {
    // A placeholder cannot hold a line break, so counting those in the text alone keeps line right
    // for each fault.
    line += static_cast<int>(std::count(s.begin(), s.end(), '\n'));
    if (!p.nodes.empty() && p.nodes.back().kind == Kind::kText) {
      p.nodes.back().text += s;
    } else {
      Node n;
      n.text = std::string(s);
      p.nodes.push_back(std::move(n));
    }
  };
  while (at < t.size()) {
    const std::size_t open = t.find("{{", at);
    if (open == std::string_view::npos) {
      text(t.substr(at));
      break;
    }
    text(t.substr(at, open - at));
    const std::size_t close = t.find("}}", open + 2);
    const std::size_t newline = t.find('\n', open);
    // The closing braces must stand on the same line as the opening ones; otherwise the fault
    // shows the rest of that line, or of the template when no line break follows. The search takes
    // no notice of quotes, so a quoted value cannot contain the closing braces.
    if (close == std::string_view::npos || (newline != std::string_view::npos && newline < close)) {
      p.fault = Bad(line, t.substr(open, std::min(newline, t.size()) - open));
      return p;
    }
    const std::string_view inner = t.substr(open + 2, close - open - 2);
    const std::string_view whole = t.substr(open, close + 2 - open);
    at = close + 2;
    if (!inner.empty() && inner[0] == '!') continue;
    if (inner == "open") {
      text("{{");
      continue;
    }
    Node node;
    if (!ParsePlaceholder(inner, node) || (node.kind == Kind::kFrame && inFrame) ||
        ((node.kind == Kind::kEnd || node.kind == Kind::kIndex || node.kind == Kind::kBetween) &&
         !inFrame)) {
      p.fault = Bad(line, whole);
      return p;
    }
    if (node.kind == Kind::kFrame) inFrame = true, frameLine = line;
    if (node.kind == Kind::kEnd) inFrame = false;
    p.nodes.push_back(std::move(node));
  }
  // Only the template's end shows that a block was left open, so the fault names the line where
  // the block began.
  if (inFrame) p.fault = Bad(frameLine, "{{frame}}");
  return p;
}

// 5 is written as 0x05, as 05 for hex, 5 for dec and 00000101 for bin. ParsePlaceholder lets no
// other form through, so the last branch means 0x.
std::string Value(std::uint8_t v, const std::string& form) {
  char buf[12];
  if (form == "bin") {
    for (int bit = 0; bit < 8; ++bit) buf[bit] = (v >> (7 - bit)) & 1 ? '1' : '0';
    buf[8] = 0;
  } else {
    std::snprintf(buf, sizeof buf,
                  form == "dec"   ? "%u"
                  : form == "hex" ? "%02X"
                                  : "0x%02X",
                  static_cast<unsigned>(v));
  }
  return buf;
}

std::string Bytes(std::string_view bytes, const Node& n, const CodeOptions& o) {
  const std::size_t per = static_cast<std::size_t>(n.perLine > 0 ? n.perLine : o.bytesPerLine);
  std::string lineEnd = n.sep;
  while (!lineEnd.empty() && (lineEnd.back() == ' ' || lineEnd.back() == '\t')) lineEnd.pop_back();
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // The indent goes before continued lines only; the template's own text leads the first. Five
    // bytes at 2 a line break before i = 2 and i = 4, giving lines of 2, 2 and 1.
    if (i > 0) out += i % per == 0 ? lineEnd + "\n" + n.indent : n.sep;
    out += Value(static_cast<std::uint8_t>(bytes[i]), n.form);
  }
  return out;
}

}  // namespace

CodeFault CheckTemplate(std::string_view t) {
  if (t.size() > kMaxTemplateBytes) {
    return {CodeFaultKind::kBadPlaceholder, 0, "larger than 65536 bytes", 0};
  }
  return Parse(t).fault;
}

CodeExport ExportTemplate(std::string_view t, std::span<const screen::DotScreen> frames,
                          const screen::DotRect& region, const CodeOptions& given) {
  CodeOptions o = given;
  // The bytes are written by the template; the exporter checks the rest as for C.
  o.format = CodeFormat::kC;
  if (CodeFault f = ExportCode({}, region, o).fault) return {"", f};
  if (CodeFault f = CheckTemplate(t)) return {"", f};
  // Past this return bytes has at least one element, which kFrameBytes needs for bytes[0].
  if (frames.empty()) return {"", {CodeFaultKind::kEmpty, 0, "", 0}};
  const Parsed p = Parse(t);
  std::vector<std::string> bytes;
  for (const screen::DotScreen& dots : frames)
    bytes.push_back(RegionBytes(dots, region, o.bitOrder, o.invert, o.packing));
  std::string all;
  for (const std::string& b : bytes) all += b;
  const int count = static_cast<int>(frames.size());
  std::string out;
  const auto write = [&](const Node& n, const std::string* frame, int index) {
    switch (n.kind) {
      case Kind::kText:
        out += n.text;
        break;
      case Kind::kName:
        out += o.name;
        break;
      case Kind::kWidth:
        out += std::to_string(region.Width());
        break;
      case Kind::kHeight:
        out += std::to_string(CodeHeight(region, o.packing));
        break;
      case Kind::kFrames:
        out += std::to_string(count);
        break;
      case Kind::kFrameBytes:
        out += std::to_string(bytes[0].size());
        break;
      case Kind::kSummary:
        out += CodeSummary(region, o.bitOrder, o.invert, o.packing, count > 1 ? count : 0);
        break;
      case Kind::kBytes:
        out += Bytes(frame ? *frame : all, n, o);
        break;
      case Kind::kIndex:
        out += std::to_string(index + 1);
        break;
      case Kind::kBetween:
        if (index + 1 < count) out += n.text;
        break;
      case Kind::kFrame:
      case Kind::kEnd:
        break;
    }
  };
  for (std::size_t i = 0; i < p.nodes.size(); ++i) {
    if (p.nodes[i].kind != Kind::kFrame) {
      write(p.nodes[i], nullptr, 0);
      continue;
    }
    std::size_t end = i + 1;
    while (p.nodes[end].kind != Kind::kEnd) ++end;
    for (int k = 0; k < count; ++k) {
      for (std::size_t j = i + 1; j < end; ++j)
        write(p.nodes[j], &bytes[static_cast<std::size_t>(k)], k);
    }
    // i lands on the kEnd node and the loop steps past it, so the block is not written again as if
    // it stood outside a frame.
    i = end;
  }
  // Line ends are converted last, so breaks from the template, from quoted values and from Bytes
  // come out alike.
  return {WithLineEnds(std::move(out), o.crlf), {}};
}

// The directories are cut off first, so a dot in one of them is not taken for the extension. A
// name that is nothing but a suffix keeps it, and a name left without a dot becomes the extension
// whole.
std::string TemplateExtension(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  for (const std::string_view suffix : {".tmpl", ".template"}) {
    if (name.size() > suffix.size() && name.ends_with(suffix))
      name.resize(name.size() - suffix.size());
  }
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? "." + name : name.substr(dot);
}

}  // namespace code
