/*
 * Groups equal neighbouring frames into runs and turns a display time into a frame count. RunsOf
 * does the grouping with a test passed in, and FrameRuns gives it one that compares dots.
 * RunAround instead fetches frames through a callback, outward from one frame.
 */
#include "screen/frame_runs.h"

#include <algorithm>

namespace screen {

std::vector<FrameRun> RunsOf(int count, const std::function<bool(int k)>& sameAsBefore) {
  std::vector<FrameRun> runs;
  for (int k = 0; k < count; ++k) {
    if (k > 0 && sameAsBefore(k)) {
      ++runs.back().count;
    } else {
      runs.push_back({k, 1});
    }
  }
  return runs;
}

std::vector<FrameRun> FrameRuns(std::span<const DotScreen> frames, const std::vector<bool>& apart) {
  const auto alone = [&apart](int k) {
    return static_cast<std::size_t>(k) < apart.size() && apart[static_cast<std::size_t>(k)];
  };
  return RunsOf(static_cast<int>(frames.size()), [&](int k) {
    const auto at = static_cast<std::size_t>(k);
    // Both neighbours are tested, so the frame after a marked one cannot join it either.
    return !alone(k - 1) && !alone(k) && frames[at - 1] == frames[at];
  });
}

FrameRun RunAround(int frame, int count,
                   const std::function<bool(int k, DotScreen& dots)>& dotsOf) {
  DotScreen own{};
  if (frame < 0 || frame >= count || !dotsOf(frame, own)) return {frame, 1};
  DotScreen other{};
  const auto same = [&](int k) { return dotsOf(k, other) && other == own; };
  int first = frame, end = frame + 1;
  while (first > 0 && same(first - 1)) --first;
  while (end < count && same(end)) ++end;
  return {first, end - first};
}

int HeldCount(int delayMs, int rate) {
  // Doubled so that the half stays whole: 50 ms at rate 30 is 1.5 frames, and (3000 + 1000) / 2000
  // = 2.
  const long long ticks = (2LL * std::max(delayMs, 0) * std::max(rate, 1) + 1000) / 2000;
  return static_cast<int>(std::clamp<long long>(ticks, 1, 1'000'000'000));
}

}  // namespace screen
