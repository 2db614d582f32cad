#include "forms/editor/dot_editor.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTextDocument>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "forms/document/dot_document.h"
#include "forms/editor/dot_editor_icons.h"
#include "forms/support/error_text.h"
#include "forms/support/screen_fit.h"
#include "forms/support/ui_support.h"
#include "forms/workspace/workspace.h"
#include "screen/frames.h"

namespace {

// Where the text tool's font comes from, for the tooltip of a missing one.
constexpr const char16_t* kFontPackage = u"fonts-misaki";

}  // namespace

TDotEditor::TDotEditor(Workspace* workspace, QWidget* parent)
    : QMainWindow(parent, Qt::Window), workspace_(workspace), document_(workspace->document()) {
  setObjectName("DotEditor");
  const std::string fontPath = drawing::FindMisakiFont();
  if (!fontPath.empty()) font_ = drawing::BitmapFont::Open(fontPath);

  Canvas = new TDotCanvas(this);
  Scroller = new QScrollArea(this);
  Scroller->setObjectName("Scroller");
  Scroller->setWidget(Canvas);
  Scroller->setAlignment(Qt::AlignCenter);
  Scroller->setFocusPolicy(Qt::NoFocus);
  setCentralWidget(Scroller);
  StatusText = new QLabel(this);
  StatusText->setObjectName("StatusText");
  PositionText = new QLabel(this);
  PositionText->setObjectName("PositionText");
  // A dot's value and the words after it read as one phrase without a gap.
  PositionText->setContentsMargins(0, 0, PositionText->fontMetrics().averageCharWidth() * 2, 0);
  statusBar()->addWidget(PositionText);
  statusBar()->addWidget(StatusText, 1);

  Canvas->OnPress = [this](QMouseEvent* e, screen::DotPoint d) { Press(e, d); };
  Canvas->OnMove = [this](QMouseEvent* e, screen::DotPoint d) {
    hover_ = Canvas->mapTo(Scroller->viewport(), e->position().toPoint());
    Move(e, d);
  };
  Canvas->OnRelease = [this](QMouseEvent* e, screen::DotPoint d) { Release(e, d); };
  Canvas->OnDoubleClick = [this](QMouseEvent* e, screen::DotPoint d) { DoubleClick(e, d); };
  Canvas->OnLeave = [this] {
    hover_.reset();
    PositionText->clear();
  };
  Canvas->OnKey = [this](QKeyEvent* e) { return Key(e); };
  Canvas->OnKeyRelease = [this](QKeyEvent* e) { return CursorKeyRelease(e); };
  Canvas->OnInputMethod = [this](QInputMethodEvent* e) { InputMethod(e); };
  Canvas->OnZoomWheel = [this](int steps, QPoint at) {
    ZoomAround(zoom() + steps, Canvas->mapTo(Scroller->viewport(), at));
  };
  for (QScrollBar* bar : {Scroller->horizontalScrollBar(), Scroller->verticalScrollBar()}) {
    connect(bar, &QScrollBar::valueChanged, this, &TDotEditor::RefreshPosition);
  }

  createActions();
  createToolBar();
  createFrameActions();
  ChainFocus();
  connect(document_, &DotDocument::changed, this, &TDotEditor::Reload);
  connect(document_, &DotDocument::changed, this, &TDotEditor::ShowOutsideChange);
  // Another file's frames are not the last one's: frame 37 of one text is
  // no place to start the next.
  // An opened file is a new text rather than a change to the one shown.
  connect(document_, &DotDocument::opened, this, [this] {
    StatusText->clear();
    GoToFrame(0);
  });
  connect(document_, &DotDocument::loadingChanged, this, [this](bool loading) {
    if (loading) knownFrames_ = -1;
  });
  // The title names the text's file and marks a change since it was saved.
  connect(document_, &DotDocument::pathChanged, this, &TDotEditor::ShowTitle);
  connect(document_->textDocument(), &QTextDocument::modificationChanged, this,
          &TDotEditor::ShowTitle);
  connect(document_, &DotDocument::loadingChanged, this, &TDotEditor::ShowTitle);
  ShowTitle();
  const auto showColors = [this] {
    Canvas->setColors(workspace_->settings().BackColor, workspace_->settings().WordColor);
    UpdateTracing();
  };
  showColors();
  connect(workspace_, &Workspace::settingsChanged, this, showColors);
  setTool(kPen);
  Reload();
  knownFrames_ = document_->frameCount();
  knownRedoSteps_ = document_->textDocument()->availableRedoSteps();
  // At 8x the whole screen shows when the desktop has room for it.
  resize(FittedSize(QGuiApplication::primaryScreen()->availableGeometry()));
  Canvas->setFocus();
}

QAction* TDotEditor::ToolAction(QMenu* menu, Tool tool, const QString& name,
                                const QKeySequence& key) {
  QAction* action = AddAction(menu, "", name, {key});
  action->setObjectName(QStringLiteral("Tool%1").arg(tool));
  action->setIcon(ToolIcon(tool));
  action->setCheckable(true);
  action->setToolTip(QStringLiteral("%1 (%2)").arg(name, key.toString(QKeySequence::NativeText)));
  connect(action, &QAction::triggered, this, [this, tool] { setTool(tool); });
  ToolActions[static_cast<std::size_t>(tool)] = action;
  return action;
}

QAction* TDotEditor::NewAction(QMenu* menu, const char* name, const QString& text,
                               const QList<QKeySequence>& keys) {
  QAction* action = menu != nullptr ? menu->addAction(text) : new QAction(text, this);
  action->setObjectName(name);
  action->setShortcuts(keys);
  return action;
}

void TDotEditor::createActions() {
  QMenu* edit = menuBar()->addMenu(QStringLiteral(u"編集(&E)"));
  UndoAction = AddAction(edit, "Undo", QStringLiteral(u"元に戻す(&U)"), {QKeySequence("Ctrl+Z")},
                         &TDotEditor::Undo);
  RedoAction = AddAction(edit, "Redo", QStringLiteral(u"やり直し(&R)"),
                         {QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}, &TDotEditor::Redo);
  QTextDocument* text = document_->textDocument();
  connect(text, &QTextDocument::undoAvailable, this, &TDotEditor::UpdateUndoActions);
  connect(text, &QTextDocument::redoAvailable, this, &TDotEditor::UpdateUndoActions);
  UpdateUndoActions();
  edit->addSeparator();
  CutAction = AddAction(edit, "Cut", QStringLiteral(u"切り取り(&T)"), {QKeySequence("Ctrl+X")},
                        &TDotEditor::Cut);
  CopyAction = AddAction(edit, "Copy", QStringLiteral(u"コピー(&C)"), {QKeySequence("Ctrl+C")},
                         &TDotEditor::Copy);
  PasteAction = AddAction(edit, "Paste", QStringLiteral(u"貼り付け(&P)"), {QKeySequence("Ctrl+V")},
                          &TDotEditor::Paste);
  createPasteActions(edit);
  DeleteAction = AddAction(edit, "Delete", QStringLiteral(u"削除(&D)"),
                           {QKeySequence(Qt::Key_Delete)}, &TDotEditor::DeleteSelection);
  SelectAllAction = AddAction(edit, "SelectAll", QStringLiteral(u"すべて選択(&A)"),
                              {QKeySequence("Ctrl+A")}, &TDotEditor::SelectAll);
  edit->addSeparator();
  FlipHAction = AddAction(edit, "FlipH", QStringLiteral(u"左右反転(&H)"), {QKeySequence("H")});
  connect(FlipHAction, &QAction::triggered, this, [this] { Transform(drawing::FlipHorizontal); });
  FlipVAction = AddAction(edit, "FlipV", QStringLiteral(u"上下反転(&V)"), {QKeySequence("V")});
  connect(FlipVAction, &QAction::triggered, this, [this] { Transform(drawing::FlipVertical); });
  RotateAction =
      AddAction(edit, "Rotate", QStringLiteral(u"180度回転(&O)"), {QKeySequence("Ctrl+R")});
  connect(RotateAction, &QAction::triggered, this, [this] { Transform(drawing::Rotate180); });
  InvertAction = AddAction(edit, "Invert", QStringLiteral(u"白黒反転(&I)"), {QKeySequence("I")});
  connect(InvertAction, &QAction::triggered, this, [this] { Transform(drawing::Invert); });
  edit->addSeparator();
  ShowInTextAction = AddAction(edit, "ShowInText", QStringLiteral(u"テキストの位置を選択(&L)"), {},
                               &TDotEditor::ShowInText);
  ShowInTextAction->setToolTip(
      QStringLiteral(u"ポインタの下のドットのペアを本体のテキストで選択 (Alt+ダブルクリック)"));

  QMenu* tools = menuBar()->addMenu(QStringLiteral(u"ツール(&T)"));
  toolsMenu_ = tools;
  auto* group = new QActionGroup(this);
  const struct {
    Tool tool;
    const char16_t* name;
    const char* key;
  } kTools[] = {{kPen, u"ペン", "P"},         {kLine, u"直線", "L"},
                {kRectangle, u"四角形", "R"}, {kFilledRectangle, u"塗りつぶし四角形", "Shift+R"},
                {kEllipse, u"楕円", "O"},     {kFilledEllipse, u"塗りつぶし楕円", "Shift+O"},
                {kFill, u"塗りつぶし", "F"},  {kText, u"文字", "T"},
                {kSelect, u"範囲選択", "S"}};
  for (const auto& t : kTools) {
    group->addAction(ToolAction(tools, t.tool, QString::fromUtf16(t.name), QKeySequence(t.key)));
  }
  createTextFontActions(tools);
  if (!font_) {
    QAction* text = ToolActions[kText];
    text->setEnabled(false);
    text->setToolTip(QStringLiteral(u"文字 (T): 美咲フォントがありません。パッケージ %1 が必要です")
                         .arg(QString::fromUtf16(kFontPackage)));
  }

  QMenu* view = menuBar()->addMenu(QStringLiteral(u"表示(&V)"));
  createViewActions(view);
  edit->addSeparator();
  createAidActions(edit, view);
  createTracingActions(view);
}

void TDotEditor::createViewActions(QMenu* view) {
  ZoomInAction =
      AddAction(view, "ZoomIn", QStringLiteral(u"拡大(&I)"),
                {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal),
                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Semicolon)},
                nullptr);
  connect(ZoomInAction, &QAction::triggered, this, [this] { setZoom(zoom() + 1); });
  ZoomOutAction = AddAction(view, "ZoomOut", QStringLiteral(u"縮小(&O)"),
                            {QKeySequence(Qt::CTRL | Qt::Key_Minus)});
  connect(ZoomOutAction, &QAction::triggered, this, [this] { setZoom(zoom() - 1); });
  ZoomFitAction = AddAction(view, "ZoomFit", QStringLiteral(u"ウィンドウに合わせる(&F)"),
                            {QKeySequence(Qt::CTRL | Qt::Key_0)});
  connect(ZoomFitAction, &QAction::triggered, this, &TDotEditor::ZoomToFit);
  view->addSeparator();
  GridAction = AddAction(view, "Grid", QStringLiteral(u"グリッド(&G)"),
                         {QKeySequence(Qt::CTRL | Qt::Key_Apostrophe)});
  GridAction->setCheckable(true);
  GridAction->setChecked(true);
  connect(GridAction, &QAction::toggled, Canvas, &TDotCanvas::setGrid);
  GuidesAction = AddAction(view, "Guides", QStringLiteral(u"行の区切りと目盛り(&B)"), {});
  GuidesAction->setCheckable(true);
  GuidesAction->setChecked(true);
  connect(GuidesAction, &QAction::toggled, Canvas, &TDotCanvas::setGuides);
  createCellActions(view);
}

void TDotEditor::createToolBar() {
  // One row that shows whole at the window's first size, down to 800 dots
  // wide: the tools, the zoom, the pattern, the mirrors and (added with the
  // frames) playback. The grid, the lines, the text's background and a
  // paste's clear dots are set once in a while, from the menus.
  ToolBar = addToolBar(QStringLiteral(u"ツール"));
  ToolBar->setObjectName("ToolBar");
  ToolBar->setMovable(false);
  for (QAction* action : ToolActions) ToolBar->addAction(action);
  ToolBar->addSeparator();
  ZoomBox = new QComboBox(ToolBar);
  ZoomBox->setObjectName("ZoomBox");
  ZoomBox->setToolTip(QStringLiteral(u"拡大率 (Ctrl++ / Ctrl+- / Ctrl+ホイール / Ctrl+0 で全体)"));
  ZoomBox->setFocusPolicy(Qt::StrongFocus);
  for (int z = choices::kMinEditorZoom; z <= choices::kMaxEditorZoom; ++z) {
    ZoomBox->addItem(QStringLiteral(u"%1×").arg(z), z);
  }
  ZoomBox->setCurrentIndex(ZoomBox->findData(zoom()));
  connect(ZoomBox, &QComboBox::activated, this, [this](int index) {
    setZoom(ZoomBox->itemData(index).toInt());
    Canvas->setFocus();  // the arrows move the selection, not the zoom
  });
  ToolBar->addWidget(ZoomBox);
  ToolBar->addSeparator();
  createPatternBox();
  MirrorXAction->setIcon(MirrorIcon(true));
  MirrorYAction->setIcon(MirrorIcon(false));
  ToolBar->addAction(MirrorXAction);
  ToolBar->addAction(MirrorYAction);
  // An icon in a menu takes the place of the check box, and an unchecked
  // one looks like any command: switches show their box there.
  for (QAction* a : {MirrorXAction, MirrorYAction, PasteTransparentAction}) {
    a->setIconVisibleInMenu(false);
  }
  // A choice made at the keyboard in the tool bar goes back to drawing.
  connect(ToolBar, &QToolBar::actionTriggered, this, [this] {
    if (ToolBar->isAncestorOf(QApplication::focusWidget())) Canvas->setFocus();
  });
  auto* back = new QShortcut(QKeySequence(Qt::Key_Escape), ToolBar);
  back->setContext(Qt::WidgetWithChildrenShortcut);
  connect(back, &QShortcut::activated, Canvas, [this] { Canvas->setFocus(); });
}

void TDotEditor::ChainFocus() {
  // Tab goes from the canvas through the tool bar's controls in the order
  // they show, and round to the canvas again.
  QWidget* last = Canvas;
  for (QAction* action : ToolBar->actions()) {
    QWidget* control = ToolBar->widgetForAction(action);
    if (control == nullptr || action->isSeparator()) continue;
    if (qobject_cast<QToolButton*>(control) != nullptr) control->setFocusPolicy(Qt::TabFocus);
    QWidget::setTabOrder(last, control);
    last = control;
  }
  QWidget::setTabOrder(last, Canvas);
}

// Finishes what is pending before the switch: typed text and a floating part go into the document
// while the old tool is still current, and a drag in progress is dropped.
void TDotEditor::setTool(Tool tool) {
  CommitText();
  PlaceFloating();
  if (drag_.active) drag_ = Drag{};
  tool_ = tool;
  ToolActions[tool]->setChecked(true);
  if (tool != kSelect && selection_) setSelection(std::nullopt);
  Canvas->setCursor(tool == kText ? Qt::IBeamCursor : Qt::CrossCursor);
  // Redraws from dots_, which wipes the preview of a shape whose drag was just dropped; a part
  // that is still floating is laid on top again.
  ShowDots(dots_);
}

void TDotEditor::setZoom(int zoom) { ZoomAround(zoom, Scroller->viewport()->rect().center()); }

void TDotEditor::ZoomAround(int zoom, QPoint at) {
  zoom = std::clamp(zoom, choices::kMinEditorZoom, choices::kMaxEditorZoom);
  const int old = Canvas->zoom();
  // Taken before the canvas changes, as both the mapping and the division need the old zoom. With
  // a margin of m, a point m+80 pixels into the canvas at zoom 8 is 10 dots from the corner.
  if (zoom != old) {
    // The canvas point under at, in dots from the screen's corner, is at the
    // same place of the view after the zoom.
    const QPointF dots = QPointF(Canvas->mapFrom(Scroller->viewport(), at) -
                                 QPoint(TDotCanvas::kMargin, TDotCanvas::kMargin)) /
                         old;
    Canvas->setZoom(zoom);
    UpdateTracing();
    // Going on to zoom 10, those 10 dots lie at m+100. If the pointer is 30 pixels into the view,
    // the bar is set to m+70, which brings the dot back under it. Scroll bars clamp to their
    // range, so near an edge, or when the canvas fits the view, the dot may still shift.
    const QPointF after = dots * zoom + QPointF(TDotCanvas::kMargin, TDotCanvas::kMargin);
    Scroller->horizontalScrollBar()->setValue(qRound(after.x()) - at.x());
    Scroller->verticalScrollBar()->setValue(qRound(after.y()) - at.y());
  }
  // Done even when the zoom did not change, so that the box shows the clamped zoom after a request
  // beyond the range.
  ZoomBox->setCurrentIndex(ZoomBox->findData(zoom));
  RefreshPosition();
}

// Takes the smaller of the two whole zooms that fit. With 1200 by 300 pixels left inside the
// margins and a screen of 144 by 48 dots, the width allows 8 and the height 6, so 6 is set.
// maximumViewportSize counts the room as if no scroll bars showed, so bars now visible do not
// lower the result. A window too small for any zoom ends at the minimum through setZoom's clamp.
void TDotEditor::ZoomToFit() {
  const QSize room = Scroller->maximumViewportSize();
  const int fit = std::min((room.width() - 2 * TDotCanvas::kMargin) / screen::kScreenColumns,
                           (room.height() - 2 * TDotCanvas::kMargin) / screen::kScreenRows);
  setZoom(fit);
}

QSize TDotEditor::FittedSize(const QRect& room) const {
  // What the window adds around the view: menus, tool bar, status line and
  // the scroll area's frame.
  const int frame = 2 * Scroller->frameWidth();
  const int strip = FrameDock->isVisibleTo(this) ? FrameDock->sizeHint().height() : 0;
  const int chrome = menuBar()->sizeHint().height() + ToolBar->sizeHint().height() +
                     statusBar()->sizeHint().height() + frame + strip;
  const QSize wanted = Canvas->sizeHint() + QSize(frame, chrome);
  return wanted.boundedTo(room.size() - kWindowFrameAllowance).expandedTo(minimumSizeHint());
}

choices::EditorChoices TDotEditor::Choices() const {
  choices::EditorChoices c;
  c.left = x();
  c.top = y();
  c.width = width();
  c.height = height();
  c.zoom = zoom();
  c.grid = GridAction->isChecked();
  c.guides = GuidesAction->isChecked();
  c.open = isVisible();
  c.pasteTransparent = PasteTransparentAction->isChecked();
  c.onionPrevious = OnionPreviousAction->isChecked();
  c.onionNext = OnionNextAction->isChecked();
  c.playRate = RateBox->value();
  c.frameStrip = FrameDock->isVisibleTo(this);
  c.cells = CellsAction->isChecked();
  c.cellWidth = cellSize_.width();
  c.cellHeight = cellSize_.height();
  if (!tracing_.empty()) {
    c.tracing = QFile::decodeName(QByteArray::fromStdString(tracing_.path())).toStdString();
    c.tracingPlacement = tracingView_.placement;
    c.tracingX = tracingView_.cropX;
    c.tracingY = tracingView_.cropY;
    c.tracingOpacity = tracingView_.opacity;
    c.tracingShown = TracingShowAction->isChecked();
    c.tracingDots = tracingView_.asDots;
  }
  return c;
}

void TDotEditor::ApplyChoices(const choices::EditorChoices& choices) {
  setZoom(choices.zoom);
  GridAction->setChecked(choices.grid);
  GuidesAction->setChecked(choices.guides);
  PasteTransparentAction->setChecked(choices.pasteTransparent);
  OnionPreviousAction->setChecked(choices.onionPrevious);
  OnionNextAction->setChecked(choices.onionNext);
  ShowOnion();
  RateBox->setValue(choices.playRate);
  FrameDock->setVisible(choices.frameStrip);
  setCellSize({choices.cellWidth, choices.cellHeight});
  CellsAction->setChecked(choices.cells);
  ApplyTracingChoices(choices);
  if (choices.width <= 0 || choices.height <= 0) return;
  fitOnShow_ = false;  // the size the user gave it
  QList<QRect> screens;
  for (const QScreen* screen : QGuiApplication::screens()) screens << screen->availableGeometry();
  // A size and place kept on a larger screen are fitted onto the one the
  // window lands on: shrunk, and moved so that its strip and status line show.
  const QRect kept(QPoint(choices.left, choices.top), QSize(choices.width, choices.height));
  const QRect fitted = FitOntoScreen(kept, ScreenFor(kept, screens));
  resize(fitted.size());
  // The outer frame's corner, as kept; set on the native window as the main
  // window does, so that it survives until the window manager frames it.
  move(fitted.topLeft());
  create();
  windowHandle()->setFramePosition(fitted.topLeft());
}

void TDotEditor::ShowTitle() {
  const std::string& path = document_->path();
  const QString name =
      path.empty() ? QStringLiteral(u"無題")
                   : QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).fileName();
  setWindowTitle(name + QStringLiteral(u"[*] - ドットエディタ"));
  setWindowModified(document_->modified());
}

void TDotEditor::PutDown() {
  CommitText();
  PlaceFloating();
}

void TDotEditor::closeEvent(QCloseEvent* event) {
  PutDown();
  workspace_->EditorSetting = Choices();
  workspace_->EditorSetting.open = false;
  event->accept();
}

void TDotEditor::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  workspace_->setCurrentFrame(frame_);
  if (fitOnShow_) {
    // The size was reckoned from the parts' size hints; laid out, the view
    // may still be a little short of the canvas (a tool bar that wraps, the
    // frame strip's title): grown by that much where the screen has room.
    fitOnShow_ = false;
    const QSize shortBy = (Canvas->sizeHint() - Scroller->maximumViewportSize()).expandedTo({0, 0});
    const QScreen* on = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (shortBy.width() > 0 || shortBy.height() > 0) {
      resize((size() + shortBy).boundedTo(on->availableGeometry().size() - kWindowFrameAllowance));
    }
  }
  emit selectionChanged(selection_);
}

void TDotEditor::hideEvent(QHideEvent* event) {
  QMainWindow::hideEvent(event);
  workspace_->setCurrentFrame(0);
  // A closed window's selection is nothing the main window should offer.
  emit selectionChanged(std::nullopt);
}

// The one place where selection_ changes along with the canvas and the listeners. While hidden it
// only records the change, and showEvent tells of it later.
void TDotEditor::setSelection(std::optional<screen::DotRect> selection) {
  selection_ = selection;
  Canvas->setSelection(selection_);
  if (isVisible()) emit selectionChanged(selection_);
}

void TDotEditor::Reload() {
  // An undo may take away the frame shown: the last one there is shows then.
  frame_ = std::min(frame_, std::min(document_->frameCount(), screen::kMaxFrames) - 1);
  // A text going in changes at every piece: its runs are read once it is all
  // in (its last piece reloads too), not a run of thousands again each time.
  run_ = document_->loading() ? screen::FrameRun{frame_, 1} : RunAt(frame_);
  workspace_->setCurrentFrame(isVisible() ? frame_ : 0);
  screen::DotScreen read;
  const screen::ReadOutcome outcome = document_->ReadFrameDots(frame_, read);
  if (outcome.kind == screen::ReadOutcome::kFault) {
    faulty_ = true;
    fault_ = outcome;
    StatusText->setText(FrameFaultText());
    Canvas->setDimmed(true);
    // Stepped to a frame that cannot be drawn: what of it reads, not the
    // last frame's dots.
    if (fresh_) dots_ = read;
  } else {
    if (faulty_) StatusText->clear();
    faulty_ = false;
    dots_ = read;
    Canvas->setDimmed(false);
  }
  if (typing_) {
    typing_->base = dots_;
    PreviewText();
  } else if (!drag_.active || tool_ == kPen) {
    ShowDots(dots_);
  }
  fresh_ = false;
  ShowOnion();
  ShowFrameState();
  RefreshPosition();  // a clear, an undo or a redo changes the value under the pointer
}

QString TDotEditor::FrameFaultText() const {
  QString words = QStringLiteral(u"テキストの ") + PairFaultText(fault_);
  if (document_->frameCount() > 1) words += QStringLiteral(u"（フレーム %1）").arg(frame_ + 1);
  return words;
}

bool TDotEditor::Refused() {
  if (!faulty_) return false;
  StatusText->setText(FrameFaultText() + QStringLiteral(u"（直すまで編集できません）"));
  return true;
}

bool TDotEditor::Commit(const screen::DotScreen& dots, bool join) {
  if (Refused()) return false;
  if (dots == dots_) return true;
  Play(false);  // an edit stops playback on the frame it was made on
  // The picture shown is held from here to the end of its run: all of those
  // frames take the edit, and keep taking a stroke's even where it comes to
  // match the picture after them.
  if (!join) {
    if (document_->loading()) {
      const OwnEdit own(ownEdits_);
      document_->FinishLoad();  // the run may go on in what is still to come
      run_ = RunAt(frame_);
    }
    heldFrames_ = run_.End() - frame_;
  }
  const OwnEdit own(ownEdits_);
  const screen::ReadOutcome outcome = document_->SetFrameDots(frame_, dots, join, heldFrames_);
  if (outcome.kind == screen::ReadOutcome::kFault) {
    fault_ = outcome;
    StatusText->setText(FrameFaultText());
    return false;
  }
  StatusText->clear();  // an earlier refusal no longer holds
  return true;
}

void TDotEditor::ShowDots(const screen::DotScreen& dots) {
  // A floating part shows over the dots it floats on, never in the text.
  if (floating_) {
    // The flag is the opposite of the action's state: the part's clear dots cover what is under
    // them unless transparent paste is checked. The merged dots go to the canvas only; dots_ stays
    // as the text has it.
    Canvas->setDots(floating::PutDown(dots, *floating_, !PasteTransparentAction->isChecked()));
  } else {
    Canvas->setDots(dots);
  }
}

void TDotEditor::RefreshPosition() {
  // The keyboard's cursor draws where no pointer is: its dot's value changes too.
  if (!hover_) {
    if (Canvas->keyCursor()) ShowPosition(*Canvas->keyCursor());
    return;
  }
  ShowPosition(Canvas->DotAt(Canvas->mapFrom(Scroller->viewport(), *hover_)));
}

void TDotEditor::ShowPosition(screen::DotPoint dot) {
  if (dot.x < 0 || dot.y < 0 || dot.x >= screen::kScreenColumns || dot.y >= screen::kScreenRows) {
    PositionText->clear();
    return;
  }
  const int value = dots_[screen::ByteIndex(dot.y / 8, dot.x)];
  PositionText->setText(QStringLiteral(u"x=%1 y=%2　行 %3　文字 %4　値 $%5")
                            .arg(dot.x)
                            .arg(dot.y)
                            .arg(screen::kFrameLines * frame_ + dot.y / 8 + 1)
                            .arg(2 * dot.x + 1)
                            .arg(QString::number(value, 16).rightJustified(2, u'0').toUpper()) +
                        CellText(dot));
}

void TDotEditor::UpdateUndoActions() {
  // A floating part is one more thing Ctrl+Z takes back, and until it is
  // put down there is nothing to redo.
  const QTextDocument* text = document_->textDocument();
  UndoAction->setEnabled(text->isUndoAvailable() || floating_);
  RedoAction->setEnabled(text->isRedoAvailable() && !floating_);
}

void TDotEditor::Undo() {
  if (drag_.active) return;
  if (typing_) {
    CancelText();
    return;
  }
  // Like a word being typed, a floating part is taken back before any step.
  if (floating_) {
    DropFloating();
    return;
  }
  Step([this] { document_->textDocument()->undo(); }, QStringLiteral(u"元に戻しました"));
}

void TDotEditor::Redo() {
  if (drag_.active || typing_ || floating_) return;
  Step([this] { document_->textDocument()->redo(); }, QStringLiteral(u"やり直しました"));
}

void TDotEditor::Step(const std::function<void()>& step, const QString& done) {
  // A step may change a frame other than the one shown: the editor goes to
  // it, as pixel editors do, and says so.
  const std::vector<screen::DotScreen> before = document_->ReadAllFrames().frames;
  const auto shown = static_cast<std::size_t>(frame_);
  {
    const OwnEdit own(ownEdits_);
    step();
  }
  const std::vector<screen::DotScreen> after = document_->ReadAllFrames().frames;
  std::size_t changed = 0;
  while (changed < before.size() && changed < after.size() && before[changed] == after[changed]) {
    ++changed;
  }
  // A step that takes away the frame shown (or frames before it, so that
  // another comes in its place) takes the selection made on it.
  if (after.size() < before.size() && shown >= changed) setSelection(std::nullopt);
  // Whatever it did, the status line says so for the frame now shown: an
  // earlier step's words would name a frame it no longer concerns.
  if (changed == before.size() && changed == after.size()) {
    StatusText->setText(faulty_ ? FrameFaultText() : done);
    return;
  }
  // A copy put in or taken out changes the frames after it, but the
  // picture it holds is the one the step was about.
  if (before.size() != after.size()) {
    const auto repeats = [](const std::vector<screen::DotScreen>& frames, std::size_t k) {
      return k > 0 && k < frames.size() && frames[k] == frames[k - 1];
    };
    while (changed > 0 && (repeats(before, changed) || repeats(after, changed))) --changed;
  }
  const int frame = static_cast<int>(std::min(changed, after.empty() ? 0 : after.size() - 1));
  if (RunAt(frame).first != run_.first) GoToFrame(frame);
  QString words = done + QStringLiteral(u"（フレーム %1").arg(frame_ + 1);
  if (before.size() != after.size()) {
    words += QStringLiteral(u"、フレーム数 %L1 → %L2").arg(before.size()).arg(after.size());
  }
  words += u'）';
  // A frame that cannot be read keeps saying why it cannot be edited.
  if (faulty_) words += QStringLiteral(u"　") + FrameFaultText();
  StatusText->setText(words);
}

void TDotEditor::ShowOutsideChange() {
  // A text that went in by pieces is a new one, not a change; the editor's
  // own changes say what they did themselves.
  if (document_->loading()) return;
  const int before = std::exchange(knownFrames_, document_->frameCount());
  const int redoBefore =
      std::exchange(knownRedoSteps_, document_->textDocument()->availableRedoSteps());
  if (ownEdits_ > 0 || before < 0 || !isVisible()) return;
  // Typing in the text area is seen there; an undo or a redo (the redo steps
  // change) or a change of the frame count (a clear) is not, and may
  // concern another frame than the one shown.
  if (before == knownFrames_ && redoBefore == knownRedoSteps_) return;
  QString words =
      QStringLiteral(u"本体のテキストが変わりました（フレーム %1 を表示").arg(frame_ + 1);
  if (before != knownFrames_) {
    words += QStringLiteral(u"、フレーム数 %L1 → %L2").arg(before).arg(knownFrames_);
  }
  words += u'）';
  if (faulty_) words += QStringLiteral(u"　") + FrameFaultText();
  StatusText->setText(words);
}
