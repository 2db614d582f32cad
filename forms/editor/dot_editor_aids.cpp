// The dot editor's drawing aids: the pattern the pen, the shapes and the fill
// paint with, mirror drawing about axes shown on the canvas, shifts that
// wrap round, quarter turns and scaling of the selection, and text drawn on
// its own background. The dots themselves are worked out in drawing/.
#include <QActionGroup>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>

#include "forms/editor/dot_editor.h"

namespace {

// Two choices pass through one setter each: the box, the menu and the step keys all end in
// setPattern, and the mirror actions and AxisHere end in setMirror. Each setter stores the value
// and brings the controls in line with it, and Painted reads both stored values when a mask is
// painted. Reshape works apart from them, on the floating part or the selection. The toolbar and
// toolsMenu_ must exist before the two create methods run.
struct PatternEntry {
  drawing::Pattern pattern;
  // Null for the greys, whose caption is made from the level instead.
  const char16_t* name;
};

// Solid first, then the greys from dark to light, then the others.
std::vector<PatternEntry> PatternEntries() {
  // This order is also that of the box, the menu and StepPattern. Solid has to stay first because
  // createPatternBox checks the front action as the starting choice.
  std::vector<PatternEntry> entries{{{drawing::Pattern::kLevel, 16}, u"ベタ"}};
  for (int level = 15; level >= 1; --level)
    entries.push_back({{drawing::Pattern::kLevel, level}, nullptr});
  // The level is 0 for the kinds that have no grey level. setPattern looks an entry up by kind and
  // level together, so a different level here would not be found.
  entries.push_back({{drawing::Pattern::kChecks, 0}, u"市松"});
  entries.push_back({{drawing::Pattern::kHorizontalLines, 0}, u"横線"});
  entries.push_back({{drawing::Pattern::kVerticalLines, 0}, u"縦線"});
  entries.push_back({{drawing::Pattern::kDiagonal, 0}, u"斜線 ／"});
  entries.push_back({{drawing::Pattern::kAntiDiagonal, 0}, u"斜線 ＼"});
  return entries;
}

QIcon PatternIcon(const drawing::Pattern& pattern) {
  constexpr int kDots = 8, kPixel = 2;
  QPixmap pixmap(kDots * kPixel, kDots * kPixel);
  pixmap.fill(Qt::white);
  QPainter painter(&pixmap);
  for (int y = 0; y < kDots; ++y) {
    for (int x = 0; x < kDots; ++x) {
      if (drawing::PatternCovers(pattern, x, y)) {
        painter.fillRect(x * kPixel, y * kPixel, kPixel, kPixel, Qt::black);
      }
    }
  }
  return QIcon(pixmap);
}

}  // namespace

void TDotEditor::createPatternBox() {
  PatternBox = new QComboBox(ToolBar);
  PatternBox->setObjectName("PatternBox");
  PatternBox->setToolTip(
      QStringLiteral(u"模様: ペン・図形・塗りつぶしで描くドット（右ボタンは同じ模様で消す。B / "
                     u"Shift+B で次 / 前）"));
  PatternBox->setFocusPolicy(Qt::StrongFocus);
  QMenu* menu = toolsMenu_->addMenu(QStringLiteral(u"模様(&N)"));
  PatternNextAction = AddAction(menu, "PatternNext", QStringLiteral(u"次の模様(&N)"),
                                {QKeySequence("B")}, [this] { StepPattern(1); });
  PatternPreviousAction = AddAction(menu, "PatternPrevious", QStringLiteral(u"前の模様(&P)"),
                                    {QKeySequence("Shift+B")}, [this] { StepPattern(-1); });
  menu->addSeparator();
  auto* group = new QActionGroup(this);
  for (const PatternEntry& e : PatternEntries()) {
    const QString name = e.name != nullptr ? QString::fromUtf16(e.name)
                                           : QStringLiteral(u"濃さ %1/16").arg(e.pattern.level);
    const QIcon icon = PatternIcon(e.pattern);
    // Kind and level share one number, which works while levels stay below 100. Kind value 2 with
    // level 0 is kept as 200, and / 100 and % 100 give the 2 and the 0 back.
    PatternBox->addItem(icon, name, QVariant::fromValue(e.pattern.kind * 100 + e.pattern.level));
    QAction* item = menu->addAction(icon, name);
    item->setCheckable(true);
    group->addAction(item);
    // The pattern is captured by value, since e refers into a list that is gone once the loop
    // ends.
    connect(item, &QAction::triggered, this, [this, p = e.pattern] { setPattern(p); });
    // Pushed in step with addItem, so that an index in the box is also the index of its action
    // here; setPattern relies on it.
    PatternActions.push_back(item);
  }
  PatternActions.front()->setChecked(true);
  // activated comes only from the user's choice, not from setCurrentIndex, so setPattern can move
  // the box without being called again from here.
  connect(PatternBox, &QComboBox::activated, this, [this](int index) {
    const int v = PatternBox->itemData(index).toInt();
    setPattern({static_cast<drawing::Pattern::Kind>(v / 100), v % 100});
    Canvas->setFocus();
  });
  ToolBar->addWidget(PatternBox);
}

void TDotEditor::StepPattern(int by) {
  const int count = PatternBox->count();
  // The remainder of a negative number is negative in C++, hence the second one. With 21 entries,
  // a step back from 0 gives -1, then 20, the last entry.
  const int index = ((PatternBox->currentIndex() + by) % count + count) % count;
  const int v = PatternBox->itemData(index).toInt();
  setPattern({static_cast<drawing::Pattern::Kind>(v / 100), v % 100});
  StatusText->setText(QStringLiteral(u"模様: %1").arg(PatternBox->itemText(index)));
}

void TDotEditor::setPattern(const drawing::Pattern& pattern) {
  pattern_ = pattern;
  // A pattern not in the list gives -1: the box then shows no entry, and no action is looked up.
  const int index = PatternBox->findData(pattern.kind * 100 + pattern.level);
  PatternBox->setCurrentIndex(index);
  if (index >= 0) PatternActions[static_cast<std::size_t>(index)]->setChecked(true);
}

void TDotEditor::setMirror(const drawing::Mirror& mirror) {
  // Stored before the check marks change, because setChecked emits toggled, whose handler copies
  // mirror_ and calls back here. That nested call therefore keeps the new axes, and it ends
  // because an unchanged check mark emits nothing.
  mirror_ = mirror;
  MirrorXAction->setChecked(mirror.vertical);
  MirrorYAction->setChecked(mirror.horizontal);
  Canvas->setMirror(mirror);
}

void TDotEditor::createAidActions(QMenu* edit, QMenu* view) {
  TurnRightAction =
      AddAction(edit, "TurnRight", QStringLiteral(u"右へ90度回転(&M)"), {QKeySequence("]")});
  connect(TurnRightAction, &QAction::triggered, this, [this] { Reshape(drawing::Rotate90, true); });
  TurnLeftAction =
      AddAction(edit, "TurnLeft", QStringLiteral(u"左へ90度回転(&N)"), {QKeySequence("[")});
  connect(TurnLeftAction, &QAction::triggered, this, [this] { Reshape(drawing::Rotate90, false); });
  DoubleAction = AddAction(edit, "Double", QStringLiteral(u"2倍に拡大(&E)"), {QKeySequence("*")});
  connect(DoubleAction, &QAction::triggered, this, [this] { Reshape(drawing::ScaleDots, true); });
  HalveAction = AddAction(edit, "Halve", QStringLiteral(u"半分に縮小(&S)"), {QKeySequence("/")});
  connect(HalveAction, &QAction::triggered, this, [this] { Reshape(drawing::ScaleDots, false); });
  for (QAction* a : {TurnRightAction, TurnLeftAction, DoubleAction, HalveAction}) {
    // The caption without its access key.
    const QString caption = a->text().remove(QRegularExpression(QStringLiteral(R"(\(&.\))")));
    a->setToolTip(caption + QStringLiteral(u"（選択範囲。左上の角はそのまま）"));
  }
  // Nothing is connected to it: Shift reads the check mark each time it runs.
  WrapAction = AddAction(edit, "Wrap", QStringLiteral(u"ずらすとき端を反対側へ回す(&W)"));
  WrapAction->setCheckable(true);
  WrapAction->setToolTip(
      QStringLiteral(u"Ctrl+Shift+矢印で画面をずらすとき、はみ出すドットを反対の端に入れる"));

  QMenu* mirror = view->addMenu(QStringLiteral(u"対称に描く(&M)"));
  MirrorXAction =
      AddAction(mirror, "MirrorX", QStringLiteral(u"左右対称(&X)"), {QKeySequence("M")});
  MirrorYAction =
      AddAction(mirror, "MirrorY", QStringLiteral(u"上下対称(&Y)"), {QKeySequence("Shift+M")});
  for (QAction* a : {MirrorXAction, MirrorYAction}) {
    a->setCheckable(true);
    connect(a, &QAction::toggled, this, [this] {
      drawing::Mirror m = mirror_;
      // A vertical axis swaps left and right, so it belongs to the X action.
      m.vertical = MirrorXAction->isChecked();
      m.horizontal = MirrorYAction->isChecked();
      setMirror(m);
    });
  }
  AxisHereAction = AddAction(mirror, "AxisHere", QStringLiteral(u"対称軸をポインタの位置へ(&P)"),
                             {QKeySequence("Ctrl+M")});
  connect(AxisHereAction, &QAction::triggered, this, &TDotEditor::AxisHere);
  AxisCentreAction = AddAction(mirror, "AxisCentre", QStringLiteral(u"対称軸を画面の中央へ(&C)"));
  connect(AxisCentreAction, &QAction::triggered, this, [this] {
    drawing::Mirror m = mirror_;
    // Only the axes are taken from a default Mirror; which directions are on stays as it was.
    m.axis2x = drawing::Mirror{}.axis2x;
    m.axis2y = drawing::Mirror{}.axis2y;
    setMirror(m);
  });
  toolsMenu_->addSeparator();
  OpaqueTextAction = AddAction(toolsMenu_, "OpaqueText", QStringLiteral(u"文字の背景を塗る(&G)"));
  OpaqueTextAction->setCheckable(true);
  OpaqueTextAction->setToolTip(
      QStringLiteral(u"文字ツールで字の枠 (8 × 8) の残りを反対の色で塗る"));
}

// Axes are kept in half dots: an even value 2x runs through dot x, and an odd 2x + 1 runs between
// x and x + 1.
void TDotEditor::AxisHere() {
  drawing::Mirror m = mirror_;
  const int x = std::clamp(pointer_.x, 0, screen::kScreenColumns - 1);
  const int y = std::clamp(pointer_.y, 0, screen::kScreenRows - 1);
  if (hover_) {
    // Where in the dot the pointer is: its middle, or the edge it is nearest.
    const QPoint at = Canvas->mapFrom(Scroller->viewport(), *hover_) -
                      QPoint(TDotCanvas::kMargin, TDotCanvas::kMargin);
    const int z = zoom();
    m.axis2x = drawing::MirrorAxisAt(x, at.x() - x * z, z, screen::kScreenColumns);
    m.axis2y = drawing::MirrorAxisAt(y, at.y() - y * z, z, screen::kScreenRows);
  } else if (m.axis2x == 2 * x && m.axis2y == 2 * y) {
    // At the keyboard's cursor: through the dot, and pressed again, on its
    // right and bottom edges.
    m.axis2x = std::min(2 * x + 1, 2 * screen::kScreenColumns - 2);
    // The limit is the middle of the last row, so there the axis stays through the dot instead of
    // leaving the screen.
    m.axis2y = std::min(2 * y + 1, 2 * screen::kScreenRows - 2);
  } else {
    // A third press also comes here, as the axis is then on the edges: at x = 10 the presses give
    // 20, 21 and 20 again.
    m.axis2x = 2 * x;
    m.axis2y = 2 * y;
  }
  setMirror(m);
  // Turns half dots back into words: 20 reads as 10, and 21 as between 10 and 11.
  const auto place = [](int axis2) {
    return axis2 % 2 != 0 ? QStringLiteral(u"%1 と %2 の間").arg(axis2 / 2).arg(axis2 / 2 + 1)
                          : QString::number(axis2 / 2);
  };
  QString words = QStringLiteral(u"対称軸: x=%1、y=%2").arg(place(m.axis2x), place(m.axis2y));
  // The axis is drawn only while drawing mirrors: without this, the key
  // would seem to do nothing.
  if (!m.vertical && !m.horizontal) {
    words += QStringLiteral(u"（対称に描くのは M で左右、Shift+M で上下）");
  }
  StatusText->setText(words);
}

screen::DotScreen TDotEditor::Painted(const screen::DotScreen& base, const screen::DotScreen& mask,
                                      bool on) const {
  screen::DotScreen next = base;
  // The mask is mirrored before the pattern is applied, so the strokes are symmetrical but the
  // pattern itself is not reflected. The result is only returned; committing it is up to the
  // caller.
  drawing::PaintMask(next, drawing::Mirrored(mask, mirror_), pattern_, on);
  return next;
}

void TDotEditor::Reshape(screen::DotRect (*op)(screen::DotScreen&, screen::DotRect, bool),
                         bool arg) {
  if (Refused()) return;
  // Must come before dots_ is copied below, so that a word being typed is part of what is
  // reshaped.
  CommitText();
  if (floating_) {
    // Only the floating part changes; nothing is committed to the text yet.
    floating::Apply(*floating_, op, arg);
    ShowFloating();
    return;
  }
  if (!selection_) {
    StatusText->setText(QStringLiteral(u"回転・拡大縮小は選択範囲にだけ使えます"));
    return;
  }
  screen::DotScreen next = dots_;
  // op changes the copy and returns the rectangle the dots now fill. arg picks its direction: true
  // turns right or doubles, false turns left or halves.
  const screen::DotRect reshaped = op(next, *selection_, arg);
  // The selection follows only a commit that succeeded; otherwise the old rectangle still fits the
  // unchanged dots.
  if (Commit(next, false)) setSelection(reshaped);
}
