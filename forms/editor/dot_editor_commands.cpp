// The dot editor's commands on the selection or the whole screen: the
// clipboard both ways, flips and turns, moves and shifts, and the way from a
// dot to its pair in the text.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <algorithm>

#include "code/import.h"
#include "drawing/clip_text.h"
#include "forms/editor/dot_editor.h"
#include "forms/support/error_text.h"
#include "forms/support/ui_support.h"
#include "forms/workspace/workspace.h"
#include "screen/frames.h"

namespace {

// The dots of rect, one pixel each, in the window's colours.
QImage PictureOf(const screen::DotScreen& dots, const screen::DotRect& rect, int back, int word) {
  QImage image(rect.right - rect.left + 1, rect.bottom - rect.top + 1, QImage::Format_RGB32);
  const QRgb off = ColorOfValue(back).rgb();
  const QRgb on = ColorOfValue(word).rgb();
  for (int y = rect.top; y <= rect.bottom; ++y) {
    for (int x = rect.left; x <= rect.right; ++x) {
      image.setPixel(x - rect.left, y - rect.top, screen::GetDot(dots, x, y) ? on : off);
    }
  }
  return image;
}

}  // namespace

void TDotEditor::CopyRect(const screen::DotScreen& dots, const screen::DotRect& rect) {
  auto* mime = new QMimeData;
  mime->setText(QString::fromStdString(drawing::CopyAsText(dots, rect)));
  const QLVXSetting& colors = workspace_->settings();
  mime->setImageData(PictureOf(dots, rect, colors.BackColor, colors.WordColor));
  mime->setData(floating::kRowsMime, QByteArray::number(rect.top % 8) + ' ' +
                                         QByteArray::number(rect.bottom - rect.top + 1));
  QGuiApplication::clipboard()->setMimeData(mime);
}

void TDotEditor::Copy() {
  if (floating_) {
    // The floating part as it is, whatever of it is off the screen.
    screen::DotScreen part{};
    drawing::PasteBitmap(part, floating_->dots, 0, 0, true);
    CopyRect(part, {0, 0, floating_->dots.width - 1, floating_->dots.height - 1});
    return;
  }
  screen::DotRect rect = selection_.value_or(screen::kWholeScreen);
  if (screen::ClipToScreen(rect)) CopyRect(dots_, rect);
}

void TDotEditor::Cut() {
  if ((!selection_ && !floating_) || Refused()) return;
  Copy();
  DeleteSelection();
}

void TDotEditor::DeleteSelection() {
  if (Refused()) return;
  if (floating_) {
    // A paste goes without a trace; a lifted selection leaves its place clear.
    const std::optional<screen::DotRect> lifted = floating_->lifted;
    floating_.reset();
    UpdateUndoActions();
    setSelection(std::nullopt);
    ShowDots(dots_);
    if (lifted) {
      screen::DotScreen next = dots_;
      drawing::Clear(next, *lifted);
      Commit(next, false);
    }
    return;
  }
  if (!selection_) return;
  screen::DotScreen next = dots_;
  drawing::Clear(next, *selection_);
  Commit(next, false);
}

void TDotEditor::SelectAll() { Select(screen::kWholeScreen); }

void TDotEditor::Select(screen::DotRect rect) {
  setTool(kSelect);
  setSelection(screen::ClipToScreen(rect) ? std::optional(rect) : std::nullopt);
}

bool TDotEditor::PastePicture(const QImage& image) {
  // The picture is placed in the selection's rectangle, not on the screen.
  const Workspace::PictureImport picture =
      workspace_->ImportPicture(this, image, selection_.value_or(screen::kWholeScreen));
  if (picture.error) {
    StatusText->setText(QStringLiteral(u"画像を読み込めませんでした。") +
                        JapaneseReason(picture.error));
    return false;
  }
  if (!picture.text) return false;
  const std::optional<screen::DotScreen> imported = screen::DotsOfText(*picture.text);
  if (!imported) return false;
  screen::DotScreen next = *imported;
  if (selection_) {
    // Only the selection takes the picture; the rest stays as it was.
    next = dots_;
    for (int y = selection_->top; y <= selection_->bottom; ++y) {
      for (int x = selection_->left; x <= selection_->right; ++x) {
        screen::SetDot(next, x, y, screen::GetDot(*imported, x, y));
      }
    }
  }
  return Commit(next, false);
}

void TDotEditor::Transform(void (*op)(screen::DotScreen&, screen::DotRect)) {
  if (Refused()) return;
  CommitText();
  if (floating_) {
    floating::Apply(*floating_, op);
    ShowFloating();
    return;
  }
  screen::DotScreen next = dots_;
  op(next, selection_.value_or(screen::kWholeScreen));
  Commit(next, false);
}

void TDotEditor::MoveSelection(int dx, int dy) {
  // The arrows lift the selection as a drag does; it lands when put down.
  if (!selection_ || Refused()) return;
  if (!floating_) Lift();
  CarryFloating(dx, dy);
}

void TDotEditor::Shift(drawing::ShiftDirection direction) {
  if (Refused() || !PlaceFloating()) return;
  screen::DotScreen next = dots_;
  drawing::ShiftScreen(next, direction, WrapAction->isChecked());
  Commit(next, false);
}

void TDotEditor::ShowInText() {
  const int pair = std::clamp(pointer_.x, 0, screen::kScreenColumns - 1);
  const int line =
      screen::kFrameLines * frame_ + std::clamp(pointer_.y, 0, screen::kScreenRows - 1) / 8;
  emit pairWanted(line, pair);
}
