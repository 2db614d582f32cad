// The dot editor's frames: frame k is lines 6k+1..6k+6 of the text, drawn
// one at a time on the canvas, with the strip of all of them, the
// neighbours shown faintly under the current one (onion skin), and
// playback. Every frame command is one undo step of the text. Equal frames
// in a row are one picture held for as many frames (screen/frame_runs.h):
// stepping, playback and the strip take them as one, and a command on the
// picture shown takes it from the frame shown to the end of its run.
#include <QActionGroup>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QStringList>
#include <QStyle>
#include <algorithm>

#include "drawing/frame_edits.h"
#include "forms/document/dot_document.h"
#include "forms/editor/dot_editor.h"
#include "forms/workspace/workspace.h"
#include "picture/gif_writer.h"
#include "screen/dot_pattern.h"
#include "screen/frame_runs.h"
#include "screen/frames.h"

namespace {

// How long after the last change the strip catches up: a pen stroke changes
// the text at every pointer move, and the strip need not keep up with each.
constexpr int kStripDelayMs = 120;

}  // namespace

void TDotEditor::createFrameActions() {
  QMenu* menu = menuBar()->addMenu(QStringLiteral(u"フレーム(&F)"));
  FrameAddAction = AddAction(menu, "FrameAdd", QStringLiteral(u"新しいフレーム(&N)"),
                             {QKeySequence("Alt+N")}, [this] { FrameCommand(kAddFrame); });
  FrameDuplicateAction =
      AddAction(menu, "FrameDuplicate", QStringLiteral(u"フレームを複製(&D)"),
                {QKeySequence("Alt+D")}, [this] { FrameCommand(kDuplicateFrame); });
  FrameDeleteAction = AddAction(menu, "FrameDelete", QStringLiteral(u"フレームを削除(&R)"),
                                {QKeySequence("Alt+Del")}, [this] { FrameCommand(kDeleteFrame); });
  // As Ctrl++ and Ctrl+- zoom, with the keys a plus takes on other layouts.
  HoldLongerAction =
      AddAction(menu, "HoldLonger", QStringLiteral(u"表示時間を延ばす(&E)"),
                {QKeySequence(Qt::ALT | Qt::Key_Plus), QKeySequence(Qt::ALT | Qt::Key_Equal),
                 QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Semicolon)},
                [this] { FrameCommand(kHoldLonger); });
  HoldShorterAction =
      AddAction(menu, "HoldShorter", QStringLiteral(u"表示時間を縮める(&H)"),
                {QKeySequence(Qt::ALT | Qt::Key_Minus)}, [this] { FrameCommand(kHoldShorter); });
  HoldLongerAction->setToolTip(
      QStringLiteral(u"同じフレームを 1 つ足して、この絵を再生で 1 コマ長く表示します"));
  HoldShorterAction->setToolTip(QStringLiteral(
      u"同じフレームを 1 つ減らして、この絵を 1 コマ短く表示します（1 コマより短くはなりません）"));
  menu->addSeparator();
  FramePreviousAction = AddAction(menu, "FramePrevious", QStringLiteral(u"前のフレーム(&P)"),
                                  {QKeySequence("Ctrl+PgUp"), QKeySequence(",")},
                                  [this] { GoToFrame(run_.first - 1); });
  FrameNextAction = AddAction(menu, "FrameNext", QStringLiteral(u"次のフレーム(&X)"),
                              {QKeySequence("Ctrl+PgDown"), QKeySequence(".")},
                              [this] { GoToFrame(run_.End()); });
  AddAction(menu, "FrameFirst", QStringLiteral(u"最初のフレーム(&F)"), {QKeySequence("Ctrl+Home")},
            [this] { GoToFrame(0); });
  AddAction(menu, "FrameLast", QStringLiteral(u"最後のフレーム(&L)"), {QKeySequence("Ctrl+End")},
            [this] { GoToFrame(document_->frameCount() - 1); });
  FrameGoToAction = AddAction(menu, "FrameGoTo", QStringLiteral(u"移動(&G)..."),
                              {QKeySequence("Ctrl+G")}, &TDotEditor::AskFrame);
  // Past the whole picture before or after, however long it is held.
  FrameEarlierAction = AddAction(menu, "FrameEarlier", QStringLiteral(u"フレームを前へ移動(&B)"),
                                 {QKeySequence("Ctrl+Shift+PgUp")},
                                 [this] { MoveFrameTo(RunAt(frame_ - 1).first); });
  FrameLaterAction = AddAction(menu, "FrameLater", QStringLiteral(u"フレームを後ろへ移動(&A)"),
                               {QKeySequence("Ctrl+Shift+PgDown")},
                               [this] { MoveFrameTo(frame_ + RunAt(run_.End()).count); });
  menu->addSeparator();
  OnionPreviousAction =
      AddAction(menu, "OnionPrevious", QStringLiteral(u"前のフレームを薄く表示(&O)"),
                {QKeySequence("F3")}, [this] { ShowOnion(); });
  OnionNextAction = AddAction(menu, "OnionNext", QStringLiteral(u"次のフレームを薄く表示(&T)"),
                              {QKeySequence("Shift+F3")}, [this] { ShowOnion(); });
  OnionPreviousAction->setCheckable(true);
  OnionNextAction->setCheckable(true);
  PlayAction = AddAction(menu, "Play", QStringLiteral(u"再生(&Y)"), {QKeySequence("F5")},
                         [this](bool on) { Play(on); });
  PlayAction->setCheckable(true);
  PlayAction->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
  PlayAction->setToolTip(QStringLiteral(u"再生 (F5)"));

  FrameStrip = new TFrameStrip(this);
  FrameStrip->OnPick = [this](int frame) { GoToFrame(frame); };
  FrameStrip->OnMove = [this](screen::FrameRun run, int to) {
    MoveFrames(run.first, run.count, to);
  };
  FrameText = new QLabel(this);
  FrameText->setObjectName("FrameText");
  RateBox = new QSpinBox(this);
  RateBox->setObjectName("RateBox");
  RateBox->setRange(choices::kMinPlayRate, choices::kMaxPlayRate);
  RateBox->setValue(8);
  RateBox->setSuffix(QStringLiteral(u" コマ/秒"));
  // GIF counts hundredths of a second and players hold a frame for at least
  // two: a GIF written by lvx2bmp stops at 50 a second.
  RateBox->setToolTip(
      QStringLiteral(u"再生の速さ（%1 コマ/秒まで。GIF に書き出せるのは %2 コマ/秒まで）")
          .arg(choices::kMaxPlayRate)
          .arg(picture::kMaxGifRate));
  RateBox->setFocusPolicy(Qt::StrongFocus);
  QMenu* rates = menu->addMenu(QStringLiteral(u"再生の速さ(&V)"));
  RateUpAction = AddAction(rates, "RateUp", QStringLiteral(u"速く(&U)"), {QKeySequence("Alt+Up")},
                           [this] { RateBox->stepBy(1); });
  RateDownAction = AddAction(rates, "RateDown", QStringLiteral(u"遅く(&D)"),
                             {QKeySequence("Alt+Down")}, [this] { RateBox->stepBy(-1); });
  rates->addSeparator();
  auto* usual = new QActionGroup(this);
  usual->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  for (const int rate : {1, 2, 4, 5, 6, 8, 10, 12, 15, 20, 24, 25, 30, 50, 60}) {
    // Where a rate is picked, it says that a GIF cannot keep it.
    QAction* item = rates->addAction(rate > picture::kMaxGifRate
                                         ? QStringLiteral(u"%1 コマ/秒（GIF は %2 コマ/秒まで）")
                                               .arg(rate)
                                               .arg(picture::kMaxGifRate)
                                         : QStringLiteral(u"%1 コマ/秒").arg(rate));
    item->setCheckable(true);
    item->setData(rate);
    usual->addAction(item);
    connect(item, &QAction::triggered, this, [this, rate] { RateBox->setValue(rate); });
    RateActions.push_back(item);
  }
  const auto showRate = [this](int rate) {
    play_.setInterval(1000 / rate);
    for (QAction* item : RateActions) item->setChecked(item->data().toInt() == rate);
    RateUpAction->setEnabled(rate < RateBox->maximum());
    RateDownAction->setEnabled(rate > RateBox->minimum());
  };
  connect(RateBox, &QSpinBox::valueChanged, this, showRate);
  showRate(RateBox->value());
  play_.setInterval(1000 / RateBox->value());
  connect(&play_, &QTimer::timeout, this, &TDotEditor::PlayTick);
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

  // Before Reload hears of the change.
  connect(document_, &DotDocument::changed, this, [this] { stripStale_ = true; });
  stripLater_.setSingleShot(true);
  stripLater_.setInterval(kStripDelayMs);
  connect(&stripLater_, &QTimer::timeout, this, &TDotEditor::UpdateStrip);
}

screen::FrameRun TDotEditor::RunAt(int frame) const {
  return screen::RunAround(frame, document_->frameCount(), [this](int k, screen::DotScreen& dots) {
    return document_->ReadFrameDots(k, dots).kind != screen::ReadOutcome::kFault;
  });
}

void TDotEditor::FrameCommand(FrameOp op) {
  // A part floating over a frame about to go is not put down in it: it is
  // carried to the frame shown next, as the paste it now is.
  std::optional<floating::Part> carried;
  std::optional<screen::DotRect> liftedFrom;
  if (op == kDeleteFrame && floating_) {
    carried.swap(floating_);
    liftedFrom.swap(carried->lifted);
  }
  if (!PlaceFloating()) return;
  CommitText();
  Play(false);
  if (document_->loading()) {
    // The count said before and after is the whole text's.
    const OwnEdit own(ownEdits_);
    document_->FinishLoad();
  }
  const int framesBefore = document_->frameCount();
  const int frame = frame_;
  const screen::FrameRun run = RunAt(frame);
  // The picture shown stands for frames frame..last; new frames go after it.
  const int last = run.End() - 1;
  if (op == kHoldShorter && last == frame) return;
  const auto edits = [op, frame, last](std::string_view text) {
    switch (op) {
      case kAddFrame:
        return drawing::AddFrameAfter(text, last);
      case kDuplicateFrame:
      case kHoldLonger:
        return drawing::DuplicateFrame(text, last);
      case kHoldShorter:
        return drawing::DeleteFrame(text, last);
      case kDeleteFrame:
        break;
    }
    return drawing::DeleteFrames(text, frame, last - frame + 1);
  };
  bool edited = false;
  {
    const OwnEdit own(ownEdits_);
    edited = document_->EditFrames(edits);
  }
  if (!edited) {
    if (carried) {
      carried->lifted.swap(liftedFrom);
      floating_.swap(carried);
    }
    return;
  }
  const int held = last - frame + 1;
  switch (op) {
    case kAddFrame:
    case kDuplicateFrame:
      // The new frame on its own, even a copy that joins the run: drawing
      // on it makes it the next picture.
      ShowFrame(last + 1);
      ShowFrameCommand(op == kAddFrame ? QStringLiteral(u"フレーム %1 を追加しました").arg(last + 2)
                                       : QStringLiteral(u"フレーム %1 をフレーム %2 に複製しました")
                                             .arg(frame + 1)
                                             .arg(last + 2),
                       framesBefore);
      break;
    case kHoldLonger:
    case kHoldShorter:
      ShowFrame(frame);
      ShowFrameCommand(
          QStringLiteral(u"フレーム %1 の表示時間を%2ました")
              .arg(frame + 1)
              .arg(op == kHoldLonger ? u"延ばし" : u"縮め"),
          framesBefore,
          QStringLiteral(u"×%1 → ×%2").arg(held).arg(op == kHoldLonger ? held + 1 : held - 1));
      break;
    case kDeleteFrame:
      // The frames either side may now be one picture.
      ShowFrame(RunAt(std::min(frame, document_->frameCount() - 1)).first);
      // A selection made on the frames deleted no longer marks anything.
      if (carried) {
        floating_ = std::move(carried);
        UpdateUndoActions();
        ShowFloating();
      } else {
        setSelection(std::nullopt);
      }
      ShowFrameCommand(QStringLiteral(u"%1 を削除しました").arg(FramesText(frame, held)),
                       framesBefore);
      break;
  }
}

QString TDotEditor::FramesText(int first, int count) {
  return count > 1 ? QStringLiteral(u"フレーム %1〜%2").arg(first + 1).arg(first + count)
                   : QStringLiteral(u"フレーム %1").arg(first + 1);
}

void TDotEditor::ShowFrameCommand(const QString& done, int framesBefore, const QString& detail) {
  // Worded as an undo's are: what was done, then how the count changed.
  QStringList notes;
  if (!detail.isEmpty()) notes << detail;
  const int frames = document_->frameCount();
  if (frames != framesBefore) {
    notes << QStringLiteral(u"フレーム数 %L1 → %L2").arg(framesBefore).arg(frames);
  }
  QString words = done;
  if (!notes.isEmpty()) words += u'（' + notes.join(u'、') + u'）';
  if (faulty_) words += QStringLiteral(u"　") + FrameFaultText();
  StatusText->setText(words);
}

void TDotEditor::MoveFrameTo(int to) { MoveFrames(frame_, run_.End() - frame_, to); }

void TDotEditor::MoveFrames(int first, int count, int to) {
  const int frames = document_->frameCount();
  if (to < 0 || to + count > frames || to == first) {
    UpdateStrip();  // a drag that changed nothing puts the strip back
    return;
  }
  if (!PlaceFloating()) return;
  CommitText();
  const int framesBefore = document_->frameCount();
  bool edited = false;
  {
    const OwnEdit own(ownEdits_);
    edited = document_->EditFrames([first, count, to](std::string_view text) {
      return drawing::MoveFrames(text, first, count, to);
    });
  }
  ShowFrame(to);
  if (edited)
    ShowFrameCommand(QStringLiteral(u"%1 を%2 へ移動しました")
                         .arg(FramesText(first, count), FramesText(to, count)),
                     framesBefore);
}

void TDotEditor::AskFrame() {
  // A text that cannot be read whole offers its first faulty frame, the
  // one a user most likely wants to go to.
  const screen::FramesRead read = document_->ReadAllFrames();
  const int offered = read.faults.empty() ? frame_ : read.faults.front().frame;
  QInputDialog ask(this);
  ask.setObjectName("FrameGoToDialog");
  ask.setWindowTitle(QStringLiteral(u"フレームへ移動"));
  ask.setInputMode(QInputDialog::IntInput);
  ask.setIntRange(1, static_cast<int>(read.frames.size()));
  ask.setIntValue(offered + 1);
  ask.setLabelText(read.faults.empty()
                       ? QStringLiteral(u"フレーム（1 から %1）:").arg(read.frames.size())
                       : QStringLiteral(u"フレーム（1 から %1。読めないフレームは %2 から）:")
                             .arg(read.frames.size())
                             .arg(offered + 1));
  if (workspace_->dialogs().exec(ask) != QDialog::Accepted) return;
  GoToFrame(ask.intValue() - 1);
}

void TDotEditor::GoToFrame(int frame) {
  Play(false);
  const int count = document_->frameCount();
  ShowFrame(RunAt(std::clamp(frame, 0, count - 1)).first);
}

void TDotEditor::ShowFrame(int frame) {
  // Only the first 4,000 frames of a text are read, here as everywhere.
  frame = std::clamp(frame, 0, std::min(document_->frameCount(), screen::kMaxFrames) - 1);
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
  // The pictures before and after, not the copies that hold this one.
  const int neighbour[2] = {run_.first - 1, run_.End()};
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
    held_ = 0;
    play_.start();
  } else {
    play_.stop();
  }
}

void TDotEditor::PlayTick() {
  // A stroke, a floating part or a word being typed holds the frame.
  if (drag_.active || floating_ || typing_) return;
  // The picture stays for as many ticks as frames hold it, and the editor
  // stays on its first frame, where an edit takes the whole picture.
  if (++held_ < run_.End() - frame_) return;
  held_ = 0;
  ShowFrame(run_.End() < document_->frameCount() ? run_.End() : 0);
}

void TDotEditor::ShowFrameState() {
  const int all = document_->frameCount();
  const int count = std::min(all, screen::kMaxFrames);
  const int held = run_.End() - frame_;
  QString text = QStringLiteral(u"フレーム %1 / %2").arg(frame_ + 1).arg(count);
  if (held > 1) text += QStringLiteral(u" (×%1)").arg(held);
  if (all > count) {
    text +=
        QStringLiteral(u"（%L1 フレームのうち、読めるのは最初の %L2 まで）").arg(all).arg(count);
  }
  FrameText->setText(text);
  FramePreviousAction->setEnabled(run_.first > 0);
  FrameNextAction->setEnabled(run_.End() < count);
  FrameEarlierAction->setEnabled(frame_ > 0);
  FrameLaterAction->setEnabled(run_.End() < count);
  HoldShorterAction->setEnabled(held > 1);
  if (!stripLater_.isActive()) stripLater_.start();
  // A strip of the text before a change may group its frames otherwise: it
  // marks the frame once it has caught up.
  if (!stripStale_) FrameStrip->SetCurrent(frame_);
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
  stripStale_ = false;
  FrameStrip->SetCurrent(frame_);
}
