// A 1,000-frame text (full frames, about 1.7 MB): reading every frame, and the
// frame operations the window runs on it, each of which walks the text only
// as far as the frames it touches; and a table of 1,000 frames of code read
// back. A frame's dot edits, which the document makes on the frame's own
// lines, are timed through it in document_frames_bench.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "code/export.h"
#include "code/import.h"
#include "drawing/frame_edits.h"
#include "screen/frames.h"

namespace {

constexpr int kFrames = 1000;

const std::string& Text() {
  static const std::string text = [] {
    std::mt19937 random(1);
    std::vector<screen::DotScreen> frames(kFrames);
    for (auto& frame : frames) {
      for (auto& byte : frame) byte = static_cast<std::uint8_t>(random());
    }
    return screen::FramesToText(frames);
  }();
  return text;
}

void BM_ReadFrames(benchmark::State& state) {
  const std::string& text = Text();
  for (auto _ : state) benchmark::DoNotOptimize(screen::ReadFrames(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadFrames)->Unit(benchmark::kMillisecond);

void BM_FrameSpans(benchmark::State& state) {
  const std::string& text = Text();
  for (auto _ : state) benchmark::DoNotOptimize(screen::FrameSpans(text));
}
BENCHMARK(BM_FrameSpans)->Unit(benchmark::kMicrosecond);

void BM_FrameOperations(benchmark::State& state) {
  const std::string& text = Text();
  for (auto _ : state) {
    benchmark::DoNotOptimize(drawing::AddFrameAfter(text, kFrames / 2));
    benchmark::DoNotOptimize(drawing::DuplicateFrame(text, kFrames / 2));
    benchmark::DoNotOptimize(drawing::DeleteFrame(text, kFrames / 2));
    benchmark::DoNotOptimize(drawing::MoveFrame(text, 10, kFrames - 1));
  }
}
BENCHMARK(BM_FrameOperations)->Unit(benchmark::kMicrosecond);

void BM_ApplyFrameEdit(benchmark::State& state) {
  const std::string& text = Text();
  const auto edits = drawing::MoveFrame(text, 10, kFrames - 1);
  for (auto _ : state) benchmark::DoNotOptimize(drawing::ApplyEdits(text, edits));
}
BENCHMARK(BM_ApplyFrameEdit)->Unit(benchmark::kMicrosecond);

// A 1,000-frame table of 16 x 16 sprites read back, frame by frame.
void BM_ReadCodeFrames(benchmark::State& state) {
  const screen::FramesRead frames = screen::ReadFrames(Text());
  code::CodeOptions options;
  options.packing = code::RowPacking::kRows;
  const std::string code = code::ExportFrames(frames.frames, {20, 4, 35, 19}, options).text;
  for (auto _ : state) benchmark::DoNotOptimize(code::ReadCodeFrames(code));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * code.size()));
}
BENCHMARK(BM_ReadCodeFrames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
