// The screen's dots as source code for a program of one's own: a C array,
// assembler data in four dialects, BASIC DATA lines, or dot-pattern text,
// for the whole screen or a part of it. code/import.h reads every one back.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "code/fault.h"
#include "screen/dot_pattern.h"
#include "screen/dot_screen.h"
#include "screen/frame_runs.h"

namespace code {

// kXbm is the X bitmap format: a C file of "#define NAME_width", "_height"
// and "static unsigned char NAME_bits[]", rows of 8 dots across, bit 0 the
// left dot (RowPacking::kAcross with LSB left, whatever the choices say).
enum class CodeFormat { kC, kAsm, kBasic, kDotText, kXbm };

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
constexpr screen::DotRect BandRect(int x0, int x1, int b0, int b1) {
  return {x0, 8 * b0, x1, 8 * b1 + 7};
}
constexpr int FirstBand(const screen::DotRect& r) { return r.top / 8; }
constexpr int BandCount(const screen::DotRect& r) { return r.bottom / 8 - r.top / 8 + 1; }

// How a rectangle's rows go into bytes: kBands as the screen holds them, each
// byte a column of an 8-row band (a rectangle's rows keep their place in its
// bands), or kRows packed from the rectangle's own top row (bit 0 of the
// first byte row is its top row; height h takes ceil(h / 8) byte rows, and
// rows past its bottom are 0 bits), as a sprite is drawn anywhere.
//
// kAcross lays the rectangle row by row from its top, each byte 8 dots
// across (the first dot bit 0 with kLsbTop, "LSB left", bit 7 with kMsbTop,
// "MSB left"), each row padded with 0 bits to a whole byte: the layout of
// XBM, the graphics libraries' drawBitmap and most LCD modules.
enum class RowPacking { kBands, kRows, kAcross };

// The element type of a C array: unsigned char, or uint8_t (and uint16_t for
// wide counts) with #include <stdint.h>.
enum class ElementType { kUnsignedChar, kUint8 };

// What GNU as output adds so that its object links as it is: none, or
// ".section .rodata" and ".globl NAME" with ELF's ".type" and ".size"
// (kElf), or without them (kCoff, which takes those only for debugging).
enum class AsmLinkage { kNone, kElf, kCoff };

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
  RowPacking packing = RowPacking::kBands;
  // The width and height (and with frames their count) as constants: C
  // "#define NAME_WIDTH 16" named from the array in upper case, assembler
  // equates "name_width" (".equ" for GNU as, "EQU" for the others), BASIC a
  // "REM width, height" line and a DATA line of the numbers to READ first.
  bool sizeConstants = false;
  // A table of frames with equal frames in a row written once (a picture
  // shown for longer is the same frame repeated) and a second table of how
  // many ticks each frame shows: C "const unsigned char name_counts[]"
  // (unsigned short where a count passes 255), assembler a label name_counts:
  // with .byte / DB / DEFB (.word / DW / DEFW) values, BASIC a "REM counts"
  // line and its DATA, each in decimal and before the frames; the size
  // comment gives the ticks in all ("2 frames, 6 ticks") and the constants
  // add NAME_TICKS. Dot-pattern text has no such table: there a picture held
  // is its frames repeated, and every frame is written.
  bool frameCounts = false;
  // How C declares the arrays (code/declarations.h): the element type,
  // static, const, and the user's qualifier placed after the declarator
  // ("PROGMEM", "__attribute__((section(\".rodata.gfx\")))").
  ElementType elementType = ElementType::kUnsignedChar;
  bool staticStorage = false;
  bool constant = true;
  std::string qualifier;
  // Not empty: C goes out as a pair, the source including this header (a
  // file name, no folder), which ExportCodeHeader writes.
  std::string headerName;
  AsmLinkage linkage = AsmLinkage::kNone;  // GNU as only
  int org = -1;                            // the DB dialects' ORG address first; -1: none
  bool crlf = false;                       // lines end in CR LF (dot-pattern text always does)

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
std::string CodeSummary(const screen::DotRect& region, BitOrder order, bool invert);
// With kRows the height is the rectangle's own, followed by ", rows packed
// from the top"; frames > 0 adds ", N frames".
std::string CodeSummary(const screen::DotRect& region, BitOrder order, bool invert,
                        RowPacking packing, int frames);

// The size the bytes hold: the rectangle's width, and its height (kRows) or
// its bands' (kBands).
int CodeHeight(const screen::DotRect& region, RowPacking packing);
// The bytes a frame of the region takes so packed (RegionBytes' size).
int CodeBytes(const screen::DotRect& region, RowPacking packing);

// Bytes of the region, band by band from the top and column by column from the
// left, with the bit order and inversion applied. Region assumed valid.
std::string RegionBytes(const screen::DotScreen& dots, const screen::DotRect& region,
                        BitOrder order, bool invert, RowPacking packing = RowPacking::kBands);

// The smallest rectangle holding every set dot of the screen, or of all the
// frames together; none when no dot is set.
std::optional<screen::DotRect> DrawnBounds(const screen::DotScreen& dots);
std::optional<screen::DotRect> DrawnBounds(std::span<const screen::DotScreen> frames);

// The region's dots as code, lines ended by LF (dot-pattern text: CR LF, upper
// case, one line per band). Returns the text, or a fault for a bad name,
// region, bytes per line or BASIC line number (then the text is empty).
struct CodeExport {
  std::string text;
  CodeFault fault;
};
CodeExport ExportCode(const screen::DotScreen& dots, const screen::DotRect& region,
                      const CodeOptions& options);

// The same rectangle of every frame as one table, the header comment giving
// the frame count so that ReadCodeFrames needs no options: C a
// two-dimensional array name[frames][bytes] with a "/* frame n */" comment
// per frame; assembler a "frame n" comment and a label name_n: per frame
// (after name: itself; "frame" stands for an empty name); BASIC a
// "REM frame n" line before each frame's DATA; dot-pattern text each frame's
// lines padded to six, a frames text. No frames: kEmpty. With frameCounts,
// a table of how long each frame shows comes first (see CodeOptions).
CodeExport ExportFrames(std::span<const screen::DotScreen> frames, const screen::DotRect& region,
                        const CodeOptions& options);

// With options.headerName and C: the header of the pair whose source
// ExportCode or ExportFrames writes for the same input (its text; the fault
// is theirs). Empty text for any other format or without a header name.
CodeExport ExportCodeHeader(const screen::DotScreen& dots, const screen::DotRect& region,
                            const CodeOptions& options);
CodeExport ExportFramesHeader(std::span<const screen::DotScreen> frames,
                              const screen::DotRect& region, const CodeOptions& options);

// b with its bits in the other order, for the bit-7-on-top layout.
constexpr std::uint8_t ReversedBits(std::uint8_t b) {
  b = static_cast<std::uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
  b = static_cast<std::uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
  return static_cast<std::uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

// The frames ExportFrames writes once each with frameCounts: runs of frames
// whose bytes of region are the same (whatever lies outside it); every frame
// its own for dot-pattern text, which writes them all.
std::vector<screen::FrameRun> WrittenRuns(std::span<const screen::DotScreen> frames,
                                          const screen::DotRect& region,
                                          const CodeOptions& options);

// The fault of a region: kBadRegion unless it lies on the screen, left <= right
// and top <= bottom; the token is "left,top,right,bottom".
CodeFault CheckRegion(const screen::DotRect& region);

// The fault of the lines' choices: kBadBytesPerLine, or for BASIC
// kBadLineNumber for a first line or a step out of range.
CodeFault CheckLines(const CodeOptions& options);

// The fault of a name: kBadIdentifier unless a C identifier, kKeywordName for
// a C keyword (only when forC).
CodeFault CheckName(const std::string& name, bool forC);

}  // namespace code
