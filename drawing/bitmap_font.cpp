/*
 * Finds a font file on disk, opens it with FreeType at 8 pixels high and turns strings into
 * one-line dot bitmaps. The path FindMisakiFont returns is meant for Open, which hands back a
 * BitmapFont owning the FreeType library and face; DrawText renders through it and pastes the
 * result on the screen. Each glyph is loaded into the face's single glyph slot, so even the const
 * RenderText changes shared state, and one font must not be used from two threads at once.
 */
#include "drawing/bitmap_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace drawing {

namespace {

constexpr int kCellHeight = 8;

// The order is the search priority: the user's folders come before the system's. XDG_DATA_HOME
// replaces ~/.local/share, while ~/.fonts is added whenever HOME is set. Empty variables count as
// unset.
std::vector<std::filesystem::path> FontFolders() {
  std::vector<std::filesystem::path> folders;
  const char* home = std::getenv("HOME");
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome && *dataHome) {
    folders.emplace_back(std::filesystem::path(dataHome) / "fonts");
  } else if (home && *home) {
    folders.emplace_back(std::filesystem::path(home) / ".local/share/fonts");
  }
  if (home && *home) folders.emplace_back(std::filesystem::path(home) / ".fonts");
  const char* dataDirs = std::getenv("XDG_DATA_DIRS");
  std::string dirs = dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share";
  // Without another colon, find gives npos, min turns it into the string's size, and at then
  // passes the end. For "/a::/b" this adds /a/fonts, skips the empty entry and adds /b/fonts.
  for (std::size_t at = 0; at <= dirs.size();) {
    const std::size_t end = std::min(dirs.find(':', at), dirs.size());
    if (end > at) folders.emplace_back(std::filesystem::path(dirs.substr(at, end - at)) / "fonts");
    at = end + 1;
  }
  return folders;
}

}  // namespace

std::string FindMisakiFont() {
  std::error_code error;
  if (const char* forced = std::getenv("QLVX_MISAKI_FONT")) {
    return std::filesystem::is_regular_file(forced, error) ? std::string(forced) : std::string();
  }
  // Debian puts it in truetype/misaki/; a font copied by hand lies anywhere below.
  for (const auto& folder : FontFolders()) {
    // The empty name looks in the folder itself. Passing error keeps an unreadable folder from
    // throwing, so the search goes on.
    for (const char* sub : {"truetype/misaki", "misaki", "truetype", ""}) {
      const auto path = folder / sub / kMisakiFontFile;
      if (std::filesystem::is_regular_file(path, error)) return path.string();
    }
  }
  return {};
}

// Both handles start null, so Open may give up after any step and still release just what it made.
// The face goes first, because closing the library also destroys its faces.
struct BitmapFont::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  int ascent = 0;  // dots from the cell's top to the baseline

  ~Face() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

BitmapFont::BitmapFont(std::unique_ptr<Face> face) : face_(std::move(face)) {}
// Defaulted here rather than in the header, since unique_ptr can delete a Face only where the type
// is complete.
BitmapFont::BitmapFont(BitmapFont&&) noexcept = default;
BitmapFont& BitmapFont::operator=(BitmapFont&&) noexcept = default;
BitmapFont::~BitmapFont() = default;

std::optional<BitmapFont> BitmapFont::Open(const std::string& path) {
  auto face = std::make_unique<Face>();
  if (FT_Init_FreeType(&face->library) != 0) return std::nullopt;
  if (FT_New_Face(face->library, path.c_str(), 0, &face->face) != 0) return std::nullopt;
  // The font's 8-dot strike: its embedded bitmaps are the designed dots.
  if (FT_Set_Pixel_Sizes(face->face, 0, kCellHeight) != 0) return std::nullopt;
  // FreeType's metrics are in 64ths of a pixel; adding 63 rounds up, so 448 gives 7 and 449 gives
  // 8.
  face->ascent = static_cast<int>((face->face->size->metrics.ascender + 63) >> 6);
  return BitmapFont(std::move(face));
}

DotBitmap BitmapFont::RenderText(std::u32string_view text) const {
  struct Glyph {
    std::vector<std::uint8_t> dots;  // kCellHeight rows of `advance`
    int advance = 0;
  };
  std::vector<Glyph> glyphs;
  int width = 0;
  FT_Face face = face_->face;
  for (const char32_t c : text) {
    Glyph glyph;
    const FT_UInt index = FT_Get_Char_Index(face, c);
    // Index 0, for a character the font lacks, loads the missing-character box. A glyph that fails
    // to load keeps advance 0 and takes no room.
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) == 0) {
      const FT_GlyphSlot slot = face->glyph;
      const FT_Bitmap& bits = slot->bitmap;
      glyph.advance = static_cast<int>((slot->advance.x + 63) >> 6);
      glyph.dots.assign(static_cast<std::size_t>(glyph.advance * kCellHeight), 0);
      for (unsigned row = 0; row < bits.rows; ++row) {
        // bitmap_top is the height of the bitmap's top row above the baseline: with ascent 7 and
        // bitmap_top 6, row 0 lands on y 1.
        const int y = face_->ascent - slot->bitmap_top + static_cast<int>(row);
        for (unsigned column = 0; column < bits.width; ++column) {
          const int x = slot->bitmap_left + static_cast<int>(column);
          // Dots outside the glyph's cell are dropped; a stray x would otherwise land in a
          // neighbouring row.
          if (y < 0 || y >= kCellHeight || x < 0 || x >= glyph.advance) continue;
          const unsigned char* line = bits.buffer + static_cast<std::ptrdiff_t>(row) * bits.pitch;
          // Monochrome rows pack 8 dots a byte, leftmost in the high bit: column 10 is bit 5 of
          // line[1]. Other modes are read as a byte per dot, on from 128.
          if (bits.pixel_mode == FT_PIXEL_MODE_MONO ? (line[column / 8] >> (7 - column % 8)) & 1
                                                    : line[column] >= 128) {
            glyph.dots[static_cast<std::size_t>(y * glyph.advance + x)] = 1;
          }
        }
      }
    }
    width += glyph.advance;
    glyphs.push_back(std::move(glyph));
  }

  DotBitmap bitmap{width, kCellHeight,
                   std::vector<std::uint8_t>(static_cast<std::size_t>(width * kCellHeight), 0)};
  int pen = 0;
  for (const Glyph& glyph : glyphs) {
    for (int y = 0; y < kCellHeight; ++y) {
      for (int x = 0; x < glyph.advance; ++x) {
        bitmap.dots[static_cast<std::size_t>(y * width + pen + x)] =
            glyph.dots[static_cast<std::size_t>(y * glyph.advance + x)];
      }
    }
    pen += glyph.advance;
  }
  return bitmap;
}

bool BitmapFont::HasGlyph(char32_t c) const { return FT_Get_Char_Index(face_->face, c) != 0; }

void DrawText(screen::DotScreen& dots, const BitmapFont& font, std::u32string_view text, int x,
              int y, bool on, bool opaque) {
  PasteBitmap(dots, font.RenderText(text), x, y, on, opaque);
}

}  // namespace drawing
