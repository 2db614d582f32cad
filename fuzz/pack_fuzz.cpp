// Any bytes as a packed stream of frames: no crash, no sanitizer report, and
// either a fault inside the stream with no frame kept, or the stated frames
// of the stated size, every byte of the stream read (so that one byte less
// is a cut there and one more is trailing), which pack again (exactly, and
// within a budget) into a stream that reads back as what the packer says it
// shows.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "code/pack.h"

namespace {

// Few enough bytes that packing them again stays quick under the sanitizers.
constexpr std::size_t kRepackBytes = 2048;
constexpr std::size_t kRepackFrames = 8;

// The widest byte row of at most a screen's width that divides the frame,
// so that the budget's neighbouring dots have a shape to follow.
int Columns(std::size_t n) {
  int columns = static_cast<int>(std::min<std::size_t>(n, 144));
  while (n % columns != 0) --columns;
  return columns;
}

bool RepacksTo(const std::vector<std::string>& frames, const code::PackOptions& options) {
  const code::Packed packed = code::PackFrames(frames, options);
  const code::Unpacked back = code::UnpackFrames(packed.stream, frames[0].size());
  if (back.fault || back.frames != packed.shown) return false;
  if (!options.budget) return packed.shown == frames;
  return packed.stats.fits == (packed.stream.size() <= *options.budget);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const unsigned char> stream(data, size);
  const code::Unpacked read = code::UnpackFrames(stream);
  if (read.fault) {
    if (!read.frames.empty() || read.fault.offset > size || read.fault.frame < 0 ||
        read.fault.frame > code::kMaxPackFrames) {
      std::abort();
    }
    return 0;
  }
  const std::size_t n = data[1] | data[2] << 8;
  const std::size_t count = data[3] | data[4] << 8;
  if (read.frames.size() != count) std::abort();
  for (const std::string& frame : read.frames) {
    if (frame.size() != n) std::abort();
  }
  if (code::UnpackFrames(stream, n).frames != read.frames ||
      code::UnpackFrames(stream, n + 1).fault.kind != code::UnpackFaultKind::kBadFrameBytes) {
    std::abort();
  }
  const code::UnpackFault cut = code::UnpackFrames(stream.first(size - 1)).fault;
  if (cut.kind != code::UnpackFaultKind::kCut || cut.offset != size - 1) std::abort();
  std::vector<unsigned char> longer(stream.begin(), stream.end());
  longer.push_back(0);
  const code::UnpackFault trailing = code::UnpackFrames(longer).fault;
  if (trailing.kind != code::UnpackFaultKind::kTrailingBytes || trailing.offset != size) {
    std::abort();
  }

  const std::size_t keep = std::clamp<std::size_t>(kRepackBytes / n, 1, kRepackFrames);
  const std::vector<std::string> frames(read.frames.begin(),
                                        read.frames.begin() + std::min(keep, count));
  code::PackOptions options;
  options.columns = Columns(n);
  options.keyEvery = static_cast<int>(size % 4);
  if (!RepacksTo(frames, options)) std::abort();
  options.budget = size % 3 == 0 ? 0 : code::PackFrames(frames, options).stream.size() * 2 / 3;
  if (!RepacksTo(frames, options)) std::abort();
  return 0;
}
