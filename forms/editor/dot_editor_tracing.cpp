// The dot editor's tracing picture (表示 → 下絵): opened, placed, faded,
// shown as the import's dots, switched off and on, moved by a middle-button
// drag where it is cut out 1:1, and dropped. Its file and placement are kept
// with the editor's other state.
#include <QActionGroup>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <algorithm>

#include "forms/editor/dot_editor.h"
#include "forms/support/error_text.h"
#include "forms/support/ui_support.h"
#include "forms/workspace/workspace.h"
#include "picture/formats.h"

// Builds the menu and ties each entry to tracingView_ or to a method. The placement and opacity
// entries and the dots switch write their one field and then call UpdateTracing, which redraws the
// underlay and sets the ticks, so that no entry touches the canvas itself.
void TDotEditor::createTracingActions(QMenu* view) {
  QMenu* menu = view->addMenu(QStringLiteral(u"下絵(&U)"));
  TracingOpenAction = AddAction(menu, "TracingOpen", QStringLiteral(u"下絵を開く(&O)..."));
  connect(TracingOpenAction, &QAction::triggered, this, &TDotEditor::OpenTracing);
  TracingShowAction =
      AddAction(menu, "TracingShow", QStringLiteral(u"下絵を表示(&S)"), {QKeySequence("U")});
  TracingShowAction->setCheckable(true);
  TracingShowAction->setChecked(true);
  // Connected after the first setChecked(true), as toggled would otherwise run UpdateTracing
  // before the dots and drop actions it uses are made.
  connect(TracingShowAction, &QAction::toggled, this, &TDotEditor::UpdateTracing);
  menu->addSeparator();
  auto* placements = new QActionGroup(this);
  const struct {
    picture::Placement placement;
    const char16_t* text;
  } kPlacements[] = {{picture::Placement::kFit, u"全体を入れる(&F)"},
                     {picture::Placement::kFill, u"画面を埋める(&L)"},
                     {picture::Placement::kCrop, u"1:1 で切り出す（中ボタンで動かす）(&C)"}};
  for (const auto& p : kPlacements) {
    QAction* a = AddAction(menu, "TracingPlacement", QString::fromUtf16(p.text));
    a->setCheckable(true);
    a->setData(static_cast<int>(p.placement));
    placements->addAction(a);
    TracingPlacementActions.push_back(a);
    // On triggered, which comes from the user's choice and not from setChecked, so the ticks
    // UpdateTracing sets do not call back here.
    connect(a, &QAction::triggered, this, [this, placement = p.placement] {
      tracingView_.placement = placement;
      UpdateTracing();
    });
  }
  menu->addSeparator();
  auto* opacities = new QActionGroup(this);
  for (const int percent : {25, 50, 75, 100}) {
    QAction* a = AddAction(menu, "TracingOpacity", QStringLiteral(u"濃さ %1%").arg(percent));
    a->setCheckable(true);
    a->setData(percent);
    opacities->addAction(a);
    TracingOpacityActions.push_back(a);
    connect(a, &QAction::triggered, this, [this, percent] {
      tracingView_.opacity = percent;
      UpdateTracing();
    });
  }
  TracingDotsAction =
      AddAction(menu, "TracingDots", QStringLiteral(u"読み込んだときのドットで見る(&D)"));
  TracingDotsAction->setCheckable(true);
  TracingDotsAction->setToolTip(
      QStringLiteral(u"画像の読み込みの設定（しきい値・ディザ）で下絵をドットにして見る"));
  // On toggled, which setChecked also sends; UpdateTracing therefore blocks this action's signals
  // while it sets the tick.
  connect(TracingDotsAction, &QAction::toggled, this, [this](bool on) {
    tracingView_.asDots = on;
    UpdateTracing();
  });
  menu->addSeparator();
  TracingDropAction = AddAction(menu, "TracingDrop", QStringLiteral(u"下絵を外す(&R)"));
  connect(TracingDropAction, &QAction::triggered, this, &TDotEditor::DropTracing);
  // Last, when all the actions exist: with no picture open it greys out everything but the open
  // entry.
  UpdateTracing();
}

void TDotEditor::OpenTracing() {
  // The dialog starts beside the picture now open, or in the import's folder when there is none.
  const QString start = tracing_.empty()
                            ? QString::fromStdString(workspace_->ImportSetting.folder)
                            : QFileInfo(QString::fromStdString(tracing_.path())).absolutePath();
  const QString filter = QStringLiteral(u"画像ファイル(%1);;すべてのファイル(*)")
                             .arg(QString::fromStdString(picture::PictureFilePatterns()));
  const QString name = workspace_->dialogs().openFile(this, start, filter, "");
  // An empty name is a cancelled dialog: the picture and its placement stay as they were.
  if (name.isEmpty()) return;
  // The present view is handed back in, so another picture takes over the placement, opacity and
  // dots setting of the last one.
  if (!SetTracingFile(QFile::encodeName(name).toStdString(), tracingView_)) return;
  // A picture just opened is shown even if the last one was switched off. When the switch was on
  // already this sends no signal, and SetTracingFile has done the drawing.
  TracingShowAction->setChecked(true);
}

// Opens into a local picture and moves it in only on success, so that a file that fails leaves the
// old picture and view whole. Returns false after telling the user why.
bool TDotEditor::SetTracingFile(const std::string& path, const TracingView& view) {
  TracingPicture opened;
  if (const common::Error error = opened.Open(path)) {
    workspace_->dialogs().error(
        this, QStringLiteral(u"下絵"),
        QStringLiteral(u"下絵を開けませんでした。\n") + JapaneseReason(error));
    return false;
  }
  tracing_ = std::move(opened);
  tracingView_ = view;
  UpdateTracing();
  return true;
}

// Puts the placement, crop corner, opacity and dots setting back to their defaults along with the
// picture; the show switch keeps its state.
void TDotEditor::DropTracing() {
  tracing_ = TracingPicture();
  tracingView_ = TracingView();
  UpdateTracing();
}

// Brings the menu and the canvas in line with tracing_, tracingView_ and the show switch. Whatever
// changes one of these has to end here, or the ticks and the underlay stay as they were.
void TDotEditor::UpdateTracing() {
  const bool has = !tracing_.empty();
  for (QAction* a : TracingPlacementActions) {
    a->setEnabled(has);
    a->setChecked(a->data().toInt() == static_cast<int>(tracingView_.placement));
  }
  for (QAction* a : TracingOpacityActions) {
    a->setEnabled(has);
    // An opacity other than 25, 50, 75 or 100 leaves all four entries without a tick; the picture
    // is still drawn at that value.
    a->setChecked(a->data().toInt() == tracingView_.opacity);
  }
  for (QAction* a : {TracingShowAction, TracingDotsAction, TracingDropAction}) a->setEnabled(has);
  {
    // Without this the toggled handler would write asDots and call UpdateTracing again from inside
    // itself.
    const QSignalBlocker quiet(TracingDotsAction);
    TracingDotsAction->setChecked(tracingView_.asDots);
  }
  // An empty image takes the underlay away, both with no picture and with one switched off; the
  // picture itself stays open.
  if (!has || !TracingShowAction->isChecked()) {
    Canvas->setUnderlay({});
    return;
  }
  const QLVXSetting& s = workspace_->settings();
  // The image is made for one zoom, one pair of colours and one set of import options, so a change
  // in any of them shows only after another call.
  Canvas->setUnderlay(tracing_.Underlay(zoom(), ColorOfValue(s.BackColor),
                                        ColorOfValue(s.WordColor), tracingView_,
                                        choices::DotOptionsOf(workspace_->ImportSetting)));
}

// Returns true when the event belonged to the drag and false when it is left to the caller.
// tracingDrag_ holds the dot the last step was counted from, and is empty when no drag is on.
bool TDotEditor::DragTracing(QMouseEvent* event, screen::DotPoint dot) {
  const bool crop = !tracing_.empty() && TracingShowAction->isChecked() &&
                    tracingView_.placement == picture::Placement::kCrop;
  if (event->type() == QEvent::MouseButtonPress) {
    // A drag starts only where moving means something: a picture that is open, shown and cut out
    // 1:1.
    if (event->button() != Qt::MiddleButton || !crop) return false;
    tracingDrag_ = dot;
    return true;
  }
  if (!tracingDrag_) return false;
  if (event->type() == QEvent::MouseButtonRelease && event->button() == Qt::MiddleButton) {
    tracingDrag_.reset();
    return true;
  }
  // The picture follows the pointer: dragging right shows more of its left.
  const int dx = dot.x - tracingDrag_->x, dy = dot.y - tracingDrag_->y;
  // At a large zoom the pointer moves many pixels within one dot: the event is still the drag's,
  // but there is nothing to redraw.
  if (dx == 0 && dy == 0) return true;
  // As the import's crop, the corner stays on the picture.
  tracingView_.cropX = std::clamp(tracingView_.cropX - dx, 0, tracing_.width() - 1);
  // For a picture 200 high, a corner at 3 dragged down by 5 gives -2 and is held at 0; one at 198
  // dragged up by 5 gives 203 and is held at 199.
  tracingView_.cropY = std::clamp(tracingView_.cropY - dy, 0, tracing_.height() - 1);
  // Moved on even when the corner was held at an edge, so that turning back moves the picture at
  // once.
  tracingDrag_ = dot;
  UpdateTracing();
  return true;
}

// Restores the picture from the kept choices. With no kept path, or a file that does not open, the
// present picture, view and show switch are left alone.
void TDotEditor::ApplyTracingChoices(const choices::EditorChoices& kept) {
  if (kept.tracing.empty()) return;
  // Filled by position, so this order has to match the order of TracingView's fields.
  const TracingView view{kept.tracingPlacement, kept.tracingX, kept.tracingY, kept.tracingOpacity,
                         kept.tracingDots};
  // A picture that has gone since is said so on the status line, not in a
  // box at start-up.
  TracingPicture opened;
  // The kept path is read as UTF-8 and turned into the encoding the system uses for file names.
  const std::string path = QFile::encodeName(QString::fromStdString(kept.tracing)).toStdString();
  if (const common::Error error = opened.Open(path)) {
    StatusText->setText(QStringLiteral(u"下絵を開けませんでした：") + JapaneseReason(error));
    return;
  }
  tracing_ = std::move(opened);
  tracingView_ = view;
  TracingShowAction->setChecked(kept.tracingShown);
  // Needed although setChecked may have updated already: it sends toggled only when the switch
  // really changes.
  UpdateTracing();
}
