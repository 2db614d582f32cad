// Dot editing on the main window's display: a stroke of the mouse becomes the
// smallest change to the text that draws it, one undo step per stroke.
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <cstdlib>

#include "Unit1.h"
#include "dot_pattern.h"

namespace {

// The dot under a display pixel. Rounded down, so that a drag that leaves
// the display on the left or top gives dots off the screen, not dot 0.
QPoint DotAt(QPoint pixel, int factor) {
  auto floorDiv = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  return {floorDiv(pixel.x(), factor), floorDiv(pixel.y(), factor)};
}

// The dots on the straight line from one dot to another, so that a quick
// drag leaves no gaps between the points the mouse reported.
std::vector<screen::DotChange> Line(QPoint from, QPoint to, screen::DotChange::Kind kind) {
  std::vector<screen::DotChange> dots;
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

void TDisplay::mousePressEvent(QMouseEvent* event) {
  if (OnMouseDown) OnMouseDown(event);
}

void TDisplay::mouseMoveEvent(QMouseEvent* event) {
  if (OnMouseMove) OnMouseMove(event);
}

void TDisplay::mouseReleaseEvent(QMouseEvent* event) {
  if (OnMouseUp) OnMouseUp(event);
}

void TMainForm::Display2MouseDown(QMouseEvent* event) {
  const Qt::MouseButton button = event->button();
  if (!dotsShown_ || stroke_.active || (button != Qt::LeftButton && button != Qt::RightButton)) {
    return;
  }
  const std::string bytes = screen::ToDotBytes(DrawnLines().toStdU16String());
  const screen::ReadOutcome outcome = screen::ReadDotPattern(bytes, [](int, int, std::uint8_t) {});
  if (outcome.kind == screen::ReadOutcome::kFault) {
    StatusText->setText(QString::fromStdString(screen::FaultMessage(outcome)));
    ShowFault(outcome.line, outcome.character);
    return;
  }
  const QPoint dot = DotAt(event->position().toPoint(), Setting.ViewSize + 1);
  stroke_ = {true, button, dot, dot, false, false};
  // A left press may still become a click, which toggles; a right one only clears.
  if (button == Qt::RightButton) ApplyDotChanges({{dot.x(), dot.y(), screen::DotChange::kOff}});
}

void TMainForm::Display2MouseMove(QMouseEvent* event) {
  if (!stroke_.active) return;
  const QPoint dot = DotAt(event->position().toPoint(), Setting.ViewSize + 1);
  if (dot == stroke_.last) return;
  const auto kind =
      stroke_.button == Qt::LeftButton ? screen::DotChange::kOn : screen::DotChange::kOff;
  // The line starts at the last dot: on the first move that is the pressed
  // dot, which a left drag sets too.
  ApplyDotChanges(Line(stroke_.last, dot, kind));
  stroke_.last = dot;
  stroke_.dragged = true;
}

void TMainForm::Display2MouseUp(QMouseEvent* event) {
  if (!stroke_.active || event->button() != stroke_.button) return;
  if (stroke_.button == Qt::LeftButton && !stroke_.dragged) {
    ApplyDotChanges({{stroke_.start.x(), stroke_.start.y(), screen::DotChange::kToggle}});
  }
  stroke_.active = false;
}

void TMainForm::ApplyDotChanges(const std::vector<screen::DotChange>& changes) {
  const std::u16string text = DrawnLines().toStdU16String();
  std::vector<screen::TextEdit> edits = screen::EditDots(screen::ToDotBytes(text), changes);
  if (edits.empty()) return;
  for (screen::TextEdit& edit : edits) {
    const std::size_t end = screen::UnitIndexOfByte(text, edit.at + edit.length);
    edit.at = screen::UnitIndexOfByte(text, edit.at);
    edit.length = end - edit.at;
  }

  const QTextCursor caret = DataMemo->textCursor();
  const auto anchor =
      static_cast<int>(screen::PositionAfterEdits(static_cast<std::size_t>(caret.anchor()), edits));
  const auto position = static_cast<int>(
      screen::PositionAfterEdits(static_cast<std::size_t>(caret.position()), edits));
  QTextCursor cursor(DataMemo->document());
  if (stroke_.edited) {
    cursor.joinPreviousEditBlock();
  } else {
    cursor.beginEditBlock();
  }
  // From the last to the first, so that each edit's position is still right.
  for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
    cursor.setPosition(static_cast<int>(edit->at));
    cursor.setPosition(static_cast<int>(edit->at + edit->length), QTextCursor::KeepAnchor);
    cursor.insertText(QString::fromLatin1(edit->text));
  }
  cursor.endEditBlock();
  stroke_.edited = true;

  QTextCursor moved = DataMemo->textCursor();
  if (moved.anchor() != anchor || moved.position() != position) {
    moved.setPosition(anchor);
    moved.setPosition(position, QTextCursor::KeepAnchor);
    DataMemo->setTextCursor(moved);
  }
  ViewButtonClick();
}
