// Display2: the display surface shown at its top left, pixel for pixel, and
// dot editing on it. A stroke of the mouse becomes a change of dots in the
// document, one undo step per stroke.
#pragma once

#include <QPoint>
#include <QWidget>
#include <functional>
#include <span>

#include "drawing/text_edits.h"
#include "screen/dot_pattern.h"
#include "screen/raster.h"

class DotDocument;

class TDisplay : public QWidget {
 public:
  // Without a document the display only shows its surface (a preview).
  TDisplay(DotDocument* document, QWidget* parent);

  screen::Raster Surface;  // what the display shows and the save command writes
  int factor = 2;          // display pixels per dot

  // A press on a display that does not show the current text: draw it, and
  // edit nothing with this press.
  std::function<void()> OnStale;
  // The text cannot be edited: its first faulty pair.
  std::function<void(const screen::ReadOutcome&)> OnFault;
  // Dots have been changed.
  std::function<void()> OnEdited;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool Change(std::span<const drawing::DotChange> changes);

  DotDocument* document_;
  struct Stroke {
    bool active = false;
    Qt::MouseButton button = Qt::NoButton;
    QPoint start, last;    // in dots
    bool dragged = false;  // the pointer has left the first dot
    bool edited = false;   // the text has this stroke's undo step to join
  } stroke_;
};
