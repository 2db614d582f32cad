// The portable anymap reader (P1 to P6): our own, as no Debian library reads
// them from memory.
#include <algorithm>
#include <string>
#include <vector>

#include "picture/source.h"

namespace picture::detail {
namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Peek, Skip and Here check nothing, so a reader must test AtEnd before it peeks; left() would
// wrap round if Skip went past the end.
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
      // The limit is tested after each digit, so out cannot overflow however long the number runs.
      // With limit 65535, "65536" fails on its last digit.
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

// ParseHeader reads bytes[1] and skips two bytes without a length test, so it counts on this
// having returned true.
bool IsPnm(std::string_view bytes) {
  return bytes.size() >= 3 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '6' &&
         (IsSpace(bytes[2]) || bytes[2] == '#');
}

namespace {

struct Header {
  int kind = 0, channels = 1;
  bool plain = false;
  long long width = 0, height = 0, maxValue = 1;

  // Half of maxValue is added to round to the nearest level: 100 of 1000 gives (25500 + 500) /
  // 1000 = 26. The result fits 0..255 because the row readers refuse samples over maxValue.
  int Level(long long v) const { return static_cast<int>((v * 255 + maxValue / 2) / maxValue); }
  std::uint8_t Pixel(const long long (&v)[3]) const {
    return channels == 1 ? static_cast<std::uint8_t>(Level(v[0]))
                         : Luma(Level(v[0]), Level(v[1]), Level(v[2]));
  }
};

common::Error ParseHeader(std::string_view bytes, long long maxPixels, Cursor& in, Header& hd) {
  hd.kind = bytes[1] - '0';
  // Bitmaps have no maximum in their header, so maxValue keeps its 1 and whatever follows the
  // height is left as pixel data.
  const bool bitmap = hd.kind == 1 || hd.kind == 4;
  hd.channels = (hd.kind == 3 || hd.kind == 6) ? 3 : 1;
  hd.plain = hd.kind <= 3;
  in.Skip(2);
  // The limits keep the sums below in range: a side of 2^30 fits an int, and 2^60 pixels times 3
  // channels times 2 bytes still fit a long long.
  if (!in.Number(1LL << 30, hd.width) || !in.Number(1LL << 30, hd.height) ||
      (!bitmap && !in.Number(65535, hd.maxValue))) {
    return Fail(common::PictureFault::kBadHeader);
  }
  if (hd.width == 0 || hd.height == 0 || hd.maxValue == 0) {
    return Fail(common::PictureFault::kBadHeader);
  }
  if (common::Error e = CheckSize(common::PictureFormat::kPnm, hd.width, hd.height, maxPixels)) {
    return e;
  }
  // Binary samples start after exactly one whitespace character.
  if (!hd.plain) {
    if (in.AtEnd() || !IsSpace(in.Peek())) return Fail(common::PictureFault::kBadHeader);
    in.Skip(1);
  }
  const long long pixels = hd.width * hd.height;
  const long long sampleBytes = hd.maxValue > 255 ? 2 : 1;
  // P4 pads each row to a whole byte: 10 by 3 pixels need 2 * 3 = 6 bytes. For binary kinds this
  // is the exact size, which lets BinaryRow read without bounds checks; for plain ones it is a
  // lower bound, so PlainRow still tests for the end.
  const long long needed = hd.kind == 4 ? (hd.width + 7) / 8 * hd.height
                           : hd.plain   ? pixels * hd.channels  // at least one character each
                                        : pixels * hd.channels * sampleBytes;
  if (static_cast<long long>(in.left()) < needed) return Fail(common::PictureFault::kTruncated);
  return {};
}

common::Error PlainRow(Cursor& in, const Header& hd, std::uint8_t* out) {
  for (int x = 0; x < hd.width; ++x) {
    if (hd.kind == 1) {
      // Plain bitmap digits need no whitespace between them.
      in.SkipFiller();
      if (in.AtEnd()) return Fail(common::PictureFault::kTruncated);
      const char c = in.Peek();
      if (c != '0' && c != '1') return Fail(common::PictureFault::kBadSample);
      in.Skip(1);
      out[x] = c == '1' ? 0 : 255;
      continue;
    }
    long long v[3] = {0, 0, 0};
    for (int c = 0; c < hd.channels; ++c) {
      in.SkipFiller();
      // Number returns false at the end as well as on a bad sample, so the end is tested first to
      // tell a cut file from a wrong one.
      if (in.AtEnd()) return Fail(common::PictureFault::kTruncated);
      if (!in.Number(hd.maxValue, v[c])) return Fail(common::PictureFault::kBadSample);
    }
    out[x] = hd.Pixel(v);
  }
  return {};
}

// A binary row from p, which it moves past the row.
common::Error BinaryRow(const unsigned char*& p, const Header& hd, std::uint8_t* out) {
  if (hd.kind == 4) {
    // The leftmost pixel is the highest bit: pixel 10 is bit 0x80 >> 2 = 0x20 of p[1]. A set bit
    // is black.
    for (int x = 0; x < hd.width; ++x) out[x] = (p[x >> 3] & (0x80 >> (x & 7))) ? 0 : 255;
    p += (hd.width + 7) / 8;
    return {};
  }
  const bool wide = hd.maxValue > 255;
  for (int x = 0; x < hd.width; ++x) {
    long long v[3] = {0, 0, 0};
    for (int c = 0; c < hd.channels; ++c) {
      v[c] = *p++;
      // Wide samples come high byte first: 0x01 0x02 is 258.
      if (wide) v[c] = v[c] << 8 | *p++;
      if (v[c] > hd.maxValue) return Fail(common::PictureFault::kBadSample);
    }
    out[x] = hd.Pixel(v);
  }
  return {};
}

}  // namespace

common::Error DecodePnm(std::string_view bytes, long long maxPixels, RowSink& sink) {
  Cursor in(bytes);
  Header hd;
  if (common::Error e = ParseHeader(bytes, maxPixels, in, hd)) return e;
  const int w = static_cast<int>(hd.width), h = static_cast<int>(hd.height);
  if (common::Error e = sink.Begin(w, h)) return e;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(w));
  // ParseHeader left the cursor on the first sample. From here binary rows move p and plain rows
  // move in.
  const unsigned char* p = in.Here();
  for (int y = 0; y < h; ++y) {
    // Binary rows past the wanted ones are not even looked at; plain ones
    // have no fixed size and are read to the end.
    if (!hd.plain && y >= sink.rowEnd) break;
    if (common::Error e = hd.plain ? PlainRow(in, hd, row.data()) : BinaryRow(p, hd, row.data())) {
      return e;
    }
    sink.Row(y, row.data());
  }
  return {};
}

}  // namespace picture::detail
