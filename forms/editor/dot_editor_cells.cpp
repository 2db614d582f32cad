// The dot editor's cells: a grid of a chosen size over the screen, for one
// drawing a font's characters or a tile set's tiles a cell at a time
// (lvx2code --sheet and --tiles cut the screen the same way), numbered from
// the top left, the status line naming the cell under the pointer.
#include <QActionGroup>
#include <QInputDialog>
#include <QMenu>

#include "forms/editor/dot_editor.h"
#include "forms/workspace/workspace.h"

namespace {

// The sizes a font or a tile set is usually drawn in.
constexpr QSize kCellSizes[] = {{3, 5},  {4, 6},  {5, 7},   {5, 8},   {6, 8},   {6, 12}, {8, 8},
                                {8, 12}, {8, 16}, {12, 12}, {16, 16}, {24, 24}, {32, 32}};

}  // namespace

void TDotEditor::createCellActions(QMenu* view) {
  CellsAction = AddAction(view, "Cells", QStringLiteral(u"セル(&C)"), {});
  CellsAction->setCheckable(true);
  connect(CellsAction, &QAction::toggled, this, &TDotEditor::ShowCells);
  QMenu* sizes = view->addMenu(QStringLiteral(u"セルの大きさ(&Z)"));
  CellCharactersAction = AddAction(view, "CellCharacters", QStringLiteral(u"セルの文字(&H)..."), {},
                                   &TDotEditor::AskCellCharacters);
  sizes->setObjectName("CellSizeMenu");
  auto* group = new QActionGroup(this);
  for (const QSize size : kCellSizes) {
    QAction* action =
        sizes->addAction(QStringLiteral(u"%1 × %2").arg(size.width()).arg(size.height()));
    action->setObjectName(QStringLiteral("CellSize%1x%2").arg(size.width()).arg(size.height()));
    action->setCheckable(true);
    action->setChecked(size == cellSize_);
    action->setData(size);
    group->addAction(action);
    CellSizeActions.push_back(action);
    connect(action, &QAction::triggered, this, [this, size] {
      setCellSize(size);
      CellsAction->setChecked(true);
    });
  }
}

void TDotEditor::setCellSize(QSize size) {
  cellSize_ = size.expandedTo({choices::kMinCellWidth, choices::kMinCellHeight})
                  .boundedTo({choices::kMaxCellSize, choices::kMaxCellSize});
  // A size kept in the settings file that is none of the usual ones checks none.
  for (QAction* action : CellSizeActions) action->setChecked(action->data().toSize() == cellSize_);
  ShowCells();
}

void TDotEditor::ShowCells() {
  Canvas->setCells(CellsAction->isChecked() ? std::optional<QSize>(cellSize_) : std::nullopt);
}

QString TDotEditor::CellText(screen::DotPoint dot) const {
  if (!CellsAction->isChecked()) return {};
  const int w = cellSize_.width(), h = cellSize_.height();
  const int across = (screen::kScreenColumns + w - 1) / w;
  const int column = dot.x / w, row = dot.y / h;
  QString text =
      QStringLiteral(u"　セル %1 (%2, %3)").arg(row * across + column).arg(column).arg(row);
  // A font sheet's character: its cells are whole ones, page after page.
  const int sheetAcross = screen::kScreenColumns / w, sheetDown = screen::kScreenRows / h;
  if (cellCharacters_.empty() || column >= sheetAcross || row >= sheetDown) return text;
  const long long k =
      static_cast<long long>(frame_) * sheetAcross * sheetDown + row * sheetAcross + column;
  char32_t c = 0;
  if (cellCharacters_.size() == 1) {
    const long long code = static_cast<long long>(cellCharacters_.front()) + k;
    if (code > 0x10FFFF) return text;
    c = static_cast<char32_t>(code);
  } else {
    if (k >= static_cast<long long>(cellCharacters_.size())) return text;
    c = cellCharacters_[static_cast<std::size_t>(k)];
  }
  const bool shown = c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0);
  text += QStringLiteral(u"　%1U+%2")
              .arg(shown ? QStringLiteral(u"「%1」").arg(QString::fromUcs4(&c, 1)) : QString())
              .arg(QString::number(static_cast<uint>(c), 16).toUpper().rightJustified(4, u'0'));
  return text;
}

void TDotEditor::AskCellCharacters() {
  QInputDialog ask(this);
  ask.setObjectName("CellCharactersDialog");
  ask.setWindowTitle(QStringLiteral(u"セルの文字"));
  ask.setInputMode(QInputDialog::TextInput);
  ask.setLabelText(QStringLiteral(
      u"最初のセルの文字（1 文字なら続く文字が順に、2 文字以上ならその順に並びます）:"));
  ask.setTextValue(QString::fromStdU32String(cellCharacters_));
  if (workspace_->dialogs().exec(ask) != QDialog::Accepted) return;
  cellCharacters_ = ask.textValue().toStdU32String();
  // A font sheet's cells are what the characters name.
  if (!cellCharacters_.empty()) CellsAction->setChecked(true);
  ShowTextFont();
}

QSize TDotEditor::ShiftStep() const { return CellsAction->isChecked() ? cellSize_ : QSize(8, 8); }

screen::DotRect TDotEditor::SnappedToCells(screen::DotRect r) const {
  if (!CellsAction->isChecked()) return r;
  const int w = cellSize_.width(), h = cellSize_.height();
  // Off the screen's top left a rectangle is left to the clipping after.
  const auto down = [](int v, int cell) { return v < 0 ? v : v / cell * cell; };
  return {down(r.left, w), down(r.top, h), r.right < 0 ? r.right : (r.right / w + 1) * w - 1,
          r.bottom < 0 ? r.bottom : (r.bottom / h + 1) * h - 1};
}

screen::DotPoint TDotEditor::SnappedMove(int dx, int dy) const {
  if (!CellsAction->isChecked()) return {dx, dy};
  const auto nearest = [](int d, int cell) {
    return (d >= 0 ? (d + cell / 2) / cell : -((-d + cell / 2) / cell)) * cell;
  };
  return {nearest(dx, cellSize_.width()), nearest(dy, cellSize_.height())};
}
