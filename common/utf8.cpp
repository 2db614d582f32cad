/*
 * Converts between UTF-8 bytes and code points, one character at a time. The decoder takes the
 * length from the first byte, narrows the range of the second byte where needed, then folds six
 * bits from each further byte into the code. The validity check runs it along the text until the
 * text is used up or a sequence fails.
 */
#include "common/utf8.h"

namespace common {
namespace {

bool Continues(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

std::size_t DecodeUtf8(std::string_view s, char32_t& code) {
  if (s.empty()) return 0;
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = b(0);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (c < 0x80) {
    code = c;
    return 1;
  } else if (c >= 0xC2 && c <= 0xDF) {
    length = 2, code = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3, code = c & 0x0F;
    if (c == 0xE0) low = 0xA0;   // overlong below U+0800
    if (c == 0xED) high = 0x9F;  // surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4, code = c & 0x07;
    if (c == 0xF0) low = 0x90;   // overlong below U+10000
    if (c == 0xF4) high = 0x8F;  // past U+10FFFF
  } else {
    return 0;
  }
  // The size test comes first because b(1) would otherwise read past a cut-short sequence. For E2
  // 82 AC the code goes 0x2, 0x82, 0x20AC. A failure further on leaves a partial value in code, so
  // callers test the length before using it.
  if (s.size() < length || b(1) < low || b(1) > high) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if (!Continues(b(i))) return 0;
    code = (code << 6) | (b(i) & 0x3F);
  }
  return length;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool IsUtf8(std::string_view text) {
  char32_t code = 0;
  for (std::size_t length = 0; !text.empty(); text.remove_prefix(length)) {
    length = DecodeUtf8(text, code);
    if (length == 0) return false;
  }
  return true;
}

}  // namespace common
