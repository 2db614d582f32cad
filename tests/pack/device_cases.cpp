#include "device_cases.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace pack_device {
namespace {

int Below(std::mt19937& random, int n) {
  return static_cast<int>(random() % static_cast<unsigned>(n));
}

int Between(std::mt19937& random, int lo, int hi) { return lo + Below(random, hi - lo + 1); }

// A picture of runs: a byte repeated, a pattern, blank, noise.
std::string Picture(std::size_t size, std::mt19937& random) {
  std::string bytes;
  while (bytes.size() < size) {
    const int run = Between(random, 1, 40);
    const char b = static_cast<char>(random());
    for (int i = 0; i < run && bytes.size() < size; ++i) {
      switch (Below(random, 4) + (run > 20 ? 0 : 1)) {
        case 0:
          bytes += '\0';
          break;
        case 1:
          bytes += b;
          break;
        case 2:
          bytes += static_cast<char>(i % 2 ? b : ~b);
          break;
        default:
          bytes += static_cast<char>(random());
      }
    }
  }
  return bytes;
}

// The frame before, changed as a picture changes: held, moved by a few
// bytes or a row, a few bytes touched, or drawn anew.
std::string NextFrame(const std::string& before, int columns, std::mt19937& random) {
  std::string frame = before;
  const int size = static_cast<int>(before.size());
  switch (Below(random, 5)) {
    case 0:
      break;
    case 1: {
      const int by =
          Below(random, 2) ? Between(random, -3, 3) : (Below(random, 2) ? columns : -columns);
      for (int i = 0; i < size; ++i) {
        const int from = i - by;
        frame[static_cast<std::size_t>(i)] =
            from >= 0 && from < size ? before[static_cast<std::size_t>(from)] : '\0';
      }
      break;
    }
    case 2:
      for (int n = Between(random, 1, 6); n > 0; --n)
        frame[static_cast<std::size_t>(Below(random, size))] ^=
            static_cast<char>(1 << Below(random, 8));
      break;
    case 3: {
      const std::string patch = Picture(static_cast<std::size_t>(Between(random, 1, size)), random);
      frame.replace(
          static_cast<std::size_t>(Below(random, size - static_cast<int>(patch.size()) + 1)),
          patch.size(), patch);
      break;
    }
    default:
      frame = Picture(before.size(), random);
  }
  return frame;
}

// The stream and its frames, built a command at a time. Bits go into a
// byte set aside in the stream when the one before is full, as a decoder
// takes the next byte when it has no bits left; a frame starts with none.
class Builder {
 public:
  // counts: the literal code's codes of each length, standing for symbols
  // in order; none: whole bytes.
  // low: the low bits of a keep's or a move's length sent raw.
  Builder(std::size_t frameBytes, int frames, const std::vector<int>& counts,
          const std::vector<unsigned char>& symbols, int low)
      : n_(frameBytes), symbols_(symbols), prev_(frameBytes, '\0'), low_(low) {
    const auto lo = static_cast<unsigned char>(frames),
               hi = static_cast<unsigned char>(frames >> 8);
    s_ = {static_cast<unsigned char>(code::kPackVersion),
          static_cast<unsigned char>(n_),
          static_cast<unsigned char>(n_ >> 8),
          lo,
          hi,
          lo,
          hi,
          static_cast<unsigned char>(low),
          static_cast<unsigned char>(counts.size())};
    unsigned next = 0;
    std::size_t i = 0;
    for (std::size_t length = 1; length <= counts.size(); ++length, next <<= 1) {
      s_.push_back(static_cast<unsigned char>(counts[length - 1]));
      for (int k = 0; k < counts[length - 1]; ++k, ++i) code_[symbols[i]] = {next++, length};
    }
    s_.insert(s_.end(), symbols.begin(), symbols.end());
  }

  void Frame(bool key, bool hold, std::mt19937& random) {
    if (key) {
      c_.packed.keyOffsets.push_back(s_.size());
      c_.packed.keyFrames.push_back(static_cast<int>(c_.frames.size()));
    }
    out_.assign(n_, '\0');
    left_ = 0;
    d_ = 0;
    last_ = kRepeat;
    std::size_t at = 0;
    if (hold) {
      Code(kKeep);
      Length(n_);
      out_ = prev_;
      at = n_;
    }
    while (at < n_) at += Command(key, at, random);
    prev_ = out_;
    c_.frames.push_back(out_);
  }

  Case Done() {
    c_.packed.stream = s_;
    c_.packed.shown = c_.frames;
    return std::move(c_);
  }

 private:
  void Bit(bool bit) {
    if (left_ == 0) {
      bits_ = s_.size();
      s_.push_back(0);
      left_ = 8;
    }
    --left_;
    if (bit) s_[bits_] = static_cast<unsigned char>(s_[bits_] | 1 << left_);
  }

  // A command's code: its place among those that may follow the last one,
  // as that many 1s and, unless it is the last of them, a 0.
  void Code(int command) {
    std::vector<int> may;
    for (int c = kLiteral; c <= kRepeat; ++c) {
      if (!(c == kLiteral && last_ == kLiteral) &&
          !(c == kKeep && (last_ == kKeep || last_ == kMove)))
        may.push_back(c);
    }
    const int place = static_cast<int>(std::find(may.begin(), may.end(), command) - may.begin());
    for (int i = 0; i < place; ++i) Bit(true);
    if (place + 1 < static_cast<int>(may.size())) Bit(false);
    last_ = command;
  }

  // Interlaced Elias gamma: each digit after the leading 1 behind a 0, then a 1.
  void Number(std::size_t n) {
    int top = 0;
    while (n >> (top + 1)) ++top;
    for (int bit = top - 1; bit >= 0; --bit) {
      Bit(false);
      Bit((n >> bit) & 1);
    }
    Bit(true);
  }

  // A keep's or a move's length: the number of its high bits, then its low
  // bits raw.
  void Length(std::size_t length) {
    Number(((length - 1) >> low_) + 1);
    for (int bit = low_ - 1; bit >= 0; --bit) Bit(((length - 1) >> bit) & 1);
  }

  // One command at the cursor; returns its length.
  std::size_t Command(bool key, std::size_t at, std::mt19937& random) {
    const int room = static_cast<int>(n_ - at);
    const int length = Below(random, 3) == 0 ? room : Between(random, 1, std::min(room, 40));
    const auto u = static_cast<std::size_t>(length);
    const int cursor = static_cast<int>(at);
    // A key frame reads nothing of the frame before; no literal follows a
    // literal, no keep a keep or a move.
    int command = Below(random, key ? 2 : 4);
    if (key && command == kKeep) command = kRepeat;
    if (command == kLiteral && last_ == kLiteral) command = key ? kRepeat : Between(random, 1, 3);
    if (command == kRepeat && at == 0) command = kLiteral;
    // Where a keep may read with the displacement in hand, and a move's range.
    const int lo = -cursor, hi = static_cast<int>(n_) - cursor - length;
    if (command == kKeep && (d_ < lo || d_ > hi || last_ == kKeep || last_ == kMove))
      command = kMove;
    Code(command);
    switch (command) {
      case kLiteral:
        Number(u);
        for (std::size_t i = 0; i < u; ++i) {
          if (symbols_.empty()) {
            out_[at + i] = static_cast<char>(random());
            s_.push_back(static_cast<unsigned char>(out_[at + i]));
            continue;
          }
          const unsigned char byte = symbols_[random() % symbols_.size()];
          out_[at + i] = static_cast<char>(byte);
          const auto [code, length] = code_[byte];
          for (std::size_t bit = length; bit-- > 0;) Bit((code >> bit) & 1);
        }
        break;
      case kKeep:
      case kMove:
        if (command == kMove) {
          d_ = Below(random, 4) == 0 ? (Below(random, 2) ? lo : hi) : Between(random, lo, hi);
          Number(static_cast<std::size_t>(d_ >= 0 ? 2 * d_ + 1 : -2 * d_));
        }
        Length(u);
        for (std::size_t i = 0; i < u; ++i)
          out_[at + i] = prev_[static_cast<std::size_t>(cursor + d_) + i];
        break;
      default: {
        const int k = Below(random, 4) == 0 ? cursor : Between(random, 1, std::min(cursor, 3));
        Number(static_cast<std::size_t>(k));
        Number(u);
        for (std::size_t i = 0; i < u; ++i)
          out_[at + i] = out_[at + i - static_cast<std::size_t>(k)];
      }
    }
    return u;
  }

  enum { kLiteral, kKeep, kMove, kRepeat };
  std::size_t n_;
  std::vector<unsigned char> symbols_;
  std::pair<unsigned, std::size_t> code_[256] = {};
  int last_ = kRepeat;
  std::vector<unsigned char> s_;
  std::size_t bits_ = 0;
  int left_ = 0;
  int d_ = 0;
  std::string prev_, out_;
  Case c_;
  int low_ = 0;
};

bool IsKey(const FrameSet& set, int frame) {
  return frame == 0 || (set.keyEvery > 0 && frame % set.keyEvery == 0);
}

}  // namespace

Case PackedCase(const FrameSet& set, const std::string& name) {
  std::mt19937 random(set.seed);
  const auto size = static_cast<std::size_t>(set.columns * set.byteRows);
  std::vector<std::string> frames{Picture(size, random)};
  while (static_cast<int>(frames.size()) < set.frames) {
    const int k = static_cast<int>(frames.size());
    frames.push_back(set.cycle > 0 && k >= set.cycle
                         ? frames[k - set.cycle]
                         : NextFrame(frames.back(), set.columns, random));
  }
  code::PackOptions options;
  options.columns = set.columns;
  options.keyEvery = set.keyEvery;
  Case c{name, std::string(set.what) + ", packed", code::PackFrames(frames, options), frames,
         set.columns};
  return c;
}

Case CommandCase(const FrameSet& set, const std::string& name) {
  std::mt19937 random(set.seed * 7919u + 1);
  std::vector<int> counts;
  std::vector<unsigned char> symbols;
  if (set.seed % 3 == 1) {
    // One code of 7 bits, 253 of 8, 2 of 9: r reaches 253.
    counts = {0, 0, 0, 0, 0, 0, 1, 253, 2};
    for (int b = 0; b < 256; ++b) symbols.push_back(static_cast<unsigned char>(b));
    std::shuffle(symbols.begin(), symbols.end(), random);
  } else if (set.seed % 3 == 2) {
    counts = {1, 1, 1, 2};
    symbols = {0x00, 0xFF, 0x3C, 0x81, 0x7E};
  }
  // Every count of raw low bits a length may have, one set after another.
  Builder builder(static_cast<std::size_t>(set.columns * set.byteRows), set.frames, counts, symbols,
                  static_cast<int>(set.seed % (code::kMostLengthLow + 1)));
  for (int k = 0; k < set.frames; ++k) {
    const bool key = IsKey(set, k);
    builder.Frame(key, !key && Below(random, 6) == 0, random);
  }
  Case c = builder.Done();
  c.name = name;
  c.what = std::string(set.what) + ", every command";
  c.columns = set.columns;
  return c;
}

std::vector<Step> PlaySteps(const Case& c, bool seeks) {
  std::vector<Step> steps(c.frames.size() + 1, {Step::kNext});
  if (seeks) {
    for (std::size_t k = 0; k < c.packed.keyFrames.size(); ++k) {
      steps.push_back({Step::kSeek, static_cast<int>(k)});
      steps.push_back({Step::kNext});
      steps.push_back({Step::kNext});
    }
  }
  steps.push_back({Step::kRewind});
  steps.push_back({Step::kNext});
  return steps;
}

std::vector<std::string> Shown(const Case& c, const std::vector<Step>& steps) {
  std::vector<std::string> shown;
  std::size_t next = 0;
  for (const Step& step : steps) {
    if (step.kind == Step::kNext) {
      shown.push_back(c.frames[next]);
      next = (next + 1) % c.frames.size();
    } else {
      next = step.kind == Step::kSeek
                 ? static_cast<std::size_t>(c.packed.keyFrames[static_cast<std::size_t>(step.arg)])
                 : 0;
    }
  }
  return shown;
}

}  // namespace pack_device
