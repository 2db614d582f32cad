// Frames held: a frame shown for longer is the same frame repeated at the
// text's rate, so that the text needs no durations of its own. A run is
// equal frames in a row; the dot editor's strip shows one as a single
// picture held, a GIF writes it as one frame of their time together, and
// the code export can write it once with its count. All of them find the
// runs here.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "screen/dot_screen.h"

namespace screen {

struct FrameRun {
  int first = 0;  // from 0
  int count = 1;

  int End() const { return first + count; }
  bool operator==(const FrameRun&) const = default;
};

// The runs of items 0..count-1 in order, covering them all: item k joins
// the run before it when sameAsBefore(k) (asked for k = 1..count-1).
std::vector<FrameRun> RunsOf(int count, const std::function<bool(int k)>& sameAsBefore);

// The runs of frames: frames in a row with the same dots are one. A frame
// marked in apart (a faulty one, whose dots are only what could be read of
// it) is a run of its own.
std::vector<FrameRun> FrameRuns(std::span<const DotScreen> frames,
                                const std::vector<bool>& apart = {});

// The run holding frame `frame` of frames 0..count-1, found by reading from
// it outwards, so that a window can follow the run it shows without reading
// the whole text: dotsOf(k, dots) gives frame k's dots, false for a frame
// that stands apart. A frame outside 0..count-1 gives the run {frame, 1}.
FrameRun RunAround(int frame, int count, const std::function<bool(int k, DotScreen& dots)>& dotsOf);

// How many frames at rate frames a second show a picture for delayMs: the
// nearest whole number, a half rounding up, and at least one, so that a
// frame given no time still shows. A rate below 1 counts as 1.
int HeldCount(int delayMs, int rate);

}  // namespace screen
