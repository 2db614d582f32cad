#include "common/printable.h"

namespace common {
namespace {

bool Continues(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence at the start of s (1 to 4), or 0
// when it is none: a lone continuation byte, an overlong form, a surrogate,
// past U+10FFFF, or cut short.
std::size_t SequenceLength(std::string_view s, char32_t& code) {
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
  if (s.size() < length || b(1) < low || b(1) > high) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if (!Continues(b(i))) return 0;
    code = (code << 6) | (b(i) & 0x3F);
  }
  return length;
}

// Characters that a terminal or a text field acts on rather than shows.
bool Acts(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

void Escape(std::string& out, unsigned char c) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  out += "\\x";
  out += kDigits[c >> 4];
  out += kDigits[c & 0x0F];
}

}  // namespace

std::string Printable(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    char32_t code = 0;
    std::size_t length = SequenceLength(bytes, code);
    if (length > 0 && !Acts(code)) {
      out.append(bytes.substr(0, length));
    } else {
      length = length == 0 ? 1 : length;
      for (std::size_t i = 0; i < length; ++i) Escape(out, static_cast<unsigned char>(bytes[i]));
    }
    bytes.remove_prefix(length);
  }
  return out;
}

std::string PrintableCut(std::string_view bytes, std::size_t max) {
  if (bytes.size() <= max) return Printable(bytes);
  std::size_t keep = max < 3 ? 0 : max - 3;
  // A character is not split when its first byte is at most three back.
  for (std::size_t back = 0; back < 3 && keep > back; ++back) {
    if (!Continues(static_cast<unsigned char>(bytes[keep - back]))) {
      keep -= back;
      break;
    }
  }
  return Printable(bytes.substr(0, keep)) + "...";
}

}  // namespace common
