/*
 * Converts between screen dots and bytes that each hold eight dots of a row, and finds the size
 * stated in an XBM text. AcrossBytes and PlaceAcross share the row length, bit order and meaning
 * of invert, so bytes from one read back through the other given the same settings.
 */
#include "code/byte_layout.h"

namespace code {

std::string AcrossBytes(const screen::DotScreen& dots, const screen::DotRect& r, BitOrder order,
                        bool invert) {
  const int perRow = AcrossRowBytes(r.Width());
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(perRow * r.Height()));
  for (int y = r.top; y <= r.bottom; ++y) {
    for (int k = 0; k < perRow; ++k) {
      unsigned b = 0;
      for (int bit = 0; bit < 8; ++bit) {
        const int x = r.left + 8 * k + bit;
        // Columns past the right edge are skipped before inversion counts, which keeps padding
        // bits 0. A width of 10 takes 2 bytes, the second with 6 padding bits.
        if (x > r.right || screen::GetDot(dots, x, y) == invert) continue;
        b |= order == BitOrder::kLsbTop ? 1u << bit : 0x80u >> bit;
      }
      bytes += static_cast<char>(b);
    }
  }
  return bytes;
}

bool PlaceAcross(std::string_view bytes, int width, int height, BitOrder order, bool invert,
                 screen::DotScreen& dots) {
  const int perRow = AcrossRowBytes(width);
  if (width < 1 || height < 1 || bytes.size() != static_cast<std::size_t>(perRow * height))
    return false;
  // The size check covers the whole picture; dots beyond the screen are then dropped.
  for (int y = 0; y < height && y < screen::kScreenRows; ++y) {
    for (int x = 0; x < width && x < screen::kScreenColumns; ++x) {
      const auto b =
          static_cast<unsigned char>(bytes[static_cast<std::size_t>(y * perRow + x / 8)]);
      const unsigned mask = order == BitOrder::kLsbTop ? 1u << (x % 8) : 0x80u >> (x % 8);
      screen::SetDot(dots, x, y, ((b & mask) != 0) != invert);
    }
  }
  return true;
}

std::optional<std::pair<int, int>> XbmSize(std::string_view text) {
  if (text.find("_bits[") == std::string_view::npos) return std::nullopt;
  int width = 0, height = 0;
  std::size_t at = 0;
  while ((at = text.find("#define", at)) != std::string_view::npos) {
    at += 7;
    std::size_t i = at;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t name = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\n') ++i;
    const std::string_view word = text.substr(name, i - name);
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    int value = 0, digits = 0;
    // Four digits at most keep value from overflowing.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 4; ++i, ++digits)
      value = value * 10 + (text[i] - '0');
    // A define without a number, such as an include guard, is passed over. Of several matching
    // defines the last one counts.
    if (digits == 0) continue;
    if (word.ends_with("_width")) width = value;
    if (word.ends_with("_height")) height = value;
  }
  // A width or height never found is still 0 and is refused here too.
  if (width < 1 || width > screen::kScreenColumns || height < 1 || height > screen::kScreenRows)
    return std::nullopt;
  return std::pair{width, height};
}

}  // namespace code
