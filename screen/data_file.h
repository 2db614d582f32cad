// A dot-pattern file as the text area holds it, and back.
#pragma once

#include <string>
#include <string_view>

namespace screen {

// A file is single-byte text: each byte becomes the character of the same
// value (U+0000..U+00FF), and every line end (CR LF, a lone CR or LF) becomes
// one LF.
std::u16string DataFileToText(std::string_view bytes);

// The inverse: LF becomes CR LF and characters up to U+00FF their byte, so a
// file opened and saved again keeps its bytes. Any other character is written
// as UTF-8 (a lone surrogate as U+FFFD) so that nothing typed is lost.
std::string TextToDataFile(std::u16string_view text);

}  // namespace screen
