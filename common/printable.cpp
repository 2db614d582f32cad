#include "common/printable.h"

#include "common/utf8.h"

namespace common {
namespace {

bool Continues(unsigned char c) { return (c & 0xC0) == 0x80; }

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
    std::size_t length = DecodeUtf8(bytes, code);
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
