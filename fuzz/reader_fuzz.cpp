// Any bytes, NUL included, through the reader, the frame reader and the draw
// the window runs: no crash, no sanitizer report, a fault position that names
// a real pair, frames that agree with the reader and survive being written, and
// every pixel as the dots the reader reported make it (all background after
// a fault or for the empty text). Most runs draw at 1x; one in sixteen of
// each other scale, chosen by the input's length, so that every scale is
// drawn without each run paying for the largest.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "screen/frames.h"
#include "screen/geometry.h"
#include "screen/renderer.h"

namespace {

constexpr screen::ColorValue kBack = screen::kDefaultBackColor;
constexpr screen::ColorValue kWord = screen::kDefaultWordColor;
// Neither colour, so that a pixel never drawn shows; one repeated byte, so
// that a memset lays it.
constexpr unsigned char kStaleByte = 0x7F;

// The checks are the harness, not the code under test: left out of the
// coverage feedback, which they would only dilute and slow.
#define QLVX_NOT_COVERED __attribute__((no_sanitize("coverage")))

struct Scene {
  std::array<screen::Raster, 4> byScale;
  screen::Raster pallet;
  std::array<screen::Pixel, 576> backRow;
  Scene() {
    for (int n = 0; n < 4; ++n) {
      const auto g = screen::GeometryForScale(n);
      byScale[n].resize(g.displayWidth, g.displayHeight);
    }
    screen::CreateBmpPallet(pallet, kBack, kWord);
    backRow.fill(screen::ToPixel(kBack));
  }
};

QLVX_NOT_COVERED bool RowIs(const screen::Raster& surface, int y, const screen::Pixel* expected) {
  return std::memcmp(surface.row(y), expected, sizeof(screen::Pixel) * surface.width) == 0;
}

QLVX_NOT_COVERED bool AllBack(const screen::Raster& surface,
                              const std::array<screen::Pixel, 576>& back) {
  for (int y = 0; y < surface.height; ++y) {
    if (!RowIs(surface, y, back.data())) return false;
  }
  return true;
}

using Dots = std::array<std::array<std::uint8_t, screen::kScreenColumns>, screen::kBands>;

// Every pixel is word where its dot is on, else back, at enlargement f.
QLVX_NOT_COVERED bool ShowsDots(const screen::Raster& surface, int f, const Dots& dots) {
  const screen::Pixel back = screen::ToPixel(kBack), word = screen::ToPixel(kWord);
  std::array<screen::Pixel, 576> expected;
  for (int dotRow = 0; dotRow < screen::kScreenRows; ++dotRow) {
    for (int x = 0; x < surface.width; ++x) {
      expected[x] = (dots[dotRow / 8][x / f] >> (dotRow % 8) & 1) ? word : back;
    }
    for (int y = dotRow * f; y < dotRow * f + f; ++y) {
      if (!RowIs(surface, y, expected.data())) return false;
    }
  }
  return true;
}

// The frames of the text: the first as the reader reported it, every fault
// in its own frame's lines at a pair's odd character, and the frames written
// and read again unchanged.
QLVX_NOT_COVERED bool FramesHold(std::string_view text, const Dots& dots,
                                 const screen::ReadOutcome& outcome) {
  const screen::FramesRead read = screen::ReadFrames(text);
  if (read.frames.size() != static_cast<std::size_t>(std::min(read.frameCount, screen::kMaxFrames)))
    return false;
  if (read.frameCount != screen::FrameCountOf(text)) return false;
  if (std::memcmp(read.frames[0].data(), dots.data(), read.frames[0].size()) != 0) return false;
  const bool firstFaulty = !read.faults.empty() && read.faults[0].frame == 0;
  if (firstFaulty != (outcome.kind == screen::ReadOutcome::kFault)) return false;
  if (firstFaulty &&
      (read.faults[0].line != outcome.line || read.faults[0].character != outcome.character)) {
    return false;
  }
  for (const screen::FrameFault& f : read.faults) {
    if (f.line <= screen::kFrameLines * f.frame || f.line > screen::kFrameLines * (f.frame + 1) ||
        f.character % 2 != 1) {
      return false;
    }
  }
  const screen::FramesRead again = screen::ReadFrames(screen::FramesToText(read.frames));
  return again.faults.empty() && again.frames == read.frames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Scene s;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const int n = size % 16 < 13 ? 0 : static_cast<int>(size % 16) - 12;
  const int f = n + 1;
  screen::Raster& surface = s.byScale[n];

  // The dots as the reader reports them.
  Dots dots{};
  const auto outcome = screen::ReadDotPattern(text, [&](int band, int column, std::uint8_t v) {
    if (column < screen::kScreenColumns) dots[band][column] = v;
  });
  if (outcome.kind == screen::ReadOutcome::kFault) {
    if (outcome.line < 1 || outcome.line > screen::kBands || outcome.character < 1 ||
        outcome.character % 2 != 1 || static_cast<std::size_t>(outcome.character) > size) {
      std::abort();
    }
  }
  if ((outcome.kind == screen::ReadOutcome::kEmpty) != (size == 0)) std::abort();
  if (!FramesHold(text, dots, outcome)) std::abort();

  std::memset(surface.pixels.data(), kStaleByte, sizeof(screen::Pixel) * surface.pixels.size());
  if (screen::DrawScreen(text, s.pallet, kBack, surface).kind != outcome.kind) std::abort();
  if (outcome.kind != screen::ReadOutcome::kComplete) {
    if (!AllBack(surface, s.backRow)) std::abort();
    // The pass alone must not touch the surface: the pairs before the fault
    // would otherwise show in word on the background.
    screen::DrawDotPattern(text, s.pallet, kBack, surface);
    if (!AllBack(surface, s.backRow)) std::abort();
  } else if (!ShowsDots(surface, f, dots)) {
    std::abort();
  }
  return 0;
}
