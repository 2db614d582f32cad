// How long the dot editor takes from an action to both windows drawn again,
// with a full screen of random dots in the text and the main window at its
// largest scale: a whole-screen operation (invert, flip, shift), timed from
// the key's action to the repainted editor and display; and a pen stroke of
// many pointer moves, each timed from the event to the same two repaints.
// Prints the median, the 99th percentile and the slowest of each.
//
//   QT_QPA_PLATFORM=offscreen editor_time [ZOOM]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "editor_events.h"
#include "forms/Unit1.h"
#include "forms/editor/dot_editor.h"
#include "paint_counter.h"
#include "picture/picture.h"

namespace {

struct Figures {
  double median, p99, slowest;
};

Figures Summary(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.back()};
}

void Print(const char* what, const Figures& f, int count) {
  std::printf("%-44s median %6.3f ms  p99 %6.3f ms  slowest %6.3f ms  (%d)\n", what, f.median,
              f.p99, f.slowest, count);
}

// Both windows paint what their changes asked for, as the event loop would.
void Redraw() { QApplication::processEvents(); }

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTemporaryDir dir;
  qputenv("XDG_STATE_HOME", dir.path().toUtf8());
  TMainForm form(dir.filePath("q_lvx.ini"), QString());
  form.Setting.ViewSize = 3;  // the largest display: the most to draw
  form.ViewSizeChange();
  form.CreateBmpPallet();
  form.show();

  screen::DotScreen random{};
  unsigned seed = 2024;
  for (auto& byte : random) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<std::uint8_t>(seed >> 24);
  }
  form.document()->ReplaceAll(QString::fromStdString(screen::DotsToText(random)));
  form.ViewButtonClick();
  form.D1Click();
  TDotEditor& editor = *form.Editor;
  if (argc > 1) editor.setZoom(std::atoi(argv[1]));
  editor.resize(editor.Canvas->size() + QSize(40, 120));
  QApplication::processEvents();
  std::printf("zoom %dx, display %dx, editor window %dx%d, dots shown %dx%d\n", editor.zoom(),
              form.Setting.ViewSize + 1, editor.width(), editor.height(),
              editor.Scroller->viewport()->width(), editor.Scroller->viewport()->height());

  QAction* const wholeScreen[] = {editor.InvertAction, editor.FlipHAction, editor.FlipVAction,
                                  editor.RotateAction};
  PaintCounter canvasPaints, displayPaints;
  editor.Canvas->installEventFilter(&canvasPaints);
  form.Display2->installEventFilter(&displayPaints);
  std::vector<double> ops;
  for (int i = 0; i < 400; ++i) {
    QElapsedTimer timer;
    timer.start();
    wholeScreen[i % 4]->trigger();
    Redraw();
    ops.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  Print("whole-screen operation, document + 2 views", Summary(ops), 400);
  std::printf("  (the editor painted %d times, the display %d)\n", canvasPaints.paints,
              displayPaints.paints);

  // The parts of it.
  std::vector<double> document, canvas, display;
  for (int i = 0; i < 200; ++i) {
    random[static_cast<std::size_t>(i)] ^= 0xFF;
    QElapsedTimer timer;
    timer.start();
    form.document()->SetDots(random, false);
    document.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    timer.restart();
    editor.Canvas->repaint();
    canvas.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    timer.restart();
    form.Display2->repaint();
    display.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  Print("  document edit and display redraw (SetDots)", Summary(document), 200);
  Print("  editor canvas, whole repaint", Summary(canvas), 200);
  Print("  main display, whole repaint", Summary(display), 200);

  // A stroke that wanders over the whole screen, a new dot at every event.
  std::vector<double> handled, drawn, changing;
  int changes = 0;
  QObject::connect(form.document(), &DotDocument::changed, &form, [&changes] { ++changes; });
  Send(editor, QEvent::MouseButtonPress, {0, 0});
  for (int i = 1; i <= 2000; ++i) {
    const screen::DotPoint dot{(i * 7) % 144, (i / 20 * 5 + i % 3) % 48};
    QElapsedTimer timer;
    timer.start();
    const int before = changes;
    Send(editor, QEvent::MouseMove, dot);
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    handled.push_back(ms);
    if (changes != before) changing.push_back(ms);
    Redraw();
    drawn.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  Send(editor, QEvent::MouseButtonRelease, {0, 0});
  Print("pen event, document + display", Summary(handled), 2000);
  Print("  the events that changed the text", Summary(changing), static_cast<int>(changing.size()));
  Print("pen event, document + both views repainted", Summary(drawn), 2000);

  // With a tracing picture under the dots (a photo-sized picture, half
  // strength): the canvas repainted whole, and a mirrored pen event.
  const QString picture = dir.filePath("tracing.png");
  QImage photo(3000, 2000, QImage::Format_RGB32);
  for (int y = 0; y < photo.height(); ++y) {
    for (int x = 0; x < photo.width(); ++x)
      photo.setPixel(x, y, qRgb(x % 256, y % 256, (x ^ y) % 256));
  }
  photo.save(picture);
  TracingView view;
  editor.SetTracingFile(QFile::encodeName(picture).toStdString(), view);
  editor.setMirror({true, true, 143, 47});
  std::vector<double> traced, mirrored;
  for (int i = 0; i < 200; ++i) {
    QElapsedTimer timer;
    timer.start();
    editor.Canvas->setGrid(i % 2 == 0);  // every enlarged dot rendered again
    editor.Canvas->repaint();
    traced.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  Print("editor canvas over a tracing picture, all rendered", Summary(traced), 200);
  std::vector<double> placed;
  for (int i = 0; i < 20; ++i) {
    QElapsedTimer timer;
    timer.start();
    editor.TracingOpacityActions[static_cast<std::size_t>(i % 4)]->trigger();
    editor.Canvas->repaint();
    placed.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  Print("  its strength changed: placed again and painted", Summary(placed), 20);
  Send(editor, QEvent::MouseButtonPress, {0, 0});
  for (int i = 1; i <= 500; ++i) {
    QElapsedTimer timer;
    timer.start();
    Send(editor, QEvent::MouseMove, {(i * 7) % 144, (i / 20 * 5 + i % 3) % 48});
    Redraw();
    mirrored.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  Send(editor, QEvent::MouseButtonRelease, {0, 0});
  Print("mirrored pen event over it, both views", Summary(mirrored), 500);
  return 0;
}
