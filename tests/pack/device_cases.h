// Packed streams for the emitted decoders to play, with the frames each must
// give, and the programs that make a decoder play them on its own machine.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "code/pack.h"

namespace pack_device {

// A stream, the frames it decodes to (frame k a decoder's k-th frame) and
// the name its export is given.
struct Case {
  std::string name;
  std::string what;  // for a failure's message
  code::Packed packed;
  std::vector<std::string> frames;
  int columns = 1;
  std::size_t FrameBytes() const { return frames.front().size(); }
};

// The shapes of frame set the decoders must play: sprites, full screens,
// odd rectangles, key frames every few frames.
struct FrameSet {
  const char* what;
  int columns;
  int byteRows;
  int frames;
  int keyEvery;
  unsigned seed;
  int cycle = 0;  // frames k >= cycle are frame k - cycle again; 0: none
};

// Frames that move, hold, change a little and change wholly, packed by
// code::PackFrames.
Case PackedCase(const FrameSet& set, const std::string& name);

// A stream that uses every command with lengths, displacements and
// distances taken at random from all that are valid (the whole rest of a
// frame, a repeat from the frame's first byte, moves to either end of the
// frame before, repeats that read what they write, holds), built together
// with the frames it decodes to; so every command is played whichever ones
// the encoder happens to choose. By the set's seed its literals are whole
// bytes, a code of all 256 bytes of 7 to 9 bits, or a code of five bytes,
// and its keeps' and moves' lengths send 0 to 7 low bits raw.
Case CommandCase(const FrameSet& set, const std::string& name);

// What a player does, in order: the next frame, a seek to key frame arg, or
// a rewind.
struct Step {
  enum Kind { kNext, kSeek, kRewind } kind;
  int arg = 0;
};

// Every frame and one past the last (which must be the first again); then,
// with seeks, each key frame and the frame after it; then a rewind and the
// first frame.
std::vector<Step> PlaySteps(const Case& c, bool seeks);

// The bytes a player shows for the steps: one frame per kNext.
std::vector<std::string> Shown(const Case& c, const std::vector<Step>& steps);

}  // namespace pack_device
