// GIF files made byte by byte for the tests: frames with their place, delay,
// disposal and transparent index, LZW-coded with a clear code when the table
// fills or, as some encoders do, without one ("deferred": the table stays
// full, its strings still used, and the codes stay 12 bits wide).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace gif_bytes {

struct Frame {
  int left = 0, top = 0, width = 1, height = 1;
  std::vector<std::uint8_t> pixels;  // palette indices, rows top to bottom
  int delayCs = 0;
  int disposal = 0;
  int transparent = -1;
  bool control = true;  // write a graphic control block
  bool deferredClear = false;
  bool interlaced = false;
  // 2 suits the four colours; GIF allows up to 11 (codes within 12 bits),
  // which some encoders write.
  int minCodeSize = 2;
};

// Four grey colours: 0 black, 1 white, 2 level 64, 3 level 192.
inline constexpr int kLevels[4] = {0, 255, 64, 192};

inline void Put16(std::string& out, int v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8 & 0xFF));
}

// The frame's pixels LZW-coded, cut into sub-blocks. The code width
// follows the decoder's table, which gains an entry with each code but the
// first after a clear code.
inline std::string Codes(const Frame& f) {
  std::string bytes;
  std::uint32_t bits = 0;
  const int clearCode = 1 << f.minCodeSize;
  int count = 0, size = f.minCodeSize + 1, decoderNext = clearCode + 2, encoderNext = clearCode + 2;
  bool first = true;
  std::map<int, int> table;  // (string's code << 8 | pixel) -> code
  const auto put = [&](int code) {
    bits |= static_cast<std::uint32_t>(code) << count;
    count += size;
    while (count >= 8) {
      bytes.push_back(static_cast<char>(bits & 0xFF));
      bits >>= 8;
      count -= 8;
    }
  };
  const auto emit = [&](int code) {
    put(code);
    if (!first && decoderNext < 4096) ++decoderNext;
    first = false;
    if (decoderNext >= (1 << size) && size < 12) ++size;
  };
  const auto clear = [&] {
    put(clearCode);
    size = f.minCodeSize + 1;
    decoderNext = encoderNext = clearCode + 2;
    first = true;
    table.clear();
  };
  std::vector<std::uint8_t> order = f.pixels;
  if (f.interlaced) {
    order.clear();
    static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
      for (int r = kStart[pass]; r < f.height; r += kStep[pass]) {
        order.insert(order.end(), f.pixels.begin() + r * f.width,
                     f.pixels.begin() + (r + 1) * f.width);
      }
    }
  }
  clear();
  int string = -1;
  for (std::uint8_t p : order) {
    if (string < 0) {
      string = p;
      continue;
    }
    const auto found = table.find(string << 8 | p);
    if (found != table.end()) {
      string = found->second;
      continue;
    }
    emit(string);
    if (encoderNext < 4096) table[string << 8 | p] = encoderNext++;
    if (encoderNext == 4096 && !f.deferredClear) clear();
    string = p;
  }
  if (string >= 0) emit(string);
  put(clearCode + 1);
  if (count > 0) bytes.push_back(static_cast<char>(bits & 0xFF));
  std::string blocks;
  for (std::size_t at = 0; at < bytes.size(); at += 255) {
    const std::string part = bytes.substr(at, 255);
    blocks.push_back(static_cast<char>(part.size()));
    blocks += part;
  }
  return blocks + '\0';
}

inline std::string Make(int width, int height, const std::vector<Frame>& frames,
                        int background = 0) {
  std::string out = "GIF89a";
  Put16(out, width);
  Put16(out, height);
  out += "\xF1";  // a global palette of four colours
  out.push_back(static_cast<char>(background));
  out.push_back('\0');
  for (int level : kLevels) out.append(3, static_cast<char>(level));
  for (const Frame& f : frames) {
    if (f.control) {
      out += "\x21\xF9\x04";
      out.push_back(static_cast<char>(f.disposal << 2 | (f.transparent >= 0 ? 1 : 0)));
      Put16(out, f.delayCs);
      out.push_back(static_cast<char>(f.transparent >= 0 ? f.transparent : 0));
      out.push_back('\0');
    }
    out += ',';
    Put16(out, f.left);
    Put16(out, f.top);
    Put16(out, f.width);
    Put16(out, f.height);
    out.push_back(f.interlaced ? '\x40' : '\0');
    out.push_back(static_cast<char>(f.minCodeSize));
    out += Codes(f);
  }
  return out + ';';
}

// A frame of one index everywhere.
inline Frame Filled(int left, int top, int width, int height, std::uint8_t index) {
  Frame f;
  f.left = left;
  f.top = top;
  f.width = width;
  f.height = height;
  f.pixels.assign(static_cast<std::size_t>(width) * height, index);
  return f;
}

}  // namespace gif_bytes
