// Text for the dot editor in the 8 x 8 Misaki font: full-width characters
// 8 dots wide, half-width ones 4, each exactly as the font's own 8-dot
// bitmaps draw it, so that one character is one cell of the screen's grid.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "drawing/operations.h"

namespace drawing {

// The gothic face: the base design the other two vary (the mincho face swaps
// every non-kanji shape for a mincho-style one, the "2nd" gothic stretches
// kana and half-width letters to fill their 7-dot box), and the plainest at
// 8 dots. Its characters keep inside 7 x 7 dots, so characters and lines set
// edge to edge on the screen keep a clear dot between them.
inline constexpr const char* kMisakiFontFile = "misaki_gothic.ttf";

// The path of the Misaki gothic font: $QLVX_MISAKI_FONT when set (and only
// that), else the first found in the system's and the user's font folders.
// Empty when there is none; the editor's text tool is then off.
std::string FindMisakiFont();

class BitmapFont {
 public:
  // The font at path, set to 8 dots high (its embedded bitmaps, rendered
  // monochrome). std::nullopt when FreeType cannot open it or size it so.
  static std::optional<BitmapFont> Open(const std::string& path);

  BitmapFont(BitmapFont&&) noexcept;
  BitmapFont& operator=(BitmapFont&&) noexcept;
  ~BitmapFont();

  // The text on one line, 8 dots high and as wide as its characters'
  // advances (4 or 8 each); the top of the cell is the font's ascent. A
  // character the font lacks draws its missing-character box.
  DotBitmap RenderText(std::u32string_view text) const;

  // Whether the font has its own glyph for c, rather than the missing-character box.
  bool HasGlyph(char32_t c) const;

 private:
  struct Face;
  explicit BitmapFont(std::unique_ptr<Face> face);
  std::unique_ptr<Face> face_;
};

// Draws text with the top-left of its first cell at dot (x, y), setting (on)
// or clearing its dots; the dots between its strokes are left as they were,
// or with opaque take the other value, so the cells are drawn whole.
void DrawText(screen::DotScreen& dots, const BitmapFont& font, std::u32string_view text, int x,
              int y, bool on, bool opaque = false);

}  // namespace drawing
