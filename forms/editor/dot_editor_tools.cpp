// What the pointer and the keys do on the dot editor's canvas, tool by tool.
// A pen stroke goes into the text as it is drawn, joined into one undo step;
// a shape, a move or a text is a preview on a copy of the dots until it is
// finished, and then one step.
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "forms/editor/dot_editor.h"

void TDotEditor::Press(QMouseEvent* event, screen::DotPoint dot) {
  pointer_ = dot;
  ShowPosition(dot);
  Canvas->setFocus();
  HideKeyCursor();
  if (drag_.active && drag_.byKeys) {
    // A shape begun at the keys gives way to the pointer.
    drag_ = Drag{};
    Canvas->setSelection(selection_);
    ShowDots(dots_);
  }
  if (DragTracing(event, dot)) return;
  // Alt with a double click finds the dot's pair in the text; it draws nothing.
  if (event->modifiers() & Qt::AltModifier) return;
  const Qt::MouseButton button = event->button();
  if ((button != Qt::LeftButton && button != Qt::RightButton) || drag_.active) return;
  if (FloatingPress(event, dot)) return;
  Begin(dot, button == Qt::LeftButton, event->modifiers());
}

void TDotEditor::Begin(screen::DotPoint dot, bool on, Qt::KeyboardModifiers modifiers) {
  if (tool_ == kText) {
    CommitText();
    if (!Refused() && HasTextFont()) BeginText(dot, on);
    return;
  }
  if (Refused()) return;
  if (tool_ == kFill) {
    Commit(Painted(dots_, drawing::FloodRegion(dots_, dot), on), false);
    return;
  }
  drag_ = Drag{};
  drag_.active = true;
  drag_.on = on;
  drag_.start = drag_.last = dot;
  drag_.base = dots_;
  switch (tool_) {
    case kPen: {
      screen::SetDot(drag_.mask, dot.x, dot.y, true);
      const screen::DotScreen next = Painted(drag_.base, drag_.mask, on);
      if (next != dots_) drag_.edited = Commit(next, false);
      break;
    }
    case kSelect:
      drag_.moving = on && selection_ && selection_->Contains(dot);
      break;
    default:
      ShowDots(Shape(dot, modifiers));
      break;
  }
}

void TDotEditor::Move(QMouseEvent* event, screen::DotPoint dot) {
  pointer_ = dot;
  ShowPosition(dot);
  if (DragTracing(event, dot)) return;
  // The pointer takes over from the keys, except in a shape the keys began.
  if (drag_.active && drag_.byKeys) return;
  HideKeyCursor();
  if (!drag_.active) {
    // Over what a drag would carry, the pointer says so.
    const bool carried = floating_ ? floating_->Rect().Contains(dot)
                                   : tool_ == kSelect && selection_ && selection_->Contains(dot);
    Canvas->setCursor(carried          ? Qt::SizeAllCursor
                      : tool_ == kText ? Qt::IBeamCursor
                                       : Qt::CrossCursor);
    return;
  }
  Continue(dot, event->modifiers());
}

void TDotEditor::Continue(screen::DotPoint dot, Qt::KeyboardModifiers modifiers) {
  if (dot != drag_.start) drag_.dragged = true;
  switch (tool_) {
    case kPen: {
      if (dot == drag_.last) return;
      drawing::DrawLine(drag_.mask, drag_.last, dot, true);
      const screen::DotScreen next = Painted(drag_.base, drag_.mask, drag_.on);
      if (next != dots_) {
        if (!Commit(next, drag_.edited)) {
          drag_ = Drag{};
          return;
        }
        drag_.edited = true;
      }
      break;
    }
    case kSelect:
      DragSelection(dot, false);
      break;
    default:
      ShowDots(Shape(dot, modifiers));
      break;
  }
  drag_.last = dot;
}

void TDotEditor::Release(QMouseEvent* event, screen::DotPoint dot) {
  if (DragTracing(event, dot)) return;
  if (!drag_.active || drag_.byKeys ||
      event->button() != (drag_.on ? Qt::LeftButton : Qt::RightButton)) {
    return;
  }
  Finish(dot, event->modifiers());
}

void TDotEditor::Finish(screen::DotPoint dot, Qt::KeyboardModifiers modifiers) {
  if (tool_ == kPen) {
    Continue(dot, modifiers);
  } else if (tool_ == kSelect) {
    if (dot != drag_.start) drag_.dragged = true;
    DragSelection(dot, true);
  } else {
    const screen::DotScreen next = Shape(dot, modifiers);
    drag_ = Drag{};
    Commit(next, false);
  }
  drag_ = Drag{};
  ShowDots(dots_);
}

void TDotEditor::DoubleClick(QMouseEvent* event, screen::DotPoint dot) {
  if (event->modifiers() & Qt::AltModifier) {
    pointer_ = dot;
    ShowInText();
    return;
  }
  Press(event, dot);  // the second click of a quick pair draws as the first did
}

screen::DotScreen TDotEditor::Shape(screen::DotPoint to, Qt::KeyboardModifiers modifiers) const {
  screen::DotScreen next{};  // the shape's dots, painted onto the base below
  const screen::DotPoint from = drag_.start;
  if (modifiers & Qt::ShiftModifier) {
    to = tool_ == kLine ? drawing::ConstrainLine(from, to) : drawing::ConstrainSquare(from, to);
  }
  switch (tool_) {
    case kLine:
      drawing::DrawLine(next, from, to, true);
      break;
    case kRectangle:
      drawing::DrawRectangle(next, from, to, true);
      break;
    case kFilledRectangle:
      drawing::FillRectangle(next, from, to, true);
      break;
    case kEllipse:
      drawing::DrawEllipse(next, from, to, true);
      break;
    case kFilledEllipse:
      drawing::FillEllipse(next, from, to, true);
      break;
    default:
      break;
  }
  return Painted(drag_.base, next, drag_.on);
}

void TDotEditor::DragSelection(screen::DotPoint to, bool done) {
  if (drag_.moving) {
    // The selection lifts off the dots once the pointer leaves the dot it
    // was pressed on; a click inside it changes nothing.
    if (!floating_) {
      if (to == drag_.start) return;
      Lift();
      drag_.carriedFrom = floating_->at;
    }
    floating_->at = drag_.carriedFrom;
    const screen::DotPoint by = SnappedMove(to.x - drag_.start.x, to.y - drag_.start.y);
    floating::MoveBy(*floating_, by.x, by.y);
    screen::DotRect shown = floating_->Rect();
    const bool onScreen = screen::ClipToScreen(shown);
    if (done) {
      setSelection(onScreen ? std::optional(shown) : std::nullopt);
    } else {
      Canvas->setSelection(onScreen ? std::optional(shown) : std::nullopt);
    }
    ShowDots(dots_);
    ShowPlace(floating_->Rect());
    return;
  }
  screen::DotRect rect = SnappedToCells(screen::RectFromCorners(drag_.start, to));
  const bool onScreen = screen::ClipToScreen(rect);
  if (onScreen && drag_.dragged) ShowPlace(rect);
  if (!done) {
    Canvas->setSelection(onScreen && drag_.dragged ? std::optional(rect) : std::nullopt);
    return;
  }
  // A click without a drag drops the selection; the right button's rectangle
  // clears its dots, as the right button clears with every tool.
  setSelection(onScreen && drag_.dragged ? std::optional(rect) : std::nullopt);
  if (selection_ && !drag_.on) {
    screen::DotScreen next = dots_;
    drawing::Clear(next, rect);
    Commit(next, false);
  }
}

bool TDotEditor::Key(QKeyEvent* event) {
  if (typing_) {
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        CommitText();
        return true;
      case Qt::Key_Escape:
        CancelText();
        return true;
      case Qt::Key_Backspace:
        if (!typing_->text.empty()) typing_->text.pop_back();
        PreviewText();
        return true;
      default:
        break;
    }
    if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
        !event->text().isEmpty() && event->text().at(0).isPrint()) {
      TypeText(event->text());
      return true;
    }
  }
  if (FloatingKey(event)) return true;
  if (CursorKey(event)) return true;
  if (event->key() == Qt::Key_Escape && selection_) {
    setSelection(std::nullopt);
    return true;
  }
  int dx = 0, dy = 0;
  drawing::ShiftDirection direction{};
  switch (event->key()) {
    case Qt::Key_Left:
      dx = -1;
      direction = drawing::ShiftDirection::kLeft;
      break;
    case Qt::Key_Right:
      dx = 1;
      direction = drawing::ShiftDirection::kRight;
      break;
    case Qt::Key_Up:
      dy = -1;
      direction = drawing::ShiftDirection::kUp;
      break;
    case Qt::Key_Down:
      dy = 1;
      direction = drawing::ShiftDirection::kDown;
      break;
    default:
      return false;
  }
  const Qt::KeyboardModifiers modifiers =
      event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
  if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
    Shift(direction);
    return true;
  }
  if (selection_ && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
    const QSize step = modifiers == Qt::ShiftModifier ? ShiftStep() : QSize(1, 1);
    MoveSelection(dx * step.width(), dy * step.height());
    return true;
  }
  return false;
}

void TDotEditor::BeginText(screen::DotPoint at, bool on) {
  typing_ = Typing{at, on, {}, {}, dots_};
  PreviewText();
}

void TDotEditor::TypeText(const QString& text) {
  if (!typing_) return;
  // toUcs4 joins a surrogate pair into one code point. An empty text adds nothing but still
  // redraws, which InputMethod relies on to show a changed preedit.
  for (const char32_t c : text.toUcs4()) typing_->text += c;
  PreviewText();
}

void TDotEditor::InputMethod(QInputMethodEvent* event) {
  if (!typing_) return;
  typing_->preedit = event->preeditString();
  TypeText(event->commitString());
}

void TDotEditor::PreviewText() {
  if (!typing_ || !HasTextFont()) return;
  std::u32string shown = typing_->text;
  for (const char32_t c : typing_->preedit.toUcs4()) shown += c;
  ShowDots(TextDots(typing_->base, shown, typing_->at, typing_->on));
  const int width = shown.empty() ? 0 : RenderTyped(shown).width;
  Canvas->setCaret(screen::DotPoint{typing_->at.x + width, typing_->at.y});
}

void TDotEditor::CommitText() {
  if (!typing_) return;
  const Typing typed = std::move(*typing_);
  typing_.reset();
  Canvas->setCaret(std::nullopt);
  if (!typed.text.empty() && HasTextFont()) {
    Commit(TextDots(dots_, typed.text, typed.at, typed.on), false);
  }
  ShowDots(dots_);
}

screen::DotScreen TDotEditor::TextDots(const screen::DotScreen& base, const std::u32string& text,
                                       screen::DotPoint at, bool on) const {
  // The glyphs and their cells as masks, so that the mirror takes them too;
  // text is drawn solid, whatever the pattern.
  const drawing::DotBitmap glyphs = RenderTyped(text);
  screen::DotScreen next = base;
  const drawing::Pattern solid;
  if (OpaqueTextAction->isChecked() && glyphs.width > 0 && glyphs.height > 0) {
    screen::DotScreen cells{};
    drawing::FillRectangle(cells, at, {at.x + glyphs.width - 1, at.y + glyphs.height - 1}, true);
    drawing::PaintMask(next, drawing::Mirrored(cells, mirror_), solid, !on);
  }
  screen::DotScreen strokes{};
  drawing::PasteBitmap(strokes, glyphs, at.x, at.y, true);
  drawing::PaintMask(next, drawing::Mirrored(strokes, mirror_), solid, on);
  return next;
}

void TDotEditor::CancelText() {
  // Typing has changed the canvas but not dots_, so showing dots_ again takes it all back.
  typing_.reset();
  Canvas->setCaret(std::nullopt);
  ShowDots(dots_);
}
