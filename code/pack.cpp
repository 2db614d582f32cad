#include "code/pack.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace code {
namespace {

using Byte = unsigned char;

constexpr unsigned kMostNumber = 65535;

bool IsKey(int frame, int keyEvery) {
  return frame == 0 || (keyEvery > 0 && frame % keyEvery == 0);
}

int NumberBits(unsigned n) { return 2 * std::bit_width(n) - 1; }
// A keep's or a move's length with its low k bits raw: n = L + 2^k - 1 as
// a number, its last k digits without their flags.
int LengthBits(unsigned length, int k) { return NumberBits(((length - 1) >> k) + 1) + k; }

unsigned DisplacementNumber(int d) {
  return d >= 0 ? 2 * static_cast<unsigned>(d) + 1 : 2 * static_cast<unsigned>(-d);
}

int Displacement(unsigned g) {
  return g % 2 == 1 ? static_cast<int>((g - 1) / 2) : -static_cast<int>(g / 2);
}

// Bits into a byte taken at the stream's end when the last one is full,
// bytes after whatever is there: so a reader taking bits and bytes in the
// same order finds each where it was put.
class BitWriter {
 public:
  explicit BitWriter(std::vector<Byte>& out) : out_(out) {}
  void Bit(bool one) {
    if (mask_ == 0) {
      at_ = out_.size();
      out_.push_back(0);
      mask_ = 0x80;
    }
    if (one) out_[at_] |= mask_;
    mask_ >>= 1;
  }
  void Number(unsigned n) {
    for (int digit = std::bit_width(n) - 2; digit >= 0; --digit) {
      Bit(false);
      Bit(n >> digit & 1);
    }
    Bit(true);
  }
  void Whole(unsigned char byte) { out_.push_back(byte); }

 private:
  std::vector<unsigned char>& out_;
  std::size_t at_ = 0;
  unsigned mask_ = 0;
};

// A cost and the position it is reached from, as one integer, so that the
// least of several also says where it came from.
constexpr int kFromBits = 10;  // positions 0..kMaxPackFrameBytes
constexpr int kFromMask = (1 << kFromBits) - 1;
static_assert(kMaxPackFrameBytes < (1u << kFromBits));

// The least of the values pushed so far over any range of them, in one
// step: the least of every 2^t values ending at each one.
class RangeMin {
 public:
  void Reset(int size) {
    levels_ = std::bit_width(static_cast<unsigned>(size));
    table_.resize(static_cast<std::size_t>(levels_) * size);
    count_ = 0;
  }
  void Push(int value) {
    const int i = count_++;
    int* row = &table_[static_cast<std::size_t>(i) * levels_];
    row[0] = value;
    for (int t = 1; (1 << t) <= i + 1; ++t) {
      row[t] = std::min(row[t - 1], row[t - 1 - (levels_ << (t - 1))]);
    }
  }
  int Min(int first, int last) const {
    const int t = std::bit_width(static_cast<unsigned>(last - first + 1)) - 1;
    return std::min(table_[static_cast<std::size_t>(last) * levels_ + t],
                    table_[static_cast<std::size_t>(first + (1 << t) - 1) * levels_ + t]);
  }

 private:
  std::vector<int> table_;
  int levels_ = 0, count_ = 0;
};

// The cheapest way to reach j by one command from any position in
// [first, j), the command's length costing its number's bits: the lengths
// of one number size at a time, each from the cheapest position it allows.
// A keep's or a move's lengths, k low bits raw, fall in the classes of
// (L - 1) >> k instead.
int CheapestFrom(const RangeMin& mins, int first, int j, int k = 0) {
  int best = INT_MAX;
  for (int t = 0;; ++t) {
    const int shortest = ((1 << t) - 1) * (1 << k) + 1, longest = ((2 << t) - 1) * (1 << k);
    if (j - shortest < first) break;
    best = std::min(best, mins.Min(std::max(first, j - longest), j - shortest) +
                              ((2 * t + 1 + k) << kFromBits));
  }
  return best;
}

// A command's code says its place among the commands that may follow the
// one before: none that would merge with it (a literal after a literal, a
// keep after a keep or a move), so no code is spent on them.
enum Command : std::uint8_t { kLiteral, kKeep, kMove, kRepeat };
// A frame starts as after a repeat: any command may come first.
enum After : std::uint8_t { kAfterLiteral, kAfterCopy, kAfterRepeat, kAfters };
constexpr After kAfter[] = {kAfterLiteral, kAfterCopy, kAfterCopy, kAfterRepeat};
struct Follows {
  int count;
  Command commands[4];
};
constexpr Follows kFollows[kAfters] = {
    {3, {kKeep, kMove, kRepeat}},
    {3, {kLiteral, kMove, kRepeat}},
    {4, {kLiteral, kKeep, kMove, kRepeat}},
};

// The place of a command after another, or -1 when it cannot follow.
constexpr int Place(After after, Command command) {
  for (int place = 0; place < kFollows[after].count; ++place) {
    if (kFollows[after].commands[place] == command) return place;
  }
  return -1;
}

// A place's code is as many ones, then a zero but after the last place.
constexpr int PrefixBits(After after, Command command) {
  const int place = Place(after, command);
  return place < 0 ? 0 : place + 1 < kFollows[after].count ? place + 1 : place;
}

void WritePrefix(BitWriter& bits, After after, Command command) {
  const int place = Place(after, command);
  for (int i = 0; i < place; ++i) bits.Bit(true);
  if (place + 1 < kFollows[after].count) bits.Bit(false);
}

// One command of a frame: it writes OUT[from, to); number is a move's G or a
// repeat's K.
struct Op {
  Command command;
  std::uint16_t from, to, number;
};

// The most a literal byte may cost the parse, whatever its code's length.
constexpr int kMostLiteralBits = 32;

// How literal bytes are written: whole bytes, or a canonical code whose
// counts and bytes the header carries.
struct LiteralCode {
  bool whole = true;
  std::array<int, 256> bits{};  // each byte's code length, 0: none
  std::array<std::uint32_t, 256> code{};
  std::vector<Byte> table{0};  // M, the counts, the bytes

  // The code of least bits for bytes seen counts[b] times (none for bytes
  // never seen): Huffman's lengths, then canonical codes in byte order.
  static LiteralCode Of(const std::array<std::uint64_t, 256>& counts) {
    LiteralCode c;
    c.whole = false;
    // Nodes 0..255 the bytes, then the merged ones; parent[] leads to the root.
    std::vector<std::pair<std::uint64_t, int>> heap;
    std::vector<int> parent(512, -1);
    for (int b = 0; b < 256; ++b) {
      if (counts[b] > 0) heap.push_back({counts[b], b});
    }
    if (heap.empty()) return {};
    const auto greater = [](const auto& x, const auto& y) { return x > y; };
    std::make_heap(heap.begin(), heap.end(), greater);
    for (int next = 256; heap.size() > 1; ++next) {
      std::pop_heap(heap.begin(), heap.end(), greater);
      const auto low = heap.back();
      heap.pop_back();
      std::pop_heap(heap.begin(), heap.end(), greater);
      const auto high = heap.back();
      heap.pop_back();
      parent[low.second] = parent[high.second] = next;
      heap.push_back({low.first + high.first, next});
      std::push_heap(heap.begin(), heap.end(), greater);
    }
    int longest = 0;
    for (int b = 0; b < 256; ++b) {
      if (counts[b] == 0) continue;
      int depth = 0;
      for (int node = b; parent[node] >= 0; node = parent[node]) ++depth;
      c.bits[b] = std::max(depth, 1);  // a lone byte still takes a bit
      longest = std::max(longest, c.bits[b]);
    }
    c.table.assign(1 + longest, 0);
    c.table[0] = static_cast<Byte>(longest);
    std::uint32_t next = 0;
    for (int length = 1; length <= longest; ++length) {
      for (int b = 0; b < 256; ++b) {
        if (c.bits[b] != length) continue;
        c.code[b] = next++;
        ++c.table[length];
        c.table.push_back(static_cast<Byte>(b));
      }
      next <<= 1;
    }
    return c;
  }
};

// A frame's bits, its literal bytes costing literalBits each.
int OpBits(const std::vector<Op>& ops, const Byte* cur, const std::array<int, 256>& literalBits,
           int lengthLow) {
  int bits = 0;
  After after = kAfterRepeat;
  for (const Op& op : ops) {
    bits += PrefixBits(after, op.command) + (op.command == kKeep || op.command == kMove
                                                 ? LengthBits(op.to - op.from, lengthLow)
                                                 : NumberBits(op.to - op.from));
    if (op.command == kMove || op.command == kRepeat) bits += NumberBits(op.number);
    if (op.command == kLiteral) {
      for (int i = op.from; i < op.to; ++i) bits += literalBits[cur[i]];
    }
    after = kAfter[op.command];
  }
  return bits;
}

// Appends a frame's commands to out.
void WriteOps(const std::vector<Op>& ops, const Byte* cur, const LiteralCode& literals,
              int lengthLow, std::vector<Byte>& out) {
  BitWriter bits(out);
  After after = kAfterRepeat;
  for (const Op& op : ops) {
    WritePrefix(bits, after, op.command);
    if (op.command == kMove || op.command == kRepeat) bits.Number(op.number);
    if (op.command == kKeep || op.command == kMove) {
      const unsigned low = op.to - op.from - 1;
      bits.Number((low >> lengthLow) + 1);
      for (int digit = lengthLow - 1; digit >= 0; --digit) bits.Bit(low >> digit & 1);
    } else {
      bits.Number(op.to - op.from);
    }
    if (op.command == kLiteral) {
      for (int i = op.from; i < op.to; ++i) {
        if (literals.whole) {
          bits.Whole(cur[i]);
        } else {
          for (int digit = literals.bits[cur[i]] - 1; digit >= 0; --digit) {
            bits.Bit(literals.code[cur[i]] >> digit & 1);
          }
        }
      }
    }
    after = kAfter[op.command];
  }
}

// Codes one frame after another in the fewest bits. D is carried from
// command to command, so the parse keeps a state for each displacement it
// may copy from: cost(after, D, j), the fewest bits that code the first j
// bytes with D in hand and the command before of kind `after`, which says
// what the next one's code costs. A keep costs less than a move to the D in
// hand, and literals and repeats in between leave D as it was. Small frames
// try every displacement and distance, so the parse is optimal; larger ones
// the few that match most of the changed bytes, and it is optimal for them.
class FrameCoder {
 public:
  explicit FrameCoder(int frameBytes)
      : n_(frameBytes), need_(frameBytes), literalSum_(frameBytes + 1) {
    literalBits_.fill(8);
  }

  // What each literal byte costs the parse, in bits (at most kMostLiteralBits).
  void SetLiteralBits(const std::array<int, 256>& bits) { literalBits_ = bits; }
  // The low bits a keep's or a move's length sends raw.
  void SetLengthLow(int k) { lengthLow_ = k; }
  int LengthLow() const { return lengthLow_; }

  // The frame's commands; a key frame reads nothing of prev.
  PackCoding Plan(const Byte* prev, const Byte* cur, bool key, std::vector<Op>& ops) {
    ops.clear();
    if (!key && std::equal(cur, cur + n_, prev)) {
      ops.push_back({kKeep, 0, static_cast<std::uint16_t>(n_), 0});
      return PackCoding::kHold;
    }
    for (int j = 0; j < n_; ++j) literalSum_[j + 1] = literalSum_[j] + literalBits_[cur[j]];
    Choose(prev, cur, key);
    Parse(prev, cur, key);
    const bool literalsAlone = Emit(ops);
    if (!key) return PackCoding::kChange;
    return literalsAlone ? PackCoding::kRaw : PackCoding::kKey;
  }

  // About the bytes a frame takes, its literals costing what the parse was told.
  std::size_t Bytes(const Byte* prev, const Byte* cur) {
    Plan(prev, cur, false, scratch_);
    return static_cast<std::size_t>(OpBits(scratch_, cur, literalBits_, lengthLow_) + 7) / 8;
  }

  // The bytes of a frame held, with the length code that holds it in the
  // fewest: frames held may change the stream's code to that one.
  std::size_t HoldBytes() const {
    int least = INT_MAX;
    for (int low = 0; low <= kMostLengthLow; ++low)
      least = std::min(least, LengthBits(static_cast<unsigned>(n_), low));
    return static_cast<std::size_t>(PrefixBits(kAfterRepeat, kKeep) + least + 7) / 8;
  }

 private:
  static constexpr int kEveryCandidateBytes = 64;
  static constexpr int kDisplacements = 6, kDistances = 64;
  // Matching pairs of bytes a candidate needs.
  static constexpr int kFewestPairs = 2;
  static constexpr int kNever = 1 << 20;  // far above any frame's bits
  static_assert(2 * kEveryCandidateBytes - 1 <= UINT8_MAX, "a state is a byte");

  struct Step {
    std::uint16_t from = 0;
    std::uint16_t distance = 0;
    Command command = kLiteral;
  };
  static constexpr int kBias = kMostLiteralBits * static_cast<int>(kMaxPackFrameBytes);
  struct Where {
    After after = kAfterRepeat;
    std::uint8_t state = 0;
  };

  // The displacements and repeat distances worth a state and a run each.
  void Choose(const Byte* prev, const Byte* cur, bool key) {
    // A key frame's one state stands for no displacement at all.
    displacements_.assign(1, 0);
    distances_.clear();
    const int n = n_;
    if (n <= kEveryCandidateBytes) {
      if (!key) {
        for (unsigned g = 2; g < 2u * n; ++g) displacements_.push_back(Displacement(g));
      }
      for (int k = 1; k < n; ++k) distances_.push_back(k);
      return;
    }
    int first = 0, last = n;  // the bytes a keep of D = 0 cannot give
    if (!key) {
      while (cur[first] == prev[first]) ++first;
      while (cur[last - 1] == prev[last - 1]) --last;
    }
    for (int i = 0; i < n; ++i) need_[i] = key || cur[i] != prev[i];
    // Pairs of bytes that match, one of them needed: a single byte is
    // seldom worth a command.
    auto pairs = [&](const Byte* source, int shift) {
      int count = 0;
      const int lo = std::max({first - 1, 0, -shift}), hi = std::min({last, n - 1, n - 1 - shift});
      for (int i = lo; i < hi; ++i) {
        count += (cur[i] == source[i + shift]) & (cur[i + 1] == source[i + 1 + shift]) &
                 (need_[i] | need_[i + 1]);
      }
      return count;
    };
    auto best = [](std::vector<std::pair<int, int>>& scored, std::size_t most) {
      const std::size_t keep = std::min(most, scored.size());
      std::partial_sort(scored.begin(), scored.begin() + keep, scored.end(),
                        [](const auto& a, const auto& b) {
                          return a.first != b.first ? a.first > b.first : a.second < b.second;
                        });
      scored.resize(keep);
      while (!scored.empty() && scored.back().first < kFewestPairs) scored.pop_back();
    };
    scored_.clear();
    if (!key) {
      for (unsigned g = 2; g < 2u * n; ++g) {
        scored_.push_back({pairs(prev, Displacement(g)), static_cast<int>(g)});
      }
      best(scored_, kDisplacements - 1);
      for (const auto& [count, g] : scored_) displacements_.push_back(Displacement(g));
    }
    scored_.clear();
    for (int k = 1; k < n; ++k) scored_.push_back({pairs(cur, -k), k});
    best(scored_, kDistances);
    for (const auto& [count, k] : scored_) distances_.push_back(k);
    std::sort(distances_.begin(), distances_.end());
  }

  std::size_t At(int after, int state, int j) const {
    return (static_cast<std::size_t>(state) * (n_ + 1) + j) * kAfters + after;
  }

  // The fewest bits to j in a state, then the command's code, over the
  // commands it may follow; and which of them.
  std::pair<int, After> Before(Command command, int state, int j) const {
    const int* cost = &cost_[At(0, state, j)];
    int best = kNever;
    After before = kAfterRepeat;
    for (const After after : {kAfterLiteral, kAfterCopy, kAfterRepeat}) {
      const int bits = PrefixBits(after, command);
      if (bits > 0 && cost[after] + bits < best) {
        best = cost[after] + bits;
        before = after;
      }
    }
    return {best, before};
  }

  void Parse(const Byte* prev, const Byte* cur, bool key) {
    const int n = n_, distances = static_cast<int>(distances_.size());
    states_ = static_cast<int>(displacements_.size());
    // A literal's cost less its bytes' bits, so that one table serves every
    // length; the bias keeps it above zero.
    literals_.resize(states_);
    keeps_.resize(states_);
    repeats_.resize(states_);
    const std::size_t nodes = static_cast<std::size_t>(kAfters) * states_ * (n + 1);
    cost_.assign(nodes, kNever);
    steps_.resize(nodes);
    moveFrom_.resize(n + 1);
    back_.assign(states_, 0);
    runs_.assign(distances, 0);
    for (int s = 0; s < states_; ++s) {
      literals_[s].Reset(n + 1);
      keeps_[s].Reset(n + 1);
      repeats_[s].Reset(n + 1);
    }
    moves_.Reset(n + 1);
    // Once every way to j is known, what each command starting at j costs
    // so far; a move may start from any state.
    auto settle = [&](int j) {
      int move = kNever;
      for (int s = 0; s < states_; ++s) {
        literals_[s].Push((Before(kLiteral, s, j).first - literalSum_[j] + kBias) << kFromBits | j);
        if (!key) keeps_[s].Push(Before(kKeep, s, j).first << kFromBits | j);
        repeats_[s].Push(Before(kRepeat, s, j).first << kFromBits | j);
        if (const auto [bits, after] = Before(kMove, s, j); bits < move) {
          move = bits;
          moveFrom_[j] = {after, static_cast<std::uint8_t>(s)};
        }
      }
      moves_.Push(move << kFromBits | j);
    };
    cost_[At(kAfterRepeat, 0, 0)] = 0;
    settle(0);
    for (int j = 1; j <= n; ++j) {
      const Byte byte = cur[j - 1];
      for (int s = 0; s < states_; ++s) {
        const int source = j - 1 + displacements_[s];
        back_[s] = source >= 0 && source < n && prev[source] == byte ? back_[s] + 1 : 0;
      }
      // Only a repeat that reaches farther than every cheaper one counts.
      reach_.clear();
      for (int r = 0, longest = 0; r < distances; ++r) {
        const int from = j - 1 - distances_[r];
        runs_[r] = from >= 0 && cur[from] == byte ? runs_[r] + 1 : 0;
        if (runs_[r] > longest) {
          longest = runs_[r];
          reach_.push_back(r);
        }
      }
      for (int s = 0; s < states_; ++s) {
        auto set = [&](After after, int packed, Command command, int distance = 0) {
          cost_[At(after, s, j)] = packed >> kFromBits;
          steps_[At(after, s, j)] = {static_cast<std::uint16_t>(packed & kFromMask),
                                     static_cast<std::uint16_t>(distance), command};
        };
        set(kAfterLiteral,
            CheapestFrom(literals_[s], 0, j) + (literalSum_[j] - kBias) * (1 << kFromBits),
            kLiteral);
        if (!key && back_[s] > 0) {
          const int first = j - back_[s];
          const int keep = CheapestFrom(keeps_[s], first, j, lengthLow_);
          const int move = CheapestFrom(moves_, first, j, lengthLow_) +
                           (NumberBits(DisplacementNumber(displacements_[s])) << kFromBits);
          set(kAfterCopy, std::min(keep, move), keep <= move ? kKeep : kMove);
        }
        int best = INT_MAX, distance = 0;
        for (const int r : reach_) {
          const int repeat =
              CheapestFrom(repeats_[s], j - runs_[r], j) + (NumberBits(distances_[r]) << kFromBits);
          if (repeat < best) {
            best = repeat;
            distance = distances_[r];
          }
        }
        if (best != INT_MAX) set(kAfterRepeat, best, kRepeat, distance);
      }
      settle(j);
    }
  }

  // The cheapest parse as commands; true when it is literals alone.
  bool Emit(std::vector<Op>& ops) {
    const int n = n_;
    int state = 0, best = kNever;
    After after = kAfterRepeat;
    for (int s = 0; s < states_; ++s) {
      for (const After a : {kAfterLiteral, kAfterCopy, kAfterRepeat}) {
        if (cost_[At(a, s, n)] < best) {
          best = cost_[At(a, s, n)];
          after = a;
          state = s;
        }
      }
    }
    path_.clear();
    for (int j = n; j > 0;) {
      const Step& step = steps_[At(after, state, j)];
      path_.push_back({step, j, state});
      j = step.from;
      if (step.command == kMove) {
        after = moveFrom_[j].after;
        state = moveFrom_[j].state;
      } else {
        after = Before(step.command, state, j).second;
      }
    }
    bool literalsAlone = true;
    for (auto it = path_.rbegin(); it != path_.rend(); ++it) {
      const auto& [step, to, s] = *it;
      literalsAlone = literalsAlone && step.command == kLiteral;
      const unsigned number = step.command == kMove     ? DisplacementNumber(displacements_[s])
                              : step.command == kRepeat ? step.distance
                                                        : 0;
      ops.push_back({step.command, step.from, static_cast<std::uint16_t>(to),
                     static_cast<std::uint16_t>(number)});
    }
    return literalsAlone;
  }

  struct Taken {
    Step step;
    int to, state;
  };

  int n_, states_ = 0;
  std::vector<Byte> need_;
  std::array<int, 256> literalBits_;
  int lengthLow_ = 0;
  std::vector<int> literalSum_;
  std::vector<Op> scratch_;
  std::vector<std::pair<int, int>> scored_;
  std::vector<int> displacements_, distances_;
  std::vector<RangeMin> literals_, keeps_, repeats_;
  RangeMin moves_;
  std::vector<int> cost_;
  std::vector<Step> steps_;
  std::vector<Where> moveFrom_;
  std::vector<int> back_, runs_, reach_;
  std::vector<Taken> path_;
};

const Byte* Bytes(const std::string& frame) { return reinterpret_cast<const Byte*>(frame.data()); }

// Frames a first parse looks at to guess what literal bytes the stream
// will have.
constexpr int kSampleFrames = 64;

void CountLiterals(const std::vector<Op>& ops, const Byte* cur,
                   std::array<std::uint64_t, 256>& counts) {
  for (const Op& op : ops) {
    if (op.command != kLiteral) continue;
    for (int i = op.from; i < op.to; ++i) ++counts[cur[i]];
  }
}

// The stream of the frames packed.shown codes (the first P of shownCount),
// with its keys, codings and figures; the bytes of each frame's coding in
// frameBytes. Literal bytes get a code of their own when it and its table
// take fewer bytes than the bytes themselves: the parse is told what the
// code will cost from a first parse of a sample of the frames.
void Encode(Packed& packed, int shownCount, const PackOptions& options, FrameCoder& coder,
            std::vector<std::size_t>& frameBytes) {
  const std::vector<std::string>& frames = packed.shown;
  const std::size_t n = frames[0].size();
  const int count = static_cast<int>(frames.size());
  const std::string zero(n, '\0');
  const auto prev = [&](int k) { return Bytes(k == 0 ? zero : frames[k - 1]); };

  std::array<int, 256> bits;
  bits.fill(8);
  coder.SetLiteralBits(bits);
  coder.SetLengthLow(0);
  std::array<std::uint64_t, 256> seen{};
  const int step = std::max(1, count / kSampleFrames);
  int sampled = 0;
  std::vector<std::vector<Op>> plans(count);
  std::vector<PackCoding> codings(count);
  for (int k = 0; k < count; k += step, ++sampled) {
    codings[k] = coder.Plan(prev(k), Bytes(frames[k]), IsKey(k, options.keyEvery), plans[k]);
    CountLiterals(plans[k], Bytes(frames[k]), seen);
  }
  // The keeps' and moves' lengths of the sample say how many of their low
  // bits are best sent raw.
  std::array<std::uint64_t, kMostLengthLow + 1> lengthBits{};
  for (int k = 0; k < count; k += step) {
    for (const Op& op : plans[k]) {
      if (op.command != kKeep && op.command != kMove) continue;
      for (int low = 0; low <= kMostLengthLow; ++low)
        lengthBits[low] += LengthBits(op.to - op.from, low);
    }
  }
  const int lengthLow =
      static_cast<int>(std::min_element(lengthBits.begin(), lengthBits.end()) - lengthBits.begin());
  coder.SetLengthLow(lengthLow);
  const LiteralCode guess = LiteralCode::Of(seen);
  std::uint64_t saved = 0;
  for (int b = 0; b < 256; ++b) saved += seen[b] * static_cast<std::uint64_t>(8 - guess.bits[b]);
  const bool guessPays = !guess.whole && saved * static_cast<std::uint64_t>(count) /
                                                 static_cast<std::uint64_t>(sampled) >
                                             8 * guess.table.size();
  if (guessPays) {
    // A byte the sample never had as a literal is guessed a little dearer
    // than the dearest it had.
    for (int b = 0; b < 256; ++b) {
      bits[b] = std::min(guess.bits[b] > 0 ? guess.bits[b] : guess.table[0] + 2, kMostLiteralBits);
    }
    coder.SetLiteralBits(bits);
  }
  std::array<std::uint64_t, 256> counts{};
  for (int k = 0; k < count; ++k) {
    if (guessPays || step > 1 || lengthLow > 0) {
      codings[k] = coder.Plan(prev(k), Bytes(frames[k]), IsKey(k, options.keyEvery), plans[k]);
    }
    CountLiterals(plans[k], Bytes(frames[k]), counts);
  }

  // The stream with whole literal bytes and with their code: the shorter.
  const auto write = [&](const LiteralCode& literals, std::vector<Byte>& stream,
                         std::vector<std::size_t>& starts) {
    stream = {static_cast<Byte>(kPackVersion),    static_cast<Byte>(n & 0xFF),
              static_cast<Byte>(n >> 8),          static_cast<Byte>(shownCount & 0xFF),
              static_cast<Byte>(shownCount >> 8), static_cast<Byte>(count & 0xFF),
              static_cast<Byte>(count >> 8),      static_cast<Byte>(coder.LengthLow())};
    stream.insert(stream.end(), literals.table.begin(), literals.table.end());
    starts.clear();
    for (int k = 0; k < count; ++k) {
      starts.push_back(stream.size());
      WriteOps(plans[k], Bytes(frames[k]), literals, coder.LengthLow(), stream);
    }
    starts.push_back(stream.size());
  };
  std::vector<std::size_t> starts, codedStarts;
  write(LiteralCode{}, packed.stream, starts);
  const LiteralCode code = LiteralCode::Of(counts);
  if (!code.whole) {
    std::vector<Byte> coded;
    write(code, coded, codedStarts);
    if (coded.size() < packed.stream.size()) {
      packed.stream = std::move(coded);
      starts = codedStarts;
    }
  }

  packed.keyOffsets.clear();
  packed.keyFrames.clear();
  packed.codings = codings;
  frameBytes.clear();
  PackStats& stats = packed.stats;
  stats = {};
  stats.rawBytes = n * static_cast<std::size_t>(shownCount);
  stats.frames = shownCount;
  stats.literalCode = packed.stream[8] != 0;
  for (int k = 0; k < count; ++k) {
    if (IsKey(k, options.keyEvery)) {
      packed.keyOffsets.push_back(starts[k]);
      packed.keyFrames.push_back(k);
    }
    frameBytes.push_back(starts[k + 1] - starts[k]);
    switch (codings[k]) {
      case PackCoding::kHold:
        ++stats.holds;
        break;
      case PackCoding::kChange:
        ++stats.changes;
        break;
      case PackCoding::kKey:
        ++stats.keys;
        break;
      case PackCoding::kRaw:
        ++stats.raws;
        break;
      case PackCoding::kReplay:
        break;
    }
  }
  stats.packedBytes = packed.stream.size();
}

// Dots that differ from the frames either side, which agree: they take the
// frame before's value. Returns how many.
int DropFlickers(std::vector<std::string>& frames) {
  int dropped = 0;
  for (std::size_t k = 1; k + 1 < frames.size(); ++k) {
    for (std::size_t b = 0; b < frames[k].size(); ++b) {
      const Byte here = frames[k][b], before = frames[k - 1][b], after = frames[k + 1][b];
      const Byte flicker = (here ^ before) & (here ^ after);
      frames[k][b] = static_cast<char>(here ^ flicker);
      dropped += std::popcount(flicker);
    }
  }
  return dropped;
}

// Changed dots none of whose eight neighbours changed keep the frame
// before's value. A byte is a column of eight dots, bit 0 at the top, and
// the byte below it is `columns` further on. Returns how many.
int DropLoneDots(std::vector<std::string>& frames, int columns) {
  const int n = static_cast<int>(frames[0].size()), rows = n / columns;
  std::vector<Byte> change(n);
  int dropped = 0;
  for (std::size_t k = 1; k < frames.size(); ++k) {
    for (int b = 0; b < n; ++b) {
      change[b] = static_cast<Byte>(frames[k][b]) ^ static_cast<Byte>(frames[k - 1][b]);
    }
    // A column's dots with the dots above and below them, across bytes.
    auto spread = [&](int x, int row, bool self) -> unsigned {
      if (x < 0 || x >= columns) return 0;
      const unsigned column = change[row * columns + x];
      const unsigned above = row > 0 ? change[(row - 1) * columns + x] : 0;
      const unsigned below = row + 1 < rows ? change[(row + 1) * columns + x] : 0;
      return ((self ? column : 0) | column << 1 | column >> 1 | above >> 7 | (below & 1) << 7) &
             0xFF;
    };
    for (int b = 0; b < n; ++b) {
      if (change[b] == 0) continue;
      const int x = b % columns, row = b / columns;
      const unsigned neighbours =
          spread(x, row, false) | spread(x - 1, row, true) | spread(x + 1, row, true);
      const Byte lone = change[b] & ~neighbours;
      frames[k][b] = static_cast<char>(frames[k][b] ^ lone);
      dropped += std::popcount(lone);
    }
  }
  return dropped;
}

// Holds non-key frames, the ones with the fewest bytes changed first, until
// the stream fits or none is left; a frame that was a hold of one held
// stays a hold. Returns how many were held.
int HoldFrames(std::vector<std::string>& frames, const PackOptions& options, FrameCoder& coder,
               std::vector<std::size_t>& frameBytes, std::size_t total, std::size_t budget) {
  const int count = static_cast<int>(frames.size());
  auto changed = [&](int k) {
    int bytes = 0;
    for (std::size_t b = 0; b < frames[k].size(); ++b) bytes += frames[k][b] != frames[k - 1][b];
    return bytes;
  };
  std::vector<int> changes(count, 0);
  std::set<std::pair<int, int>> queue;
  for (int k = 1; k < count; ++k) {
    if (IsKey(k, options.keyEvery)) continue;
    changes[k] = changed(k);
    if (changes[k] > 0) queue.insert({changes[k], k});
  }
  const std::size_t hold = coder.HoldBytes();
  int held = 0;
  while (total > budget && !queue.empty()) {
    const int k = queue.begin()->second;
    queue.erase(queue.begin());
    const std::string was = frames[k];
    int m = k;
    for (; m < count && !IsKey(m, options.keyEvery) && (m == k || frames[m] == was); ++m) {
      frames[m] = frames[k - 1];
      total = total - frameBytes[m] + hold;
      frameBytes[m] = hold;
    }
    ++held;
    if (m == count || IsKey(m, options.keyEvery)) continue;
    queue.erase({changes[m], m});
    changes[m] = changed(m);
    if (changes[m] > 0) queue.insert({changes[m], m});
    const std::size_t bytes = coder.Bytes(Bytes(frames[m - 1]), Bytes(frames[m]));
    total = total - frameBytes[m] + bytes;
    frameBytes[m] = bytes;
  }
  return held;
}

// The next bits and bytes of a stream, every read checked against its end.
class BitReader {
 public:
  BitReader(std::span<const unsigned char> stream, std::size_t at) : stream_(stream), at_(at) {}
  std::size_t At() const { return at_; }
  // Where the next bit comes from: the byte in hand, or the next one.
  std::size_t NextBitAt() const { return mask_ != 0 ? bitsAt_ : at_; }
  void StartFrame() { mask_ = 0; }
  bool Bit(bool& one) {
    if (mask_ == 0) {
      if (at_ >= stream_.size()) return false;
      bitsAt_ = at_;
      bits_ = stream_[at_++];
      mask_ = 0x80;
    }
    one = (bits_ & mask_) != 0;
    mask_ >>= 1;
    return true;
  }
  bool Bytes(std::size_t count, char* to) {
    if (stream_.size() - at_ < count) return false;
    std::copy_n(stream_.begin() + at_, count, to);
    at_ += count;
    return true;
  }
  enum class Read { kOk, kCut, kTooBig };
  Read Number(unsigned& n) {
    n = 1;
    for (bool stop = false;;) {
      if (!Bit(stop)) return Read::kCut;
      if (stop) return Read::kOk;
      bool digit = false;
      if (!Bit(digit)) return Read::kCut;
      n = 2 * n + digit;
      if (n > kMostNumber) return Read::kTooBig;
    }
  }

 private:
  std::span<const unsigned char> stream_;
  std::size_t at_ = 0, bitsAt_ = 0;
  unsigned bits_ = 0, mask_ = 0;
};

// The fewest frames P whose playing over and over gives all of them: frame
// k is frame k - P from P on, P divides the frames (so that playing them
// all over again is playing the P over again), and each key frame from P
// on falls on one.
int Period(std::span<const std::string> frames, int keyEvery) {
  const int count = static_cast<int>(frames.size());
  std::map<std::string_view, int> ids;
  std::vector<int> id(count);
  for (int k = 0; k < count; ++k) id[k] = ids.emplace(frames[k], k).first->second;
  for (int p = 1; p < count; ++p) {
    if (count % p != 0) continue;  // the last frame shown must be the last coded
    int k = p;
    while (k < count && id[k] == id[k - p] && (!IsKey(k, keyEvery) || IsKey(k % p, keyEvery))) ++k;
    if (k == count) return p;
  }
  return count;
}

}  // namespace

Packed PackFrames(std::span<const std::string> frames, const PackOptions& options) {
  if (frames.empty() || frames.size() > static_cast<std::size_t>(kMaxPackFrames) ||
      options.columns < 1 || options.keyEvery < 0) {
    return {};
  }
  const std::size_t n = frames[0].size();
  if (n == 0 || n > kMaxPackFrameBytes || n % options.columns != 0) return {};
  for (const std::string& frame : frames) {
    if (frame.size() != n) return {};
  }
  const int shown = static_cast<int>(frames.size());
  const int period = Period(frames, options.keyEvery);
  Packed packed;
  packed.shown.assign(frames.begin(), frames.begin() + period);
  FrameCoder coder(static_cast<int>(n));
  std::vector<std::size_t> frameBytes;
  Encode(packed, shown, options, coder, frameBytes);
  int flickers = 0, dots = 0, held = 0;
  // What a budget gave up may leave the frames repeating themselves sooner.
  const auto encodeAgain = [&] {
    packed.shown.resize(static_cast<std::size_t>(Period(packed.shown, options.keyEvery)));
    Encode(packed, shown, options, coder, frameBytes);
  };
  if (options.budget && packed.stream.size() > *options.budget) {
    const std::size_t budget = *options.budget;
    flickers = DropFlickers(packed.shown);
    if (flickers > 0) encodeAgain();
    if (packed.stream.size() > budget) {
      dots = DropLoneDots(packed.shown, options.columns);
      if (dots > 0) encodeAgain();
    }
    // A hold is reckoned at its cheapest, so a round may hold too few:
    // the next one holds more.
    while (packed.stream.size() > budget) {
      const int more =
          HoldFrames(packed.shown, options, coder, frameBytes, packed.stream.size(), budget);
      if (more == 0) break;
      held += more;
      encodeAgain();
    }
    packed.stats.fits = packed.stream.size() <= budget;
  }
  packed.stats.flickersDropped = flickers;
  packed.stats.dotsDropped = dots;
  packed.stats.framesHeld = held;
  const int coded = static_cast<int>(packed.shown.size());
  packed.stats.replays = shown - coded;
  for (int k = coded; k < shown; ++k) {
    packed.shown.push_back(packed.shown[k - coded]);
    packed.codings.push_back(PackCoding::kReplay);
  }
  return packed;
}

Unpacked UnpackFrames(std::span<const unsigned char> stream,
                      std::optional<std::size_t> expectFrameBytes) {
  Unpacked result;
  const std::size_t size = stream.size();
  int frame = 0;
  auto fail = [&](UnpackFaultKind kind, std::size_t offset, int limit = 0) {
    result.frames.clear();
    result.fault = {kind, offset, frame, limit};
    return result;
  };
  if (size < 1) return fail(UnpackFaultKind::kCut, size);
  if (stream[0] != kPackVersion) return fail(UnpackFaultKind::kBadVersion, 0, kPackVersion);
  if (size < 3) return fail(UnpackFaultKind::kCut, size);
  const std::size_t n = stream[1] | stream[2] << 8;
  if (n == 0 || n > kMaxPackFrameBytes || (expectFrameBytes && n != *expectFrameBytes)) {
    return fail(UnpackFaultKind::kBadFrameBytes, 1,
                static_cast<int>(expectFrameBytes.value_or(kMaxPackFrameBytes)));
  }
  if (size < 5) return fail(UnpackFaultKind::kCut, size);
  const int shown = stream[3] | stream[4] << 8;
  if (shown == 0 || shown > kMaxPackFrames) {
    return fail(UnpackFaultKind::kBadFrameCount, 3, kMaxPackFrames);
  }
  if (size < 7) return fail(UnpackFaultKind::kCut, size);
  const int count = stream[5] | stream[6] << 8;
  if (count == 0 || count > shown) return fail(UnpackFaultKind::kBadFrameCount, 5, shown);
  if (size < kPackHeaderBytes) return fail(UnpackFaultKind::kCut, size);
  const unsigned lengthLow = stream[7];
  if (lengthLow > kMostLengthLow) return fail(UnpackFaultKind::kBadCode, 7);
  // The literal code: every length's codes must fit in what the shorter
  // ones leave, and the codes not yet given stay below 256, as a decoder
  // keeping r in a byte needs.
  const std::size_t longest = stream[8];
  if (size < kPackHeaderBytes + longest) return fail(UnpackFaultKind::kCut, size);
  const unsigned char* counts = stream.data() + kPackHeaderBytes;
  std::size_t symbols = 0;
  for (std::size_t length = 0, open = 2; length < longest; ++length, open *= 2) {
    if (counts[length] > open || open > 256) {
      return fail(UnpackFaultKind::kBadCode, kPackHeaderBytes + length);
    }
    open -= counts[length];
    symbols += counts[length];
  }
  if (longest > 0 && (symbols == 0 || symbols > 256)) {
    return fail(UnpackFaultKind::kBadCode, kPackHeaderBytes + longest - 1);
  }
  const std::size_t first = kPackHeaderBytes + longest + symbols;
  if (size < first) return fail(UnpackFaultKind::kCut, size);
  const unsigned char* symbol = stream.data() + kPackHeaderBytes + longest;

  BitReader in(stream, first);
  std::string prev(n, '\0');
  for (; frame < count; ++frame) {
    std::string out(n, '\0');
    std::size_t c = 0;
    long d = 0;
    After after = kAfterRepeat;
    in.StartFrame();
    while (c < n) {
      const std::size_t at = in.NextBitAt();
      // Reads one number of the command, or says why not.
      auto number = [&](unsigned& to) {
        const BitReader::Read read = in.Number(to);
        if (read == BitReader::Read::kCut) fail(UnpackFaultKind::kCut, size);
        if (read == BitReader::Read::kTooBig) fail(UnpackFaultKind::kBadNumber, at);
        return read == BitReader::Read::kOk;
      };
      const Follows& follows = kFollows[after];
      int place = 0;
      while (place + 1 < follows.count) {
        bool one = false;
        if (!in.Bit(one)) return fail(UnpackFaultKind::kCut, size);
        if (!one) break;
        ++place;
      }
      const Command command = follows.commands[place];
      if (command == kMove) {
        unsigned g = 0;
        if (!number(g)) return result;
        d = Displacement(g);
      }
      unsigned distance = 0, length = 0;
      if (command == kRepeat && !number(distance)) return result;
      if (!number(length)) return result;
      for (unsigned k = 0; (command == kKeep || command == kMove) && k < lengthLow; ++k) {
        bool one = false;
        if (!in.Bit(one)) return fail(UnpackFaultKind::kCut, size);
        length = 2 * length + one - 1;
      }
      if (length > n - c) return fail(UnpackFaultKind::kPastFrame, at);
      // Every source is checked here, before a byte is written.
      if (command == kLiteral && longest == 0) {
        if (!in.Bytes(length, out.data() + c)) return fail(UnpackFaultKind::kCut, size);
      } else if (command == kLiteral) {
        for (std::size_t i = c; i < c + length; ++i) {
          unsigned r = 0, passed = 0;
          for (std::size_t l = 0;; ++l) {
            if (l == longest) return fail(UnpackFaultKind::kBadCode, at);
            bool one = false;
            if (!in.Bit(one)) return fail(UnpackFaultKind::kCut, size);
            r = 2 * r + one;
            if (r < counts[l]) break;
            r -= counts[l];
            passed += counts[l];
          }
          out[i] = static_cast<char>(symbol[passed + r]);
        }
      } else if (command != kRepeat) {
        const long from = static_cast<long>(c) + d;
        if (from < 0 || static_cast<std::size_t>(from) + length > n) {
          return fail(UnpackFaultKind::kBadSource, at);
        }
        std::copy_n(prev.begin() + from, length, out.begin() + c);
      } else {
        if (distance > c) return fail(UnpackFaultKind::kBadSource, at);
        // One byte after the other: the source may run into the bytes written.
        for (std::size_t i = c; i < c + length; ++i) out[i] = out[i - distance];
      }
      after = kAfter[command];
      c += length;
    }
    result.frames.push_back(out);
    prev = std::move(out);
  }
  if (in.At() != size) return fail(UnpackFaultKind::kTrailingBytes, in.At());
  for (int k = count; k < shown; ++k) result.frames.push_back(result.frames[k - count]);
  return result;
}

}  // namespace code
