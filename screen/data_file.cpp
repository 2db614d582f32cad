#include "screen/data_file.h"

#include <string>

#include "common/lines.h"

namespace screen {
namespace {

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
  }
  out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
}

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
    if (end == bytes.size()) break;
    pos = common::AfterBreak(bytes, end);
  }
  return {};
}

std::u16string DataFileToText(std::string_view bytes) {
  if (StartsWithByteOrderMark(bytes)) bytes.remove_prefix(kUtf8ByteOrderMark.size());
  std::u16string text;
  text.reserve(bytes.size());
  for (std::size_t pos = 0; pos < bytes.size();) {
    const std::size_t end = common::LineEnd(bytes, pos);
    for (std::size_t i = pos; i < end; ++i) {
      text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i])));
    }
    if (end == bytes.size()) break;
    text.push_back(u'\n');
    pos = common::AfterBreak(bytes, end);
  }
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
      AppendUtf8(bytes, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
      AppendUtf8(bytes, 0xFFFD);
    } else {
      AppendUtf8(bytes, u);
    }
  }
  return bytes;
}

}  // namespace screen
