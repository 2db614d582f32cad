// The dot editor's commands on the selection or the whole screen: the
// clipboard both ways, flips and turns, moves and shifts, and the way from a
// dot to its pair in the main window's text.
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTextBlock>
#include <algorithm>

#include "code/import.h"
#include "drawing/clip_text.h"
#include "forms/Unit1.h"
#include "forms/editor/dot_editor.h"
#include "forms/import/import_dialog.h"
#include "forms/support/error_text.h"
#include "forms/support/ui_support.h"
#include "picture/picture.h"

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
  mime->setImageData(PictureOf(dots_, rect, form_->Setting.BackColor, form_->Setting.WordColor));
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
  selection_ = screen::ClipToScreen(rect) ? std::optional(rect) : std::nullopt;
  Canvas->setSelection(selection_);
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
  // Through PNG bytes, as the main window's paste: the same dots for the same picture.
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  const std::string_view bytes(png.constData(), static_cast<std::size_t>(png.size()));
  const screen::PlaceResult placed = screen::PlaceFile(bytes, PlaceOptionsOf(form_->ImportSetting));
  if (placed.error && placed.error.kind != common::ErrorKind::kCropOutside) {
    StatusText->setText(QStringLiteral(u"画像を読み込めませんでした。") +
                        JapaneseReason(placed.error));
    return false;
  }
  TImportDialog dialog(this, bytes, placed, form_->ImportSetting, form_->Setting);
  if (form_->dialogs.exec(dialog) != QDialog::Accepted) return false;
  form_->ImportSetting = dialog.Choices;
  const std::optional<screen::DotScreen> imported = screen::DotsOfText(dialog.Text);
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
  selection_ = screen::ClipToScreen(moved) ? std::optional(moved) : std::nullopt;
  Canvas->setSelection(selection_);
  Commit(next, false);
}

void TDotEditor::Shift(screen::ShiftDirection direction) {
  if (Refused()) return;
  screen::DotScreen next = dots_;
  screen::ShiftScreen(next, direction);
  Commit(next, false);
}

void TDotEditor::ShowInText() {
  const int x = std::clamp(pointer_.x, 0, screen::kScreenColumns - 1);
  const int line = std::clamp(pointer_.y, 0, screen::kScreenRows - 1) / 8;
  QPlainTextEdit* memo = form_->DataMemo;
  QTextCursor cursor(memo->document());
  const QTextBlock block = memo->document()->findBlockByNumber(line);
  if (!block.isValid()) {
    // Fewer lines than that: the end of the text, where the line would start.
    cursor.movePosition(QTextCursor::End);
  } else {
    // Pair k is bytes 2k and 2k+1 of its line; a short line has it at its end.
    const std::u16string text = block.text().toStdU16String();
    const auto first = static_cast<int>(screen::UnitIndexOfByte(text, 2 * std::size_t(x)));
    const auto end = static_cast<int>(screen::UnitIndexOfByte(text, 2 * std::size_t(x) + 2));
    cursor.setPosition(block.position() + first);
    cursor.setPosition(block.position() + end, QTextCursor::KeepAnchor);
  }
  memo->setTextCursor(cursor);
  memo->ensureCursorVisible();
  form_->raise();
  form_->activateWindow();
  memo->setFocus();
}
