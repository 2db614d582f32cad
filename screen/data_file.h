// A dot-pattern file as the text area holds it, and back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/error.h"

namespace screen {

// The largest data file the window takes: a full screen is under 2 KB, and
// the 4,000 full frames the frame reader takes (screen/frames.h: six lines of
// 288 characters and CR LF each) are about 7 MB. A large text goes into the
// text area a piece at a time, so the window keeps answering.
inline constexpr std::size_t kMaxDataFileBytes = 8 * 1024 * 1024;
// The longest line, without its line end, that the window takes.
inline constexpr std::size_t kMaxDataLineLength = 65536;
// The most lines the window takes: each is a block of the text area, some
// 140 bytes of memory however short, so eight million empty lines would be
// over a gigabyte; 4,000 full frames are 24,000 lines.
inline constexpr std::size_t kMaxDataLines = 262144;

// Why bytes are refused as a data file (kTooLarge, kLineTooLong with the
// line in value, or kTooManyLines), or kNone when they are within the limits
// above.
common::Error DataFileRefusal(std::string_view bytes);
// The same for a file of size bytes whose content was not read.
common::Error DataFileSizeRefusal(std::uintmax_t size);

// The UTF-8 byte-order mark that many Windows editors put at the start of a
// text file. It marks the encoding and is no part of the text.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
bool StartsWithByteOrderMark(std::string_view bytes);

// True when bytes hold a NUL byte, which no text file does: such a file is a
// binary one (a picture, a UTF-16 text), not dot-pattern text.
bool HoldsNulByte(std::string_view bytes);

// A file is single-byte text: each byte becomes the character of the same
// value (U+0000..U+00FF), and every line end (CR LF, a lone CR or LF) becomes
// one LF. A UTF-8 byte-order mark at the start is dropped.
std::u16string DataFileToText(std::string_view bytes);
// The same for bytes past the byte-order mark (a whole file's, or a piece of
// them that ends with a line), into out, which has room for bytes.size()
// characters; the number written. A window fills its own string so, a piece
// at a time.
std::size_t DataBytesToText(std::string_view bytes, char16_t* out);

// The inverse: a line break (LF, or U+2029 where a text document separates
// its paragraphs) becomes CR LF and characters up to U+00FF their byte, so a
// file opened and saved again keeps its bytes. Any other character is written
// as UTF-8 (a lone surrogate as U+FFFD) so that nothing typed is lost.
std::string TextToDataFile(std::u16string_view text);

}  // namespace screen
