// The screen's dots as source code for a program of one's own: a C array,
// assembler data in four dialects, BASIC DATA lines, or dot-pattern text,
// for the whole screen or a part of it. code/import.h reads every one back.
#pragma once

#include <string>

#include "code/fault.h"
#include "screen/dot_pattern.h"
#include "screen/dot_screen.h"

namespace screen {

enum class CodeFormat { kC, kAsm, kBasic, kDotText };

// kGnu ".byte 0x3C" (GNU as), kDbH "DB 03CH" (a leading 0 so that a value
// starting with a letter is still a number), kDbDollar "DB $3C", kDefb
// "DEFB &3C".
enum class AsmDialect { kGnu, kDbH, kDbDollar, kDefb };

// Which dot of a band's column bit 0 is: the top one (kLsbTop, as the screen
// and dot-pattern text hold them) or the bottom one (kMsbTop: bit 7 on top).
enum class BitOrder { kLsbTop, kMsbTop };

// The region code is written for is a DotRect (corners included). The code
// holds every band the rectangle touches (whole 8-row bands); dots of those
// bands outside the rectangle are written as off.

// Columns x0..x1 of bands b0..b1.
constexpr DotRect BandRect(int x0, int x1, int b0, int b1) { return {x0, 8 * b0, x1, 8 * b1 + 7}; }
constexpr int FirstBand(const DotRect& r) { return r.top / 8; }
constexpr int BandCount(const DotRect& r) { return r.bottom / 8 - r.top / 8 + 1; }

struct CodeOptions {
  CodeFormat format = CodeFormat::kC;
  AsmDialect dialect = AsmDialect::kGnu;
  // The C array's name (required) or the assembler label (empty: none).
  std::string name = "dots";
  int bytesPerLine = 16;      // 1..kMaxBytesPerLine; BASIC lines end sooner at 80 characters
  int basicFirstLine = 1000;  // 0..kMaxBasicLine
  int basicStep = 10;         // 1..kMaxBasicLine
  bool basicDecimal = false;  // DATA 60 instead of DATA &H3C
  BitOrder bitOrder = BitOrder::kLsbTop;  // not for dot-pattern text, which is LSB top
  bool invert = false;                    // dots in the region become off and the rest on
  // A comment (a REM line in BASIC) giving the size, bit order and inversion,
  // so that ReadCode needs no options to read the code back.
  bool header = true;
  // Code a person can read (code/readable.h): the dots as a picture in
  // comments above the bytes; binary values where the format has them; and
  // BASIC's bytes as quoted strings of hex pairs, a band's in one string
  // where a line holds it.
  bool pictureComment = false;
  bool binary = false;
  bool basicStrings = false;

  bool operator==(const CodeOptions&) const = default;
};

// A file's usual extension for each format: ".c", ".s", ".bas", ".lxv".
const char* ExtensionOf(CodeFormat format);

inline constexpr int kMaxBytesPerLine = 255;
inline constexpr int kMaxBasicLine = 65529;
inline constexpr int kMaxBasicLineLength = 80;

// The comment's words that ReadCode looks for: "16 x 16 dots, LSB top", then
// ", inverted" and ", rows 3 to 12" (rows of the bands written, from 0) where
// they apply.
std::string CodeSummary(const DotRect& region, BitOrder order, bool invert);

// Bytes of the region, band by band from the top and column by column from the
// left, with the bit order and inversion applied. Region assumed valid.
std::string RegionBytes(const DotScreen& dots, const DotRect& region, BitOrder order, bool invert);

// The region's dots as code, lines ended by LF (dot-pattern text: CR LF, upper
// case, one line per band). Returns the text, or a fault for a bad name,
// region, bytes per line or BASIC line number (then the text is empty).
struct CodeExport {
  std::string text;
  CodeFault fault;
};
CodeExport ExportCode(const DotScreen& dots, const DotRect& region, const CodeOptions& options);

// The fault of a region: kBadRegion unless it lies on the screen, left <= right
// and top <= bottom; the token is "left,top,right,bottom".
CodeFault CheckRegion(const DotRect& region);

// The fault of a name: kBadIdentifier unless a C identifier, kKeywordName for
// a C keyword (only when forC).
CodeFault CheckName(const std::string& name, bool forC);

}  // namespace screen
