// UTF-8, decoded and encoded in one place for every reader and writer of it:
// the settings file's paths, printable messages, data files, code comments
// and glyph tables.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace common {

// The length (1 to 4) of the valid UTF-8 sequence at the start of s, with
// its code point in code; 0 when there is none there: a lone continuation
// byte, an overlong form, a surrogate, past U+10FFFF, cut short, or s empty.
std::size_t DecodeUtf8(std::string_view s, char32_t& code);

// Appends c (at most U+10FFFF, no surrogate) as UTF-8.
void AppendUtf8(std::string& out, char32_t c);

// Whether all of text is valid UTF-8.
bool IsUtf8(std::string_view text);

}  // namespace common
