// The dot editor's frames: frame k is lines 6k+1..6k+6 of the text, drawn
// one at a time on the canvas, with the strip of all of them, the
// neighbours shown faintly under the current one (onion skin), and
// playback. Every frame command is one undo step of the text.
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QStatusBar>
#include <algorithm>

#include "drawing/frame_edits.h"
#include "forms/document/dot_document.h"
#include "forms/editor/dot_editor.h"
#include "forms/workspace/workspace.h"
#include "screen/dot_pattern.h"
#include "screen/frames.h"

namespace {

// How long after the last change the strip catches up: a pen stroke changes
// the text at every pointer move, and the strip need not keep up with each.
constexpr int kStripDelayMs = 120;

}  // namespace

void TDotEditor::createFrameActions() {
  QMenu* menu = menuBar()->addMenu(QStringLiteral(u"フレーム(&F)"));
  const auto add = [&](const char* name, const QString& text, const QList<QKeySequence>& keys,
                       auto slot) {
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    action->setShortcuts(keys);
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  FrameAddAction = add("FrameAdd", QStringLiteral(u"新しいフレーム(&N)"), {QKeySequence("Alt+N")},
                       [this] { FrameCommand(kAddFrame); });
  FrameDuplicateAction = add("FrameDuplicate", QStringLiteral(u"フレームを複製(&D)"),
                             {QKeySequence("Alt+D")}, [this] { FrameCommand(kDuplicateFrame); });
  FrameDeleteAction = add("FrameDelete", QStringLiteral(u"フレームを削除(&R)"),
                          {QKeySequence("Alt+Del")}, [this] { FrameCommand(kDeleteFrame); });
  menu->addSeparator();
  FramePreviousAction =
      add("FramePrevious", QStringLiteral(u"前のフレーム(&P)"),
          {QKeySequence("Ctrl+PgUp"), QKeySequence(",")}, [this] { GoToFrame(frame_ - 1); });
  FrameNextAction =
      add("FrameNext", QStringLiteral(u"次のフレーム(&X)"),
          {QKeySequence("Ctrl+PgDown"), QKeySequence(".")}, [this] { GoToFrame(frame_ + 1); });
  add("FrameFirst", QStringLiteral(u"最初のフレーム(&F)"), {QKeySequence("Ctrl+Home")},
      [this] { GoToFrame(0); });
  add("FrameLast", QStringLiteral(u"最後のフレーム(&L)"), {QKeySequence("Ctrl+End")},
      [this] { GoToFrame(document_->frameCount() - 1); });
  FrameEarlierAction = add("FrameEarlier", QStringLiteral(u"フレームを前へ移動(&B)"),
                           {QKeySequence("Ctrl+Shift+PgUp")}, [this] { MoveFrameTo(frame_ - 1); });
  FrameLaterAction = add("FrameLater", QStringLiteral(u"フレームを後ろへ移動(&A)"),
                         {QKeySequence("Ctrl+Shift+PgDown")}, [this] { MoveFrameTo(frame_ + 1); });
  menu->addSeparator();
  OnionPreviousAction = add("OnionPrevious", QStringLiteral(u"前のフレームを薄く表示(&O)"),
                            {QKeySequence("F3")}, [this] { ShowOnion(); });
  OnionNextAction = add("OnionNext", QStringLiteral(u"次のフレームを薄く表示(&T)"),
                        {QKeySequence("Shift+F3")}, [this] { ShowOnion(); });
  OnionPreviousAction->setCheckable(true);
  OnionNextAction->setCheckable(true);
  PlayAction =
      add("Play", QStringLiteral(u"再生(&Y)"), {QKeySequence("F5")}, [this](bool on) { Play(on); });
  PlayAction->setCheckable(true);

  FrameStrip = new TFrameStrip(this);
  FrameStrip->OnPick = [this](int frame) { GoToFrame(frame); };
  FrameStrip->OnMove = [this](int from, int to) {
    if (from != frame_) GoToFrame(from);
    MoveFrameTo(to);
  };
  FrameText = new QLabel(this);
  FrameText->setObjectName("FrameText");
  RateBox = new QSpinBox(this);
  RateBox->setObjectName("RateBox");
  RateBox->setRange(choices::kMinPlayRate, choices::kMaxPlayRate);
  RateBox->setValue(8);
  RateBox->setSuffix(QStringLiteral(u" コマ/秒"));
  RateBox->setToolTip(QStringLiteral(u"再生の速さ"));
  connect(RateBox, &QSpinBox::valueChanged, this,
          [this](int rate) { play_.setInterval(1000 / rate); });
  play_.setInterval(1000 / RateBox->value());
  connect(&play_, &QTimer::timeout, this, [this] {
    // A stroke, a floating part or a word being typed holds the frame.
    if (drag_.active || floating_ || typing_) return;
    const int count = document_->frameCount();
    ShowFrame(count > 0 ? (frame_ + 1) % count : 0);
  });
  FrameDock = new QDockWidget(QStringLiteral(u"フレーム"), this);
  FrameDock->setObjectName("FrameDock");
  FrameDock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
  FrameDock->setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
  FrameDock->setWidget(FrameStrip);
  addDockWidget(Qt::BottomDockWidgetArea, FrameDock);
  QAction* shown = FrameDock->toggleViewAction();
  shown->setText(QStringLiteral(u"フレームの一覧(&S)"));
  shown->setObjectName("FrameStripShown");
  menu->addAction(shown);
  ToolBar->addSeparator();
  ToolBar->addAction(PlayAction);
  ToolBar->addWidget(RateBox);
  statusBar()->addPermanentWidget(FrameText);

  stripLater_.setSingleShot(true);
  stripLater_.setInterval(kStripDelayMs);
  connect(&stripLater_, &QTimer::timeout, this, &TDotEditor::UpdateStrip);
}

void TDotEditor::FrameCommand(FrameOp op) {
  if (!PlaceFloating()) return;
  CommitText();
  Play(false);
  const int frame = frame_;
  const auto edits = [op, frame](std::string_view text) {
    switch (op) {
      case kAddFrame:
        return drawing::AddFrameAfter(text, frame);
      case kDuplicateFrame:
        return drawing::DuplicateFrame(text, frame);
      case kDeleteFrame:
        break;
    }
    return drawing::DeleteFrame(text, frame);
  };
  if (!document_->EditFrames(edits)) return;
  ShowFrame(op == kDeleteFrame ? std::min(frame, document_->frameCount() - 1) : frame + 1);
}

void TDotEditor::MoveFrameTo(int to) {
  const int count = document_->frameCount();
  if (to < 0 || to >= count || to == frame_) {
    UpdateStrip();  // a drag that changed nothing puts the strip back
    return;
  }
  if (!PlaceFloating()) return;
  CommitText();
  const int from = frame_;
  document_->EditFrames(
      [from, to](std::string_view text) { return drawing::MoveFrame(text, from, to); });
  ShowFrame(to);
}

void TDotEditor::GoToFrame(int frame) {
  Play(false);
  ShowFrame(frame);
}

void TDotEditor::ShowFrame(int frame) {
  frame = std::clamp(frame, 0, document_->frameCount() - 1);
  if (frame != frame_) {
    // What floats or is being typed belongs to the frame it was made on.
    if (!PlaceFloating()) return;
    CommitText();
    frame_ = frame;
    fresh_ = true;  // the new frame's dots, even if they cannot all be read
  }
  Reload();
}

void TDotEditor::ShowOnion() {
  std::array<std::optional<screen::DotScreen>, 2> onion;
  const int count = document_->frameCount();
  const int neighbour[2] = {frame_ - 1, frame_ + 1};
  const QAction* wanted[2] = {OnionPreviousAction, OnionNextAction};
  for (int k = 0; k < 2; ++k) {
    if (!wanted[k]->isChecked() || neighbour[k] < 0 || neighbour[k] >= count) continue;
    screen::DotScreen dots;
    document_->ReadFrameDots(neighbour[k], dots);
    onion[static_cast<std::size_t>(k)] = dots;
  }
  Canvas->setOnion(onion);
}

void TDotEditor::Play(bool on) {
  PlayAction->setChecked(on);
  if (on == play_.isActive()) return;
  if (on) {
    play_.start();
  } else {
    play_.stop();
  }
}

void TDotEditor::ShowFrameState() {
  const int count = document_->frameCount();
  FrameText->setText(QStringLiteral(u"フレーム %1 / %2").arg(frame_ + 1).arg(count));
  FramePreviousAction->setEnabled(frame_ > 0);
  FrameNextAction->setEnabled(frame_ + 1 < count);
  FrameEarlierAction->setEnabled(frame_ > 0);
  FrameLaterAction->setEnabled(frame_ + 1 < count);
  if (!stripLater_.isActive()) stripLater_.start();
  if (FrameStrip->frames() == count) FrameStrip->SetCurrent(frame_);
}

void TDotEditor::UpdateStrip() {
  stripLater_.stop();
  const screen::FramesRead read = document_->ReadAllFrames();
  std::vector<bool> faulty(read.frames.size(), false);
  for (const screen::FrameFault& fault : read.faults) {
    if (fault.frame < static_cast<int>(faulty.size()))
      faulty[static_cast<std::size_t>(fault.frame)] = true;
  }
  FrameStrip->SetFrames(read.frames, faulty, Canvas->backColor(), Canvas->wordColor());
  FrameStrip->SetCurrent(frame_);
}
