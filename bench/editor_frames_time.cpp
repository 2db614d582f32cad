// The dot editor with many frames, the whole window as a user has it:
// stepping to the next frame with onion skin on at 16x, timed from the
// command to the repainted canvas, on a 100-frame text; and a 1,000-frame
// text (about 1.7 MB) opened: how long the window goes without answering
// while it goes in and the strip fills, and the memory it takes; and a
// picture held for 200 frames: each move of a pen stroke on it (every one of
// its frames takes the dots), and a step over it. Prints the median, the
// 99th percentile and the slowest step.
//
//   QT_QPA_PLATFORM=offscreen editor_frames_time
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "editor_events.h"
#include "forms/document/dot_document.h"
#include "forms/editor/dot_editor.h"
#include "forms/workspace/workspace.h"
#include "paint_counter.h"
#include "screen/frames.h"

namespace {

// Frames of random dots, as dot-pattern text.
QString RandomFrames(int count) {
  std::vector<screen::DotScreen> frames(static_cast<std::size_t>(count));
  unsigned seed = 2024;
  for (auto& frame : frames) {
    for (auto& byte : frame) {
      seed = seed * 1103515245u + 12345u;
      byte = static_cast<std::uint8_t>(seed >> 24);
    }
  }
  return QString::fromStdString(screen::FramesToText(frames));
}

long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

std::vector<double> Sorted(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times;
}

// The longest time the event loop went without turning while until() was
// false: a timer asks for a turn every millisecond.
double LongestPauseMs(const std::function<bool()>& until) {
  QElapsedTimer clock;
  clock.start();
  qint64 last = clock.nsecsElapsed(), longest = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, now - last);
    last = now;
  });
  tick.start(1);
  while (!until()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  return static_cast<double>(longest) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLVXSetting settings;
  Workspace workspace(settings, DialogSeam{}, nullptr);
  TDotEditor editor(&workspace, nullptr);
  editor.setZoom(16);
  editor.OnionPreviousAction->setChecked(true);
  editor.OnionNextAction->setChecked(true);
  editor.show();
  // All of the canvas in view: every step paints the whole enlarged screen.
  editor.resize(editor.Canvas->size() + QSize(40, 300));

  const long before = PeakKiB();
  workspace.document()->Load(RandomFrames(100));
  workspace.document()->FinishLoad();
  QApplication::processEvents();
  PaintCounter paints;
  editor.Canvas->installEventFilter(&paints);
  std::vector<double> steps;
  for (int i = 0; i < 300; ++i) {
    QElapsedTimer timer;
    timer.start();
    editor.FrameNextAction->isEnabled() ? editor.FrameNextAction->trigger() : editor.GoToFrame(0);
    editor.Canvas->repaint();
    steps.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  std::sort(steps.begin(), steps.end());
  std::printf(
      "100 frames, 16x, onion skin both ways: step and repaint median %.3f ms, "
      "p99 %.3f ms, slowest %.3f ms (%zu steps)\n",
      steps[steps.size() / 2], steps[steps.size() * 99 / 100], steps.back(), steps.size());
  std::printf("  (the canvas painted %d times, %d x %d of it shown)\n", paints.paints,
              editor.Scroller->viewport()->width(), editor.Scroller->viewport()->height());

  const QString large = RandomFrames(1000);
  QElapsedTimer open;
  open.start();
  workspace.document()->Load(large);
  const double pause = LongestPauseMs(
      [&] { return !workspace.document()->loading() && editor.FrameStrip->count() == 1000; });
  std::printf(
      "1,000 frames (%lld bytes): in and the strip full after %.0f ms, "
      "longest pause %.1f ms, peak memory %ld KiB (%ld KiB before)\n",
      static_cast<long long>(large.size()), static_cast<double>(open.elapsed()), pause, PeakKiB(),
      before);

  // One picture held for 200 frames between two others.
  const QString three = RandomFrames(3);
  const qsizetype frameSize = three.size() / 3;
  workspace.document()->Load(three.left(frameSize) + three.mid(frameSize, frameSize).repeated(200) +
                             three.mid(2 * frameSize));
  workspace.document()->FinishLoad();
  QApplication::processEvents();
  editor.GoToFrame(1);
  std::vector<double> moves;
  Send(editor, QEvent::MouseButtonPress, {0, 0});
  for (int x = 1; x < 120; ++x) {
    QElapsedTimer timer;
    timer.start();
    Send(editor, QEvent::MouseMove, {x, x % 48});
    editor.Canvas->repaint();
    moves.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  Send(editor, QEvent::MouseButtonRelease, {119, 119 % 48});
  moves = Sorted(moves);
  std::printf(
      "a picture held 200 frames (%s): pen stroke move and repaint median %.3f ms, p99 %.3f ms, "
      "slowest %.3f ms (%zu moves)\n",
      editor.FrameText->text().toUtf8().constData(), moves[moves.size() / 2],
      moves[moves.size() * 99 / 100], moves.back(), moves.size());
  std::vector<double> steps2;
  for (int i = 0; i < 100; ++i) {
    QElapsedTimer timer;
    timer.start();
    editor.GoToFrame(i % 2 == 0 ? 1 : 0);
    editor.Canvas->repaint();
    steps2.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  steps2 = Sorted(steps2);
  std::printf("  stepping onto and off it: median %.3f ms, p99 %.3f ms, slowest %.3f ms\n",
              steps2[steps2.size() / 2], steps2[steps2.size() * 99 / 100], steps2.back());
  return 0;
}
