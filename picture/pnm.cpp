// The portable anymap reader (P1 to P6): our own, as no Debian library reads
// them from memory.
#include <algorithm>
#include <string>
#include <vector>

#include "picture/source.h"

namespace screen::detail {
namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

class Cursor {
 public:
  explicit Cursor(std::string_view s) : s_(s) {}

  std::size_t left() const { return s_.size() - pos_; }
  bool AtEnd() const { return pos_ >= s_.size(); }
  char Peek() const { return s_[pos_]; }
  void Skip(std::size_t n) { pos_ += n; }
  const unsigned char* Here() const {
    return reinterpret_cast<const unsigned char*>(s_.data()) + pos_;
  }

  // Whitespace and "#" comments, which run to the end of their line.
  void SkipFiller() {
    while (!AtEnd()) {
      if (IsSpace(s_[pos_])) {
        ++pos_;
      } else if (s_[pos_] == '#') {
        while (!AtEnd() && s_[pos_] != '\n' && s_[pos_] != '\r') ++pos_;
      } else {
        break;
      }
    }
  }

  // A decimal number after filler; false when there is none or it exceeds
  // limit.
  bool Number(long long limit, long long& out) {
    SkipFiller();
    if (AtEnd() || !IsDigit(s_[pos_])) return false;
    out = 0;
    while (!AtEnd() && IsDigit(s_[pos_])) {
      out = out * 10 + (s_[pos_++] - '0');
      if (out > limit) return false;
    }
    return true;
  }

 private:
  std::string_view s_;
  std::size_t pos_ = 0;
};

common::Error Fail(common::PictureFault fault) {
  return common::BrokenPicture(common::PictureFormat::kPnm, fault);
}

}  // namespace

bool IsPnm(std::string_view bytes) {
  return bytes.size() >= 3 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '6' &&
         (IsSpace(bytes[2]) || bytes[2] == '#');
}

common::Error DecodePnm(std::string_view bytes, long long maxPixels, RowSink& sink) {
  const int kind = bytes[1] - '0';
  const bool bitmap = kind == 1 || kind == 4;
  const int channels = (kind == 3 || kind == 6) ? 3 : 1;
  const bool plain = kind <= 3;

  Cursor in(bytes);
  in.Skip(2);
  long long width = 0, height = 0, maxValue = 1;
  if (!in.Number(1LL << 30, width) || !in.Number(1LL << 30, height) ||
      (!bitmap && !in.Number(65535, maxValue))) {
    return Fail(common::PictureFault::kBadHeader);
  }
  if (width == 0 || height == 0 || maxValue == 0) return Fail(common::PictureFault::kBadHeader);
  if (common::Error e = CheckSize(common::PictureFormat::kPnm, width, height, maxPixels)) return e;
  // Binary samples start after exactly one whitespace character.
  if (!plain) {
    if (in.AtEnd() || !IsSpace(in.Peek())) return Fail(common::PictureFault::kBadHeader);
    in.Skip(1);
  }

  const long long pixels = width * height;
  const long long sampleBytes = maxValue > 255 ? 2 : 1;
  const long long needed = kind == 4 ? (width + 7) / 8 * height
                           : plain   ? pixels * channels  // at least one character each
                                     : pixels * channels * sampleBytes;
  if (static_cast<long long>(in.left()) < needed) return Fail(common::PictureFault::kTruncated);

  const int w = static_cast<int>(width), h = static_cast<int>(height);
  if (common::Error e = sink.Begin(w, h)) return e;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(w));
  auto level = [maxValue](long long v) {
    return static_cast<int>((v * 255 + maxValue / 2) / maxValue);
  };
  const unsigned char* p = in.Here();
  auto sample = [&p, sampleBytes]() -> long long {
    long long v = *p++;
    if (sampleBytes == 2) v = v << 8 | *p++;
    return v;
  };

  for (int y = 0; y < h; ++y) {
    // Binary rows past the wanted ones are not even looked at; plain ones
    // have no fixed size and are read to the end.
    if (!plain && y >= sink.rowEnd) break;
    std::uint8_t* out = row.data();
    if (kind == 4) {
      const std::size_t rowBytes = static_cast<std::size_t>((width + 7) / 8);
      const unsigned char* bits = in.Here();
      for (int x = 0; x < w; ++x) out[x] = (bits[x >> 3] & (0x80 >> (x & 7))) ? 0 : 255;
      in.Skip(rowBytes);
    } else if (kind == 1) {
      // Plain bitmap digits need no whitespace between them.
      for (int x = 0; x < w; ++x) {
        in.SkipFiller();
        if (in.AtEnd()) return Fail(common::PictureFault::kTruncated);
        const char c = in.Peek();
        if (c != '0' && c != '1') return Fail(common::PictureFault::kBadSample);
        in.Skip(1);
        out[x] = c == '1' ? 0 : 255;
      }
    } else if (plain) {
      for (int x = 0; x < w; ++x) {
        long long v[3] = {0, 0, 0};
        for (int c = 0; c < channels; ++c) {
          in.SkipFiller();
          if (in.AtEnd()) return Fail(common::PictureFault::kTruncated);
          if (!in.Number(maxValue, v[c])) return Fail(common::PictureFault::kBadSample);
        }
        out[x] = channels == 1 ? static_cast<std::uint8_t>(level(v[0]))
                               : Luma(level(v[0]), level(v[1]), level(v[2]));
      }
    } else {
      for (int x = 0; x < w; ++x) {
        long long v[3] = {0, 0, 0};
        for (int c = 0; c < channels; ++c) {
          v[c] = sample();
          if (v[c] > maxValue) return Fail(common::PictureFault::kBadSample);
        }
        out[x] = channels == 1 ? static_cast<std::uint8_t>(level(v[0]))
                               : Luma(level(v[0]), level(v[1]), level(v[2]));
      }
    }
    sink.Row(y, out);
  }
  return {};
}

}  // namespace screen::detail
