// A GIF frame's LZW stream read straight from the file's bytes. Browsers
// accept a stream whose table fills its 4,096 entries and goes on without a
// clear code (the table then stays as it is and codes stay 12 bits wide);
// giflib refuses it, so the codes are decoded here. Every code is checked
// against the table before it is used and a string never outgrows it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace picture::detail {

class LzwReader {
 public:
  enum class Status {
    kOk,
    kDefect,    // a code the table cannot have yet, or the data stops early
    kEarlyEnd,  // the end code before every pixel came
    kRanOut,    // the file itself ends before every pixel came
  };

  // bytes is the whole file; at the first data sub-block, after the minimum
  // code size (0 to 11) byte. A file that stops within the sub-blocks reads
  // as if a terminator came there.
  LzwReader(std::string_view bytes, std::size_t at, int minCodeSize);

  // The next n pixels (palette indices) into out; anything but kOk leaves
  // the reader spent.
  Status Read(std::uint8_t* out, int n);

 private:
  static constexpr int kTable = 4096;
  int NextByte();
  int NextCode();
  void Reset();

  const unsigned char* data_;
  std::size_t size_, pos_;
  int blockLeft_ = 0;
  bool ended_ = false, ranOut_ = false;
  std::uint32_t bits_ = 0;
  int bitCount_ = 0;
  int clear_, codeSize_ = 0, next_ = 0, prev_ = -1;
  // The current string, written back to front into string_, and what of it
  // is still owed to the caller.
  int pendingAt_ = kTable, pendingEnd_ = kTable;
  std::uint16_t prefix_[kTable];
  std::uint16_t length_[kTable];
  std::uint8_t suffix_[kTable];
  std::uint8_t first_[kTable];
  std::uint8_t string_[kTable];
};

}  // namespace picture::detail
