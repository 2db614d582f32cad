/*
 * Turns a rectangle of one or more dot screens into C, assembler, BASIC, XBM or dot-pattern text.
 * The public export functions all lead to Export, which settles the options, checks them, renders
 * each screen to a byte string and, if asked, folds equal neighbouring frames into one with a
 * count. The result travels in a Frames record to the writer for the chosen format, and line ends
 * are converted last. The checks must come before the writers, which index the first frame and
 * step by bytesPerLine without testing either.
 */
#include "code/export.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <string_view>
#include <vector>

#include "code/byte_layout.h"
#include "code/declarations.h"
#include "code/readable.h"
#include "common/printable.h"

namespace code {
namespace {

// CheckName compares whole names with this list, case included. It holds C23 words such as nullptr
// next to the older ones, so a name that is free in an earlier C is refused as well.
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

// The rectangle's rows packed from its own top row, 8 to a byte.
std::string PackedBytes(const screen::DotScreen& dots, const screen::DotRect& r, BitOrder order,
                        bool invert) {
  std::string bytes;
  // Rounds up, so a height of 10 gives two byte rows, the second using just two of its bits.
  const int byteRows = (r.Height() + 7) / 8;
  bytes.reserve(static_cast<std::size_t>(r.Width() * byteRows));
  for (int row = 0; row < byteRows; ++row) {
    for (int x = r.left; x <= r.right; ++x) {
      std::uint8_t b = 0;
      for (int j = 0; j < 8; ++j) {
        const int y = r.top + 8 * row + j;
        // The row test comes before the inversion, so bits below the rectangle stay 0 even when
        // invert is set.
        if (y <= r.bottom && screen::GetDot(dots, x, y) != invert)
          b = static_cast<std::uint8_t>(b | 1u << j);
      }
      if (order == BitOrder::kMsbTop) b = ReversedBits(b);
      bytes += static_cast<char>(b);
    }
  }
  return bytes;
}

std::string Hex2(unsigned v) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02X", v & 0xFF);
  return buf;
}

// The bytes cut into lines of at most bytesPerLine values joined by ", ".
template <class OnLine>
void ForEachCodeLine(const std::string& bytes, const CodeOptions& o, OnLine&& onLine) {
  // bytesPerLine must be at least 1 or this loop never advances; CheckLines sees to that. With 20
  // bytes at 8 to a line the pieces are 0-7, 8-15 and 16-19.
  for (std::size_t at = 0; at < bytes.size(); at += static_cast<std::size_t>(o.bytesPerLine)) {
    const std::size_t end = std::min(bytes.size(), at + static_cast<std::size_t>(o.bytesPerLine));
    std::string line;
    for (std::size_t i = at; i < end; ++i) {
      if (i > at) line += ", ";
      line += FormatValue(static_cast<std::uint8_t>(bytes[i]), o);
    }
    // The flag marks the final piece, which lets C writers leave the comma off the last line.
    // Empty input makes no call at all.
    onLine(line, end == bytes.size());
  }
}

// What the writers write: each frame's bytes and picture, and whether they
// go out as a table of frames.
struct Frames {
  // One string per frame, all of the same length, because they are rendered from one region with
  // one packing. Writers take the length of the first for every frame.
  std::vector<std::string> bytes;
  std::vector<std::string> pictures;  // empty unless a picture comment is asked for
  bool table = false;
  std::vector<int> counts;  // with frame counts: the ticks each frame shows
  // Gives 0 for a single screen, which makes CodeSummary leave the frame count out.
  int Count() const { return table ? static_cast<int>(bytes.size()) : 0; }
  int Ticks() const {
    int ticks = 0;
    for (const int n : counts) ticks += n;
    return ticks;
  }
  // A single count above 255 widens the whole array: 255 still fits a byte, 256 does not.
  bool Wide() const {
    return std::any_of(counts.begin(), counts.end(), [](int n) { return n > 255; });
  }
};

// Extends the region's summary with the total of the counts, as in ", 3 frames, 12 ticks".
std::string Summary(const Frames& f, const screen::DotRect& r, const CodeOptions& o) {
  std::string s = CodeSummary(r, o.bitOrder, o.invert, o.packing, f.Count());
  if (!f.counts.empty())
    s += ", " + std::to_string(f.Ticks()) + (f.Ticks() == 1 ? " tick" : " ticks");
  return s;
}

// The counts in decimal, at most bytesPerLine to a line, joined by ", ".
std::vector<std::string> CountLines(const Frames& f, const CodeOptions& o) {
  std::vector<std::string> lines;
  for (std::size_t k = 0; k < f.counts.size(); ++k) {
    // The first count always opens a line, so back() has a string to extend in the other branch.
    // Lines carry no trailing comma; the C writer adds it between them.
    if (k % static_cast<std::size_t>(o.bytesPerLine) == 0) {
      lines.emplace_back();
    } else {
      lines.back() += ", ";
    }
    lines.back() += std::to_string(f.counts[k]);
  }
  return lines;
}

// The constants' names and values: width, height and, for a table, frames.
std::vector<std::pair<std::string, int>> Constants(const Frames& f, const screen::DotRect& r,
                                                   const CodeOptions& o) {
  // The order matters to BASIC, where the values land in one DATA line and are read by position.
  // The height is that of the written bytes, which in band packing can exceed the rectangle's own.
  if (!o.sizeConstants) return {};
  std::vector<std::pair<std::string, int>> constants = {{"width", r.Width()},
                                                        {"height", CodeHeight(r, o.packing)}};
  if (f.table) constants.push_back({"frames", f.Count()});
  if (!f.counts.empty()) constants.push_back({"ticks", f.Ticks()});
  return constants;
}

// Assembler output may go without a name. Its constants, counts and frames still need labels, and
// then get frame_width, frame_counts, frame_1 and so on.
std::string LabelBase(const CodeOptions& o) { return o.name.empty() ? "frame" : o.name; }

// Returns the source and fills header only when a header name is given. Both come from one pass,
// so sizes and element types agree between the definition and its extern declaration.
std::string CText(const Frames& f, const screen::DotRect& r, const CodeOptions& o,
                  std::string& header) {
  std::string text;
  const std::size_t each = f.bytes[0].size();
  const bool across = o.packing == RowPacking::kAcross;
  if (o.header) {
    const std::string layout = across ? "row by row from the top"
                               : o.packing == RowPacking::kRows
                                   ? "8 dot rows at a time from the top row"
                                   : "band by band (8 dot rows) from the top";
    // The comment states which bit is the first dot: bit 0 for LSB order and bit 7 for MSB,
    // counted from the left when rows run across and from the top otherwise.
    text +=
        "/* " + Summary(f, r, o) + ", " + std::to_string(each) +
        (f.table ? " bytes each" : " bytes") + ":\n   " + layout +
        (across ? ", 8 dots across a byte;\n" : ", column by column from the left;\n") + "   bit " +
        (o.bitOrder == BitOrder::kLsbTop ? "0" : "7") +
        (across ? " is the left dot of its 8." : " is a column's top dot.") +
        (f.counts.empty() ? "" : "\n   Frame k shows for " + o.name + "_counts[k] ticks.") +
        (o.binary ? "\n   Binary constants (0b) are C23's, and GCC's and Clang's before it." : "") +
        " */\n";
  }
  text += CIncludes(o);
  std::string constants;
  for (const auto& [name, value] : Constants(f, r, o)) {
    constants += "#define " + Upper(o.name + "_" + name) + " " + std::to_string(value) + "\n";
  }
  // A pair's constants are the header's, for every file that includes it.
  std::vector<std::string> externs;
  const bool pair = !o.headerName.empty();
  if (!pair) text += constants;
  if (!f.table) {
    if (pair) {
      // The extern carries the size although the definition says [], so files that see only the
      // header can still apply sizeof to the array.
      externs.push_back(CExtern(o, o.name, "[" + std::to_string(each) + "]"));
      header = CHeaderText(o, Summary(f, r, o), constants, externs);
    }
    if (o.pictureComment) text += PictureComment(PictureRows(f.pictures[0], r.Width()), o);
    text += CDefinition(o, o.name, "[]") + " = {\n";
    ForEachCodeLine(f.bytes[0], o, [&](const std::string& line, bool last) {
      text += "    " + line + (last ? "\n" : ",\n");
    });
    return text + "};\n";
  }
  if (!f.counts.empty()) {
    const std::vector<std::string> lines = CountLines(f, o);
    const std::string dims = "[" + std::to_string(f.counts.size()) + "]";
    // The same Wide() result goes to the extern and to the definition below, since differing
    // element types would not compile together.
    if (pair) externs.push_back(CExtern(o, o.name + "_counts", dims, f.Wide()));
    text += CDefinition(o, o.name + "_counts", dims, f.Wide()) + " = {\n";
    for (std::size_t i = 0; i < lines.size(); ++i)
      text += "    " + lines[i] + (i + 1 < lines.size() ? ",\n" : "\n");
    text += "};\n";
  }
  // Three frames of 128 bytes give [3][128], so name[k] is one frame.
  const std::string dims = "[" + std::to_string(f.bytes.size()) + "][" + std::to_string(each) + "]";
  if (pair) {
    externs.push_back(CExtern(o, o.name, dims));
    // Built only now because the list must hold both externs, the counts and the frames.
    header = CHeaderText(o, Summary(f, r, o), constants, externs);
  }
  text += CDefinition(o, o.name, dims) + " = {\n";
  for (std::size_t k = 0; k < f.bytes.size(); ++k) {
    // The comments number frames from 1 while C indexes from 0: frame 1 is name[0].
    text += "    /* frame " + std::to_string(k + 1) + " */\n";
    if (o.pictureComment) text += PictureComment(PictureRows(f.pictures[k], r.Width()), o, "    ");
    text += "    {\n";
    ForEachCodeLine(f.bytes[k], o, [&](const std::string& line, bool last) {
      text += "        " + line + (last ? "\n" : ",\n");
    });
    text += k + 1 < f.bytes.size() ? "    },\n" : "    }\n";
  }
  return text + "};\n";
}

// Order of the output: summary, section or ORG line, constants, counts, then the data. The
// prologue has to precede every label, as it decides where the following bytes are placed.
std::string AsmText(const Frames& f, const screen::DotRect& r, const CodeOptions& o) {
  const bool gnu = o.dialect == AsmDialect::kGnu;
  const auto comment = [&](const std::string& words) {
    return gnu ? "/* " + words + " */\n" : "; " + words + "\n";
  };
  std::string text;
  if (o.header) text += comment(Summary(f, r, o));
  text += AsmPrologue(o);
  // Unlike the C macros, these names keep their case and hang on LabelBase, so they exist even
  // without a name.
  for (const auto& [name, value] : Constants(f, r, o)) {
    const std::string label = LabelBase(o) + "_" + name;
    text += gnu ? "\t.equ " + label + ", " + std::to_string(value) + "\n"
                : label + "\tEQU " + std::to_string(value) + "\n";
  }
  if (!f.counts.empty()) {
    const char* words = gnu ? "\t.word " : o.dialect == AsmDialect::kDefb ? "\tDEFW " : "\tDW ";
    const char* bytes = gnu ? "\t.byte " : o.dialect == AsmDialect::kDefb ? "\tDEFB " : "\tDB ";
    text += AsmSymbol(o, LabelBase(o) + "_counts", f.counts.size() * (f.Wide() ? 2 : 1));
    text += LabelBase(o) + "_counts:\n";
    for (const std::string& line : CountLines(f, o))
      text += (f.Wide() ? words : bytes) + line + "\n";
  }
  // A single screen's picture stands above its label, as it always has.
  if (!f.table && o.pictureComment)
    text += PictureComment(PictureRows(f.pictures[0], r.Width()), o);
  // The symbol's size spans all frames, for example 3 * 128 = 384 bytes. Nothing but comments and
  // labels stands between the frames, so they follow one another in memory and this label
  // addresses the whole table.
  if (!o.name.empty()) text += AsmSymbol(o, o.name, f.bytes.size() * f.bytes[0].size());
  if (!o.name.empty()) text += o.name + ":\n";
  const char* directive = gnu ? "\t.byte " : o.dialect == AsmDialect::kDefb ? "\tDEFB " : "\tDB ";
  for (std::size_t k = 0; k < f.bytes.size(); ++k) {
    if (f.table) {
      text += comment("frame " + std::to_string(k + 1));
      if (o.pictureComment) text += PictureComment(PictureRows(f.pictures[k], r.Width()), o);
      // Each frame also gets its own label, numbered from 1, with the size of that frame alone.
      text += AsmSymbol(o, LabelBase(o) + "_" + std::to_string(k + 1), f.bytes[k].size());
      text += LabelBase(o) + "_" + std::to_string(k + 1) + ":\n";
    }
    // Every line is a directive of its own, so the flag for the last line is not needed here.
    ForEachCodeLine(f.bytes[k], o,
                    [&](const std::string& line, bool) { text += directive + line + "\n"; });
  }
  return text;
}

// Collects the lines without numbers and leaves the numbering to NumberedBasic at the end, whose
// result, a possible fault included, is returned as it is. The order of constants, counts and
// frames is the order in which a program has to read them.
CodeExport BasicText(const Frames& f, const screen::DotRect& r, const CodeOptions& o) {
  std::vector<std::string> lines;
  if (o.header) lines.push_back("REM " + Summary(f, r, o));
  const auto constants = Constants(f, r, o);
  if (!constants.empty()) {
    // A 20 by 16 region gives "REM width, height" followed by "DATA 20,16", so the remark names
    // the values in their order.
    std::string names, values;
    for (const auto& [name, value] : constants) {
      // Appended piece by piece: GCC 12 at -O3 takes "literal" + a temporary
      // string for overlapping copies (-Wrestrict).
      if (!names.empty()) names += ", ";
      names += name;
      if (!values.empty()) values += ',';
      values += std::to_string(value);
    }
    lines.push_back("REM " + names);
    lines.push_back("DATA " + values);
  }
  if (!f.counts.empty()) {
    lines.push_back("REM counts");
    std::vector<std::string> counts;
    for (const int n : f.counts) counts.push_back(std::to_string(n));
    // All counts go out ahead of the first frame, so a reader has to take them before any frame
    // data.
    AppendBasicValues(lines, counts, o);
  }
  for (std::size_t k = 0; k < f.bytes.size(); ++k) {
    if (f.table) lines.push_back("REM frame " + std::to_string(k + 1));
    if (o.pictureComment) {
      for (auto& line : BasicPictureLines(PictureRows(f.pictures[k], r.Width()))) {
        lines.push_back(std::move(line));
      }
    }
    if (o.basicStrings) {
      // Rows across: a string holds 8 dot rows, as a band does.
      const int band = o.packing == RowPacking::kAcross ? 8 * AcrossRowBytes(r.Width()) : r.Width();
      for (auto& line : BasicStringLines(f.bytes[k], band, o)) lines.push_back(std::move(line));
    } else {
      AppendBasicData(lines, f.bytes[k], o);
    }
  }
  return NumberedBasic(lines, o);
}

// Writes two hex digits per byte with no separator, and one text line per band of columns: a
// region 20 dots wide gives lines of 40 digits.
std::string DotText(const Frames& f, const screen::DotRect& r) {
  std::string text;
  const auto columns = static_cast<std::size_t>(r.Width());
  for (const std::string& bytes : f.bytes) {
    int lines = 0;
    // The inner loop takes a full row of columns without checking the end, so the byte count must
    // be a multiple of the width. Effective ensures it by turning rows across into packed rows for
    // this format.
    for (std::size_t at = 0; at < bytes.size(); at += columns, ++lines) {
      for (std::size_t i = at; i < at + columns; ++i)
        text += Hex2(static_cast<unsigned char>(bytes[i]));
      text += "\r\n";
    }
    // A table is a frames text: every frame six lines.
    for (; f.table && lines < screen::kBands; ++lines) text += "\r\n";
  }
  return text;
}

// Returns the first fault, the region's before those of the options. Expects options that have
// been through Effective.
CodeFault CheckChoices(const screen::DotRect& region, const CodeOptions& o) {
  if (CodeFault f = CheckRegion(region)) return f;
  if (CodeFault f = CheckDeclaration(o)) return f;
  // BASIC and dot-pattern text write no name, and assembler may omit it, so a name is checked only
  // where it is used. Keywords matter only for C: XBM appends _width, _height or _bits, so "int"
  // gives the valid int_bits.
  const bool named = o.format == CodeFormat::kC || o.format == CodeFormat::kXbm ||
                     (o.format == CodeFormat::kAsm && !o.name.empty());
  if (named) {
    if (CodeFault f = CheckName(o.name, o.format == CodeFormat::kC)) return f;
  }
  return CheckLines(o);
}

// XBM as X11 and the display libraries read it: the size comment first, a
// line those readers pass over.
std::string XbmText(const Frames& f, const screen::DotRect& r, const CodeOptions& o) {
  std::string text;
  if (o.header) text += "/* " + Summary(f, r, o) + " */\n";
  // These two lines do not depend on sizeConstants, because XBM readers take the picture's size
  // from them. The storage and element type of the array below are fixed as well, whatever the C
  // options say.
  text += "#define " + o.name + "_width " + std::to_string(r.Width()) + "\n";
  text += "#define " + o.name + "_height " + std::to_string(r.Height()) + "\n";
  text += "static unsigned char " + o.name + "_bits[] = {\n";
  ForEachCodeLine(f.bytes[0], o, [&](const std::string& line, bool last) {
    text += "    " + line + (last ? "\n" : ",\n");
  });
  return text + "};\n";
}

// Only the C writer touches header. BASIC is the one format whose writer can return a fault of its
// own; the others get an empty one.
CodeExport WrittenAs(const Frames& f, const screen::DotRect& region, const CodeOptions& o,
                     std::string& header) {
  switch (o.format) {
    case CodeFormat::kC:
      return {CText(f, region, o, header), {}};
    case CodeFormat::kAsm:
      return {AsmText(f, region, o), {}};
    case CodeFormat::kBasic:
      return BasicText(f, region, o);
    case CodeFormat::kXbm:
      return {XbmText(f, region, o), {}};
    case CodeFormat::kDotText:
      break;
  }
  return {DotText(f, region), {}};
}

// With wantHeader the text is the pair's header instead of the source.
CodeExport Written(const Frames& f, const screen::DotRect& region, const CodeOptions& o,
                   bool wantHeader) {
  std::string header;
  CodeExport out = WrittenAs(f, region, o, header);
  // The header stays empty for formats other than C or when no header name is set, so the text is
  // then empty too.
  if (wantHeader) out.text = std::move(header);
  // Dot-pattern text is left out because DotText writes CR LF itself, whatever crlf says.
  if (o.format != CodeFormat::kDotText) out.text = WithLineEnds(std::move(out.text), o.crlf);
  return out;
}

// Frames the same in what is written, whatever lies outside the region.
std::vector<screen::FrameRun> SameBytes(const std::vector<std::string>& bytes) {
  // The test reads frame k - 1, so k must start at 1.
  return screen::RunsOf(static_cast<int>(bytes.size()), [&bytes](int k) {
    return bytes[static_cast<std::size_t>(k)] == bytes[static_cast<std::size_t>(k) - 1];
  });
}

// XBM's layout and bit order are its own; dot-pattern text is columns of 8
// dots by nature, rows across taken as a sprite's rows.
CodeOptions Effective(CodeOptions o) {
  // Conflicting choices are replaced here rather than reported as faults.
  if (o.format == CodeFormat::kXbm) {
    o.packing = RowPacking::kAcross;
    o.bitOrder = BitOrder::kLsbTop;
  }
  if (o.format == CodeFormat::kDotText && o.packing == RowPacking::kAcross)
    o.packing = RowPacking::kRows;
  return o;
}

// The one path behind all four public exports; table and wantHeader are what set them apart.
CodeExport Export(std::span<const screen::DotScreen> screens, const screen::DotRect& region,
                  const CodeOptions& given, bool table, bool wantHeader = false) {
  // Settled before anything else, so that the checks, the rendering and the writers all work from
  // the same layout.
  const CodeOptions o = Effective(given);
  if (CodeFault f = CheckChoices(region, o)) return {"", f};
  // XBM text holds one picture, so a table of frames has no form in it.
  if (table && o.format == CodeFormat::kXbm)
    return {"", {CodeFaultKind::kChoicesClash, 0, "xbm, frames", 0}};
  // Has to stand before the writers, which read the first frame's bytes unconditionally.
  if (screens.empty()) return {"", {CodeFaultKind::kEmpty, 0, "", 0}};
  const BitOrder order = o.format == CodeFormat::kDotText ? BitOrder::kLsbTop : o.bitOrder;
  // The picture is drawn from column bytes; rows across are pictured as rows packed.
  const RowPacking pictured = o.packing == RowPacking::kAcross ? RowPacking::kRows : o.packing;
  Frames f;
  f.table = table;
  for (const screen::DotScreen& dots : screens) {
    f.bytes.push_back(RegionBytes(dots, region, order, o.invert, o.packing));
    // The picture is of the bytes' dots, whatever their bit order.
    if (o.pictureComment) {
      f.pictures.push_back(RegionBytes(dots, region, BitOrder::kLsbTop, o.invert, pictured));
    }
  }
  // Frames A, A, B become A and B with counts 2 and 1, so three ticks in all. Dot-pattern text has
  // no place for counts and keeps every frame.
  if (table && o.frameCounts && o.format != CodeFormat::kDotText) {
    const std::vector<screen::FrameRun> runs = SameBytes(f.bytes);
    Frames held;
    held.table = true;
    for (const screen::FrameRun& run : runs) {
      const auto first = static_cast<std::size_t>(run.first);
      // Runs do not overlap, so no frame is moved from twice. The comparison is finished by now
      // and f is not read again afterwards.
      held.bytes.push_back(std::move(f.bytes[first]));
      if (o.pictureComment) held.pictures.push_back(std::move(f.pictures[first]));
      held.counts.push_back(run.count);
    }
    return Written(held, region, o, wantHeader);
  }
  return Written(f, region, o, wantHeader);
}

}  // namespace

// C leaves the switch by break and shares the final return with any value that is not listed.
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
    case CodeFormat::kXbm:
      return ".xbm";
  }
  return ".c";
}

CodeFault CheckRegion(const screen::DotRect& r) {
  screen::DotRect clipped = r;
  // The edges are inclusive, so a single dot has left equal to right. Clipping works on a copy,
  // and any change to it means that part of the rectangle lay off the screen.
  if (r.left > r.right || r.top > r.bottom || !screen::ClipToScreen(clipped) || clipped != r) {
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
  // The empty test comes first because name[0] is examined next. The letter ranges are spelled
  // out, so the result does not vary with the locale.
  const bool identifier = !name.empty() && letter(name[0]) &&
                          std::all_of(name.begin(), name.end(),
                                      [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
  if (!identifier) {
    return {CodeFaultKind::kBadIdentifier, 0, common::PrintableCut(name, kMaxFaultToken)};
  }
  if (forC && std::find(std::begin(kCKeywords), std::end(kCKeywords), std::string_view(name)) !=
                  std::end(kCKeywords)) {
    // The name can be returned uncut, since it equals one of the short keywords in the list.
    return {CodeFaultKind::kKeywordName, 0, name};
  }
  return {};
}

// Zero frames keeps the frame count out of the text.
std::string CodeSummary(const screen::DotRect& r, BitOrder order, bool invert) {
  return CodeSummary(r, order, invert, RowPacking::kBands, 0);
}

// Bands are written whole: rows 3 to 12 touch two bands and count as 16 rows, while the other
// packings count the 10 rows themselves.
int CodeHeight(const screen::DotRect& r, RowPacking packing) {
  return packing == RowPacking::kBands ? 8 * BandCount(r) : r.Height();
}

// For a width of 20 and a height of 10, packed rows take 20 * 2 = 40 bytes. Rows across take a
// whole number of bytes for each dot row instead.
int CodeBytes(const screen::DotRect& r, RowPacking packing) {
  const int height = CodeHeight(r, packing);
  return packing == RowPacking::kAcross ? AcrossRowBytes(r.Width()) * height
                                        : r.Width() * ((height + 7) / 8);
}

std::string CodeSummary(const screen::DotRect& r, BitOrder order, bool invert, RowPacking packing,
                        int frames) {
  std::string s = std::to_string(r.Width()) + " x " + std::to_string(CodeHeight(r, packing)) +
                  " dots, " + (order == BitOrder::kLsbTop ? "LSB" : "MSB") +
                  (packing == RowPacking::kAcross ? " left" : " top");
  if (invert) s += ", inverted";
  // Rows are counted from the top of the first band touched. Rows 10 to 20 start in band 1 and
  // read "rows 2 to 12"; a region that fills its bands gets no such note.
  const int top = r.top - 8 * FirstBand(r);
  const int bottom = r.bottom - 8 * FirstBand(r);
  if (packing == RowPacking::kAcross) {
    s += ", rows across";
  } else if (packing == RowPacking::kRows) {
    s += ", rows packed from the top";
  } else if (top != 0 || bottom != 8 * BandCount(r) - 1) {
    s += ", rows " + std::to_string(top) + " to " + std::to_string(bottom);
  }
  if (frames > 0) s += ", " + std::to_string(frames) + (frames == 1 ? " frame" : " frames");
  return s;
}

// Gives one byte per column for bands and packed rows. In band packing the bytes keep the screen's
// own alignment, so a region that starts inside a band has blank bits above it.
std::string RegionBytes(const screen::DotScreen& dots, const screen::DotRect& r, BitOrder order,
                        bool invert, RowPacking packing) {
  if (packing == RowPacking::kRows) return PackedBytes(dots, r, order, invert);
  if (packing == RowPacking::kAcross) return AcrossBytes(dots, r, order, invert);
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(r.Width() * BandCount(r)));
  for (int band = FirstBand(r); band <= r.bottom / 8; ++band) {
    // The rows of this band inside the rectangle.
    const int from = std::max(r.top - 8 * band, 0);
    const int to = std::min(r.bottom - 8 * band, 7);
    // For rows 3 to 12, band 0 has from 3 and to 7, giving 0xF8, and band 1 has from 0 and to 4,
    // giving 0x1F.
    const auto mask = static_cast<std::uint8_t>((0xFF >> (7 - to)) & (0xFF << from));
    for (int x = r.left; x <= r.right; ++x) {
      std::uint8_t b = dots[screen::ByteIndex(band, x)];
      // Inverting has to precede the mask, or rows outside the rectangle would come out set. The
      // reversal comes last because the mask counts bit 0 as the top row.
      if (invert) b = static_cast<std::uint8_t>(~b);
      b &= mask;
      if (order == BitOrder::kMsbTop) b = ReversedBits(b);
      bytes += static_cast<char>(b);
    }
  }
  return bytes;
}

std::optional<screen::DotRect> DrawnBounds(const screen::DotScreen& dots) {
  return DrawnBounds({&dots, 1});
}

std::optional<screen::DotRect> DrawnBounds(std::span<const screen::DotScreen> frames) {
  // Every frame's bytes ORed: a column's byte shows its rows, a band's bytes its columns.
  screen::DotScreen any{};
  for (const screen::DotScreen& dots : frames) {
    for (std::size_t i = 0; i < any.size(); ++i) any[i] |= dots[i];
  }
  // Starts inside out, so the first drawn byte sets all four edges and right stays -1 when nothing
  // is drawn.
  screen::DotRect r{screen::kScreenColumns, screen::kScreenRows, -1, -1};
  for (int band = 0; band < screen::kBands; ++band) {
    for (int x = 0; x < screen::kScreenColumns; ++x) {
      const std::uint8_t b = any[screen::ByteIndex(band, x)];
      // A zero byte must be skipped: its count of trailing zeros is 8, which would name a row in
      // the next band.
      if (b == 0) continue;
      r.left = std::min(r.left, x);
      r.right = std::max(r.right, x);
      // In band 2 the byte 0x18 has three zeros at either end, so top becomes 16 + 3 = 19 and
      // bottom 16 + 7 - 3 = 20.
      r.top = std::min(r.top, 8 * band + std::countr_zero(b));
      r.bottom = std::max(r.bottom, 8 * band + 7 - std::countl_zero(b));
    }
  }
  if (r.right < 0) return std::nullopt;
  return r;
}

CodeExport ExportCode(const screen::DotScreen& dots, const screen::DotRect& region,
                      const CodeOptions& o) {
  return Export({&dots, 1}, region, o, false);
}

// A single frame still goes out as a table here, with its frame comment or label.
CodeExport ExportFrames(std::span<const screen::DotScreen> frames, const screen::DotRect& region,
                        const CodeOptions& o) {
  return Export(frames, region, o, true);
}

// Runs the whole export and keeps the header text, so it reports the same faults as the source's
// export.
CodeExport ExportCodeHeader(const screen::DotScreen& dots, const screen::DotRect& region,
                            const CodeOptions& o) {
  return Export({&dots, 1}, region, o, false, true);
}

CodeExport ExportFramesHeader(std::span<const screen::DotScreen> frames,
                              const screen::DotRect& region, const CodeOptions& o) {
  return Export(frames, region, o, true, true);
}

std::vector<screen::FrameRun> WrittenRuns(std::span<const screen::DotScreen> frames,
                                          const screen::DotRect& region, const CodeOptions& o) {
  if (o.format == CodeFormat::kDotText) {
    // No two frames count as equal here, matching Export, which never folds dot-pattern frames.
    return screen::RunsOf(static_cast<int>(frames.size()), [](int) { return false; });
  }
  // Renders with the same settled options as Export, so the runs agree with the counts it writes.
  // The region is not checked here; the caller must pass a valid one.
  const CodeOptions e = Effective(o);
  std::vector<std::string> bytes;
  for (const screen::DotScreen& dots : frames)
    bytes.push_back(RegionBytes(dots, region, e.bitOrder, e.invert, e.packing));
  return SameBytes(bytes);
}

CodeFault CheckLines(const CodeOptions& o) {
  // The lower bound matters most: the line loops step by this value and CountLines divides by it.
  if (o.bytesPerLine < 1 || o.bytesPerLine > kMaxBytesPerLine) {
    return {CodeFaultKind::kBadBytesPerLine, 0, std::to_string(o.bytesPerLine), kMaxBytesPerLine};
  }
  if (o.format == CodeFormat::kBasic) {
    if (o.basicFirstLine < 0 || o.basicFirstLine > kMaxBasicLine) {
      return {CodeFaultKind::kBadLineNumber, 0, std::to_string(o.basicFirstLine), kMaxBasicLine};
    }
    // The first line may be 0 but the step may not, or every line would get the same number.
    if (o.basicStep < 1 || o.basicStep > kMaxBasicLine) {
      return {CodeFaultKind::kBadLineNumber, 0, std::to_string(o.basicStep), kMaxBasicLine};
    }
  }
  return {};
}

}  // namespace code
