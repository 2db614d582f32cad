#include "picture/gif_lzw.h"

#include <algorithm>
#include <cstring>

namespace picture::detail {

LzwReader::LzwReader(std::string_view bytes, std::size_t at, int minCodeSize)
    : data_(reinterpret_cast<const unsigned char*>(bytes.data())),
      size_(bytes.size()),
      pos_(at),
      clear_(1 << minCodeSize) {
  for (int i = 0; i < clear_; ++i) {
    prefix_[i] = 0;
    length_[i] = 1;
    suffix_[i] = first_[i] = static_cast<std::uint8_t>(i);
  }
  Reset();
}

void LzwReader::Reset() {
  codeSize_ = 0;
  while ((1 << codeSize_) <= clear_) ++codeSize_;
  next_ = clear_ + 2;
  prev_ = -1;
}

int LzwReader::NextByte() {
  if (blockLeft_ == 0) {
    if (ended_) return -1;
    if (pos_ >= size_) {
      ranOut_ = ended_ = true;
      return -1;
    }
    blockLeft_ = data_[pos_++];
    if (blockLeft_ == 0) {
      ended_ = true;
      return -1;
    }
  }
  if (pos_ >= size_) {
    ranOut_ = ended_ = true;
    blockLeft_ = 0;
    return -1;
  }
  --blockLeft_;
  return data_[pos_++];
}

int LzwReader::NextCode() {
  while (bitCount_ < codeSize_) {
    const int byte = NextByte();
    if (byte < 0) return -1;
    bits_ |= static_cast<std::uint32_t>(byte) << bitCount_;
    bitCount_ += 8;
  }
  const int code = static_cast<int>(bits_ & ((1u << codeSize_) - 1));
  bits_ >>= codeSize_;
  bitCount_ -= codeSize_;
  return code;
}

LzwReader::Status LzwReader::Read(std::uint8_t* out, int n) {
  while (n > 0) {
    if (pendingAt_ < pendingEnd_) {
      const int take = std::min(n, pendingEnd_ - pendingAt_);
      std::memcpy(out, string_ + pendingAt_, static_cast<std::size_t>(take));
      out += take;
      n -= take;
      pendingAt_ += take;
      continue;
    }
    const int code = NextCode();
    if (code < 0) return ranOut_ ? Status::kRanOut : Status::kDefect;
    if (code == clear_) {
      Reset();
      continue;
    }
    if (code == clear_ + 1) return Status::kEarlyEnd;
    // Past a minimum code size of 8 the first codes reach beyond any
    // palette, which holds at most 256 colours.
    if (code < clear_ && code > 255) return Status::kDefect;
    int string = code;
    if (prev_ < 0) {
      if (code > clear_) return Status::kDefect;  // no table entry yet
    } else if (code > next_) {
      return Status::kDefect;
    } else if (next_ < kTable) {
      // A full table stays as it is until a clear code: the entry is only
      // added while there is room (code == next_ is the entry made now).
      prefix_[next_] = static_cast<std::uint16_t>(prev_);
      suffix_[next_] = first_[code == next_ ? prev_ : code];
      first_[next_] = first_[prev_];
      length_[next_] = static_cast<std::uint16_t>(length_[prev_] + 1);
      ++next_;
    }
    // Wider codes once the next entry would need them (from the first code
    // on: a one-bit minimum starts with its table at the width's end).
    if (next_ >= (1 << codeSize_) && codeSize_ < 12) ++codeSize_;
    // The string back to front, straight into out where it fits (as nearly
    // every one does), else into string_ to be handed out in parts; its
    // length is at most the table's size.
    const int length = length_[string];
    std::uint8_t* begin;
    if (length <= n) {
      begin = out;
      out += length;
      n -= length;
    } else {
      pendingEnd_ = kTable;
      pendingAt_ = kTable - length;
      begin = string_ + pendingAt_;
    }
    for (int i = length - 1; i >= 0; --i) {
      begin[i] = suffix_[string];
      string = prefix_[string];
    }
    prev_ = code;
  }
  return Status::kOk;
}

}  // namespace picture::detail
