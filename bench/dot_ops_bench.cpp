// The dot editor's operations on the whole screen, and the text edits that
// follow each one: a pen drag runs a dot and its edits per mouse move, a
// fill or an invert rewrites every pair of a full text.
#include <benchmark/benchmark.h>

#include <string>

#include "drawing/clip_text.h"
#include "drawing/operations.h"
#include "drawing/paint.h"
#include "drawing/text_edits.h"

namespace {

// Six lines of 288 characters, every byte a different one.
std::string FullScreenText() {
  std::string text;
  for (int band = 0; band < screen::kBands; ++band) {
    for (int column = 0; column < screen::kScreenColumns; ++column) {
      static const char kHex[] = "0123456789abcdef";
      const int v = (column * 7 + band * 31) & 0xFF;
      text += kHex[v >> 4];
      text += kHex[v & 15];
    }
    text += "\r\n";
  }
  return text;
}

const std::string kText = FullScreenText();
const screen::DotScreen kDots = *screen::DotsOfText(kText);

template <class Op>
void RunOp(benchmark::State& state, Op op) {
  for (auto _ : state) {
    screen::DotScreen dots = kDots;
    op(dots);
    benchmark::DoNotOptimize(dots);
  }
}

void BM_FillRectangle(benchmark::State& state) {
  RunOp(state, [](screen::DotScreen& d) { drawing::FillRectangle(d, {0, 0}, {143, 47}, true); });
}
void BM_FloodFill(benchmark::State& state) {
  RunOp(state, [](screen::DotScreen& d) {
    drawing::Clear(d, screen::kWholeScreen);
    drawing::FloodFill(d, {70, 20}, true);
  });
}
void BM_Invert(benchmark::State& state) {
  RunOp(state, [](screen::DotScreen& d) { drawing::Invert(d, screen::kWholeScreen); });
}
void BM_FlipHorizontal(benchmark::State& state) {
  RunOp(state, [](screen::DotScreen& d) { drawing::FlipHorizontal(d, screen::kWholeScreen); });
}
void BM_FlipVertical(benchmark::State& state) {
  RunOp(state, [](screen::DotScreen& d) { drawing::FlipVertical(d, screen::kWholeScreen); });
}
void BM_ShiftScreen(benchmark::State& state) {
  RunOp(state,
        [](screen::DotScreen& d) { drawing::ShiftScreen(d, drawing::ShiftDirection::kLeft); });
}
void BM_FillEllipse(benchmark::State& state) {
  RunOp(state, [](screen::DotScreen& d) { drawing::FillEllipse(d, {0, 0}, {143, 47}, true); });
}
void BM_PasteFullScreenText(benchmark::State& state) {
  RunOp(state, [](screen::DotScreen& d) { drawing::PasteText(d, kText, 0, 0); });
}

// Every byte changes: 864 pairs rewritten.
void BM_TextEditsForDotsWholeScreen(benchmark::State& state) {
  screen::DotScreen inverted = kDots;
  drawing::Invert(inverted, screen::kWholeScreen);
  for (auto _ : state) {
    auto edits = drawing::TextEditsForDots(kText, inverted);
    benchmark::DoNotOptimize(edits);
  }
}

// One mouse move of the pen: the dot, then the edit for it.
void BM_PenStep(benchmark::State& state) {
  int x = 0;
  for (auto _ : state) {
    screen::DotScreen dots = kDots;
    screen::SetDot(dots, x, 20, !screen::GetDot(dots, x, 20));
    auto edits = drawing::TextEditsForDots(kText, kDots, dots);
    benchmark::DoNotOptimize(edits);
    x = (x + 1) % screen::kScreenColumns;
  }
}

// A pattern fill of the whole (empty) screen: the region, then the paint.
void BM_PatternFillWholeScreen(benchmark::State& state) {
  RunOp(state, [](screen::DotScreen& d) {
    drawing::Clear(d, screen::kWholeScreen);
    const screen::DotScreen region = drawing::FloodRegion(d, {70, 20});
    drawing::PaintMask(d, region, {drawing::Pattern::kLevel, 7}, true);
  });
}

// A pen stroke across the screen mirrored about both centre lines, redrawn
// whole as the editor's preview is on each mouse move.
void BM_MirroredStroke(benchmark::State& state) {
  const drawing::Mirror mirror{true, true, 143, 47};
  RunOp(state, [&](screen::DotScreen& d) {
    screen::DotScreen mask{};
    drawing::DrawLine(mask, {3, 2}, {140, 44}, true);
    drawing::PaintMask(d, drawing::Mirrored(mask, mirror), {drawing::Pattern::kChecks, 0}, true);
  });
}

BENCHMARK(BM_FillRectangle);
BENCHMARK(BM_PatternFillWholeScreen);
BENCHMARK(BM_MirroredStroke);
BENCHMARK(BM_FloodFill);
BENCHMARK(BM_Invert);
BENCHMARK(BM_FlipHorizontal);
BENCHMARK(BM_FlipVertical);
BENCHMARK(BM_ShiftScreen);
BENCHMARK(BM_FillEllipse);
BENCHMARK(BM_PasteFullScreenText);
BENCHMARK(BM_TextEditsForDotsWholeScreen);
BENCHMARK(BM_PenStep);

}  // namespace

BENCHMARK_MAIN();
