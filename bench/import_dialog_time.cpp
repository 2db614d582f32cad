// How long the import dialog takes to show its first preview of a picture
// file (from the file's bytes to the painted preview), and a new preview after
// a change: each threshold step is timed from the change to the repainted
// preview. Prints the first preview's time, and the median and the slowest of
// many steps. bench/import_dialog_time.sh makes a 50-megapixel JPEG for it.
//
//   QT_QPA_PLATFORM=offscreen import_dialog_time PICTURE
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/file_io.h"
#include "forms/import/import_dialog.h"
#include "tools/words.h"

namespace {

struct Figures {
  double median, slowest;
};

template <class Change>
Figures Time(TImportDialog& dialog, int steps, Change change) {
  std::vector<double> ms;
  for (int i = 0; i < steps; ++i) {
    QElapsedTimer timer;
    timer.start();
    change(i);
    dialog.PreviewImage->repaint();
    ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms.back()};
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fputs("usage: import_dialog_time PICTURE\n", stderr);
    return 2;
  }
  const common::ReadResult read = common::ReadInputFile(argv[1], picture::kMaxPictureFileBytes);
  if (read.error) {
    std::fprintf(stderr, "import_dialog_time: %s\n", cli::EnglishReason(read.error).c_str());
    return 1;
  }
  QLVXSetting setting;
  setting.ViewSize = 3;  // the largest preview

  // What the window does on a file: place it, then open the dialog on it.
  QElapsedTimer first;
  first.start();
  const picture::PlaceResult placed = picture::PlaceFile(read.bytes, choices::PlaceOptionsOf({}));
  if (placed.error) {
    std::fprintf(stderr, "import_dialog_time: %s\n", cli::EnglishReason(placed.error).c_str());
    return 1;
  }
  TImportDialog dialog(nullptr, read.bytes, placed, {}, setting);
  dialog.show();
  dialog.PreviewImage->repaint();
  const double firstMs = static_cast<double>(first.nsecsElapsed()) / 1e6;

  const Figures threshold =
      Time(dialog, 200, [&](int i) { dialog.ThresholdEdit->setValue(40 + i % 180); });
  dialog.DitherSelect->setCurrentIndex(1);
  const Figures dithered =
      Time(dialog, 200, [&](int i) { dialog.ThresholdEdit->setValue(40 + i % 180); });
  QElapsedTimer fill;
  fill.start();
  dialog.PlaceFill->setChecked(true);
  dialog.PreviewImage->repaint();
  const double fillMs = static_cast<double>(fill.nsecsElapsed()) / 1e6;
  const Figures placement = Time(
      dialog, 20, [&](int i) { (i % 2 ? dialog.PlaceFit : dialog.PlaceFill)->setChecked(true); });
  std::printf("%d x %d picture, preview 576 x 192\n", placed.width, placed.height);
  std::printf("first preview (fit):               %.1f ms\n", firstMs);
  std::printf("first change to fill:              %.1f ms\n", fillMs);
  std::printf("threshold change:                  median %.3f ms, slowest %.3f ms\n",
              threshold.median, threshold.slowest);
  std::printf("threshold change, Floyd-Steinberg: median %.3f ms, slowest %.3f ms\n",
              dithered.median, dithered.slowest);
  std::printf("placement change (fit <-> fill):    median %.3f ms, slowest %.3f ms\n",
              placement.median, placement.slowest);
  return 0;
}
