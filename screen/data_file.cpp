/*
 * Checks a data file's bytes against the size and line limits, and converts them to UTF-16 text
 * and back. Checks and conversions are independent: DataFileToText drops a byte-order mark and
 * maps the bytes but tests no limit, so a caller that wants the limits kept calls DataFileRefusal
 * itself. Nothing here keeps state between calls.
 */
#include "screen/data_file.h"

#include <string>

#include "common/lines.h"
#include "common/utf8.h"

namespace screen {
namespace {

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

bool StartsWithByteOrderMark(std::string_view bytes) {
  return bytes.starts_with(kUtf8ByteOrderMark);
}

bool HoldsNulByte(std::string_view bytes) { return bytes.find('\0') != std::string_view::npos; }

common::Error DataFileSizeRefusal(std::uintmax_t size) {
  if (size <= kMaxDataFileBytes) return {};
  common::Error error{common::ErrorKind::kTooLarge};
  error.limit = kMaxDataFileBytes;
  error.value = size;
  return error;
}

common::Error DataFileRefusal(std::string_view bytes) {
  // The size goes first, so an oversized file is refused without scanning its lines.
  if (common::Error refusal = DataFileSizeRefusal(bytes.size())) return refusal;
  std::size_t line = 1;
  for (std::size_t pos = 0; pos < bytes.size(); ++line) {
    const std::size_t end = common::LineEnd(bytes, pos);
    if (end - pos > kMaxDataLineLength) {
      common::Error error{common::ErrorKind::kLineTooLong};
      error.limit = kMaxDataLineLength;
      error.value = line;
      return error;
    }
    // Text without a final break ends here, so AfterBreak is called only where a break stands at
    // end.
    if (end == bytes.size()) break;
    pos = common::AfterBreak(bytes, end);
    // A final break opens no further line.
    if (line == kMaxDataLines && pos < bytes.size()) {
      common::Error error{common::ErrorKind::kTooManyLines};
      error.limit = kMaxDataLines;
      error.value = line + 1;
      return error;
    }
  }
  return {};
}

std::size_t DataBytesToText(std::string_view bytes, char16_t* out) {
  // One pass and no call a line: a file of eight million empty lines is
  // what the window waits for while it opens.
  char16_t* const start = out;
  const std::size_t size = bytes.size();
  for (std::size_t i = 0; i < size; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == '\r') {
      *out++ = u'\n';
      // CR LF counts as one break; a piece cut between the two would yield two LFs.
      if (i + 1 < size && bytes[i + 1] == '\n') ++i;
    } else {
      *out++ = static_cast<char16_t>(c);  // LF stays LF
    }
  }
  return static_cast<std::size_t>(out - start);
}

std::u16string DataFileToText(std::string_view bytes) {
  if (StartsWithByteOrderMark(bytes)) bytes.remove_prefix(kUtf8ByteOrderMark.size());
  // No byte yields more than one character, so the byte count is room enough; the resize then
  // trims it, as a letter with CR LF goes from 3 to 2.
  std::u16string text(bytes.size(), u'\0');
  text.resize(DataBytesToText(bytes, text.data()));
  return text;
}

std::string TextToDataFile(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size() + 64);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (u == u'\n' || u == u'\u2029') {
      bytes += "\r\n";
    } else if (u <= 0xFF) {
      bytes.push_back(static_cast<char>(u));
    } else if (IsHighSurrogate(u) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The ++i
      // then keeps the low half from being written again as U+FFFD.
      common::AppendUtf8(bytes, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
      common::AppendUtf8(bytes, 0xFFFD);
    } else {
      common::AppendUtf8(bytes, u);
    }
  }
  return bytes;
}

}  // namespace screen
