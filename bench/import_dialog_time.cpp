// How long the import dialog takes to show a new preview after a change, on a
// 12-megapixel picture: each threshold step is timed from the change to the
// repainted preview. Prints the median and the slowest of many steps.
//
//   QT_QPA_PLATFORM=offscreen import_dialog_time [WIDTH HEIGHT]
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Unit4.h"

namespace {

// A photograph's worth of detail: smooth shading with grain, so that
// neither the placement nor the dots can take a shortcut.
screen::Picture Photo(int width, int height) {
  screen::Picture picture{width, height, {}};
  picture.luma.resize(static_cast<std::size_t>(width) * height);
  unsigned seed = 12345;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      seed = seed * 1103515245u + 12345u;
      const int shade = (x * 255 / width + y * 255 / height) / 2;
      picture.luma[static_cast<std::size_t>(y) * width + x] =
          static_cast<std::uint8_t>(std::clamp(shade + static_cast<int>(seed >> 28) - 8, 0, 255));
    }
  }
  return picture;
}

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
  const int width = argc > 2 ? std::atoi(argv[1]) : 4000;
  const int height = argc > 2 ? std::atoi(argv[2]) : 3000;
  const screen::Picture picture = Photo(width, height);
  QLVXSetting setting;
  setting.ViewSize = 3;  // the largest preview
  TImportDialog dialog(nullptr, picture, {}, setting);
  dialog.show();

  const Figures threshold =
      Time(dialog, 200, [&](int i) { dialog.ThresholdEdit->setValue(40 + i % 180); });
  dialog.DitherSelect->setCurrentIndex(1);
  const Figures dithered =
      Time(dialog, 200, [&](int i) { dialog.ThresholdEdit->setValue(40 + i % 180); });
  const Figures placement = Time(
      dialog, 20, [&](int i) { (i % 2 ? dialog.PlaceFit : dialog.PlaceFill)->setChecked(true); });
  std::printf("%d x %d picture, preview 576 x 192\n", width, height);
  std::printf("threshold change:                  median %.3f ms, slowest %.3f ms\n",
              threshold.median, threshold.slowest);
  std::printf("threshold change, Floyd-Steinberg: median %.3f ms, slowest %.3f ms\n",
              dithered.median, dithered.slowest);
  std::printf("placement change (fit <-> fill):    median %.3f ms, slowest %.3f ms\n",
              placement.median, placement.slowest);
  return 0;
}
