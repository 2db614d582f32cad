// Code a person can read as well as a program: the dots drawn as a picture
// in comments above their bytes, binary literals, BASIC strings of hex pairs
// as a graphic print statement takes them, and tables of glyphs for a
// program's own character set. ExportCode uses the pieces; ReadCode reads
// every one of them back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "code/export.h"

namespace code {

// The dots of bytes laid band by band, columns wide, LSB top: one string per
// dot row, '#' for a dot on and '.' for one off.
std::vector<std::string> PictureRows(std::string_view lsbTopBytes, int columns);

// The picture rows as comment lines in the format's syntax, each ended by LF
// and started by indent: C and GNU as one "/* ... */" block with a " * "
// line per row, the DB and DEFB dialects "; " lines. Empty for BASIC (its
// REM lines are numbered: BasicPictureLines) and dot-pattern text.
std::string PictureComment(const std::vector<std::string>& rows, const CodeOptions& options,
                           std::string_view indent = "");

// The picture as the bodies of BASIC lines ("REM .##."), rows wider than
// kBasicPictureColumns shown in strips of that many columns, one strip after
// the other, so that every line stays within kMaxBasicLineLength.
inline constexpr int kBasicPictureColumns = 64;
std::vector<std::string> BasicPictureLines(const std::vector<std::string>& rows);

// Whether options.binary gives binary literals: C "0b01000001", GNU as
// "0b01000001", DB ..H "01000001B", DB $ and DEFB & "%01000001". BASIC keeps
// hexadecimal or decimal (the pocket computers' BASICs have no binary
// constants) and dot-pattern text is hex by definition.
bool WritesBinary(const CodeOptions& options);

// One value as the format, dialect and choices write it.
std::string FormatValue(std::uint8_t value, const CodeOptions& options);

// The BASIC string form: each band's bytes as one quoted string of hex
// pairs after DATA, whatever bytesPerLine says. A band wider than
// kMaxBasicStringBytes (the most a line holds within kMaxBasicLineLength
// with any line number) is cut into strings of that many bytes, the last
// holding the rest; a string never runs across two bands. Returns the line
// bodies.
inline constexpr int kMaxBasicStringBytes = 33;
std::vector<std::string> BasicStringLines(std::string_view bytes, int columns,
                                          const CodeOptions& options);

// The number of BASIC line index (from 0) under the options' numbering.
long long BasicLineNumber(const CodeOptions& options, std::size_t index);

// Appends the bodies of DATA lines holding bytes to lines, each taking
// values while it stays within kMaxBasicLineLength with its number.
void AppendBasicData(std::vector<std::string>& lines, std::string_view bytes,
                     const CodeOptions& options);
// The same for values already written as words (a table of counts in decimal).
void AppendBasicValues(std::vector<std::string>& lines, const std::vector<std::string>& values,
                       const CodeOptions& options);

// The line bodies numbered, each line ended by LF; kLineNumberTooLarge when
// the last number passes kMaxBasicLine.
CodeExport NumberedBasic(const std::vector<std::string>& lines, const CodeOptions& options);

// The bytes of a quoted string of hex pairs ("3E41", either case), as the
// BASIC string form writes it; std::nullopt for any other word.
std::optional<std::string> HexStringBytes(std::string_view word);

// "'A' U+0041": a character named for a comment or a message, the character
// itself only where it is printable (and with asciiOnly, ASCII).
std::string CharacterName(char32_t c, bool asciiOnly = false);

// A character's cell from a font: width x height dots, one byte (0 or 1) a
// dot, top row first.
struct Glyph {
  char32_t code = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> dots;
};

// The characters of UTF-8 text in order, each once (a character set holds a
// character once), or with keepRepeats every one in its place (entry k is
// the text's character k); std::nullopt for text that is not UTF-8 or holds
// a control character.
std::optional<std::u32string> GlyphCharacters(std::string_view utf8, bool keepRepeats = false);

// How a table's glyphs lie on the screen when read back: side by side from
// the top left, a new row of glyphs when the next would pass column 143.
struct GlyphLayout {
  int perRow = 0;   // glyphs in a row
  int columns = 0;  // the columns the laid glyphs take
  int bands = 0;    // the bands they take; more than kBands when they cannot fit
};
GlyphLayout LayGlyphs(int count, int width, int bands);

// The most glyphs of width x bands that fit on the screen laid so.
int MaxGlyphs(int width, int bands);

// The glyphs as a table in the options' format: every entry the size of the
// widest and tallest glyph (narrower ones blank on the right), bands of 8
// rows as the screen stores them, band by band and column by column; the
// character named in a comment above each entry, and with pictureComment its
// picture. Dot-pattern text gets the glyphs as they are laid when read back.
// The fault is ExportCode's for the options, kEmpty for no glyphs, or
// kTooManyGlyphs (token: the first character that does not fit).
CodeExport ExportGlyphs(const std::vector<Glyph>& glyphs, const CodeOptions& options);

}  // namespace code
