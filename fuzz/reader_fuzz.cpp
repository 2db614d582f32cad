// Any bytes, NUL included, through the reader and the draw pass: no crash, no
// sanitizer report, and the fault position always names a real pair.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "renderer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  static screen::Raster pallet = [] {
    screen::Raster p;
    screen::CreateBmpPallet(p, screen::kDefaultBackColor, screen::kDefaultWordColor);
    return p;
  }();
  screen::Raster surface(288, 96);
  screen::DobleScreenClear(surface, screen::kDefaultBackColor);
  const auto before = surface.pixels;
  const auto outcome = screen::DrawDotPattern(text, pallet, screen::kDefaultBackColor, surface);
  if (outcome.kind == screen::ReadOutcome::kFault) {
    if (outcome.line < 1 || outcome.line > screen::kBands || outcome.character < 1 ||
        outcome.character % 2 != 1 || static_cast<std::size_t>(outcome.character) > size) {
      std::abort();
    }
    if (surface.pixels != before) std::abort();
    (void)screen::FaultMessage(outcome);
  }
  if ((outcome.kind == screen::ReadOutcome::kEmpty) != (size == 0)) std::abort();
  return 0;
}
