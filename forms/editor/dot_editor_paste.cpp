// The dot editor's floating part: a paste, or a selection dragged or moved
// with the arrows, floats over the dots at any row and column, shown with
// its marching ants, until Enter, a click outside it, another tool or any
// other change of the dots puts it down as one undo step. Esc drops a paste
// and puts a moved selection back. Its clear dots cover what is under them,
// or with 貼り付けの背景を透明にする leave it showing.
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "code/import.h"
#include "forms/editor/dot_editor.h"
#include "forms/support/error_text.h"

namespace {

// A clear square under a dark cross of dots: clear dots that let the
// picture show through.
QIcon TransparentIcon() {
  constexpr int kSize = 32, kCheck = 4;
  QPixmap pixmap(kSize, kSize);
  QPainter p(&pixmap);
  for (int y = 0; y < kSize; y += kCheck) {
    for (int x = 0; x < kSize; x += kCheck) {
      p.fillRect(x, y, kCheck, kCheck, ((x + y) / kCheck) % 2 ? QColor(200, 200, 200) : Qt::white);
    }
  }
  const QColor ink(40, 40, 40);
  p.fillRect(12, 4, 8, 24, ink);
  p.fillRect(4, 12, 24, 8, ink);
  return QIcon(pixmap);
}

// The clipboard's text as a part to float, or why it cannot be one.
struct TextPaste {
  std::optional<floating::Part> part;
  QString fault;
};

// A part read from dots at the screen's top left, rect of them, placed with
// its top-left dot at column, row.
floating::Part PartAt(const screen::DotScreen& read, const screen::DotRect& rect, int column,
                      int row) {
  return {floating::BitmapOf(read, rect), {column, row}, std::nullopt};
}

// The rows a copy of this program's own says its text's first band starts
// at and holds; none when the clipboard holds no such word or it does not fit.
std::optional<std::pair<int, int>> CopiedRows(const QMimeData& mime, int bands) {
  const QList<QByteArray> words = mime.data(floating::kRowsMime).split(' ');
  if (words.size() != 2) return std::nullopt;
  bool topRead = false, heightRead = false;
  const int top = words[0].toInt(&topRead), height = words[1].toInt(&heightRead);
  if (!topRead || !heightRead || top < 0 || top > 7 || height < 1 || top + height > bands * 8)
    return std::nullopt;
  return std::pair(top, height);
}

TextPaste PartOfText(const QMimeData& mime, screen::DotPoint pointer) {
  const std::string bytes = screen::ToDotBytes(mime.text().toStdU16String());
  const int column = std::clamp(pointer.x, 0, screen::kScreenColumns - 1);
  const int row = std::clamp(pointer.y, 0, screen::kScreenRows - 1);
  screen::DotScreen read{};
  int width = 0, bands = 0;
  const screen::ReadOutcome outcome =
      screen::ReadDotPattern(bytes, [&](int line, int pair, std::uint8_t value) {
        if (pair >= screen::kScreenColumns) return;
        read[screen::ByteIndex(line, pair)] = value;
        width = std::max(width, pair + 1);
        bands = std::max(bands, line + 1);
      });
  if (outcome.kind == screen::ReadOutcome::kComplete) {
    if (width == 0) return {};
    // A copied selection lands with its top-left dot at the pointer; other
    // text is whole lines, which land on the pointer's band as lines do.
    if (const auto rows = CopiedRows(mime, bands)) {
      const screen::DotRect rect{0, rows->first, width - 1, rows->first + rows->second - 1};
      return {PartAt(read, rect, column, row), {}};
    }
    return {PartAt(read, {0, 0, width - 1, bands * 8 - 1}, column, row / 8 * 8), {}};
  }
  if (outcome.kind == screen::ReadOutcome::kEmpty) return {};
  // Not dot-pattern text: perhaps code a program holds.
  const code::CodeRead code = code::ReadCode(bytes);
  if (!code.fault) {
    if (code.columns <= 0 || code.bands <= 0) return {};
    const screen::DotRect rect{0, 0, std::min(code.columns, screen::kScreenColumns) - 1,
                               std::min(code.bands * 8, screen::kScreenRows) - 1};
    return {PartAt(code.dots, rect, column, row / 8 * 8), {}};
  }
  const bool looksLikeCode = code.syntax == code::CodeSyntax::kC ||
                             code.syntax == code::CodeSyntax::kAsm ||
                             code.syntax == code::CodeSyntax::kBasic;
  return {std::nullopt, looksLikeCode
                            ? CodeFaultText(code.fault)
                            : QStringLiteral(u"貼り付ける文字列の ") + PairFaultText(outcome)};
}

}  // namespace

void TDotEditor::createPasteActions(QMenu* edit) {
  PasteTransparentAction =
      AddAction(edit, "PasteTransparent", QStringLiteral(u"貼り付けの背景を透明にする(&B)"));
  PasteTransparentAction->setCheckable(true);
  PasteTransparentAction->setIcon(TransparentIcon());
  PasteTransparentAction->setToolTip(
      QStringLiteral(u"貼り付けや移動の途中の部分で、点いていないドットは下の絵を残す") +
      QStringLiteral(u"（切ると四角形ごと置き換える）"));
  connect(PasteTransparentAction, &QAction::toggled, this, [this] {
    if (floating_) ShowDots(dots_);
  });
}

void TDotEditor::Paste() {
  if (Refused()) return;
  CommitText();
  if (!PlaceFloating()) return;
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  if (mime != nullptr && mime->hasText()) {
    TextPaste pasted = PartOfText(*mime, pointer_);
    if (!pasted.fault.isEmpty()) {
      StatusText->setText(QStringLiteral(u"貼り付けられません: ") + pasted.fault);
      return;
    }
    if (pasted.part) {
      setTool(kSelect);  // the part is carried as a selection is
      StatusText->clear();
      floating_ = std::move(pasted.part);
      UpdateUndoActions();
      ShowFloating();
      ShowPlace(floating_->Rect());
      return;
    }
  }
  if (mime != nullptr && mime->hasImage()) {
    PastePicture(qvariant_cast<QImage>(mime->imageData()));
    return;
  }
  StatusText->setText(QStringLiteral(u"クリップボードに貼り付けられるものがありません。"));
}

bool TDotEditor::PlaceFloating() {
  if (!floating_) return true;
  // Taken off before the change, so that the text's new dots show without it.
  const floating::Part part = std::move(*floating_);
  floating_.reset();
  if (drag_.active) drag_ = Drag{};
  if (!Commit(floating::PutDown(dots_, part, !PasteTransparentAction->isChecked()), false)) {
    floating_ = part;
    ShowDots(dots_);
    return false;
  }
  UpdateUndoActions();
  screen::DotRect placed = part.Rect();
  setSelection(screen::ClipToScreen(placed) ? std::optional(placed) : std::nullopt);
  ShowDots(dots_);
  return true;
}

void TDotEditor::DropFloating() {
  if (!floating_) return;
  const std::optional<screen::DotRect> back = floating_->lifted;
  floating_.reset();
  if (drag_.active) drag_ = Drag{};
  UpdateUndoActions();
  setSelection(back);
  ShowDots(dots_);
}

void TDotEditor::Lift() {
  if (!selection_) return;
  floating_ = floating::Part{
      floating::BitmapOf(dots_, *selection_), {selection_->left, selection_->top}, *selection_};
  UpdateUndoActions();
}

void TDotEditor::CarryFloating(int dx, int dy) {
  if (!floating_) return;
  floating::MoveBy(*floating_, dx, dy);
  ShowFloating();
  ShowPlace(floating_->Rect());
}

void TDotEditor::ShowFloating() {
  screen::DotRect shown = floating_->Rect();
  setSelection(screen::ClipToScreen(shown) ? std::optional(shown) : std::nullopt);
  ShowDots(dots_);
}

void TDotEditor::ShowPlace(const screen::DotRect& rect) {
  PositionText->setText(QStringLiteral(u"x=%1 y=%2　%3 × %4")
                            .arg(rect.left)
                            .arg(rect.top)
                            .arg(rect.right - rect.left + 1)
                            .arg(rect.bottom - rect.top + 1));
}

bool TDotEditor::FloatingPress(QMouseEvent* event, screen::DotPoint dot) {
  if (!floating_) return false;
  if (floating_->Rect().Contains(dot)) {
    if (event->button() != Qt::LeftButton) return true;  // only the left button carries it
    drag_ = Drag{};
    drag_.active = true;
    drag_.start = drag_.last = dot;
    drag_.base = dots_;
    drag_.moving = true;
    drag_.carriedFrom = floating_->at;
    return true;
  }
  // A click outside puts the part down and draws nothing.
  PlaceFloating();
  return true;
}

bool TDotEditor::FloatingKey(QKeyEvent* event) {
  if (!floating_) return false;
  const Qt::KeyboardModifiers modifiers =
      event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      PlaceFloating();
      return true;
    case Qt::Key_Escape:
      DropFloating();
      return true;
    default:
      break;
  }
  if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier) return false;
  const QSize step = modifiers == Qt::ShiftModifier ? ShiftStep() : QSize(1, 1);
  switch (event->key()) {
    case Qt::Key_Left:
      CarryFloating(-step.width(), 0);
      return true;
    case Qt::Key_Right:
      CarryFloating(step.width(), 0);
      return true;
    case Qt::Key_Up:
      CarryFloating(0, -step.height());
      return true;
    case Qt::Key_Down:
      CarryFloating(0, step.height());
      return true;
    default:
      return false;
  }
}
