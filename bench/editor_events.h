// A mouse event on the dot editor's canvas at a dot, as a pointer would send
// it, for the window benchmarks' strokes.
#pragma once

#include <QApplication>
#include <QMouseEvent>

#include "forms/editor/dot_canvas.h"
#include "forms/editor/dot_editor.h"
#include "screen/dot_screen.h"

inline void Send(TDotEditor& editor, QEvent::Type type, screen::DotPoint dot) {
  const int z = editor.zoom();
  const QPointF at(TDotCanvas::kMargin + dot.x * z + z / 2,
                   TDotCanvas::kMargin + dot.y * z + z / 2);
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButtons held =
      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
  QMouseEvent event(type, at, editor.Canvas->mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(editor.Canvas, &event);
}
