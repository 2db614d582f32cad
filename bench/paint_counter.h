// Counts the paints of a widget, to show that each timed step of a window
// benchmark painted.
#pragma once

#include <QEvent>
#include <QObject>

class PaintCounter : public QObject {
 public:
  using QObject::QObject;
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};
