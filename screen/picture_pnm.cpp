/*
 * Turns the bytes of a PNM picture into one grey byte per pixel, 0 for black and 255 for white.
 * DecodePnm reads the magic's digit without checking it, so bytes must have passed LooksLikePnm
 * first. One Cursor carries the read position from the header into the samples, and the digit
 * picks one of four loops: packed bits, text bits, text numbers or binary numbers. A fault returns
 * an empty picture with the error.
 */
#include "picture_pnm.h"

#include <algorithm>
#include <string>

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
      // The limit is tested after each digit, so with limits up to 2^30 out can't overflow,
      // however long the run of digits is.
      out = out * 10 + (s_[pos_++] - '0');
      if (out > limit) return false;
    }
    return true;
  }

 private:
  std::string_view s_;
  std::size_t pos_ = 0;
};

DecodeResult Fail(common::PictureFault fault) {
  return {{}, common::BrokenPicture(common::PictureFormat::kPnm, fault)};
}

std::uint8_t Luma(int r, int g, int b) {
  // The weights add up to 1000 and the 500 rounds to nearest: pure red gives (76245 + 500) / 1000
  // = 76, and white stays 255.
  return static_cast<std::uint8_t>((299 * r + 587 * g + 114 * b + 500) / 1000);
}

}  // namespace

bool LooksLikePnm(std::string_view bytes) {
  return bytes.size() >= 3 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '6' &&
         (IsSpace(bytes[2]) || bytes[2] == '#');
}

DecodeResult DecodePnm(std::string_view bytes, long long maxPixels) {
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
  // Number has capped both sides at 2^30, so the product is at most 2^60 and fits a long long.
  if (width * height > maxPixels) {
    common::Error error{common::ErrorKind::kPictureTooLarge};
    error.format = common::PictureFormat::kPnm;
    error.width = width;
    error.height = height;
    error.limit = static_cast<std::uint64_t>(maxPixels);
    return {{}, error};
  }
  // Binary samples start after exactly one whitespace character.
  if (!plain) {
    // SkipFiller would be wrong here: a first sample of 10 or 35 looks like a line end or a '#'
    // and would be swallowed.
    if (in.AtEnd() || !IsSpace(in.Peek())) return Fail(common::PictureFault::kBadHeader);
    in.Skip(1);
  }

  const long long pixels = width * height;
  const long long sampleBytes = maxValue > 255 ? 2 : 1;
  const long long needed = kind == 4 ? (width + 7) / 8 * height
                           : plain   ? pixels * channels  // at least one character each
                                     : pixels * channels * sampleBytes;
  // This covers the binary loops completely, so they read without checks. For text it is only a
  // lower bound, hence the AtEnd tests in those loops.
  if (static_cast<long long>(in.left()) < needed) return Fail(common::PictureFault::kTruncated);

  Picture picture;
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  picture.luma.resize(static_cast<std::size_t>(pixels));
  std::uint8_t* out = picture.luma.data();
  // Scales 0..maxValue to 0..255, rounded to nearest: 1 of 4 gives (255 + 2) / 4 = 64.
  auto level = [maxValue](long long v) {
    return static_cast<int>((v * 255 + maxValue / 2) / maxValue);
  };

  if (kind == 4) {
    const std::size_t rowBytes = static_cast<std::size_t>((width + 7) / 8);
    for (long long y = 0; y < height; ++y, in.Skip(rowBytes)) {
      const unsigned char* row = in.Here();
      // The leftmost dot is the top bit: x = 9 reads byte 1 with mask 0x40. Unused bits at the end
      // of a row are passed over by Skip.
      for (long long x = 0; x < width; ++x) {
        *out++ = (row[x >> 3] & (0x80 >> (x & 7))) ? 0 : 255;
      }
    }
  } else if (kind == 1) {
    // Plain bitmap digits need no whitespace between them.
    for (long long i = 0; i < pixels; ++i) {
      in.SkipFiller();
      if (in.AtEnd()) return Fail(common::PictureFault::kTruncated);
      const char c = in.Peek();
      if (c != '0' && c != '1') return Fail(common::PictureFault::kBadSample);
      in.Skip(1);
      *out++ = c == '1' ? 0 : 255;
    }
  } else if (plain) {
    for (long long i = 0; i < pixels; ++i) {
      long long v[3] = {0, 0, 0};
      for (int c = 0; c < channels; ++c) {
        in.SkipFiller();
        if (in.AtEnd()) return Fail(common::PictureFault::kTruncated);
        if (!in.Number(maxValue, v[c])) return Fail(common::PictureFault::kBadSample);
      }
      *out++ = channels == 1 ? static_cast<std::uint8_t>(level(v[0]))
                             : Luma(level(v[0]), level(v[1]), level(v[2]));
    }
  } else {
    const unsigned char* p = in.Here();
    auto sample = [&p, sampleBytes]() -> long long {
      long long v = *p++;
      if (sampleBytes == 2) v = v << 8 | *p++;
      return v;
    };
    for (long long i = 0; i < pixels; ++i) {
      // A binary sample can exceed maxValue: 200 with a maximum of 100 scales to 510, so it is
      // capped. In text, Number has already refused it.
      if (channels == 1) {
        *out++ = static_cast<std::uint8_t>(std::min(level(sample()), 255));
      } else {
        // Three statements fix the read order; as arguments of one call the samples could be taken
        // in any order.
        const int r = std::min(level(sample()), 255);
        const int g = std::min(level(sample()), 255);
        const int b = std::min(level(sample()), 255);
        *out++ = Luma(r, g, b);
      }
    }
  }
  return {std::move(picture), {}};
}

}  // namespace screen::detail
