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

void TDotEditor::Copy() {
  const screen::DotRect rect = selection_.value_or(screen::kWholeScreen);
  auto* mime = new QMimeData;
  mime->setText(QString::fromStdString(screen::CopyAsText(dots_, rect)));
  const QLVXSetting& colors = workspace_->settings();
  mime->setImageData(PictureOf(dots_, rect, colors.BackColor, colors.WordColor));
  QGuiApplication::clipboard()->setMimeData(mime);
}

void TDotEditor::Cut() {
  if (!selection_ || Refused()) return;
  Copy();
  DeleteSelection();
}

void TDotEditor::DeleteSelection() {
  if (!selection_ || Refused()) return;
  screen::DotScreen next = dots_;
  screen::Clear(next, *selection_);
  Commit(next, false);
}

void TDotEditor::SelectAll() { Select(screen::kWholeScreen); }

void TDotEditor::Select(screen::DotRect rect) {
  setTool(kSelect);
  setSelection(screen::ClipToScreen(rect) ? std::optional(rect) : std::nullopt);
}

void TDotEditor::Paste() {
  if (Refused()) return;
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  if (mime != nullptr && mime->hasText()) {
    const std::string bytes = screen::ToDotBytes(mime->text().toStdU16String());
    screen::DotScreen next = dots_;
    // The pointer's band and column, on the screen even when it is not.
    const int column = std::clamp(pointer_.x, 0, screen::kScreenColumns - 1);
    const int band = std::clamp(pointer_.y, 0, screen::kScreenRows - 1) / 8;
    const screen::ReadOutcome outcome = screen::PasteText(next, bytes, column, band);
    if (outcome.kind == screen::ReadOutcome::kFault) {
      // Not dot-pattern text: perhaps code a program holds.
      const screen::CodeRead code = screen::ReadCode(bytes);
      if (!code.fault) {
        screen::PlaceCode(next, code, column, band);
        Commit(next, false);
        return;
      }
      const bool looksLikeCode = code.syntax == screen::CodeSyntax::kC ||
                                 code.syntax == screen::CodeSyntax::kAsm ||
                                 code.syntax == screen::CodeSyntax::kBasic;
      StatusText->setText(QStringLiteral(u"貼り付けられません: ") +
                          (looksLikeCode ? CodeFaultText(code.fault)
                                         : QString::fromStdString(screen::FaultMessage(outcome))));
      return;
    }
    if (outcome.kind == screen::ReadOutcome::kComplete) {
      Commit(next, false);
      return;
    }
  }
  if (mime != nullptr && mime->hasImage()) {
    PastePicture(qvariant_cast<QImage>(mime->imageData()));
    return;
  }
  StatusText->setText(QStringLiteral(u"クリップボードに貼り付けられるものがありません。"));
}

bool TDotEditor::PastePicture(const QImage& image) {
  const Workspace::PictureImport picture = workspace_->ImportPicture(this, image);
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
  screen::DotScreen next = dots_;
  op(next, selection_.value_or(screen::kWholeScreen));
  Commit(next, false);
}

void TDotEditor::MoveSelection(int dx, int dy) {
  if (!selection_ || Refused()) return;
  screen::DotScreen next = dots_;
  screen::MoveDots(next, *selection_, dx, dy);
  screen::DotRect moved{selection_->left + dx, selection_->top + dy, selection_->right + dx,
                        selection_->bottom + dy};
  setSelection(screen::ClipToScreen(moved) ? std::optional(moved) : std::nullopt);
  Commit(next, false);
}

void TDotEditor::Shift(screen::ShiftDirection direction) {
  if (Refused()) return;
  screen::DotScreen next = dots_;
  screen::ShiftScreen(next, direction, WrapAction->isChecked());
  Commit(next, false);
}

void TDotEditor::ShowInText() {
  const int pair = std::clamp(pointer_.x, 0, screen::kScreenColumns - 1);
  const int line = std::clamp(pointer_.y, 0, screen::kScreenRows - 1) / 8;
  emit pairWanted(line, pair);
}
