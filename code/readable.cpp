/*
 * Turns byte values and glyph cells into source text: C arrays, assembler directives or numbered
 * BASIC lines. ExportGlyphs gives the glyphs one common cell size, makes each an Entry of bytes
 * and picture, and hands the entries to the writer for the chosen format; dot text and XBM are
 * instead laid on a blank screen and go through ExportCode. Bytes stay LSB top until their picture
 * is drawn, and are reversed after that if the options ask for MSB top. BASIC lines are gathered
 * without numbers, but a line's index already decides its number and so how much a DATA line
 * holds. They must therefore be appended in their final order and numbered once, by NumberedBasic,
 * with the same options.
 */
#include "code/readable.h"

#include <algorithm>
#include <cstdio>

#include "code/declarations.h"
#include "common/printable.h"
#include "common/utf8.h"

namespace code {
namespace {

// Bit 7 is the leftmost digit, so the text reads as a number: 5 gives "00000101".
std::string Binary(std::uint8_t v) {
  std::string digits(8, '0');
  for (int bit = 0; bit < 8; ++bit) {
    if ((v >> bit) & 1) digits[static_cast<std::size_t>(7 - bit)] = '1';
  }
  return digits;
}

}  // namespace

// The code point is given in every case, the character itself only where it can be seen: 'A'
// U+0041 for a letter, but U+0020 alone for a space, which the test against 0x20 leaves out.
std::string CharacterName(char32_t c, bool asciiOnly) {
  char point[16];
  std::snprintf(point, sizeof point, "U+%04X", static_cast<unsigned>(c));
  std::string character;
  common::AppendUtf8(character, c);
  const bool shown =
      c > 0x20 && (!asciiOnly || c < 0x7F) && common::Printable(character) == character;
  return shown ? "'" + character + "' " + point : point;
}

namespace {

// The glyph's cell widened to width x 8 * bands dots, as LSB-top bytes band
// by band, with the choices' inversion.
std::string GlyphBytes(const Glyph& g, int width, int bands, bool invert) {
  std::string bytes;
  for (int band = 0; band < bands; ++band) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t b = 0;
      for (int bit = 0; bit < 8; ++bit) {
        const int y = 8 * band + bit;
        // Dots outside the glyph's own cell stay 0, so a 5 x 7 glyph in a 6 x 8 cell gets a blank
        // sixth column. Inversion comes after the padding, and that column's byte is then FF.
        if (x < g.width && y < g.height && g.dots[static_cast<std::size_t>(y * g.width + x)]) {
          b = static_cast<std::uint8_t>(b | 1 << bit);
        }
      }
      bytes += static_cast<char>(invert ? static_cast<std::uint8_t>(~b) : b);
    }
  }
  return bytes;
}

// Values joined by ", " in lines of at most bytesPerLine, each line started
// by lead; every line but the table's last ends in end.
std::string ValueLines(std::string_view bytes, const CodeOptions& o, const std::string& lead,
                       bool lastOfAll, const char* comma) {
  std::string text;
  const auto per = static_cast<std::size_t>(o.bytesPerLine);
  // bytesPerLine must be at least 1, or at would not advance. Twelve bytes at eight a line give
  // lines of eight and four.
  for (std::size_t at = 0; at < bytes.size(); at += per) {
    const std::size_t end = std::min(bytes.size(), at + per);
    text += lead;
    for (std::size_t i = at; i < end; ++i) {
      if (i > at) text += ", ";
      text += FormatValue(static_cast<std::uint8_t>(bytes[i]), o);
    }
    // Only the line that ends both these bytes and the whole table goes without the separator; a
    // glyph's last line still needs it when another glyph follows.
    text += end == bytes.size() && lastOfAll ? "\n" : std::string(comma) + "\n";
  }
  return text;
}

// The height told is that of whole bands, not of the tallest glyph, and a glyph takes one byte per
// column and band: two glyphs in a cell 6 wide and 2 bands high read "2 glyphs of 6 x 16 dots",
// "12 bytes each".
std::string GlyphSummary(std::size_t count, int width, int bands, const CodeOptions& o) {
  return std::to_string(count) + (count == 1 ? " glyph of " : " glyphs of ") +
         std::to_string(width) + " x " + std::to_string(8 * bands) + " dots, " +
         (o.bitOrder == BitOrder::kLsbTop ? "LSB" : "MSB") + " top" +
         (o.invert ? ", inverted" : "") + ", " + std::to_string(width * bands) + " bytes each";
}

// One glyph ready to be written. The bytes are final, inverted and reversed as the options ask,
// while the picture was drawn before any reversal and so stands upright in either bit order.
struct Entry {
  std::string name;
  std::string bytes;  // in the options' bit order
  std::vector<std::string> picture;
};

// All glyphs go into one flat array, parted by comments alone, so a program finds glyph i at i
// times the bytes each.
std::string CGlyphs(const std::vector<Entry>& entries, const std::string& summary,
                    const CodeOptions& o) {
  std::string text;
  if (o.header) {
    text += "/* " + summary +
            ":\n   band by band (8 dot rows) from the top, column by column "
            "from the left;\n   bit " +
            (o.bitOrder == BitOrder::kLsbTop ? "0" : "7") + " is a column's top dot. */\n";
  }
  text += CIncludes(o) + CDefinition(o, o.name, "[]") + " = {\n";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    text += "    /* " + entries[i].name + " */\n";
    if (o.pictureComment) text += PictureComment(entries[i].picture, o, "    ");
    text += ValueLines(entries[i].bytes, o, "    ", i + 1 == entries.size(), ",");
  }
  return text + "};\n";
}

std::string AsmGlyphs(const std::vector<Entry>& entries, const std::string& summary,
                      const CodeOptions& o) {
  const bool gnu = o.dialect == AsmDialect::kGnu;
  const auto comment = [&](const std::string& words) {
    return gnu ? "/* " + words + " */\n" : "; " + words + "\n";
  };
  std::string text = o.header ? comment(summary) : "";
  text += AsmPrologue(o);
  // Without a name there is neither label nor symbol, just the directives. With one, the single
  // symbol covers the bytes of all glyphs together.
  if (!o.name.empty()) {
    std::size_t bytes = 0;
    for (const Entry& e : entries) bytes += e.bytes.size();
    text += AsmSymbol(o, o.name, bytes) + o.name + ":\n";
  }
  const std::string directive = gnu                              ? "\t.byte "
                                : o.dialect == AsmDialect::kDefb ? "\tDEFB "
                                                                 : "\tDB ";
  for (const Entry& e : entries) {
    text += comment(e.name);
    if (o.pictureComment) text += PictureComment(e.picture, o);
    // Each line starts with its own directive, so no separator is wanted at a line's end.
    text += ValueLines(e.bytes, o, directive, true, "");
  }
  return text;
}

CodeExport BasicGlyphs(const std::vector<Entry>& entries, const std::string& summary, int width,
                       const CodeOptions& o) {
  std::vector<std::string> lines;
  if (o.header) lines.push_back("REM " + summary);
  // A glyph's REM and picture lines must be in the list before its data is appended, because
  // AppendBasicValues works out its line numbers from the list's length.
  for (const Entry& e : entries) {
    lines.push_back("REM " + e.name);
    if (o.pictureComment) {
      for (auto& line : BasicPictureLines(e.picture)) lines.push_back(std::move(line));
    }
    if (o.basicStrings) {
      for (auto& line : BasicStringLines(e.bytes, width, o)) lines.push_back(std::move(line));
    } else {
      AppendBasicData(lines, e.bytes, o);
    }
  }
  return NumberedBasic(lines, o);
}

}  // namespace

// The number of the line at index, counted from 0: a first line of 10 and a step of 10 put index 3
// at 40. The sum is made in long long so that NumberedBasic can see a number that is too large.
long long BasicLineNumber(const CodeOptions& o, std::size_t index) {
  return static_cast<long long>(o.basicFirstLine) + static_cast<long long>(index) * o.basicStep;
}

void AppendBasicData(std::vector<std::string>& lines, std::string_view bytes,
                     const CodeOptions& o) {
  std::vector<std::string> values;
  values.reserve(bytes.size());
  for (const char b : bytes) values.push_back(FormatValue(static_cast<std::uint8_t>(b), o));
  AppendBasicValues(lines, values, o);
}

// Appends as many DATA lines as the values need, each filled until bytesPerLine or the length
// limit stops it. bytesPerLine must be at least 1, or no value would ever be taken and the loop
// would not end.
void AppendBasicValues(std::vector<std::string>& lines, const std::vector<std::string>& values,
                       const CodeOptions& o) {
  std::size_t at = 0;
  while (at < values.size()) {
    // Each line takes values while it stays within the length with its number.
    const std::string prefix = std::to_string(BasicLineNumber(o, lines.size())) + " DATA ";
    std::string body;
    int count = 0;
    while (at < values.size() && count < o.bytesPerLine) {
      const std::string& v = values[at];
      // The length counts the line number that is added only later. With "100 DATA " (9), a body
      // of "12,34" (5), a comma and "56", it is 17.
      const std::size_t length = prefix.size() + body.size() + (count ? 1 : 0) + v.size();
      // The first value is taken whatever its length, so that every line moves on by at least one
      // value.
      if (count > 0 && length > static_cast<std::size_t>(kMaxBasicLineLength)) break;
      body += (count ? "," : "") + v;
      ++count;
      ++at;
    }
    lines.push_back("DATA " + body);
  }
}

CodeExport NumberedBasic(const std::vector<std::string>& lines, const CodeOptions& o) {
  // Checking the last number before writing means that a listing which runs too high gives a fault
  // and no text at all. An empty list is checked by its first number.
  const long long last = BasicLineNumber(o, lines.empty() ? 0 : lines.size() - 1);
  if (last > kMaxBasicLine) {
    return {"", {CodeFaultKind::kLineNumberTooLarge, 0, std::to_string(last), kMaxBasicLine}};
  }
  CodeExport out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out.text += std::to_string(BasicLineNumber(o, i)) + " " + lines[i] + "\n";
  }
  return out;
}

// Draws bytes as rows of # and ., eight rows a band, with bit 0 as the top dot, so the bytes must
// be LSB top. Two columns 01 and 03 give "##", then ".#", then six rows of "..". A last band that
// is cut short gives shorter rows.
std::vector<std::string> PictureRows(std::string_view bytes, int columns) {
  std::vector<std::string> rows;
  if (columns <= 0) return rows;
  const std::size_t width = static_cast<std::size_t>(columns);
  for (std::size_t band = 0; band * width < bytes.size(); ++band) {
    for (int bit = 0; bit < 8; ++bit) {
      std::string row;
      for (std::size_t x = 0; x < width && band * width + x < bytes.size(); ++x) {
        row += (static_cast<std::uint8_t>(bytes[band * width + x]) >> bit) & 1 ? '#' : '.';
      }
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

std::string PictureComment(const std::vector<std::string>& rows, const CodeOptions& o,
                           std::string_view indent) {
  // BASIC pictures are REM lines of their own, from BasicPictureLines, and dot text gets none.
  if (rows.empty() || o.format == CodeFormat::kBasic || o.format == CodeFormat::kDotText) {
    return {};
  }
  const std::string lead(indent);
  std::string text;
  if (o.format == CodeFormat::kC || o.dialect == AsmDialect::kGnu) {
    text += lead + "/*\n";
    for (const auto& row : rows) text += lead + " * " + row + "\n";
    return text + lead + " */\n";
  }
  for (const auto& row : rows) text += lead + "; " + row + "\n";
  return text;
}

// A picture wider than a REM line may hold is cut into upright strips, all rows of one strip
// before the next. The rows must be as wide as the first, which sets the number of strips; substr
// throws when asked to start past a row's end.
std::vector<std::string> BasicPictureLines(const std::vector<std::string>& rows) {
  std::vector<std::string> lines;
  const std::size_t width = rows.empty() ? 0 : rows[0].size();
  for (std::size_t from = 0; from < width; from += kBasicPictureColumns) {
    for (const auto& row : rows) lines.push_back("REM " + row.substr(from, kBasicPictureColumns));
  }
  return lines;
}

// The binary option is ignored for the other formats, and FormatValue then goes on to their usual
// hexadecimal or decimal form.
bool WritesBinary(const CodeOptions& o) {
  return o.binary && (o.format == CodeFormat::kC || o.format == CodeFormat::kAsm);
}

std::string FormatValue(std::uint8_t v, const CodeOptions& o) {
  if (WritesBinary(o)) {
    // Appended to a string made first: GCC 12 warns falsely (-Wrestrict) on
    // a C string put in front of a temporary once -O3 inlines it.
    std::string value;
    // In binary, 5 is 0b00000101 for C and GNU, 00000101B for the DB dialect with H, and %00000101
    // for the other two.
    if (o.format == CodeFormat::kC || o.dialect == AsmDialect::kGnu) {
      value = "0b";
    } else if (o.dialect != AsmDialect::kDbH) {
      value = "%";
    }
    value += Binary(v);
    if (o.format != CodeFormat::kC && o.dialect == AsmDialect::kDbH) value += 'B';
    return value;
  }
  const char* form = "%02X";
  if (o.format == CodeFormat::kC || o.format == CodeFormat::kXbm) {
    form = "0x%02X";
  } else if (o.format == CodeFormat::kBasic) {
    form = o.basicDecimal ? "%u" : "&H%02X";
  } else if (o.format == CodeFormat::kAsm) {
    switch (o.dialect) {
      case AsmDialect::kGnu:
        form = "0x%02X";
        break;
      case AsmDialect::kDbH:
        form = "0%02XH";  // a leading 0 so that a value starting with a letter is a number
        break;
      case AsmDialect::kDbDollar:
        form = "$%02X";
        break;
      case AsmDialect::kDefb:
        form = "&%02X";
        break;
    }
  }
  // The longest forms, such as 0x1F or 01FH, take four characters and the terminator. A form added
  // above must fit here and hold exactly one unsigned conversion.
  char buf[8];
  std::snprintf(buf, sizeof buf, form, static_cast<unsigned>(v));
  return buf;
}

// Each band starts a new string, and one longer than kMaxBasicStringBytes goes on in further
// lines, so no string holds bytes of two bands.
std::vector<std::string> BasicStringLines(std::string_view bytes, int columns,
                                          const CodeOptions& o) {
  std::vector<std::string> lines;
  if (columns <= 0) return lines;
  const auto width = static_cast<std::size_t>(columns);
  // A band is one string wherever the line holds it, whatever bytesPerLine
  // says: a program reads a band a string.
  (void)o;
  const auto per = static_cast<std::size_t>(kMaxBasicStringBytes);
  char pair[4];
  for (std::size_t band = 0; band < bytes.size(); band += width) {
    const std::size_t bandEnd = std::min(bytes.size(), band + width);
    for (std::size_t at = band; at < bandEnd; at += per) {
      std::string line = "DATA \"";
      for (std::size_t i = at; i < std::min(bandEnd, at + per); ++i) {
        // The cast to unsigned char keeps a byte from 80 up from being widened as a negative
        // number, which would print as more than two digits.
        std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned char>(bytes[i]));
        line += pair;
      }
      lines.push_back(line + "\"");
    }
  }
  return lines;
}

// Reads back one quoted word of BasicStringLines: "1F" with its quotes gives the byte 1F. The
// shortest word is four characters, so an empty string is refused, and an odd number of digits is
// too.
std::optional<std::string> HexStringBytes(std::string_view word) {
  if (word.size() < 4 || word.front() != '"' || word.back() != '"' || word.size() % 2 != 0) {
    return std::nullopt;
  }
  std::string bytes;
  for (std::size_t i = 1; i + 1 < word.size(); i += 2) {
    const int high = screen::detail::HexValue(static_cast<unsigned char>(word[i]));
    const int low = screen::detail::HexValue(static_cast<unsigned char>(word[i + 1]));
    // The sign bit survives the OR, so one test catches a bad digit in either place.
    if ((high | low) < 0) return std::nullopt;
    bytes += static_cast<char>(high << 4 | low);
  }
  return bytes;
}

// One broken sequence or control character, a line break or tab included, refuses the whole text.
// Repeats are dropped after their first place unless kept, so "ABA" becomes "AB"; an empty text
// gives an empty list, not a failure.
std::optional<std::u32string> GlyphCharacters(std::string_view s, bool keepRepeats) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    char32_t c = 0;
    const std::size_t length = common::DecodeUtf8(s.substr(i), c);
    if (length == 0) return std::nullopt;
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return std::nullopt;
    if (keepRepeats || out.find(c) == std::u32string::npos) out += c;
    i += length;
  }
  return out;
}

// Glyphs fill rows from the left, as many as the screen's width holds, and the last row may be
// part full. If four fit a row, ten glyphs of two bands need (10 + 3) / 4 = 3 rows, so 6 bands.
GlyphLayout LayGlyphs(int count, int width, int bands) {
  GlyphLayout layout;
  if (count <= 0 || width <= 0 || bands <= 0) return layout;
  layout.perRow = std::max(1, screen::kScreenColumns / width);
  layout.columns = std::min(count, layout.perRow) * width;
  layout.bands = (count + layout.perRow - 1) / layout.perRow * bands;
  return layout;
}

// Whole cells only: what is left over at the right or the bottom of the screen holds none, and a
// cell larger than the screen gives 0.
int MaxGlyphs(int width, int bands) {
  if (width <= 0 || bands <= 0 || width > screen::kScreenColumns || bands > screen::kBands)
    return 0;
  return screen::kScreenColumns / width * (screen::kBands / bands);
}

CodeExport ExportGlyphs(const std::vector<Glyph>& glyphs, const CodeOptions& o) {
  // The options' own faults are ExportCode's, whatever the dots.
  if (CodeFault f = ExportCode({}, BandRect(0, 0, 0, 0), o).fault) return {"", f};
  if (glyphs.empty()) return {"", {CodeFaultKind::kEmpty, 0, "", 0}};
  // Starting from 1 gives even glyphs without dots a cell of one column and one band, so the
  // divisions by width and bands below are never by zero.
  int width = 1, height = 1;
  for (const Glyph& g : glyphs)
    width = std::max(width, g.width), height = std::max(height, g.height);
  // Rounded up to whole bands: a height of 8 takes one, 9 takes two.
  const int bands = (height + 7) / 8;
  const int most = MaxGlyphs(width, bands);
  if (static_cast<int>(glyphs.size()) > most) {
    std::string character;
    if (most < static_cast<int>(glyphs.size()))
      common::AppendUtf8(character, glyphs[static_cast<std::size_t>(most)].code);
    // The fault names the first glyph that no longer fits, and carries the number that would.
    return {
        "",
        {CodeFaultKind::kTooManyGlyphs, 0, common::PrintableCut(character, kMaxFaultToken), most}};
  }
  // Dot-pattern text is LSB top, and ExportCode inverts it itself.
  const bool dotText = o.format == CodeFormat::kDotText || o.format == CodeFormat::kXbm;
  std::vector<Entry> entries;
  for (const Glyph& g : glyphs) {
    // BASIC names only ASCII characters: the pocket computers read no UTF-8.
    Entry e{CharacterName(g.code, o.format == CodeFormat::kBasic),
            GlyphBytes(g, width, bands, o.invert && !dotText),
            {}};
    // Drawn here, after the inversion and before the bits are reversed: the picture shows the dots
    // as written, and PictureRows takes bit 0 as the top.
    e.picture = PictureRows(e.bytes, width);
    if (o.bitOrder == BitOrder::kMsbTop && !dotText) {
      for (char& b : e.bytes) b = static_cast<char>(ReversedBits(static_cast<std::uint8_t>(b)));
    }
    entries.push_back(std::move(e));
  }
  const std::string summary = GlyphSummary(glyphs.size(), width, bands, o);
  switch (o.format) {
    case CodeFormat::kC:
      return {CGlyphs(entries, summary, o), {}};
    case CodeFormat::kAsm:
      return {AsmGlyphs(entries, summary, o), {}};
    case CodeFormat::kBasic:
      return BasicGlyphs(entries, summary, width, o);
    case CodeFormat::kDotText:
    case CodeFormat::kXbm:
      break;
  }
  // Laid as they are read back, the glyphs are dots like any others.
  const GlyphLayout layout = LayGlyphs(static_cast<int>(entries.size()), width, bands);
  screen::DotScreen dots{};
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // With four glyphs a row, 6 columns and 2 bands each, glyph 5 lands at column 6 of band 2. The
    // MaxGlyphs check above keeps every cell on the screen.
    const int left = static_cast<int>(i) % layout.perRow * width;
    const int top = static_cast<int>(i) / layout.perRow * bands;
    for (int b = 0; b < bands; ++b) {
      for (int x = 0; x < width; ++x) {
        dots[screen::ByteIndex(top + b, left + x)] =
            static_cast<std::uint8_t>(entries[i].bytes[static_cast<std::size_t>(b * width + x)]);
      }
    }
  }
  // BandRect takes its last column and band as included, hence the - 1. Places left empty in the
  // last row are part of the region, as blank dots.
  return ExportCode(dots, BandRect(0, layout.columns - 1, 0, layout.bands - 1), o);
}

}  // namespace code
