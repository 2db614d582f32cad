// The portable anymap reader (P1 to P6, its DecodePnm is declared with the
// other decoders): our own, as no Debian library reads them from memory.
#pragma once

#include <string_view>

namespace screen::detail {

// True when bytes start like a PNM file: "P1" to "P6" and a whitespace.
bool LooksLikePnm(std::string_view bytes);

}  // namespace screen::detail
