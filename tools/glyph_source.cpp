#include "tools/glyph_source.h"

#include "common/file_io.h"

namespace cli {

TextGlyphs GlyphsOf(std::u32string_view characters, const GlyphFont& font) {
  TextGlyphs out;
  for (const char32_t c : characters) {
    std::optional<drawing::DotBitmap> cell;
    if (font.bdf) {
      cell = font.bdf->Cell(c);
    } else if (font.misaki && font.misaki->HasGlyph(c)) {
      cell = font.misaki->RenderText(std::u32string(1, c));
    }
    if (!cell) return {{}, c};
    out.glyphs.push_back({c, cell->width, cell->height, std::move(cell->dots)});
  }
  return out;
}

BdfLoad LoadBdf(const std::string& path) {
  const common::ReadResult read = common::ReadRegularFile(path, drawing::kMaxBdfBytes);
  if (read.error) return {std::nullopt, common::EnglishReason(read.error)};
  drawing::BdfRead bdf = drawing::BdfFont::Read(read.bytes);
  if (bdf.fault) return {std::nullopt, EnglishReason(bdf.fault), true};
  return {std::move(bdf.font), {}};
}

std::string EnglishReason(const drawing::BdfFault& f) {
  using K = drawing::BdfFaultKind;
  const std::string token = "'" + f.token + "'";
  const std::string limit = std::to_string(f.limit);
  std::string why;
  switch (f.kind) {
    case K::kNone:
      return {};
    case K::kTooLarge:
      why = "larger than " + limit + " bytes, too large for a BDF font";
      break;
    case K::kNotBdf:
      why = "not a BDF font (no STARTFONT)";
      break;
    case K::kLineTooLong:
      why = "a line longer than " + limit + " characters";
      break;
    case K::kBadNumbers:
      why = token + " is not what the line's numbers must be";
      break;
    case K::kOutOfPlace:
      why = token + " where the BDF format does not allow it";
      break;
    case K::kNoBoundingBox:
      why = "a glyph before FONTBOUNDINGBOX";
      break;
    case K::kGlyphTooLarge:
      why = token + " gives a glyph larger than the 144 x 48 screen";
      break;
    case K::kTooManyGlyphs:
      why = "more than " + limit + " glyphs";
      break;
    case K::kBadBitmapRow:
      why = token + " is not a row of the glyph's BITMAP";
      break;
    case K::kMissing:
      why = "a glyph without " + f.token;
      break;
    case K::kNotUnicode:
      why = "the font's characters are " + f.token + ", not Unicode";
      break;
    case K::kUnfinished:
      why = "the font ends without ENDFONT";
      break;
  }
  return f.line > 0 ? "line " + std::to_string(f.line) + ": " + why : why;
}

}  // namespace cli
