#include "forms/editor/frame_strip.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>

namespace {

constexpr int kPictureWidth = screen::kScreenColumns;  // one pixel a dot
constexpr int kPictureHeight = screen::kScreenRows;

QIcon Picture(const screen::DotScreen& dots, bool faulty, QColor back, QColor word) {
  QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
  const QRgb backRgb = back.rgb(), wordRgb = word.rgb();
  for (int y = 0; y < kPictureHeight; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < kPictureWidth; ++x)
      line[x] = screen::GetDot(dots, x, y) ? wordRgb : backRgb;
  }
  if (faulty) {
    // A frame the text cannot draw whole: crossed out in red, as far as it reads.
    QPainter p(&image);
    p.setPen(QPen(QColor(220, 0, 0), 2));
    p.drawRect(image.rect().adjusted(1, 1, -1, -1));
    p.drawLine(0, 0, kPictureWidth - 1, kPictureHeight - 1);
  }
  return QIcon(QPixmap::fromImage(image));
}

}  // namespace

TFrameStrip::TFrameStrip(QWidget* parent) : QListWidget(parent) {
  setObjectName("FrameStrip");
  setViewMode(QListView::ListMode);
  setFlow(QListView::LeftToRight);
  setWrapping(false);
  setIconSize(QSize(kPictureWidth, kPictureHeight));
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setDragDropMode(QAbstractItemView::InternalMove);
  setDefaultDropAction(Qt::MoveAction);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFocusPolicy(Qt::NoFocus);  // keys stay with the canvas
  connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!setting_ && row >= 0 && OnPick) OnPick(row);
  });
  connect(model(), &QAbstractItemModel::rowsMoved, this,
          [this](const QModelIndex&, int start, int, const QModelIndex&, int row) {
            if (setting_ || !OnMove) return;
            // row is where the frame went before the rows below it closed up.
            OnMove(start, row > start ? row - 1 : row);
          });
}

QSize TFrameStrip::sizeHint() const {
  const int bar = horizontalScrollBar()->sizeHint().height();
  return {4 * (kPictureWidth + 16),
          kPictureHeight + fontMetrics().height() + 2 * frameWidth() + bar + 16};
}

void TFrameStrip::SetFrames(std::span<const screen::DotScreen> frames,
                            const std::vector<bool>& faulty, QColor back, QColor word) {
  setting_ = true;
  const bool recolour = back != back_ || word != word_;
  back_ = back;
  word_ = word;
  while (count() > static_cast<int>(frames.size())) delete takeItem(count() - 1);
  shown_.resize(frames.size());
  faulty_.resize(frames.size(), false);
  for (int k = 0; k < static_cast<int>(frames.size()); ++k) {
    const auto at = static_cast<std::size_t>(k);
    const bool bad = at < faulty.size() && faulty[at];
    QListWidgetItem* item = this->item(k);
    if (item == nullptr) {
      item = new QListWidgetItem(QString::number(k + 1), this);
      item->setTextAlignment(Qt::AlignHCenter);
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    } else if (!recolour && shown_[at] == frames[at] && faulty_[at] == bad) {
      continue;
    }
    item->setText(QString::number(k + 1));
    item->setIcon(Picture(frames[at], bad, back, word));
    shown_[at] = frames[at];
    faulty_[at] = bad;
  }
  setting_ = false;
}

void TFrameStrip::SetCurrent(int frame) {
  setting_ = true;
  setCurrentRow(frame);
  if (QListWidgetItem* item = this->item(frame)) scrollToItem(item);
  setting_ = false;
}
