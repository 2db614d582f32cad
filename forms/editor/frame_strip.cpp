/*
 * Shows runs of equal frames as a row of cells and turns clicks and drags into calls to OnPick and
 * OnMove. SetFrames stores the dots and their runs and keeps one list item for each run; the items
 * hold no data, and the delegate looks up picture, fault and label by row when it paints. A drop
 * does not reorder the list: it only reports the move, and the strip changes when SetFrames is
 * called again. While setting_ is on, changes the strip makes to itself are not reported as picks
 * or moves.
 */
#include "forms/editor/frame_strip.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

constexpr int kPictureWidth = screen::kScreenColumns;  // one pixel a dot
constexpr int kPictureHeight = screen::kScreenRows;
constexpr int kPad = 4;

// Draws each frame's picture from its dots when the item shows, so that a
// text of thousands of frames keeps 864 bytes a frame, not a picture each.
class FramePictures : public QStyledItemDelegate {
 public:
  // Owned by the strip: a view does not own the delegate it is given.
  explicit FramePictures(TFrameStrip& strip) : QStyledItemDelegate(&strip), strip_(strip) {}

  // The style draws the cell's background and selection first, without text; the picture, the
  // fault mark and the label go on top.
  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    plain.text.clear();
    plain.widget->style()->drawControl(QStyle::CE_ItemViewItem, &plain, p, plain.widget);
    const int k = index.row();
    const QRect picture(option.rect.left() + kPad, option.rect.top() + kPad, kPictureWidth,
                        kPictureHeight);
    p->drawImage(picture.topLeft(), strip_.Picture(k));
    if (strip_.faulty(k)) {
      // A frame the text cannot draw whole: crossed out in red, as far as it reads.
      p->setPen(QPen(QColor(220, 0, 0), 2));
      // Drawn one pixel in, so that the two-pixel pen stays on the picture.
      p->drawRect(picture.adjusted(1, 1, -1, -1));
      p->drawLine(picture.topLeft(), picture.bottomRight());
    }
    p->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                         : QPalette::Text));
    // QRect's bottom() is the last row inside the rectangle, so the label starts one below it.
    p->drawText(QRect(picture.left(), picture.bottom() + 1, kPictureWidth,
                      option.rect.bottom() - picture.bottom()),
                Qt::AlignCenter, strip_.Label(k));
  }

  // The same for every cell, as setUniformItemSizes in the strip's constructor promises the view.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {kPictureWidth + 2 * kPad, kPictureHeight + option.fontMetrics.height() + 2 * kPad};
  }

 private:
  const TFrameStrip& strip_;
};

}  // namespace

// The frames of a run are equal, so its first one stands for all. The cell has to exist: Run does
// not check it.
QImage TFrameStrip::Picture(int cell) const {
  QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
  const QRgb backRgb = back_.rgb(), wordRgb = word_.rgb();
  const screen::DotScreen& dots = shown_[static_cast<std::size_t>(Run(cell).first)];
  for (int y = 0; y < kPictureHeight; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < kPictureWidth; ++x)
      line[x] = screen::GetDot(dots, x, y) ? wordRgb : backRgb;
  }
  return image;
}

// Frames are numbered from 1 for the user: a run from frame 4 held for 3 frames reads "5 ×3".
QString TFrameStrip::Label(int cell) const {
  const screen::FrameRun run = Run(cell);
  const QString first = QString::number(run.first + 1);
  return run.count > 1 ? QStringLiteral(u"%1 ×%2").arg(first).arg(run.count) : first;
}

// Finds the first run that starts after the frame and steps back one, which relies on runs_ being
// in frame order. With runs starting at 0, 3 and 4, frame 3 stops at the third run and gives cell
// 1.
int TFrameStrip::CellOf(int frame) const {
  const auto after =
      std::upper_bound(runs_.begin(), runs_.end(), frame,
                       [](int k, const screen::FrameRun& run) { return k < run.first; });
  return after == runs_.begin() ? 0 : static_cast<int>(after - runs_.begin()) - 1;
}

TFrameStrip::TFrameStrip(QWidget* parent) : QListWidget(parent) {
  setObjectName("FrameStrip");
  setViewMode(QListView::ListMode);
  setFlow(QListView::LeftToRight);
  setWrapping(false);
  setItemDelegate(new FramePictures(*this));
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setDragDropMode(QAbstractItemView::InternalMove);
  setDropIndicatorShown(false);  // the strip marks the gap itself
  setDefaultDropAction(Qt::MoveAction);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFocusPolicy(Qt::NoFocus);  // keys stay with the canvas
  connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
    // The current row also changes when SetFrames removes items or SetCurrent marks a cell;
    // setting_ keeps those from being taken for clicks.
    if (!setting_ && row >= 0 && row < static_cast<int>(runs_.size()) && OnPick) {
      OnPick(Run(row).first);
    }
  });
  connect(model(), &QAbstractItemModel::rowsMoved, this,
          [this](const QModelIndex&, int start, int, const QModelIndex&, int row) {
            // row is the gap the cell went to, before the rows below it closed up.
            if (!setting_) MoveToGap(start, row);
          });
}

// The gap is counted with the cell still in place, so a gap to its right is one less once it is
// taken out. Cell 1 into gap 3 becomes cell 2; gaps 1 and 2 are both its own place.
void TFrameStrip::MoveToGap(int start, int gap) {
  if (!OnMove || start < 0 || start >= count()) return;
  const int to = gap > start ? gap - 1 : gap;
  const screen::FrameRun moved = Run(start);
  // A drop on its own place is reported too, with the frame the run already starts at.
  if (to == start) {
    OnMove(moved, moved.first);
  } else {
    // Going right, the cells passed over slide left by the moved run's length, so that is taken
    // off the end of the last one passed. Going left, the run takes the first frame of the cell it
    // lands before, which has not shifted.
    OnMove(moved, to > start ? Run(to).End() - moved.count : Run(to).first);
  }
}

int TFrameStrip::GapAt(QPoint at) const {
  if (count() == 0) return 0;
  const QModelIndex under = indexAt(at);
  if (!under.isValid()) {
    // Off the cells, a point left of the first one means the front and anything else means the
    // end.
    return at.x() < visualRect(model()->index(0, 0)).left() ? 0 : count();
  }
  const QRect cell = visualRect(under);
  // The right half of a cell means the gap after it, the left half the gap before.
  return under.row() + (at.x() > cell.center().x() ? 1 : 0);
}

void TFrameStrip::SetDropGap(int gap) {
  // Drag events come in a stream; only a change of gap costs a repaint.
  if (gap == dropGap_) return;
  dropGap_ = gap;
  viewport()->update();
}

void TFrameStrip::dragMoveEvent(QDragMoveEvent* event) {
  QListWidget::dragMoveEvent(event);  // scrolls near the ends
  // A drag from elsewhere gets no mark here, and dropEvent turns it away as well.
  if (event->source() != this) return;
  SetDropGap(GapAt(event->position().toPoint()));
  event->acceptProposedAction();
}

void TFrameStrip::dragLeaveEvent(QDragLeaveEvent* event) {
  SetDropGap(-1);
  QListWidget::dragLeaveEvent(event);
}

void TFrameStrip::dropEvent(QDropEvent* event) {
  const int gap = GapAt(event->position().toPoint());
  SetDropGap(-1);
  // QListWidget's own dropEvent is not called, so the scrolling and the drag state it would end
  // are ended here.
  stopAutoScroll();
  setState(NoState);
  if (event->source() != this) {
    event->ignore();
    return;
  }
  // The text moves, and the strip is drawn again from it: the list's own
  // move of its rows is never made, so that it cannot differ from the mark.
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
  // The press that began the drag made its cell the current one, so currentRow() is the cell being
  // moved.
  MoveToGap(currentRow(), gap);
}

void TFrameStrip::paintEvent(QPaintEvent* event) {
  QListWidget::paintEvent(event);
  if (dropGap_ < 0 || count() == 0) return;
  // No cell starts at the last gap, so the mark goes on the right edge of the last cell instead.
  const bool after = dropGap_ >= count();
  const QRect cell = visualRect(model()->index(after ? count() - 1 : dropGap_, 0));
  const int x = after ? cell.right() + 1 : cell.left();
  QPainter p(viewport());
  const QColor mark = palette().color(QPalette::Highlight);
  // A bar four pixels wide centred on the gap, with a wider cap at each end.
  p.fillRect(x - 2, cell.top(), 4, cell.height(), mark);
  p.fillRect(x - 5, cell.top(), 10, 3, mark);
  p.fillRect(x - 5, cell.bottom() - 2, 10, 3, mark);
}

QSize TFrameStrip::sizeHint() const {
  const int bar = horizontalScrollBar()->sizeHint().height();
  // Room for about four cells across, and for one cell with the frame and the scroll bar in
  // height.
  return {4 * (kPictureWidth + 16),
          kPictureHeight + fontMetrics().height() + 2 * frameWidth() + bar + 16};
}

void TFrameStrip::SetFrames(std::span<const screen::DotScreen> frames,
                            const std::vector<bool>& faulty, QColor back, QColor word) {
  // Taking items away can change the current row, which must not reach OnPick.
  setting_ = true;
  const bool recolour = back != back_ || word != word_;
  back_ = back;
  word_ = word;
  std::vector<bool> bad(frames.size(), false);
  // The fault list may be shorter or longer than the frames: frames it does not reach count as not
  // faulty, and extra entries are dropped.
  std::copy_n(faulty.begin(), std::min(faulty.size(), bad.size()), bad.begin());
  std::vector<screen::FrameRun> runs = screen::FrameRuns(frames, bad);
  // Row k of the list has to stand for runs_[k], so items are only added or removed at the end
  // until the counts agree.
  const int count = static_cast<int>(runs.size());
  while (this->count() > count) delete takeItem(this->count() - 1);
  while (this->count() < count) {
    auto* item = new QListWidgetItem(this);
    // Without the drop flag a cell is no target in itself: a dragged one goes between cells, not
    // onto one.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
  }
  // Compared before the new values are stored, while the old ones are still there; the
  // four-iterator std::equal also copes with a different number of frames.
  const bool changed = recolour || bad != faulty_ || runs != runs_ ||
                       !std::equal(frames.begin(), frames.end(), shown_.begin(), shown_.end());
  shown_.assign(frames.begin(), frames.end());
  faulty_ = std::move(bad);
  runs_ = std::move(runs);
  // The pictures are drawn as the items show: a repaint of what shows is all.
  if (changed) viewport()->update();
  setting_ = false;
}

// Marks the cell without calling OnPick, so the editor can follow its own current frame here
// without being told of a click.
void TFrameStrip::SetCurrent(int frame) {
  setting_ = true;
  const int cell = CellOf(frame);
  setCurrentRow(cell);
  // On an empty strip CellOf gives 0 and there is no such item, hence the check.
  if (QListWidgetItem* item = this->item(cell)) scrollToItem(item);
  setting_ = false;
}
