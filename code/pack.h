// A set of frames as one packed stream that a small machine plays a frame at
// a time: each frame coded against the frame before and against what of it
// is already decoded, by whichever coding is smallest. The frames are byte
// strings of one size (the bytes the plain export writes for each frame:
// the whole screen, a rectangle in bands or with its rows packed from the
// top), so the stream knows nothing of dots but where the lossy budget looks
// for neighbouring dots.
//
// The stream, version 4. It is read a byte at a time from its start; its
// header's numbers are whole bytes, the pairs little-endian:
//
//   byte 0      version, 4
//   bytes 1-2   N, the bytes of a frame (1..65535; our reader takes 1..864)
//   bytes 3-4   F, the frames shown (1..65535; our reader takes 1..4000)
//   bytes 5-6   P, the frames the stream codes (1..F, our encoder's a
//               divisor of F): frame k, k >= P, is frame k - P again (an
//               animation that repeats itself is coded once)
//   byte 7      K, the low bits of a keep's or a move's length sent raw
//               (0..7, chosen for the stream; 0: the number alone)
//   byte 8      M, the longest code of a literal byte; 0: literal bytes are
//               whole bytes of the stream
//   then M bytes, the codes of each length 1..M; then S bytes, S their sum
//   (1..256), the literal bytes those codes stand for, shortest code first;
//   then P frames.
//
// The literal codes are canonical: codes of one length are consecutive
// numbers standing for the bytes in their order, and the first code of a
// length is twice the one after the last code of the length before (the
// first code of length 1 is 0). To read one: r = 0, i = 0 and the counts
// from length 1; then r = 2r + the next bit; if r < the count, the byte is
// symbol i + r; else r -= the count, i += the count, take the next length's
// count and read on. r stays below 256 and i + r below S.
//
// A decoder keeps two buffers of N bytes: OUT, the frame being decoded, and
// PREV, the frame decoded before it (all zero before the first frame, though
// no key frame reads it); a cursor C into OUT, 0 at a frame's start; D, the
// last displacement into PREV, 0 at a frame's start; and a byte of bits.
//
// Bits: a frame starts with no bits in hand. When a bit is wanted and none
// is left, the next byte of the stream is taken as eight more, used from its
// most significant bit down. Bytes that a command reads whole (a literal's)
// are simply the next bytes of the stream, so bits and bytes interleave as
// they are read. A number n >= 1 is written as interlaced Elias gamma: its
// binary digits after the leading 1, each preceded by a 0, then a 1; to read
// one: n = 1; while the next bit is 0: n = 2n + the next bit. (1 is "1", 2
// is "001", 3 is "011", 4 is "00001".) Numbers past 65535 are malformed.
// A keep's or a move's length is a number n, then K bits b, each making
// n = 2n + b - 1; L is the n that results (with K = 2, 1 is "100" and 5 is
// "00100"): long runs of the frame before cost fewer bits than as a number
// alone. Literal and repeat lengths are numbers alone.
//
// A frame is commands until C reaches N. A command is its code (below),
// then its numbers in the order shown; each writes L >= 1 bytes of OUT from
// C on (C + L <= N) and advances C by L:
//
//   literal  L; then L bytes to OUT: with M = 0 the stream's next L
//            bytes, else L codes read as above.
//   keep     L: OUT[C+i] = PREV[C+D+i], the frame before (moved by D).
//   move     G, L: D becomes the displacement G stands for (G = 1 is 0,
//            then -1, +1, -2, +2, ...: D = G odd ? (G-1)/2 : -G/2), then
//            as keep.
//   repeat   K, L: OUT[C+i] = OUT[C-K+i], one byte after the other
//            (1 <= K <= C), so that K = 1 repeats the last byte.
//
// A command's code is its place among the commands that may follow the one
// before it, in the order literal, keep, move, repeat: no literal follows a
// literal, and no keep follows a keep or a move (each pair would be one
// command). Of four the codes are 0, 10, 110, 111; of three, 0, 10, 11.
// So at a frame's start and after a repeat: literal 0, keep 10, move 110,
// repeat 111; after a literal: keep 0, move 10, repeat 11; after a keep or
// a move: literal 0, move 10, repeat 11. To read one, count 1 bits until a
// 0 or until the count is one less than the commands that may follow.
//
// When C reaches N, OUT is the frame, and it becomes PREV; the bits left in
// hand are not used. So a frame the same as the one before (a hold) is "10"
// and L = N. A key frame uses literals and repeats alone, reading nothing of
// PREV, so that a program can start playing at it; the first frame is always
// one. After the P-th frame a decoder starts again at the first (the
// animation loops), so frames P and on need nothing of their own.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace code {

inline constexpr int kPackVersion = 4;
// Without a literal code: the header up to M, M = 0.
inline constexpr std::size_t kPackHeaderBytes = 9;
// The most low bits of a keep's or a move's length sent raw.
inline constexpr int kMostLengthLow = 7;
// The most bytes a frame of the screen has (144 columns x 6 bands).
inline constexpr std::size_t kMaxPackFrameBytes = 864;
inline constexpr int kMaxPackFrames = 4000;

struct PackOptions {
  // The frame's bytes per byte row (its width in columns), which says which
  // bytes hold neighbouring dots for the budget; a frame is columns x
  // (frame bytes / columns) bytes, each a column of 8 dots.
  int columns = 1;
  // Every keyEvery-th frame (frames 1, 1 + keyEvery, ...) is a key frame;
  // 0: only the first.
  int keyEvery = 0;
  // The most bytes the whole stream may take; none: exact. With a budget the
  // encoder gives up detail only as far as needed to fit: first dots that
  // flip for one frame and back, then lone changed dots, then whole frames
  // held, the ones with the fewest changes first.
  std::optional<std::size_t> budget;
};

// How a frame came out, for the figures a user decides by.
enum class PackCoding {
  kHold,    // one keep of the whole frame
  kChange,  // against the frame before
  kKey,     // a key frame with more than literals
  kRaw,     // a key frame of literals alone
  kReplay,  // frame k - P again, where the stream starts over
};

struct PackStats {
  std::size_t rawBytes = 0;     // frames x frame bytes
  std::size_t packedBytes = 0;  // the whole stream, header included
  int frames = 0;
  int holds = 0, changes = 0, keys = 0, raws = 0;  // frames of each coding
  int replays = 0;                                 // frames shown again from the start (F - P)
  bool literalCode = false;                        // literal bytes coded by a code in the header
  // What a budget took away (all 0 when exact).
  int flickersDropped = 0;  // dots that flipped for one frame and back
  int dotsDropped = 0;      // lone changed dots kept as they were
  int framesHeld = 0;       // frames replaced by the one before
  bool fits = true;         // the stream is within the budget (always without one)
};

struct Packed {
  std::vector<unsigned char> stream;
  std::vector<std::size_t> keyOffsets;  // each key frame's first byte in stream, in order
  std::vector<int> keyFrames;           // each key frame's number, from 0
  std::vector<PackCoding> codings;      // one per frame
  // The frames as a decoder shows them: the input itself when exact.
  std::vector<std::string> shown;
  PackStats stats;
};

// Packs frames, all of one size (1..kMaxPackFrameBytes bytes, a multiple of
// options.columns), 1..kMaxPackFrames of them; anything else gives an empty
// stream. Exact unless a budget is given.
Packed PackFrames(std::span<const std::string> frames, const PackOptions& options = {});

// Why a stream could not be read: the byte where it went wrong (from 0: the
// byte holding a refused command's first bit; for a cut, the stream's
// length) and the frame (from 0) it was in.
enum class UnpackFaultKind {
  kNone,
  kCut,            // the stream ends inside its header, a frame or a command
  kBadVersion,     // limit: the version byte
  kBadFrameBytes,  // limit: N, 0 or past kMaxPackFrameBytes (or the size expected)
  kBadFrameCount,  // limit: F, 0 or past kMaxPackFrames; or P, 0 or past F
  kBadCode,        // the literal code's counts overfill their lengths, name
                   // more than 256 bytes or a code stands for no byte; or K
                   // past kMostLengthLow
  kPastFrame,      // a command writes past the frame's N bytes
  kBadSource,      // a keep or move reads outside the frame before, a repeat before OUT
  kBadNumber,      // a number past 65535
  kTrailingBytes,  // bytes after the last frame
};
struct UnpackFault {
  UnpackFaultKind kind = UnpackFaultKind::kNone;
  std::size_t offset = 0;
  int frame = 0;
  int limit = 0;
  explicit operator bool() const { return kind != UnpackFaultKind::kNone; }
};
struct Unpacked {
  std::vector<std::string> frames;  // empty when refused
  UnpackFault fault;
};

// Decodes a whole stream, trusting nothing: every command is checked against
// the frame's bounds before it writes, so no input writes outside a frame's
// bytes; memory stays within the stated frames (at most kMaxPackFrames of
// kMaxPackFrameBytes). expectFrameBytes, when given, must equal N. Streams
// of any other version, the earlier versions 2 and 3 among them, are refused,
// as their decoders differ.
Unpacked UnpackFrames(std::span<const unsigned char> stream,
                      std::optional<std::size_t> expectFrameBytes = std::nullopt);

}  // namespace code
