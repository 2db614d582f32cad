// A pen stroke in a frame of a 1,000-frame text (about 1.7 MB) as the dot
// editor makes it: through the document, which reads and rewrites only that
// frame's lines of the text area, first, middle and last.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QString>
#include <QTextDocument>
#include <random>
#include <vector>

#include "forms/document/dot_document.h"
#include "screen/data_file.h"
#include "screen/frames.h"

namespace {

constexpr int kFrames = 1000;

void BM_DocumentFrameDotEdit(benchmark::State& state) {
  std::mt19937 random(1);
  std::vector<screen::DotScreen> frames(kFrames);
  for (auto& frame : frames) {
    for (auto& byte : frame) byte = static_cast<std::uint8_t>(random());
  }
  DotDocument document;
  document.Load(QString::fromStdU16String(screen::DataFileToText(screen::FramesToText(frames))));
  document.FinishLoad();
  document.textDocument()->setUndoRedoEnabled(false);
  const int frame = static_cast<int>(state.range(0));
  screen::DotScreen dots = frames[static_cast<std::size_t>(frame)];
  for (auto _ : state) {
    dots[70] ^= 0x10;
    benchmark::DoNotOptimize(document.SetFrameDots(frame, dots, false));
  }
}
BENCHMARK(BM_DocumentFrameDotEdit)
    ->Arg(0)
    ->Arg(kFrames / 2)
    ->Arg(kFrames - 1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
