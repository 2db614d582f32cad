// The DC reader follows libjpeg-turbo wherever its levels or its verdict
// could differ: the same Huffman table checks, the same coefficient
// arithmetic (16-bit coefficients, a DC shifted by the scan's Al, the 1 x 1
// inverse transform with its range limit), and every block of a scan that
// holds DC coefficients decoded to the last bit so that a fault libjpeg
// would see there is seen here too. A progressive file's AC scans cannot
// change a level at an eighth: their bytes are passed over to the next
// marker, and libjpeg's path lets a fault inside them pass at an eighth too.
// Where this reader is unsure it declines rather than guesses: libjpeg then
// reads the file as before.
#include "picture/jpeg_dc.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace picture::detail {
namespace {

constexpr int kMaxScans = 1000;  // as the libjpeg path
constexpr int kMaxBlocksInMcu = 10;

// The entropy-coded bytes of one segment, with 0xFF 0x00 read as 0xFF, as
// bits; it stops at the next marker. Reading past that marker is a fault.
class Bits {
  static bool HasFF(std::uint64_t w) {
    const std::uint64_t x = ~w;  // a 0xFF byte becomes a zero byte
    return ((x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL) != 0;
  }
  static std::uint64_t ToBigEndian(std::uint64_t w) {
    if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(w);
    return w;
  }

 public:
  Bits(const unsigned char* at, const unsigned char* end) : p_(at), end_(end) {}

  bool Need(int n) {
    if (count_ < n) Fill();
    return count_ >= n;
  }
  unsigned Peek(int n) const { return static_cast<unsigned>(buffer_ >> (64 - n)); }
  void Drop(int n) {
    buffer_ <<= n;
    count_ -= n;
  }
  unsigned Take(int n) {
    const unsigned v = Peek(n);
    Drop(n);
    return v;
  }
  int count() const { return count_; }
  // The marker the segment ends at, once Fill met it; 0 for the file's end.
  int marker() const { return marker_; }
  const unsigned char* afterMarker() const { return p_; }
  bool atMarker() const { return stopped_; }

  // Whole bytes left before the marker mean the segment had data its
  // blocks did not use.
  bool CleanEnd() {
    Fill();
    return stopped_ && count_ < 8;
  }

  void Fill() {
    // Most of a segment is free of 0xFF bytes: eight of them are checked at
    // once and whole bytes taken without a branch each.
    if (!stopped_ && count_ <= 56 && end_ - p_ >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p_, 8);
      if (!HasFF(word)) {
        const int bytes = (64 - count_) >> 3;
        const int total = count_ + 8 * bytes;
        buffer_ |= ToBigEndian(word) >> count_ & (total == 64 ? ~0ULL : ~(~0ULL >> total));
        p_ += bytes;
        count_ += 8 * bytes;
        return;
      }
    }
    while (count_ <= 56 && !stopped_) {
      if (p_ >= end_) {
        stopped_ = true;
        break;
      }
      unsigned c = *p_;
      if (c == 0xFF) {
        const unsigned char* q = p_ + 1;
        while (q < end_ && *q == 0xFF) ++q;
        if (q < end_ && *q == 0) {
          p_ = q + 1;
        } else {
          stopped_ = true;
          marker_ = q < end_ ? *q : 0;
          p_ = q < end_ ? q + 1 : end_;
          break;
        }
      } else {
        ++p_;
      }
      buffer_ |= static_cast<std::uint64_t>(c) << (56 - count_);
      count_ += 8;
    }
  }

 private:
  const unsigned char* p_;
  const unsigned char* end_;
  std::uint64_t buffer_ = 0;
  int count_ = 0;
  bool stopped_ = false;
  int marker_ = 0;
};

int Extend(unsigned v, int s) {
  return v < (1u << (s - 1)) ? static_cast<int>(v) - (1 << s) + 1 : static_cast<int>(v);
}

// A Huffman table as libjpeg derives it, with a nine-bit look-up for the
// short codes; a table libjpeg would reject is not made.
struct Huffman {
  bool defined = false;
  std::uint8_t counts[17] = {};
  std::uint8_t symbols[256] = {};
  // Derived:
  bool ready = false;
  int maxcode[18] = {};
  int valoffset[18] = {};
  std::uint16_t lookup[512] = {};  // length << 8 | symbol; 0: longer than 9

  bool Derive(bool dc) {
    if (!defined) return false;
    int sizes[257] = {}, codes[256] = {};
    int n = 0;
    for (int l = 1; l <= 16; ++l) {
      if (n + counts[l] > 256) return false;
      for (int i = 0; i < counts[l]; ++i) sizes[n++] = l;
    }
    int code = 0, size = sizes[0];
    for (int p = 0; sizes[p];) {
      while (sizes[p] == size) codes[p++] = code++;
      if (code >= (1 << size)) return false;
      code <<= 1;
      ++size;
    }
    for (int p = 0, l = 1; l <= 16; ++l) {
      if (counts[l]) {
        valoffset[l] = p - codes[p];
        p += counts[l];
        maxcode[l] = codes[p - 1];
      } else {
        maxcode[l] = -1;
      }
    }
    maxcode[17] = 0xFFFFF;
    std::memset(lookup, 0, sizeof lookup);  // of an earlier table of this number
    for (int i = 0; i < n; ++i) {
      if (dc && symbols[i] > 15) return false;
      if (sizes[i] > 9) continue;
      const int shift = 9 - sizes[i];
      for (int j = 0; j < (1 << shift); ++j) {
        lookup[(codes[i] << shift) | j] = static_cast<std::uint16_t>(sizes[i] << 8 | symbols[i]);
      }
    }
    ready = true;
    return true;
  }

  // The next symbol, or -1 for a code no table entry has or one that runs
  // past the segment.
  int Decode(Bits& bits) const {
    bits.Need(16);
    const unsigned entry = lookup[bits.Peek(9)];
    if (entry != 0) {
      const int length = static_cast<int>(entry >> 8);
      if (length > bits.count()) return -1;
      bits.Drop(length);
      return static_cast<int>(entry & 0xFF);
    }
    for (int l = 10; l <= 16; ++l) {
      if (l > bits.count()) return -1;
      const int code = static_cast<int>(bits.Peek(l));
      if (code <= maxcode[l]) {
        bits.Drop(l);
        return symbols[code + valoffset[l]];
      }
    }
    return -1;
  }
};

struct Component {
  int id = 0, h = 1, v = 1, tq = 0;
  int blocksWide = 0, blocksHigh = 0;
  int dcTable = 0, acTable = 0;
  std::uint32_t lastDc = 0;
  int quant0 = -1;  // latched at the component's first scan
  bool scanned = false;
  std::array<int, 64> coefBits;

  Component() { coefBits.fill(-1); }
};

// The whole reading, marker by marker.
class Reader {
 public:
  Reader(std::string_view bytes, bool ycc, long long budget)
      : p_(reinterpret_cast<const unsigned char*>(bytes.data())),
        end_(p_ + bytes.size()),
        ycc_(ycc),
        budget_(budget) {}

  bool Read(DcPicture& out);

 private:
  bool NextMarker(int& marker);
  bool Segment(std::string_view& body);
  bool Tables(int marker, std::string_view body);
  bool Frame(int marker, std::string_view body);
  bool Scan(std::string_view body);
  bool CheckProgression();
  bool DecodeScan();
  bool SkipScan();
  bool EndScan(Bits& bits);
  bool Restart(Bits& bits, int& next);
  bool SequentialBlock(Bits& bits, Component& c, std::int16_t* dc);
  bool DcFirst(Bits& bits, Component& c, std::int16_t* dc);
  bool Take(long long bytes);

  const unsigned char* p_;
  const unsigned char* end_;
  bool ycc_;
  long long budget_;
  bool progressive_ = false, frame_ = false, singleScan_ = false;
  int width_ = 0, height_ = 0, maxH_ = 1, maxV_ = 1, restartInterval_ = 0, scans_ = 0;
  std::vector<Component> comps_;
  std::array<Huffman, 4> dcTables_, acTables_;
  std::array<int, 4> quant0_{-1, -1, -1, -1};
  std::vector<std::int16_t> dc_;  // the first component's DC coefficients
  // The current scan.
  std::vector<Component*> inScan_;
  int ss_ = 0, se_ = 0, ah_ = 0, al_ = 0;
};

bool Reader::Take(long long bytes) {
  if (bytes > budget_) return false;
  budget_ -= bytes;
  return true;
}

bool Reader::NextMarker(int& marker) {
  if (p_ >= end_ || *p_ != 0xFF) return false;  // libjpeg skips such bytes; left to it
  while (p_ < end_ && *p_ == 0xFF) ++p_;
  if (p_ >= end_) return false;
  marker = *p_++;
  return true;
}

bool Reader::Segment(std::string_view& body) {
  if (end_ - p_ < 2) return false;
  const int length = p_[0] << 8 | p_[1];
  if (length < 2 || end_ - p_ < length) return false;
  body = std::string_view(reinterpret_cast<const char*>(p_) + 2, length - 2);
  p_ += length;
  return true;
}

bool Reader::Tables(int marker, std::string_view body) {
  const auto* b = reinterpret_cast<const unsigned char*>(body.data());
  std::size_t at = 0, size = body.size();
  if (marker == 0xDD) {
    if (size != 2) return false;
    restartInterval_ = b[0] << 8 | b[1];
    return true;
  }
  while (at < size) {
    const int kind = b[at] >> 4, index = b[at] & 15;
    ++at;
    if (marker == 0xDB) {  // quantisation: only the DC entry matters here
      const std::size_t need = kind == 0 ? 64 : 128;
      if (kind > 1 || index > 3 || size - at < need) return false;
      quant0_[index] = kind == 0 ? b[at] : b[at] << 8 | b[at + 1];
      at += need;
      continue;
    }
    if (kind > 1 || index > 3 || size - at < 16) return false;
    Huffman& table = kind == 0 ? dcTables_[index] : acTables_[index];
    int count = 0;
    for (int l = 1; l <= 16; ++l) count += table.counts[l] = b[at + l - 1];
    at += 16;
    if (count > 256 || size - at < static_cast<std::size_t>(count)) return false;
    std::memset(table.symbols, 0, sizeof table.symbols);
    std::memcpy(table.symbols, b + at, static_cast<std::size_t>(count));
    at += static_cast<std::size_t>(count);
    table.defined = true;
    table.ready = false;
  }
  return true;
}

bool Reader::Frame(int marker, std::string_view body) {
  const auto* b = reinterpret_cast<const unsigned char*>(body.data());
  if (frame_ || body.size() < 6 || b[0] != 8) return false;
  frame_ = true;
  progressive_ = marker == 0xC2;
  height_ = b[1] << 8 | b[2];
  width_ = b[3] << 8 | b[4];
  const int n = b[5];
  if (width_ == 0 || height_ == 0 || n != (ycc_ ? 3 : 1) || body.size() != 6 + 3u * n) {
    return false;
  }
  comps_.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    Component& c = comps_[i];
    c.id = b[6 + 3 * i];
    c.h = b[7 + 3 * i] >> 4;
    c.v = b[7 + 3 * i] & 15;
    c.tq = b[8 + 3 * i];
    if (c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4 || c.tq > 3) return false;
    for (int j = 0; j < i; ++j) {
      if (comps_[j].id == c.id) return false;
    }
    maxH_ = std::max(maxH_, c.h);
    maxV_ = std::max(maxV_, c.v);
  }
  // The first component at full size: its blocks are the output's dots.
  if (comps_[0].h != maxH_ || comps_[0].v != maxV_) return false;
  for (Component& c : comps_) {
    c.blocksWide = static_cast<int>((1LL * width_ * c.h + 8 * maxH_ - 1) / (8 * maxH_));
    c.blocksHigh = static_cast<int>((1LL * height_ * c.v + 8 * maxV_ - 1) / (8 * maxV_));
  }
  const long long blocks = 1LL * comps_[0].blocksWide * comps_[0].blocksHigh;
  if (!Take(blocks * 3)) return false;  // the DC coefficients and the levels
  dc_.assign(static_cast<std::size_t>(blocks), 0);
  return true;
}

bool Reader::Read(DcPicture& out) {
  int marker = 0;
  if (!NextMarker(marker) || marker != 0xD8) return false;
  for (;;) {
    if (!NextMarker(marker)) return false;
    std::string_view body;
    if (marker == 0xD9) break;
    if (!Segment(body)) return false;
    if ((marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE) continue;
    if (marker == 0xDB || marker == 0xC4 || marker == 0xDD) {
      if (!Tables(marker, body)) return false;
    } else if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
      if (!Frame(marker, body)) return false;
    } else if (marker == 0xDA) {
      if (!frame_ || !Scan(body) || !DecodeScan()) return false;
    } else {
      return false;
    }
  }
  if (comps_.empty()) return false;
  const Component& y = comps_[0];
  if (!y.scanned || y.quant0 > 32767) return false;
  // Block smoothing (libjpeg's for progressive files whose low AC
  // coefficients are not all sent) is left to libjpeg.
  if (progressive_) {
    for (const Component& c : comps_) {
      for (int k = 1; k <= 9; ++k) {
        if (c.coefBits[k] != 0) return false;
      }
    }
  }
  out.width = y.blocksWide;
  out.height = y.blocksHigh;
  out.levels.resize(dc_.size());
  for (std::size_t i = 0; i < dc_.size(); ++i) {
    // libjpeg's 1 x 1 inverse transform: the DC over 8, rounded, and its
    // range limit, which wraps far-out values around a 1024-wide table.
    const int value = (dc_[i] * y.quant0 + 4) >> 3;
    const int t = value & 1023;
    out.levels[i] = static_cast<std::uint8_t>(t < 128   ? t + 128
                                              : t < 512 ? 255
                                              : t < 896 ? 0
                                                        : t - 896);
  }
  return true;
}

bool Reader::Scan(std::string_view body) {
  const auto* b = reinterpret_cast<const unsigned char*>(body.data());
  if (++scans_ > kMaxScans || body.empty()) return false;
  const int n = b[0];
  if (n < 1 || n > 4 || body.size() != 4 + 2u * n) return false;
  inScan_.clear();
  int blocksInMcu = 0;
  for (int i = 0; i < n; ++i) {
    auto c = std::find_if(comps_.begin(), comps_.end(),
                          [&](const Component& k) { return k.id == b[1 + 2 * i]; });
    // libjpeg takes a scan's i-th component only from the frame's i-th on
    // (it looks among the frame's components whose places in the scan are
    // still free), so a scan that lists them out of the frame's order is
    // one it refuses.
    if (c == comps_.end() || c - comps_.begin() < i ||
        std::find(inScan_.begin(), inScan_.end(), &*c) != inScan_.end()) {
      return false;
    }
    c->dcTable = b[2 + 2 * i] >> 4;
    c->acTable = b[2 + 2 * i] & 15;
    if (c->quant0 < 0) {
      if (quant0_[c->tq] < 0) return false;
      c->quant0 = quant0_[c->tq];
    }
    inScan_.push_back(&*c);
    blocksInMcu += n == 1 ? 1 : c->h * c->v;
  }
  ss_ = b[1 + 2 * n];
  se_ = b[2 + 2 * n];
  ah_ = b[3 + 2 * n] >> 4;
  al_ = b[3 + 2 * n] & 15;
  if (blocksInMcu > kMaxBlocksInMcu) return false;
  if (!progressive_) {
    // One scan of every component is read as it comes; any later scan is
    // one libjpeg refuses. Several scans each bring components not yet seen.
    if (ss_ != 0 || se_ != 63 || ah_ != 0 || al_ != 0 || singleScan_) return false;
    if (scans_ == 1) singleScan_ = n == static_cast<int>(comps_.size());
    for (Component* c : inScan_) {
      if (c->scanned) return false;
      if (c->dcTable > 3 || c->acTable > 3 || !dcTables_[c->dcTable].Derive(true) ||
          !acTables_[c->acTable].Derive(false)) {
        return false;
      }
    }
    return true;
  }
  return CheckProgression();
}

// libjpeg's checks of a progressive scan: its errors, and the warnings of a
// bogus progression, after which its levels are its own affair.
bool Reader::CheckProgression() {
  const bool dcBand = ss_ == 0;
  if (dcBand ? se_ != 0 : (ss_ > se_ || se_ > 63 || inScan_.size() != 1)) return false;
  if ((ah_ != 0 && al_ != ah_ - 1) || al_ > 13) return false;
  for (Component* c : inScan_) {
    if (!dcBand && c->coefBits[0] < 0) return false;
    for (int k = ss_; k <= se_; ++k) {
      if (ah_ != std::max(c->coefBits[k], 0)) return false;
      c->coefBits[k] = al_;
    }
    if (dcBand && ah_ == 0 && (c->dcTable > 3 || !dcTables_[c->dcTable].Derive(true))) return false;
    if (!dcBand && (c->acTable > 3 || !acTables_[c->acTable].Derive(false))) return false;
  }
  return true;
}

bool Reader::Restart(Bits& bits, int& next) {
  if (!bits.CleanEnd() || bits.marker() != 0xD0 + next) return false;
  bits = Bits(bits.afterMarker(), end_);
  next = (next + 1) & 7;
  for (Component* c : inScan_) c->lastDc = 0;
  return true;
}

bool Reader::DecodeScan() {
  if (progressive_ && ss_ > 0) return SkipScan();
  const bool one = inScan_.size() == 1;
  const Component& first = *inScan_[0];
  const int mcusWide = one ? first.blocksWide : (width_ + 8 * maxH_ - 1) / (8 * maxH_);
  const int mcusHigh = one ? first.blocksHigh : (height_ + 8 * maxV_ - 1) / (8 * maxV_);
  for (Component* c : inScan_) {
    c->lastDc = 0;
    c->scanned = true;
  }
  Bits bits(p_, end_);
  int toGo = restartInterval_, next = 0;
  for (int my = 0; my < mcusHigh; ++my) {
    for (int mx = 0; mx < mcusWide; ++mx) {
      if (restartInterval_ != 0) {
        if (toGo == 0 && !Restart(bits, next)) return false;
        if (toGo == 0) toGo = restartInterval_;
        --toGo;
      }
      for (Component* c : inScan_) {
        const int h = one ? 1 : c->h, v = one ? 1 : c->v;
        for (int by = 0; by < v; ++by) {
          for (int bx = 0; bx < h; ++bx) {
            const int x = mx * h + bx, y = my * v + by;
            const bool real = x < c->blocksWide && y < c->blocksHigh;
            const std::size_t at = static_cast<std::size_t>(y) * c->blocksWide + x;
            std::int16_t* dc = c == &comps_[0] && real ? &dc_[at] : nullptr;
            if (!(progressive_ ? DcFirst(bits, *c, dc) : SequentialBlock(bits, *c, dc))) {
              return false;
            }
          }
        }
      }
    }
  }
  return EndScan(bits);
}

// An AC scan's entropy-coded bytes up to the marker after them, which is
// where libjpeg's reading of the scan ends too, whatever the bytes hold.
// Restart markers in their order belong to the scan. A restart out of order,
// a marker libjpeg may resynchronise past (below 0xC0) and the file's end
// are where libjpeg's course depends on the bytes: declined.
bool Reader::SkipScan() {
  const unsigned char* q = p_;
  for (int next = 0;;) {
    q = static_cast<const unsigned char*>(std::memchr(q, 0xFF, static_cast<std::size_t>(end_ - q)));
    if (q == nullptr) return false;
    const unsigned char* code = q + 1;
    while (code < end_ && *code == 0xFF) ++code;
    if (code >= end_) return false;
    q = code + 1;
    if (*code == 0) continue;  // a 0xFF byte of the data
    if (*code >= 0xD0 && *code <= 0xD7) {
      if (restartInterval_ == 0 || *code != 0xD0 + next) return false;
      next = (next + 1) & 7;
      continue;
    }
    if (*code < 0xC0) return false;
    p_ = code - 1;  // back to the marker's 0xFF
    return true;
  }
}

bool Reader::EndScan(Bits& bits) {
  if (!bits.CleanEnd() || bits.marker() == 0) return false;
  p_ = bits.afterMarker() - 2;  // back to the marker's 0xFF
  return true;
}

bool Reader::SequentialBlock(Bits& bits, Component& c, std::int16_t* dc) {
  int s = dcTables_[c.dcTable].Decode(bits);
  if (s < 0) return false;
  std::uint32_t diff = 0;
  if (s > 0) {
    if (!bits.Need(s)) return false;
    diff = static_cast<std::uint32_t>(Extend(bits.Take(s), s));
  }
  c.lastDc += diff;
  if (dc) *dc = static_cast<std::int16_t>(c.lastDc);
  const Huffman& ac = acTables_[c.acTable];
  for (int k = 1; k < 64; ++k) {
    s = ac.Decode(bits);
    if (s < 0) return false;
    const int r = s >> 4;
    s &= 15;
    if (s) {
      k += r;
      if (!bits.Need(s)) return false;
      bits.Drop(s);
    } else {
      if (r != 15) break;
      k += 15;
    }
  }
  return true;
}

bool Reader::DcFirst(Bits& bits, Component& c, std::int16_t* dc) {
  if (ah_ != 0) {  // a refinement: one more bit of the DC
    if (!bits.Need(1)) return false;
    const unsigned bit = bits.Take(1);
    if (dc && bit) *dc = static_cast<std::int16_t>(*dc | (1 << al_));
    return true;
  }
  const int s = dcTables_[c.dcTable].Decode(bits);
  if (s < 0) return false;
  std::uint32_t diff = 0;
  if (s > 0) {
    if (!bits.Need(s)) return false;
    diff = static_cast<std::uint32_t>(Extend(bits.Take(s), s));
  }
  c.lastDc += diff;
  if (dc) *dc = static_cast<std::int16_t>(c.lastDc << al_);
  return true;
}

}  // namespace

bool ReadJpegDc(std::string_view bytes, bool ycc, long long memoryBudget, DcPicture& out) {
  Reader reader(bytes, ycc, memoryBudget);
  return reader.Read(out);
}

}  // namespace picture::detail
