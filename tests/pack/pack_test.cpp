// The packed stream of frames: what goes in comes out byte for byte, through
// our reader and through a decoder written here from the format's comment
// alone; small frames take as few bits as an exhaustive search finds;
// hostile streams are refused where they go wrong; a budget gives up detail
// in its order and the stream shows what `shown` says.
#include "code/pack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
using Frames = std::vector<std::string>;

enum Op { kLiteral, kKeep, kMove, kRepeat };
constexpr int kStart = -1;  // before a frame's first command

// The commands that may follow a command, in the order that gives their
// codes.
const std::vector<Op>& Follows(int before) {
  static const std::vector<Op> afterLiteral{kKeep, kMove, kRepeat},
      afterCopy{kLiteral, kMove, kRepeat}, any{kLiteral, kKeep, kMove, kRepeat};
  if (before == kLiteral) return afterLiteral;
  return before == kKeep || before == kMove ? afterCopy : any;
}

// The bits of a command's code after another, or -1 when it cannot follow.
int CodeBits(int before, Op op) {
  const std::vector<Op>& follows = Follows(before);
  const int place =
      static_cast<int>(std::find(follows.begin(), follows.end(), op) - follows.begin());
  if (place == static_cast<int>(follows.size())) return -1;
  return place + 1 < static_cast<int>(follows.size()) ? place + 1 : place;
}

int GammaBits(std::uint64_t n) { return 2 * std::bit_width(n) - 1; }

unsigned G(int d) { return d >= 0 ? 2 * d + 1 : -2 * d; }

// One command as the stream has it.
struct Command {
  Op op = kLiteral;
  int length = 0;
  int operand = 0;  // D for a keep or a move, K for a repeat
  int cursor = 0;   // C where it starts
};

struct Walked {
  Frames frames;
  std::vector<std::vector<Command>> commands;  // each frame's
  std::vector<std::size_t> starts;             // each frame's first byte
  std::vector<int> bits;                       // each frame's, its literals' bytes too
};

// A decoder from the format's comment alone, which keeps the commands for
// the tests to look at. It trusts the stream as a player would; at() turns
// a read out of place into a failed test.
Walked Walk(const Bytes& s) {
  Walked walked;
  EXPECT_EQ(s.at(0), 4);
  const std::size_t n = s.at(1) | s.at(2) << 8;
  const int shown = s.at(3) | s.at(4) << 8, count = s.at(5) | s.at(6) << 8;
  const int low = s.at(7);
  const std::size_t longest = s.at(8);
  std::vector<int> counts;
  std::size_t symbols = 9 + longest, at = symbols;
  for (std::size_t length = 0; length < longest; ++length) {
    counts.push_back(s.at(9 + length));
    at += counts.back();
  }
  std::size_t bitsAt = 0;
  int left = 0, read = 0;  // bits left in the byte at bitsAt; bits read in the frame
  auto bit = [&] {
    if (left == 0) {
      bitsAt = at++;
      left = 8;
    }
    ++read;
    return s.at(bitsAt) >> --left & 1;
  };
  auto number = [&] {
    int n = 1;
    while (bit() == 0) n = 2 * n + bit();
    return n;
  };
  // A literal's code: r against each length's count in turn.
  auto literal = [&] {
    int r = 0, passed = 0;
    for (const int c : counts) {
      r = 2 * r + bit();
      if (r < c) return static_cast<char>(s.at(symbols + passed + r));
      r -= c;
      passed += c;
    }
    ADD_FAILURE() << "a code for no byte";
    return '\0';
  };
  std::string prev(n, '\0');
  for (int k = 0; k < count; ++k) {
    walked.starts.push_back(at);
    left = read = 0;
    std::string out(n, '\0');
    std::vector<Command> commands;
    int c = 0, d = 0, before = kStart;
    while (c < static_cast<int>(n)) {
      const std::vector<Op>& follows = Follows(before);
      std::size_t place = 0;
      while (place + 1 < follows.size() && bit() == 1) ++place;
      Command command{follows[place], 0, 0, c};
      if (command.op == kMove) {
        const int g = number();
        d = g % 2 == 1 ? (g - 1) / 2 : -g / 2;
      }
      if (command.op == kRepeat) command.operand = number();
      if (command.op == kKeep || command.op == kMove) command.operand = d;
      command.length = number();
      for (int k = 0; (command.op == kKeep || command.op == kMove) && k < low; ++k)
        command.length = 2 * command.length + bit() - 1;
      for (int i = c; i < c + command.length; ++i) {
        if (command.op == kLiteral && longest == 0) {
          out.at(i) = static_cast<char>(s.at(at++));
          read += 8;
        } else if (command.op == kLiteral) {
          out.at(i) = literal();
        } else if (command.op == kRepeat) {
          EXPECT_LE(command.operand, c);
          out.at(i) = out.at(i - command.operand);
        } else {
          out.at(i) = prev.at(i + d);
        }
      }
      c += command.length;
      EXPECT_LE(c, static_cast<int>(n));
      commands.push_back(command);
      before = command.op;
    }
    walked.frames.push_back(out);
    walked.commands.push_back(commands);
    walked.bits.push_back(read);
    prev = out;
  }
  EXPECT_EQ(at, s.size()) << "bytes after the last frame";
  for (int k = count; k < shown; ++k) walked.frames.push_back(walked.frames[k - count]);
  return walked;
}

// A stream written bit by bit as the format's comment says, for streams
// made by hand, hostile ones among them: numbers of any size, lengths that
// need not match the bytes that follow.
class Writer {
 public:
  Writer(int n, int count, int version = 4, int low = 0)
      : bytes_{static_cast<unsigned char>(version),
               static_cast<unsigned char>(n & 0xFF),
               static_cast<unsigned char>(n >> 8),
               static_cast<unsigned char>(count & 0xFF),
               static_cast<unsigned char>(count >> 8),
               static_cast<unsigned char>(count & 0xFF),
               static_cast<unsigned char>(count >> 8),
               static_cast<unsigned char>(low),
               0},
        low_(low) {}
  Writer& Frame() {
    left_ = 0;
    before_ = kStart;
    return *this;
  }
  Writer& Bit(int one) {
    if (left_ == 0) {
      bitsAt_ = bytes_.size();
      bytes_.push_back(0);
      left_ = 8;
    }
    bytes_[bitsAt_] |= static_cast<unsigned char>(one << --left_);
    return *this;
  }
  Writer& Number(std::uint64_t n) {
    for (int digit = std::bit_width(n) - 2; digit >= 0; --digit) Bit(0).Bit(n >> digit & 1);
    return Bit(1);
  }
  Writer& Code(Op op) {
    const std::vector<Op>& follows = Follows(before_);
    const std::size_t place = std::find(follows.begin(), follows.end(), op) - follows.begin();
    EXPECT_LT(place, follows.size()) << "a command that cannot follow";
    for (std::size_t i = 0; i < place; ++i) Bit(1);
    if (place + 1 < follows.size()) Bit(0);
    before_ = op;
    return *this;
  }
  Writer& Literal(const std::string& bytes) { return Literal(bytes.size(), bytes); }
  Writer& Literal(std::uint64_t length, const std::string& bytes) {
    Code(kLiteral).Number(length);
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  // A keep's or a move's length: its low bits raw after the number.
  Writer& Length(std::uint64_t length) {
    Number(((length - 1) >> low_) + 1);
    for (int digit = low_ - 1; digit >= 0; --digit) Bit((length - 1) >> digit & 1);
    return *this;
  }
  Writer& Keep(std::uint64_t length) { return Code(kKeep).Length(length); }
  Writer& Move(std::uint64_t g, std::uint64_t length) {
    return Code(kMove).Number(g).Length(length);
  }
  Writer& Repeat(std::uint64_t k, std::uint64_t length) {
    return Code(kRepeat).Number(k).Number(length);
  }
  Writer& Whole(unsigned char byte) {
    bytes_.push_back(byte);
    return *this;
  }
  const Bytes& Done() const { return bytes_; }

 private:
  Bytes bytes_;
  std::size_t bitsAt_ = 0;
  int left_ = 0, before_ = kStart;
  int low_ = 0;
};

code::PackOptions Options(int columns, int keyEvery = 0) {
  code::PackOptions options;
  options.columns = columns;
  options.keyEvery = keyEvery;
  return options;
}

bool IsKey(int frame, int keyEvery) {
  return frame == 0 || (keyEvery > 0 && frame % keyEvery == 0);
}

// Everything an exact pack promises, checked on the stream itself.
void ExpectRoundTrip(const Frames& frames, const code::PackOptions& options) {
  const code::Packed packed = code::PackFrames(frames, options);
  ASSERT_FALSE(packed.stream.empty());
  const std::size_t n = frames[0].size();
  const code::Unpacked unpacked = code::UnpackFrames(packed.stream, n);
  ASSERT_FALSE(unpacked.fault) << "fault at " << unpacked.fault.offset;
  EXPECT_EQ(unpacked.frames, frames);
  const Walked walked = Walk(packed.stream);
  ASSERT_EQ(walked.frames, frames);
  EXPECT_EQ(packed.shown, frames);

  const code::PackStats& stats = packed.stats;
  const int count = static_cast<int>(frames.size());
  EXPECT_EQ(stats.packedBytes, packed.stream.size());
  EXPECT_EQ(stats.rawBytes, n * frames.size());
  EXPECT_EQ(stats.frames, count);
  EXPECT_EQ(stats.holds + stats.changes + stats.keys + stats.raws, count);
  EXPECT_EQ(stats.flickersDropped + stats.dotsDropped + stats.framesHeld, 0);
  EXPECT_TRUE(stats.fits);
  ASSERT_EQ(packed.codings.size(), frames.size());

  std::vector<int> keys;
  std::vector<std::size_t> offsets;
  std::array<int, 4> codings{};
  for (int k = 0; k < count; ++k) {
    SCOPED_TRACE("frame " + std::to_string(k));
    const std::vector<Command>& commands = walked.commands[k];
    const bool literalsAlone = std::all_of(commands.begin(), commands.end(),
                                           [](const Command& c) { return c.op == kLiteral; });
    code::PackCoding expected;
    if (IsKey(k, options.keyEvery)) {
      keys.push_back(k);
      offsets.push_back(walked.starts[k]);
      // A player may start here: nothing of the frame before is read.
      for (const Command& command : commands) {
        EXPECT_TRUE(command.op == kLiteral || command.op == kRepeat) << "command " << command.op;
      }
      expected = literalsAlone ? code::PackCoding::kRaw : code::PackCoding::kKey;
    } else if (frames[k] == frames[k - 1]) {
      ASSERT_EQ(commands.size(), 1u) << "a hold is one keep";
      EXPECT_EQ(commands[0].op, kKeep);
      expected = code::PackCoding::kHold;
    } else {
      expected = code::PackCoding::kChange;
    }
    EXPECT_EQ(packed.codings[k], expected);
    ++codings[static_cast<int>(packed.codings[k])];
  }
  EXPECT_EQ(packed.keyFrames, keys);
  EXPECT_EQ(packed.keyOffsets, offsets);
  EXPECT_EQ(stats.holds, codings[0]);
  EXPECT_EQ(stats.changes, codings[1]);
  EXPECT_EQ(stats.keys, codings[2]);
  EXPECT_EQ(stats.raws, codings[3]);
}

// Frames of columns x rows bytes, each byte a column of eight dots.
class Canvas {
 public:
  Canvas(int columns, int rows) : columns_(columns), rows_(rows), bytes_(columns * rows, '\0') {}
  void Set(int x, int y) {
    if (x < 0 || y < 0 || x >= columns_ || y >= rows_ * 8) return;
    bytes_[(y / 8) * columns_ + x] =
        static_cast<char>(bytes_[(y / 8) * columns_ + x] | 1 << (y % 8));
  }
  const std::string& Bytes() const { return bytes_; }

 private:
  int columns_, rows_;
  std::string bytes_;
};

enum class Kind {
  kMoving,    // textured shapes moving sideways and by byte rows, some frames held
  kNoise,     // every byte random
  kSparse,    // a few bytes changed from the frame before
  kPatterns,  // runs, repeated tiles and copies of earlier stretches
};

Frames MovingShapes(int columns, int rows, int count, std::mt19937& random) {
  struct Shape {
    int x, y, w, h, dx, dy;
    bool round;
    std::vector<bool> texture;
  };
  std::vector<Shape> shapes(1 + random() % 3);
  for (Shape& shape : shapes) {
    shape.w = 2 + random() % std::max(2, columns / 2);
    shape.h = 2 + random() % (rows * 8);
    shape.x = static_cast<int>(random() % columns) - shape.w / 2;
    shape.y = static_cast<int>(random() % (rows * 8)) - shape.h / 2;
    shape.round = random() % 2 == 0;
    shape.texture.resize(shape.w * shape.h);
    for (auto&& dot : shape.texture) dot = random() % 3 != 0;
  }
  Frames frames;
  while (static_cast<int>(frames.size()) < count) {
    if (!frames.empty() && random() % 5 == 0) {
      frames.push_back(frames.back());
      continue;
    }
    Canvas canvas(columns, rows);
    for (Shape& shape : shapes) {
      for (int v = 0; v < shape.h; ++v) {
        for (int u = 0; u < shape.w; ++u) {
          const double ex = (u + 0.5) / shape.w - 0.5, ey = (v + 0.5) / shape.h - 0.5;
          if (shape.round && ex * ex + ey * ey > 0.25) continue;
          if (shape.texture[v * shape.w + u]) canvas.Set(shape.x + u, shape.y + v);
        }
      }
      // Sideways by a few columns, up or down by whole byte rows or a dot.
      shape.dx = static_cast<int>(random() % 7) - 3;
      const int dys[] = {-8, 0, 8, 1};
      shape.dy = dys[random() % 4];
      shape.x = std::clamp(shape.x + shape.dx, -shape.w / 2, columns - shape.w / 2);
      shape.y = std::clamp(shape.y + shape.dy, -shape.h / 2, rows * 8 - shape.h / 2);
    }
    frames.push_back(canvas.Bytes());
  }
  return frames;
}

std::string Patterned(std::size_t n, std::mt19937& random) {
  std::string frame;
  while (frame.size() < n) {
    const std::size_t length = 1 + random() % 60;
    switch (random() % 4) {
      case 0:
        frame.append(length, static_cast<char>(random()));
        break;
      case 1: {
        const std::size_t period = 2 + random() % 12;
        std::string tile;
        for (std::size_t i = 0; i < period; ++i) tile += static_cast<char>(random());
        for (std::size_t i = 0; i < length * 2; ++i) frame += tile[i % period];
        break;
      }
      case 2:
        if (!frame.empty()) {
          const std::size_t from = random() % frame.size();
          frame += frame.substr(from, length);
        }
        break;
      default:
        for (std::size_t i = 0; i < length; ++i) frame += static_cast<char>(random());
    }
  }
  frame.resize(n);
  return frame;
}

Frames Generate(Kind kind, int columns, int rows, int count, unsigned seed) {
  std::mt19937 random(seed);
  const std::size_t n = static_cast<std::size_t>(columns) * rows;
  if (kind == Kind::kMoving) return MovingShapes(columns, rows, count, random);
  Frames frames;
  for (int k = 0; k < count; ++k) {
    std::string frame(n, '\0');
    if (kind == Kind::kNoise || (kind == Kind::kSparse && k == 0)) {
      for (char& byte : frame) byte = static_cast<char>(random());
    } else if (kind == Kind::kSparse) {
      frame = frames.back();
      for (int i = random() % 6; i > 0; --i) frame[random() % n] = static_cast<char>(random());
    } else {
      frame = Patterned(n, random);
    }
    frames.push_back(frame);
  }
  return frames;
}

struct SetCase {
  const char* name;
  int columns, rows, frames, keyEvery;
  Kind kind;
  unsigned seed;
};

void PrintTo(const SetCase& set, std::ostream* out) { *out << set.name; }

const SetCase kSets[] = {
    {"sprite_moving", 16, 2, 40, 0, Kind::kMoving, 1},
    {"sprite_moving_keys", 16, 2, 40, 4, Kind::kMoving, 2},
    {"sprite_noise", 16, 2, 10, 3, Kind::kNoise, 3},
    {"screen_moving", 144, 6, 40, 0, Kind::kMoving, 4},
    {"screen_moving_keys", 144, 6, 40, 7, Kind::kMoving, 5},
    {"screen_sparse", 144, 6, 20, 0, Kind::kSparse, 6},
    {"screen_patterns_all_keys", 144, 6, 12, 1, Kind::kPatterns, 7},
    {"screen_patterns", 144, 6, 12, 0, Kind::kPatterns, 8},
    {"band_moving", 144, 1, 30, 5, Kind::kMoving, 9},
    {"column_moving", 1, 6, 30, 0, Kind::kMoving, 10},
    {"one_byte", 1, 1, 30, 0, Kind::kSparse, 11},
};

class PackSet : public testing::TestWithParam<SetCase> {};

TEST_P(PackSet, ComesBackByteForByte) {
  const SetCase& set = GetParam();
  ExpectRoundTrip(Generate(set.kind, set.columns, set.rows, set.frames, set.seed),
                  Options(set.columns, set.keyEvery));
}

INSTANTIATE_TEST_SUITE_P(Pack, PackSet, testing::ValuesIn(kSets),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Pack, RectanglesOfAnySizeComeBack) {
  std::mt19937 random(12);
  for (int round = 0; round < 40; ++round) {
    const int columns = 1 + random() % 144, rows = 1 + random() % 6;
    const Kind kind = static_cast<Kind>(random() % 4);
    const int count = 2 + random() % 12, keyEvery = random() % 5;
    SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows) + " kind " +
                 std::to_string(static_cast<int>(kind)) + " keys every " +
                 std::to_string(keyEvery));
    ExpectRoundTrip(Generate(kind, columns, rows, count, random()), Options(columns, keyEvery));
  }
}

// The fewest bits that code cur after prev, by every command of every
// length from every source, with D and the command before as the stream
// has them: forwards from each reachable cursor, D and command before.
int FewestBits(const std::string& prev, const std::string& cur, bool key) {
  const int n = static_cast<int>(cur.size()), displacements = 2 * n - 1;
  auto at = [&](int i, int d, int before) {
    return (static_cast<std::size_t>(i) * displacements + d + n - 1) * 3 + before + 1;
  };
  std::vector<int> cost(at(n, n - 1, 1) + 1, INT_MAX);
  cost[at(0, 0, kStart)] = 0;
  for (int i = 0; i < n; ++i) {
    for (int d = -(n - 1); d < n; ++d) {
      for (int before = kStart; before <= kKeep; ++before) {
        const int here = cost[at(i, d, before)];
        if (here == INT_MAX) continue;
        // Keeps and moves land after a copy, with the one index of both.
        auto reach = [&](Op op, int to, int toD, int bits) {
          const int code = CodeBits(before, op);
          if (code < 0) return;
          const int after = op == kLiteral ? kLiteral : op == kRepeat ? kStart : kKeep;
          int& there = cost[at(to, toD, after)];
          there = std::min(there, here + code + bits);
        };
        for (int length = 1; i + length <= n; ++length) {
          reach(kLiteral, i + length, d, GammaBits(length) + 8 * length);
        }
        for (int k = 1; k <= i; ++k) {
          for (int length = 1; i + length <= n && cur[i + length - 1] == cur[i + length - 1 - k];
               ++length) {
            reach(kRepeat, i + length, d, GammaBits(k) + GammaBits(length));
          }
        }
        for (int to = -(n - 1); !key && to < n; ++to) {
          for (int length = 1;
               i + length <= n && i + length - 1 + to >= 0 && i + length - 1 + to < n &&
               cur[i + length - 1] == prev[i + length - 1 + to];
               ++length) {
            if (to == d) reach(kKeep, i + length, to, GammaBits(length));
            reach(kMove, i + length, to, GammaBits(G(to)) + GammaBits(length));
          }
        }
      }
    }
  }
  int best = INT_MAX;
  for (int d = -(n - 1); d < n; ++d) {
    for (int before = kStart; before <= kKeep; ++before)
      best = std::min(best, cost[at(n, d, before)]);
  }
  return best;
}

class PackOptimal : public testing::TestWithParam<SetCase> {};

TEST_P(PackOptimal, EachFrameAsFewBitsAsAnExhaustiveSearch) {
  const SetCase& set = GetParam();
  const Frames frames = Generate(set.kind, set.columns, set.rows, set.frames, set.seed);
  const code::Packed packed = code::PackFrames(frames, Options(set.columns, set.keyEvery));
  const Walked walked = Walk(packed.stream);
  ASSERT_EQ(walked.frames, frames);
  for (std::size_t k = 0; k < frames.size(); ++k) {
    SCOPED_TRACE("frame " + std::to_string(k));
    const std::string zero(frames[k].size(), '\0');
    const int fewest = FewestBits(k == 0 ? zero : frames[k - 1], frames[k],
                                  IsKey(static_cast<int>(k), set.keyEvery));
    // The search costs literal bytes whole, as a stream without a code has them.
    if (packed.stream[7] == 0) {
      EXPECT_EQ(walked.bits[k], fewest);
    }
  }
}

// Up to the size where the packer still tries every source.
const SetCase kOptimal[] = {
    {"sprite_moving", 16, 2, 30, 0, Kind::kMoving, 21},
    {"tall_moving", 8, 6, 12, 0, Kind::kMoving, 22},
    {"band_moving", 48, 1, 12, 4, Kind::kMoving, 23},
    {"sprite_patterns", 16, 2, 8, 2, Kind::kPatterns, 24},
    {"sprite_sparse", 16, 2, 8, 0, Kind::kSparse, 25},
    {"sprite_noise", 16, 2, 6, 0, Kind::kNoise, 26},
    {"column_moving", 1, 6, 20, 0, Kind::kMoving, 27},
    {"largest_moving", 32, 2, 4, 0, Kind::kMoving, 28},
};

INSTANTIATE_TEST_SUITE_P(Pack, PackOptimal, testing::ValuesIn(kOptimal),
                         [](const auto& info) { return std::string(info.param.name); });

std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(n, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

// Each command where it is the smallest coding, in the second of two whole
// screens, with its D or K.
TEST(Pack, EachCommandWhereItIsSmallest) {
  const std::string noise = RandomBytes(864, 31), other = RandomBytes(864, 32);
  std::string kept = noise, near = noise, far = other, tiles, farCopy = other;
  kept[400] = static_cast<char>(~kept[400]);
  for (std::size_t i = 5; i < 864; ++i) near[i] = noise[i - 5];     // the picture 5 columns on
  for (std::size_t i = 288; i < 864; ++i) far[i] = noise[i - 288];  // two byte rows down
  std::string nearChanged = near;  // a byte in the middle, then on from the same place
  nearChanged[400] = static_cast<char>(~nearChanged[400]);
  for (std::size_t i = 0; i < 864; ++i) tiles += noise[i % 7];
  for (std::size_t i = 0; i < 60; ++i) farCopy[300 + i] = farCopy[43 + i];
  std::string repeat256 = other;
  std::copy_n(other.begin(), 256, repeat256.begin() + 256);
  struct Case {
    const char* name;
    std::string second;
    int keyEvery;
    Op op;
    int operand;
  } cases[] = {
      {"literal", other, 0, kLiteral, 0},
      {"keep", kept, 0, kKeep, 0},
      {"near move", near, 0, kMove, -5},
      {"far move", far, 0, kMove, -288},
      {"keep with the D of a move", nearChanged, 0, kKeep, -5},
      {"repeat", tiles, 1, kRepeat, 7},
      {"repeat 256 back", repeat256, 1, kRepeat, 256},
      {"fill", std::string(864, '\x55'), 1, kRepeat, 1},
      {"far repeat", farCopy, 1, kRepeat, 257},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Frames frames{noise, c.second};
    const code::Packed packed = code::PackFrames(frames, Options(144, c.keyEvery));
    const Walked walked = Walk(packed.stream);
    ASSERT_EQ(walked.frames, frames);
    const std::vector<Command>& commands = walked.commands[1];
    EXPECT_TRUE(std::any_of(commands.begin(), commands.end(), [&](const Command& command) {
      return command.op == c.op && command.operand == c.operand;
    }));
  }
}

// The bits of a small stream, as a decoder's author can check them by hand.
TEST(Pack, BitsWhereTheCommentPutsThem) {
  struct Case {
    const char* name;
    Frames frames;
    Bytes stream;
  } cases[] = {
      // 0 001: a literal of 2, then its bytes.
      {"a literal", {"\xAA\xBB"}, {4, 2, 0, 1, 0, 1, 0, 0, 0, 0x10, 0xAA, 0xBB}},
      // 0 1, 'q', then after the literal repeat 11, K 1, L 011.
      {"a repeat after a literal", {"qqqq"}, {4, 4, 0, 1, 0, 1, 0, 0, 0, 0x7B, 'q'}},
      // Literal 0 1, its byte, repeat 11, K 1, L 863 (1101011111) as 01 00
      // 01 00 01 01 01 01 01 1; the second frame is the first played again.
      {"a screen of zeros, shown twice",
       {std::string(864, '\0'), std::string(864, '\0')},
       {4, 0x60, 3, 2, 0, 1, 0, 0, 0, 0x7A, 0, 0x22, 0xAB}},
      // Each frame literal 0 1, its byte, repeat 11, K 1, L 3 (011): the
      // cycle of two frames is coded once, and shown twice.
      {"a cycle of two shown twice",
       {"xxxx", std::string(4, '\0'), "xxxx", std::string(4, '\0')},
       {4, 4, 0, 4, 0, 2, 0, 0, 0, 0x7B, 'x', 0x7B, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(code::PackFrames(c.frames, Options(1)).stream, c.stream);
  }
}

// Frames that repeat are coded once, when the repeat fills the frames
// shown and each key frame asked for falls on a key frame coded.
TEST(Pack, ACycleIsCodedOnce) {
  const std::string a = RandomBytes(32, 51), b = RandomBytes(32, 52), c = RandomBytes(32, 53);
  struct Case {
    const char* name;
    Frames frames;
    int keyEvery, replays;
  } cases[] = {
      {"a cycle of two, three times", {a, b, a, b, a, b}, 0, 4},
      {"one frame four times", {a, a, a, a}, 0, 3},
      {"a cycle of three, twice, keys every 3", {a, b, c, a, b, c}, 3, 3},
      {"keys every 2 on a cycle of two", {a, b, a, b}, 2, 2},
      {"a key on frame 3 of a cycle of two", {a, b, a, b, a, b}, 3, 0},
      {"a cycle cut short", {a, b, a, b, a}, 0, 0},
      {"no cycle", {a, b, c, b}, 0, 0},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    const code::Packed packed = code::PackFrames(t.frames, Options(16, t.keyEvery));
    EXPECT_EQ(packed.stats.replays, t.replays);
    EXPECT_EQ(packed.stats.frames, static_cast<int>(t.frames.size()));
    EXPECT_EQ(packed.shown, t.frames);
    EXPECT_EQ(code::UnpackFrames(packed.stream).frames, t.frames);
    EXPECT_EQ(Walk(packed.stream).frames, t.frames);
    const int coded = static_cast<int>(t.frames.size()) - t.replays;
    EXPECT_EQ(packed.stream[5] | packed.stream[6] << 8, coded);
    EXPECT_LT(packed.keyFrames.back(), coded);
  }
}

TEST(Pack, HoldIsOneKeep) {
  const std::string frame = RandomBytes(864, 33), other = RandomBytes(864, 34);
  const code::Packed packed = code::PackFrames(Frames{frame, frame, frame, other}, Options(144));
  const Walked walked = Walk(packed.stream);
  for (int k = 1; k < 3; ++k) {
    ASSERT_EQ(walked.commands[k].size(), 1u);
    EXPECT_EQ(walked.commands[k][0].op, kKeep);
    EXPECT_EQ(walked.commands[k][0].length, 864);
  }
  // Keep 10, then 864 with 7 low bits raw: 00011 1011111: two bytes.
  EXPECT_EQ(walked.starts[3] - walked.starts[1], 4u) << "two bytes each";
  EXPECT_EQ(packed.codings[1], code::PackCoding::kHold);
  EXPECT_EQ(packed.codings[2], code::PackCoding::kHold);
  EXPECT_EQ(packed.stats.holds, 2);
}

TEST(Pack, RefusesWhatCannotBeAStream) {
  struct Case {
    const char* name;
    Frames frames;
    code::PackOptions options;
    bool packs;
  } cases[] = {
      {"no frames", {}, Options(1), false},
      {"frames of two sizes", {"ab", "abc"}, Options(1), false},
      {"empty frames", {"", ""}, Options(1), false},
      {"past the screen", {std::string(865, 'x')}, Options(1), false},
      {"not whole byte rows", {std::string(32, 'x')}, Options(5), false},
      {"no columns", {"ab"}, Options(0), false},
      {"keys every -1", {"ab"}, Options(1, -1), false},
      {"too many frames", Frames(4001, "a"), Options(1), false},
      {"most frames", Frames(4000, "a"), Options(1), true},
      {"whole screen", {std::string(864, 'x')}, Options(144), true},
      {"one byte", {"x"}, Options(1), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const code::Packed packed = code::PackFrames(c.frames, c.options);
    EXPECT_EQ(!packed.stream.empty(), c.packs);
    if (c.packs) {
      EXPECT_EQ(code::UnpackFrames(packed.stream).frames, c.frames);
    }
  }
}

// Every prefix of a stream that uses every command is a cut where it ends,
// in the frame it ends in.
TEST(Unpack, CutAtEveryByte) {
  const std::string noise = RandomBytes(864, 41);
  std::string near = noise, far = RandomBytes(864, 42), tiles;
  for (std::size_t i = 5; i < 864; ++i) near[i] = noise[i - 5];
  for (std::size_t i = 288; i < 864; ++i) far[i] = noise[i - 288];
  std::string kept = near, farCopy = RandomBytes(864, 43);
  kept[400] = static_cast<char>(~kept[400]);
  for (std::size_t i = 0; i < 864; ++i) tiles += noise[i % 7];
  for (std::size_t i = 0; i < 60; ++i) farCopy[300 + i] = farCopy[i];
  const Frames frames{noise, near, near, kept, far, tiles, farCopy, std::string(864, '\0')};
  const Bytes stream = code::PackFrames(frames, Options(144)).stream;
  const Walked walked = Walk(stream);
  std::array<bool, 4> used{};
  for (const auto& commands : walked.commands) {
    for (const Command& command : commands) used[command.op] = true;
  }
  EXPECT_EQ(used, (std::array<bool, 4>{true, true, true, true}));
  for (std::size_t cut = 0; cut < stream.size(); ++cut) {
    const code::Unpacked unpacked =
        code::UnpackFrames(std::span(stream).first(cut), std::size_t{864});
    const int frame = static_cast<int>(
        std::upper_bound(walked.starts.begin(), walked.starts.end(), cut) - walked.starts.begin());
    ASSERT_EQ(unpacked.fault.kind, code::UnpackFaultKind::kCut) << cut;
    ASSERT_EQ(unpacked.fault.offset, cut);
    ASSERT_EQ(unpacked.fault.frame, std::max(frame - 1, 0)) << cut;
    ASSERT_TRUE(unpacked.frames.empty());
  }
}

TEST(Unpack, RefusesHostileStreams) {
  using K = code::UnpackFaultKind;
  // Frame 0 of four bytes, byte 9 its bits (0 00001: a literal of 4), bytes
  // 10-13 its bytes; frame 1 starts at byte 14.
  auto two = [] { return Writer(4, 2).Frame().Literal("abcd").Frame(); };
  struct Case {
    const char* name;
    Bytes stream;
    std::optional<std::size_t> expect;
    K kind;
    std::size_t offset;
    int frame, limit;
  } cases[] = {
      {"nothing", {}, {}, K::kCut, 0, 0, 0},
      {"version 2", {2, 4, 0, 1, 0, 0xE0}, {}, K::kBadVersion, 0, 0, 4},
      // Version 3 had no byte 7: its lengths were numbers alone.
      {"version 3", {3, 2, 0, 1, 0, 1, 0, 0, 0x10, 0xAA, 0xBB}, {}, K::kBadVersion, 0, 0, 4},
      {"version 5 alone", {5}, {}, K::kBadVersion, 0, 0, 4},
      {"cut frame bytes", {4, 4}, {}, K::kCut, 2, 0, 0},
      {"no frame bytes", Writer(0, 1).Frame().Keep(1).Done(), {}, K::kBadFrameBytes, 1, 0, 864},
      {"past the screen", Writer(865, 1).Done(), {}, K::kBadFrameBytes, 1, 0, 864},
      {"not the size expected", Writer(4, 1).Done(), 5, K::kBadFrameBytes, 1, 0, 5},
      {"cut frame count", {4, 4, 0, 1}, {}, K::kCut, 4, 0, 0},
      {"cut frames coded", {4, 4, 0, 1, 0, 1}, {}, K::kCut, 6, 0, 0},
      {"no frames coded", {4, 4, 0, 2, 0, 0, 0, 0, 0}, {}, K::kBadFrameCount, 5, 0, 2},
      {"more frames coded than shown", {4, 4, 0, 2, 0, 3, 0, 0, 0}, {}, K::kBadFrameCount, 5, 0, 2},
      {"cut length code", {4, 4, 0, 1, 0, 1, 0}, {}, K::kCut, 7, 0, 0},
      {"cut literal code", {4, 4, 0, 1, 0, 1, 0, 0}, {}, K::kCut, 8, 0, 0},
      {"lengths' raw bits past 7", Writer(4, 1, 4, 8).Done(), {}, K::kBadCode, 7, 0, 0},
      {"cut literal counts", {4, 4, 0, 1, 0, 1, 0, 0, 2, 0}, {}, K::kCut, 10, 0, 0},
      {"cut literal bytes", {4, 4, 0, 1, 0, 1, 0, 0, 2, 0, 4, 1, 2, 3}, {}, K::kCut, 14, 0, 0},
      {"more codes than a length has",
       {4, 4, 0, 1, 0, 1, 0, 0, 2, 1, 3},
       {},
       K::kBadCode,
       10,
       0,
       0},
      {"a literal code of no byte", {4, 4, 0, 1, 0, 1, 0, 0, 2, 0, 0}, {}, K::kBadCode, 10, 0, 0},
      // Counts of 0 up to length 8 leave 256 codes open there, 512 at 9.
      {"codes past a byte's reach",
       {4, 4, 0, 1, 0, 1, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 1, 7},
       {},
       K::kBadCode,
       17,
       0,
       0},
      // Lengths 1 and 2 give 0 and 10 to 'a' and 'b'; 11 stands for nothing.
      {"a code standing for no byte",
       Bytes{4, 4, 0, 1, 0, 1, 0, 0, 2, 1, 1, 'a', 'b', 0x70},
       {},
       K::kBadCode,
       13,
       0,
       0},
      {"no frames", Writer(4, 0).Done(), {}, K::kBadFrameCount, 3, 0, 4000},
      {"too many frames", Writer(4, 4001).Done(), {}, K::kBadFrameCount, 3, 0, 4000},
      {"no commands", Writer(4, 1).Done(), {}, K::kCut, 9, 0, 0},
      {"cut in a number", Writer(4, 1).Frame().Code(kLiteral).Bit(0).Done(), {}, K::kCut, 10, 0, 0},
      {"cut in a literal", Writer(4, 1).Frame().Literal(4, "ab").Done(), {}, K::kCut, 12, 0, 0},
      {"cut before a command",
       Writer(16, 1).Frame().Literal("12345678").Done(),
       {},
       K::kCut,
       18,
       0,
       0},
      {"literal past the frame",
       Writer(4, 1).Frame().Literal("abcde").Done(),
       {},
       K::kPastFrame,
       9,
       0,
       0},
      // The keep's first bit is in byte 5, after the literal's: its bytes
      // came after that byte.
      {"keep past the frame",
       Writer(4, 1).Frame().Literal("abc").Keep(2).Done(),
       {},
       K::kPastFrame,
       9,
       0,
       0},
      {"the most a number says",
       Writer(4, 1).Frame().Literal(65535, "").Done(),
       {},
       K::kPastFrame,
       9,
       0,
       0},
      {"a length past 65535",
       Writer(4, 1).Frame().Literal(65536, "").Done(),
       {},
       K::kBadNumber,
       9,
       0,
       0},
      {"a G past 65535", two().Move(65536, 1).Done(), {}, K::kBadNumber, 14, 1, 0},
      {"a K past 65535",
       Writer(4, 1).Frame().Literal("a").Repeat(65536, 1).Done(),
       {},
       K::kBadNumber,
       9,
       0,
       0},
      {"move before the frame", two().Move(G(-1), 1).Done(), {}, K::kBadSource, 14, 1, 0},
      {"move past the frame", two().Move(G(1), 4).Done(), {}, K::kBadSource, 14, 1, 0},
      // Move 110 011 001 fills byte 11 and one bit of 12; the literal's
      // code and length follow in 12, its byte is 13, and the keep with
      // D = +1 from the move starts in 12.
      {"keep past the frame by D",
       two().Move(G(1), 2).Literal("x").Keep(1).Done(),
       {},
       K::kBadSource,
       15,
       1,
       0},
      {"repeat at the frame's start",
       Writer(4, 1).Frame().Repeat(1, 1).Done(),
       {},
       K::kBadSource,
       9,
       0,
       0},
      {"repeat farther than the cursor",
       Writer(4, 1).Frame().Literal("ab").Repeat(3, 1).Done(),
       {},
       K::kBadSource,
       9,
       0,
       0},
      {"trailing bytes", two().Keep(4).Whole(0).Done(), {}, K::kTrailingBytes, 15, 2, 0},
      // 3 low bits raw: 10, then 1 and 100 make a keep of 5.
      {"keep past the frame by its raw bits",
       Writer(4, 2, 4, 3).Frame().Literal("abcd").Frame().Keep(5).Done(),
       {},
       K::kPastFrame,
       14,
       1,
       0},
      {"cut in a length's raw bits",
       Writer(4, 2, 4, 7).Frame().Literal("abcd").Frame().Code(kKeep).Number(1).Bit(0).Done(),
       {},
       K::kCut,
       15,
       1,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const code::Unpacked unpacked = code::UnpackFrames(c.stream, c.expect);
    EXPECT_EQ(unpacked.fault.kind, c.kind);
    EXPECT_EQ(unpacked.fault.offset, c.offset);
    EXPECT_EQ(unpacked.fault.frame, c.frame);
    EXPECT_EQ(unpacked.fault.limit, c.limit);
    EXPECT_TRUE(unpacked.frames.empty());
  }
}

// Streams written by hand: every command after every one it may follow,
// D set by moves and back to 0 at each frame, and sources at their edges.
TEST(Unpack, ReadsEveryCommand) {
  struct Case {
    const char* name;
    Bytes stream;
    Frames frames;
  } cases[] = {
      {"every command after every other",
       Writer(6, 4)
           .Frame()  // literal, repeat, repeat, literal
           .Literal("ab")
           .Repeat(2, 2)
           .Repeat(1, 1)
           .Literal("c")
           .Frame()  // keep, literal, move +1, move -2, repeat
           .Keep(2)
           .Literal("X")
           .Move(G(1), 1)
           .Move(G(-2), 1)
           .Repeat(1, 1)
           .Frame()  // move +1, repeat, keep at +1, move -1
           .Move(G(1), 2)
           .Repeat(2, 2)
           .Keep(1)
           .Move(G(-1), 1)
           .Frame()  // literal, keep at D = 0 again, repeat, move +2, literal, repeat
           .Literal("Q")
           .Keep(1)
           .Repeat(2, 1)
           .Move(G(2), 1)
           .Literal("Z")
           .Repeat(1, 1)
           .Done(),
       {"ababbc", "abXbaa", "bXbXaa", "QXQaZZ"}},
      {"a first frame's keep reads zeros",
       Writer(3, 1).Frame().Literal("q").Keep(2).Done(),
       {std::string("q\0\0", 3)}},
      {"a repeat that runs into itself",
       Writer(300, 1).Frame().Literal("xy").Repeat(2, 298).Done(),
       {[] {
         std::string frame;
         for (int i = 0; i < 150; ++i) frame += "xy";
         return frame;
       }()}},
      {"moves to the frame's first and last bytes",
       Writer(4, 2).Frame().Literal("\x01\x02\x03\x04").Frame().Move(G(3), 1).Move(G(-1), 3).Done(),
       {"\x01\x02\x03\x04", "\x04\x01\x02\x03"}},
      {"a hold of a screen",
       Writer(864, 2).Frame().Literal(std::string(864, 'h')).Frame().Keep(864).Done(),
       Frames(2, std::string(864, 'h'))},
      {"keeps and moves with every count of raw low bits",
       [] {
         Bytes all;
         for (int low = 0; low <= code::kMostLengthLow; ++low) {
           Writer w(300, 2, 4, low);
           w.Frame().Literal("ab").Repeat(2, 298).Frame().Keep(1).Move(G(1), 297).Literal("xy");
           if (low == 7) all = w.Done();
           EXPECT_EQ(code::UnpackFrames(w.Done()).frames, Walk(w.Done()).frames) << low;
         }
         return all;
       }(),
       {[] {
          std::string frame;
          for (int i = 0; i < 150; ++i) frame += "ab";
          return frame;
        }(),
        [] {
          std::string frame = "a";
          for (int i = 0; i < 149; ++i) frame += "ab";
          return frame.substr(0, 298) + "xy";
        }()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const code::Unpacked unpacked = code::UnpackFrames(c.stream);
    EXPECT_FALSE(unpacked.fault) << static_cast<int>(unpacked.fault.kind) << " at "
                                 << unpacked.fault.offset;
    EXPECT_EQ(unpacked.frames, c.frames);
    EXPECT_EQ(Walk(c.stream).frames, c.frames);
  }
}

// A budget's stream shows `shown` exactly, and `fits` says whether it is
// within the budget.
code::Packed PackWithin(const Frames& frames, code::PackOptions options, std::size_t budget) {
  options.budget = budget;
  code::Packed packed = code::PackFrames(frames, options);
  EXPECT_EQ(code::UnpackFrames(packed.stream).frames, packed.shown);
  EXPECT_EQ(packed.stats.fits, packed.stream.size() <= budget);
  EXPECT_EQ(packed.stats.packedBytes, packed.stream.size());
  return packed;
}

std::size_t ExactBytes(const Frames& frames, const code::PackOptions& options) {
  return code::PackFrames(frames, options).stream.size();
}

std::string WithDots(std::string frame, int columns,
                     std::initializer_list<std::array<int, 2>> dots) {
  for (const auto& [x, y] : dots) frame[(y / 8) * columns + x] ^= static_cast<char>(1 << (y % 8));
  return frame;
}

TEST(PackBudget, EnoughBudgetChangesNothing) {
  const Frames frames = Generate(Kind::kMoving, 144, 6, 20, 51);
  const std::size_t exact = ExactBytes(frames, Options(144));
  for (const std::size_t budget : {exact, exact + 100}) {
    const code::Packed packed = PackWithin(frames, Options(144), budget);
    EXPECT_EQ(packed.shown, frames);
    EXPECT_EQ(packed.stream.size(), exact);
    EXPECT_EQ(packed.stats.flickersDropped + packed.stats.dotsDropped + packed.stats.framesHeld, 0);
    EXPECT_TRUE(packed.stats.fits);
  }
}

TEST(PackBudget, FlickersGoFirst) {
  std::mt19937 random(52);
  const std::string base = MovingShapes(16, 2, 1, random)[0];
  const std::string flicker = WithDots(base, 16, {{3, 3}, {9, 12}});
  const std::string moved = WithDots(base, 16, {{3, 3}, {3, 4}, {4, 3}});
  const Frames frames{base, flicker, base, moved, moved};
  const Frames expected{base, base, base, moved, moved};
  const std::size_t budget = ExactBytes(expected, Options(16));
  ASSERT_LT(budget, ExactBytes(frames, Options(16)));
  const code::Packed packed = PackWithin(frames, Options(16), budget);
  EXPECT_EQ(packed.shown, expected);
  EXPECT_EQ(packed.stats.flickersDropped, 2);
  EXPECT_EQ(packed.stats.dotsDropped, 0);
  EXPECT_EQ(packed.stats.framesHeld, 0);
}

// Which changed dots are lone: the eight around a dot on the screen, across
// byte rows, never across the row's end.
TEST(PackBudget, LoneDotsByTheirNeighbours) {
  using Dots = std::vector<std::array<int, 2>>;
  struct Case {
    const char* name;
    Dots changed, lone;
  } cases[] = {
      {"alone", {{5, 3}}, {{5, 3}}},
      {"above and below in a byte", {{5, 3}, {5, 4}}, {}},
      {"across byte rows", {{5, 7}, {5, 8}}, {}},
      {"diagonal across byte rows", {{5, 7}, {6, 8}}, {}},
      {"diagonal up across byte rows", {{6, 8}, {7, 7}}, {}},
      {"side by side", {{5, 3}, {6, 3}}, {}},
      {"two apart", {{5, 3}, {5, 5}}, {{5, 3}, {5, 5}}},
      {"a row's end and the next row's start", {{15, 7}, {0, 8}}, {{15, 7}, {0, 8}}},
      {"corners", {{0, 0}, {15, 15}}, {{0, 0}, {15, 15}}},
  };
  const std::string blank(32, '\0');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A lone dot away from the case's, so that dropping is always needed.
    std::string changed = WithDots(blank, 16, {{11, 12}}), shown = blank;
    for (const auto& dot : c.changed) changed = WithDots(changed, 16, {dot});
    shown = changed;
    for (const auto& dot : c.lone) shown = WithDots(shown, 16, {dot});
    shown = WithDots(shown, 16, {{11, 12}});
    const Frames frames{blank, changed}, expected{blank, shown};
    const std::size_t budget = ExactBytes(expected, Options(16));
    ASSERT_LT(budget, ExactBytes(frames, Options(16)));
    const code::Packed packed = PackWithin(frames, Options(16), budget);
    EXPECT_EQ(packed.shown, expected);
    EXPECT_EQ(packed.stats.dotsDropped, static_cast<int>(c.lone.size()) + 1);
    EXPECT_EQ(packed.stats.flickersDropped + packed.stats.framesHeld, 0);
  }
}

// A lone dot that stays is lone against each frame shown before it.
TEST(PackBudget, LoneDotStaysDropped) {
  const std::string blank(32, '\0'), dot = WithDots(blank, 16, {{7, 9}});
  const code::Packed packed =
      PackWithin({blank, dot, dot, dot}, Options(16), ExactBytes(Frames(4, blank), Options(16)));
  EXPECT_EQ(packed.shown, Frames(4, blank));
  EXPECT_EQ(packed.stats.dotsDropped, 3);
  EXPECT_TRUE(packed.stats.fits);
}

TEST(PackBudget, HoldsTheFramesWithFewestChangesFirst) {
  // Each frame adds whole bytes of dots beside each other: no flicker, no
  // lone dot, only holding can save bytes.
  const int added[] = {3, 1, 4, 2, 5};
  Frames frames{std::string(32, '\0')};
  int at = 0;
  for (const int bytes : added) {
    std::string frame = frames.back();
    for (int i = 0; i < bytes; ++i) frame[at++] = '\xFF';
    at += 2;
    frames.push_back(frame);
  }
  Frames oneHeld = frames, twoHeld = frames;
  oneHeld[2] = twoHeld[2] = frames[1];
  twoHeld[4] = frames[3];
  const std::size_t budget = ExactBytes(twoHeld, Options(16));
  ASSERT_LT(budget, ExactBytes(oneHeld, Options(16)));
  const code::Packed packed = PackWithin(frames, Options(16), budget);
  EXPECT_EQ(packed.shown, twoHeld);
  EXPECT_EQ(packed.stats.framesHeld, 2);
  EXPECT_EQ(packed.stats.flickersDropped + packed.stats.dotsDropped, 0);
  EXPECT_EQ(packed.codings[2], code::PackCoding::kHold);
  EXPECT_EQ(packed.codings[4], code::PackCoding::kHold);
}

// Holding a frame that later frames held keeps them held, as one picture.
TEST(PackBudget, HoldsAfterAHeldFrameStayHolds) {
  // b changes fewer bytes than c, so it is held first, and the two frames
  // after it that showed b again show a.
  const std::string a(32, '\0');
  std::string b = a, c = a;
  std::fill_n(b.begin(), 8, '\xFF');
  std::fill_n(c.begin() + 16, 16, '\x3C');
  const code::Packed packed =
      PackWithin({a, b, b, b, c}, Options(16), ExactBytes({a, a, a, a, c}, Options(16)));
  EXPECT_EQ(packed.shown, (Frames{a, a, a, a, c}));
  EXPECT_EQ(packed.stats.framesHeld, 1);
}

TEST(PackBudget, UnreachableBudgetHoldsEveryFrameButKeys) {
  const Frames frames = Generate(Kind::kNoise, 16, 2, 10, 53);
  const code::Packed packed = PackWithin(frames, Options(16, 4), 10);
  EXPECT_FALSE(packed.stats.fits);
  const std::vector<std::size_t> starts = Walk(packed.stream).starts;
  std::size_t keyBytes = 0;
  for (std::size_t k = 0; k < frames.size(); ++k) {
    SCOPED_TRACE("frame " + std::to_string(k));
    if (k % 4 == 0) {
      EXPECT_NE(packed.codings[k], code::PackCoding::kHold);
      keyBytes += starts[k + 1] - starts[k];  // the last frame is no key
    } else {
      EXPECT_EQ(packed.codings[k], code::PackCoding::kHold);
      EXPECT_EQ(packed.shown[k], packed.shown[k - k % 4]);
    }
  }
  // A hold of 32 bytes: keep 10, then L, its stream's low bits raw after
  // the number of the rest; with none, L 00001000001: two bytes.
  const int low = packed.stream[7];
  const int holdBits = 2 + 2 * std::bit_width(31u >> low) + 1 + low;
  EXPECT_EQ(packed.stream.size(), code::kPackHeaderBytes + keyBytes + 7 * ((holdBits + 7) / 8));
  EXPECT_EQ(packed.stats.framesHeld, 7);
}

// Any budget: the stream shows `shown`, key frames are never held, and a
// stream that does not fit has every other frame held.
TEST(PackBudget, AnyBudgetShowsWhatItSays) {
  const Frames frames = Generate(Kind::kMoving, 144, 2, 60, 54);
  const code::PackOptions options = Options(144, 20);
  const std::size_t exact = ExactBytes(frames, options);
  for (const int percent : {95, 80, 60, 40, 20, 5, 0}) {
    SCOPED_TRACE(std::to_string(percent) + "%");
    const code::Packed packed = PackWithin(frames, options, exact * percent / 100);
    for (std::size_t k = 1; k < frames.size(); ++k) {
      if (k % 20 == 0) {
        EXPECT_NE(packed.codings[k], code::PackCoding::kHold);
      } else if (!packed.stats.fits) {
        EXPECT_EQ(packed.codings[k], code::PackCoding::kHold);
      }
    }
  }
}

}  // namespace
