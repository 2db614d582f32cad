#include "forms/document/display_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <cstdlib>
#include <vector>

#include "drawing/text_edits.h"
#include "forms/document/dot_document.h"

namespace {

// The dot under a display pixel. Rounded down, so that a drag that leaves
// the display on the left or top gives dots off the screen, not dot 0.
QPoint DotAt(QPoint pixel, int factor) {
  auto floorDiv = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  return {floorDiv(pixel.x(), factor), floorDiv(pixel.y(), factor)};
}

// The dots on the straight line from one dot to another, so that a quick
// drag leaves no gaps between the points the mouse reported.
std::vector<drawing::DotChange> Line(QPoint from, QPoint to, drawing::DotChange::Kind kind) {
  std::vector<drawing::DotChange> dots;
  const int dx = std::abs(to.x() - from.x()), dy = -std::abs(to.y() - from.y());
  const int sx = from.x() < to.x() ? 1 : -1, sy = from.y() < to.y() ? 1 : -1;
  int error = dx + dy;
  for (QPoint p = from;;) {
    dots.push_back({p.x(), p.y(), kind});
    if (p == to) break;
    const int twice = 2 * error;
    if (twice >= dy) error += dy, p.rx() += sx;
    if (twice <= dx) error += dx, p.ry() += sy;
  }
  return dots;
}

}  // namespace

TDisplay::TDisplay(DotDocument* document, QWidget* parent) : QWidget(parent), document_(document) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  if (document_ != nullptr) setContextMenuPolicy(Qt::PreventContextMenu);
}

void TDisplay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  if (Surface.pixels.empty()) return;
  const QImage image(reinterpret_cast<const uchar*>(Surface.pixels.data()), Surface.width,
                     Surface.height, Surface.width * 4, QImage::Format_RGB32);
  // Without smoothing a HiDPI screen enlarges each dot by nearest neighbour.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(QRect(0, 0, Surface.width, Surface.height), image);
}

bool TDisplay::Change(std::span<const drawing::DotChange> changes) {
  const screen::ReadOutcome outcome = document_->ChangeDots(changes, stroke_.edited);
  if (outcome.kind == screen::ReadOutcome::kFault) {
    stroke_.active = false;
    if (OnFault) OnFault(outcome);
    return false;
  }
  stroke_.edited = true;
  if (OnEdited) OnEdited();
  return true;
}

void TDisplay::mousePressEvent(QMouseEvent* event) {
  const Qt::MouseButton button = event->button();
  if (document_ == nullptr || stroke_.active ||
      (button != Qt::LeftButton && button != Qt::RightButton)) {
    return;
  }
  // Only the dots the display shows can be edited: a text changed since the
  // last draw is drawn first.
  if (!document_->displayCurrent()) {
    if (OnStale) OnStale();
    return;
  }
  const QPoint dot = DotAt(event->position().toPoint(), factor);
  stroke_ = {true, button, dot, dot, false, false};
  // A left press may still become a click, which toggles; a right one only clears.
  if (button == Qt::RightButton) {
    const drawing::DotChange off{dot.x(), dot.y(), drawing::DotChange::kOff};
    Change({&off, 1});
  } else {
    // A faulty text is reported at the press, before any stroke.
    screen::DotScreen dots;
    const screen::ReadOutcome outcome = document_->ReadDots(dots);
    if (outcome.kind == screen::ReadOutcome::kFault) {
      stroke_.active = false;
      if (OnFault) OnFault(outcome);
    }
  }
}

void TDisplay::mouseMoveEvent(QMouseEvent* event) {
  if (!stroke_.active) return;
  const QPoint dot = DotAt(event->position().toPoint(), factor);
  if (dot == stroke_.last) return;
  const auto kind =
      stroke_.button == Qt::LeftButton ? drawing::DotChange::kOn : drawing::DotChange::kOff;
  // The line starts at the last dot: on the first move that is the pressed
  // dot, which a left drag sets too.
  if (!Change(Line(stroke_.last, dot, kind))) return;
  stroke_.last = dot;
  stroke_.dragged = true;
}

void TDisplay::mouseReleaseEvent(QMouseEvent* event) {
  if (!stroke_.active || event->button() != stroke_.button) return;
  if (stroke_.button == Qt::LeftButton && !stroke_.dragged) {
    const drawing::DotChange toggle{stroke_.start.x(), stroke_.start.y(),
                                    drawing::DotChange::kToggle};
    Change({&toggle, 1});
  }
  stroke_.active = false;
}
