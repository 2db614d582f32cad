#include "code/export.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "code/readable.h"
#include "common/printable.h"

namespace screen {
namespace {

constexpr const char* kCKeywords[] = {
    "auto",       "break",     "case",           "char",
    "const",      "continue",  "default",        "do",
    "double",     "else",      "enum",           "extern",
    "float",      "for",       "goto",           "if",
    "inline",     "int",       "long",           "register",
    "restrict",   "return",    "short",          "signed",
    "sizeof",     "static",    "struct",         "switch",
    "typedef",    "union",     "unsigned",       "void",
    "volatile",   "while",     "_Alignas",       "_Alignof",
    "_Atomic",    "_Bool",     "_Complex",       "_Generic",
    "_Imaginary", "_Noreturn", "_Static_assert", "_Thread_local",
    "alignas",    "alignof",   "bool",           "constexpr",
    "false",      "nullptr",   "static_assert",  "thread_local",
    "true",       "typeof",    "typeof_unqual",
};

std::uint8_t Reversed(std::uint8_t b) {
  b = static_cast<std::uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
  b = static_cast<std::uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
  return static_cast<std::uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

std::string Hex2(unsigned v) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02X", v & 0xFF);
  return buf;
}

// The bytes cut into lines of at most bytesPerLine values joined by ", ".
template <class OnLine>
void ForEachCodeLine(const std::string& bytes, const CodeOptions& o, OnLine&& onLine) {
  for (std::size_t at = 0; at < bytes.size(); at += static_cast<std::size_t>(o.bytesPerLine)) {
    const std::size_t end = std::min(bytes.size(), at + static_cast<std::size_t>(o.bytesPerLine));
    std::string line;
    for (std::size_t i = at; i < end; ++i) {
      if (i > at) line += ", ";
      line += FormatValue(static_cast<std::uint8_t>(bytes[i]), o);
    }
    onLine(line, end == bytes.size());
  }
}

std::string CText(const std::string& bytes, const std::string& picture, const DotRect& r,
                  const CodeOptions& o) {
  std::string text;
  if (o.header) {
    text +=
        "/* " + CodeSummary(r, o.bitOrder, o.invert) + ", " + std::to_string(bytes.size()) +
        " bytes:\n   band by band (8 dot rows) from the top, column by column from the left;\n"
        "   bit " +
        (o.bitOrder == BitOrder::kLsbTop ? "0" : "7") + " is a column's top dot." +
        (o.binary ? "\n   Binary constants (0b) are C23's, and GCC's and Clang's before it." : "") +
        " */\n";
  }
  if (o.pictureComment) text += PictureComment(PictureRows(picture, r.Width()), o);
  text += "const unsigned char " + o.name + "[] = {\n";
  ForEachCodeLine(bytes, o, [&](const std::string& line, bool last) {
    text += "    " + line + (last ? "\n" : ",\n");
  });
  return text + "};\n";
}

std::string AsmText(const std::string& bytes, const std::string& picture, const DotRect& r,
                    const CodeOptions& o) {
  const bool gnu = o.dialect == AsmDialect::kGnu;
  std::string text;
  if (o.header) {
    const std::string summary = CodeSummary(r, o.bitOrder, o.invert);
    text += gnu ? "/* " + summary + " */\n" : "; " + summary + "\n";
  }
  if (o.pictureComment) text += PictureComment(PictureRows(picture, r.Width()), o);
  if (!o.name.empty()) text += o.name + ":\n";
  const char* directive = gnu ? "\t.byte " : o.dialect == AsmDialect::kDefb ? "\tDEFB " : "\tDB ";
  ForEachCodeLine(bytes, o,
                  [&](const std::string& line, bool) { text += directive + line + "\n"; });
  return text;
}

CodeExport BasicText(const std::string& bytes, const std::string& picture, const DotRect& r,
                     const CodeOptions& o) {
  std::vector<std::string> lines;
  if (o.header) lines.push_back("REM " + CodeSummary(r, o.bitOrder, o.invert));
  if (o.pictureComment) {
    for (auto& line : BasicPictureLines(PictureRows(picture, r.Width()))) {
      lines.push_back(std::move(line));
    }
  }
  if (o.basicStrings) {
    for (auto& line : BasicStringLines(bytes, r.Width(), o)) lines.push_back(std::move(line));
  } else {
    AppendBasicData(lines, bytes, o);
  }
  return NumberedBasic(lines, o);
}

}  // namespace

const char* ExtensionOf(CodeFormat format) {
  switch (format) {
    case CodeFormat::kC:
      break;
    case CodeFormat::kAsm:
      return ".s";
    case CodeFormat::kBasic:
      return ".bas";
    case CodeFormat::kDotText:
      return ".lxv";
  }
  return ".c";
}

CodeFault CheckRegion(const DotRect& r) {
  DotRect clipped = r;
  if (r.left > r.right || r.top > r.bottom || !ClipToScreen(clipped) || clipped != r) {
    return {CodeFaultKind::kBadRegion, 0,
            std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
                "," + std::to_string(r.bottom)};
  }
  return {};
}

CodeFault CheckName(const std::string& name, bool forC) {
  const auto letter = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  };
  const bool identifier = !name.empty() && letter(name[0]) &&
                          std::all_of(name.begin(), name.end(),
                                      [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
  if (!identifier) {
    return {CodeFaultKind::kBadIdentifier, 0, common::PrintableCut(name, kMaxFaultToken)};
  }
  if (forC && std::find(std::begin(kCKeywords), std::end(kCKeywords), std::string_view(name)) !=
                  std::end(kCKeywords)) {
    return {CodeFaultKind::kKeywordName, 0, name};
  }
  return {};
}

std::string CodeSummary(const DotRect& r, BitOrder order, bool invert) {
  std::string s = std::to_string(r.Width()) + " x " + std::to_string(8 * BandCount(r)) + " dots, " +
                  (order == BitOrder::kLsbTop ? "LSB" : "MSB") + " top";
  if (invert) s += ", inverted";
  const int top = r.top - 8 * FirstBand(r);
  const int bottom = r.bottom - 8 * FirstBand(r);
  if (top != 0 || bottom != 8 * BandCount(r) - 1) {
    s += ", rows " + std::to_string(top) + " to " + std::to_string(bottom);
  }
  return s;
}

std::string RegionBytes(const DotScreen& dots, const DotRect& r, BitOrder order, bool invert) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(r.Width() * BandCount(r)));
  for (int band = FirstBand(r); band <= r.bottom / 8; ++band) {
    // The rows of this band inside the rectangle.
    const int from = std::max(r.top - 8 * band, 0);
    const int to = std::min(r.bottom - 8 * band, 7);
    const auto mask = static_cast<std::uint8_t>((0xFF >> (7 - to)) & (0xFF << from));
    for (int x = r.left; x <= r.right; ++x) {
      std::uint8_t b = dots[ByteIndex(band, x)];
      if (invert) b = static_cast<std::uint8_t>(~b);
      b &= mask;
      if (order == BitOrder::kMsbTop) b = Reversed(b);
      bytes += static_cast<char>(b);
    }
  }
  return bytes;
}

CodeExport ExportCode(const DotScreen& dots, const DotRect& region, const CodeOptions& o) {
  if (CodeFault f = CheckRegion(region)) return {"", f};
  const bool named =
      o.format == CodeFormat::kC || (o.format == CodeFormat::kAsm && !o.name.empty());
  if (named) {
    if (CodeFault f = CheckName(o.name, o.format == CodeFormat::kC)) return {"", f};
  }
  if (o.bytesPerLine < 1 || o.bytesPerLine > kMaxBytesPerLine) {
    return {"",
            {CodeFaultKind::kBadBytesPerLine, 0, std::to_string(o.bytesPerLine), kMaxBytesPerLine}};
  }
  if (o.format == CodeFormat::kBasic) {
    if (o.basicFirstLine < 0 || o.basicFirstLine > kMaxBasicLine) {
      return {"",
              {CodeFaultKind::kBadLineNumber, 0, std::to_string(o.basicFirstLine), kMaxBasicLine}};
    }
    if (o.basicStep < 1 || o.basicStep > kMaxBasicLine) {
      return {"", {CodeFaultKind::kBadLineNumber, 0, std::to_string(o.basicStep), kMaxBasicLine}};
    }
  }
  const BitOrder order = o.format == CodeFormat::kDotText ? BitOrder::kLsbTop : o.bitOrder;
  const std::string bytes = RegionBytes(dots, region, order, o.invert);
  // The picture is of the bytes' dots, whatever their bit order.
  const std::string picture =
      o.pictureComment ? RegionBytes(dots, region, BitOrder::kLsbTop, o.invert) : "";
  switch (o.format) {
    case CodeFormat::kC:
      return {CText(bytes, picture, region, o), {}};
    case CodeFormat::kAsm:
      return {AsmText(bytes, picture, region, o), {}};
    case CodeFormat::kBasic:
      return BasicText(bytes, picture, region, o);
    case CodeFormat::kDotText:
      break;
  }
  std::string text;
  const auto columns = static_cast<std::size_t>(region.Width());
  for (std::size_t at = 0; at < bytes.size(); at += columns) {
    for (std::size_t i = at; i < at + columns; ++i)
      text += Hex2(static_cast<unsigned char>(bytes[i]));
    text += "\r\n";
  }
  return {text, {}};
}

}  // namespace screen
