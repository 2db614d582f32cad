// The keyboard's way to draw: a dot cursor that the arrows move (Shift: by
// 8 dots) and Space or Return at it as the left button, Shift+Space or
// Shift+Return as the right. The pen sets the dot, and draws a stroke while
// Space is held and the arrows move; a line, a rectangle, an ellipse and the
// selection take two presses, the first corner and then the second, the
// shape following the cursor in between (Esc drops it); the fill fills there
// and the text tool starts a text there. While a selection or a paste is on
// the dots, the arrows carry it as they always have.
#include <QKeyEvent>
#include <QScrollArea>
#include <algorithm>

#include "forms/editor/dot_editor.h"

namespace {

bool DrawKey(int key) {
  return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

bool TDotEditor::CursorKey(QKeyEvent* event) {
  const bool keysDrawing = drag_.active && drag_.byKeys;
  if (event->key() == Qt::Key_Escape && keysDrawing) {
    drag_ = Drag{};
    Canvas->setSelection(selection_);
    ShowDots(dots_);
    return true;
  }
  const Qt::KeyboardModifiers modifiers =
      event->modifiers() &
      (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
  if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier) return false;
  if (DrawKey(event->key())) {
    if (event->isAutoRepeat()) return true;
    if (floating_) {
      PlaceFloating();
      return true;
    }
    MoveKeyCursor(0, 0);
    const screen::DotPoint at = *Canvas->keyCursor();
    if (keysDrawing) {
      Finish(at, {});  // the second corner
    } else if (!drag_.active) {
      Begin(at, modifiers == Qt::NoModifier, {});
      if (drag_.active) {
        drag_.byKeys = true;
        // Return is a click: a pen's stroke is the one dot.
        drag_.held = event->key() == Qt::Key_Space;
        if (tool_ == kPen && !drag_.held) Finish(at, {});
      }
    }
    return true;
  }
  int dx = 0, dy = 0;
  switch (event->key()) {
    case Qt::Key_Left:
      dx = -1;
      break;
    case Qt::Key_Right:
      dx = 1;
      break;
    case Qt::Key_Up:
      dy = -1;
      break;
    case Qt::Key_Down:
      dy = 1;
      break;
    default:
      return false;
  }
  if (drag_.active && !drag_.byKeys) return true;  // the pointer is drawing
  if (selection_ && !keysDrawing) return false;    // the arrows carry the selection
  const int step = modifiers == Qt::ShiftModifier ? 8 : 1;
  MoveKeyCursor(dx * step, dy * step);
  return true;
}

bool TDotEditor::CursorKeyRelease(QKeyEvent* event) {
  if (event->key() != Qt::Key_Space || event->isAutoRepeat()) return false;
  if (!drag_.active || !drag_.byKeys || !drag_.held || tool_ != kPen) return false;
  Finish(*Canvas->keyCursor(), {});
  return true;
}

void TDotEditor::MoveKeyCursor(int dx, int dy) {
  // It appears where the pointer last was, the mouse and the keys taking
  // turns on one place.
  const screen::DotPoint from = Canvas->keyCursor().value_or(pointer_);
  const screen::DotPoint to{std::clamp(from.x + dx, 0, screen::kScreenColumns - 1),
                            std::clamp(from.y + dy, 0, screen::kScreenRows - 1)};
  Canvas->setKeyCursor(to);
  pointer_ = to;
  hover_.reset();  // the status line names the cursor's dot, not the pointer's
  ShowPosition(to);
  const QPoint middle = Canvas->PixelsOf({to.x, to.y, to.x, to.y}).center();
  const int room = zoom() + TDotCanvas::kMargin;
  Scroller->ensureVisible(middle.x(), middle.y(), room, room);
  if (drag_.active && drag_.byKeys) Continue(to, {});
}

void TDotEditor::HideKeyCursor() { Canvas->setKeyCursor(std::nullopt); }
