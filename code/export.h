// The screen's dots as source code for a program of one's own: a C array,
// assembler data in four dialects, BASIC DATA lines, or dot-pattern text,
// for the whole screen or a part of it. code_import.h reads every one back.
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

// A rectangle of dots, corners included. The code holds every band the
// rectangle touches (whole 8-row bands); dots of those bands outside the
// rectangle are written as off.
struct CodeRegion {
  int x0 = 0, y0 = 0, x1 = kScreenColumns - 1, y1 = kScreenRows - 1;

  // Columns x0..x1 of bands b0..b1.
  static CodeRegion Bands(int x0, int x1, int b0, int b1) { return {x0, 8 * b0, x1, 8 * b1 + 7}; }
  int Columns() const { return x1 - x0 + 1; }
  int FirstBand() const { return y0 / 8; }
  int BandCount() const { return y1 / 8 - y0 / 8 + 1; }
  bool operator==(const CodeRegion&) const = default;
};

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

  bool operator==(const CodeOptions&) const = default;
};

inline constexpr int kMaxBytesPerLine = 255;
inline constexpr int kMaxBasicLine = 65529;
inline constexpr int kMaxBasicLineLength = 80;

// The comment's words that ReadCode looks for: "16 x 16 dots, LSB top", then
// ", inverted" and ", rows 3 to 12" (rows of the bands written, from 0) where
// they apply.
std::string CodeSummary(const CodeRegion& region, BitOrder order, bool invert);

// Bytes of the region, band by band from the top and column by column from the
// left, with the bit order and inversion applied. Region assumed valid.
std::string RegionBytes(const DotScreen& dots, const CodeRegion& region, BitOrder order,
                        bool invert);

// The region's dots as code, lines ended by LF (dot-pattern text: CR LF, upper
// case, one line per band). Returns the text, or a fault for a bad name,
// region, bytes per line or BASIC line number (then the text is empty).
struct CodeExport {
  std::string text;
  CodeFault fault;
};
CodeExport ExportCode(const DotScreen& dots, const CodeRegion& region, const CodeOptions& options);

// The fault of a region: kBadRegion unless 0 <= x0 <= x1 < 144, 0 <= y0 <= y1 < 48.
CodeFault CheckRegion(const CodeRegion& region);

// The fault of a name: kBadIdentifier unless a C identifier, kKeywordName for
// a C keyword (only when forC).
CodeFault CheckName(const std::string& name, bool forC);

}  // namespace screen
