/*
 * Shows the source picture in grey with the part that becomes the screen framed, turns mouse drags
 * on it into moves in picture pixels, and keeps the dot preview at a whole scale. The part, the
 * press and the moves are in the full picture's pixels, while the image drawn may be a reduced
 * one; PictureRect ties the two together for painting and mouse points alike. The preview frame
 * picks its scale on each resize and has the surface resized and redrawn when that scale changes.
 */
#include "forms/import/import_views.h"

#include <QBuffer>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "picture/formats.h"
#include "picture/picture.h"
#include "screen/dot_screen.h"

QImage SourcePicture(std::string_view bytes, int side) {
  const QSize most(side, side);
  // A JPEG is read reduced by its library, as its placements are, so that
  // showing a photo costs little beside placing it. The other formats are
  // read whole, as their placements read them anyway.
  if (picture::DetectPictureFormat(bytes) == common::PictureFormat::kJpeg) {
    // Wraps the caller's bytes without copying them, so they must stay in place until the read
    // below is done.
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    QImageReader reader(&buffer, "jpeg");
    reader.setAutoTransform(false);  // the dots do not turn with a photo's orientation tag
    const QSize full = reader.size();
    if (full.isValid()) {
      // A size the JPEG library makes itself: the full size divided by 1, 2,
      // 4 or 8, the least that fits (or 8).
      int d = 1;
      while (d < 8 && std::max(full.width(), full.height()) > side * d) d *= 2;
      // Rounded up, as the JPEG library rounds its reduced sizes. With side 1024, a 4001 x 3000
      // photo gives d = 4 (4001 is over 2048 but not over 4096) and is read at 1001 x 750.
      reader.setScaledSize(QSize((full.width() + d - 1) / d, (full.height() + d - 1) / d));
      const QImage read = reader.read();
      if (!read.isNull()) return read.convertToFormat(QImage::Format_Grayscale8);
    }
  }
  // Reached by the other formats, and by a JPEG whose size or pixels the reader could not give.
  const picture::DecodeResult decoded = picture::DecodePicture(bytes);
  if (decoded.error) return {};
  const picture::Picture& p = decoded.picture;
  // Only borrows the luma bytes, one per pixel with no padding between rows. They go when decoded
  // does, hence the deep copy below; scaling makes pixels of its own.
  const QImage whole(p.luma.data(), p.width, p.height, p.width, QImage::Format_Grayscale8);
  if (p.width <= side && p.height <= side) return whole.copy();
  return whole.scaled(most, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

TSourceView::TSourceView(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TSourceView::SetPicture(const QImage& image, QSize pictureSize) {
  image_ = image;
  pictureSize_ = pictureSize;
  // Set even for a null image: paintEvent then says the picture cannot be shown instead of leaving
  // the view blank as if still waiting.
  given_ = true;
  update();
}

void TSourceView::SetPart(const QRect& part) {
  if (part == part_) return;
  part_ = part;
  update();
}

// Two pixels are left free on each side for the frame paintEvent draws around the part. A 1000 x
// 1000 picture in a 404 x 204 view has 400 x 200 of room, so it is shown 200 x 200 at (102, 2).
QRectF TSourceView::PictureRect() const {
  if (pictureSize_.isEmpty()) return {};
  const QSizeF room = QSizeF(size()).shrunkBy(QMarginsF(2, 2, 2, 2));
  const QSizeF shown = QSizeF(pictureSize_).scaled(room, Qt::KeepAspectRatio);
  return {QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown};
}

// The inverse of the mapping in paintEvent. With that same picture, x = 152 in the view gives (152
// - 102) * 1000 / 200 = 250. It divides by the shown size, so pictureSize_ must not be empty, and
// it does not clamp: a point beside the picture comes out negative or past its edge.
QPointF TSourceView::PicturePoint(QPointF at) const {
  const QRectF shown = PictureRect();
  return {(at.x() - shown.left()) * pictureSize_.width() / shown.width(),
          (at.y() - shown.top()) * pictureSize_.height() / shown.height()};
}

void TSourceView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().mid());
  if (!given_) return;  // the picture is still being read
  if (image_.isNull() || pictureSize_.isEmpty()) {
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap,
                     QStringLiteral(u"元の画像を表示できません"));
    return;
  }
  const QRectF shown = PictureRect();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter.drawImage(shown, image_);
  // Taken from the full size, not from image_, because part_ is in full-size pixels.
  const double sx = shown.width() / pictureSize_.width();
  const double sy = shown.height() / pictureSize_.height();
  const QRectF part(shown.left() + part_.x() * sx, shown.top() + part_.y() * sy, part_.width() * sx,
                    part_.height() * sy);
  // What does not become the screen is veiled; the part itself is framed.
  QPainterPath veil;
  veil.addRect(shown);
  QPainterPath kept;
  kept.addRect(part);
  painter.fillPath(veil.subtracted(kept), QColor(0, 0, 0, 110));
  painter.setPen(QPen(QColor(230, 20, 20), 2));
  painter.setBrush(Qt::NoBrush);
  // Grown by one pixel so that the two-pixel pen lies just outside the part and covers none of it.
  painter.drawRect(part.adjusted(-1, -1, 1, 1));
}

void TSourceView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || pictureSize_.isEmpty()) return;
  dragging_ = true;
  // Kept unrounded, so that a move is rounded once, as a whole.
  pressed_ = PicturePoint(event->position());
  if (OnPress) OnPress(pressed_.toPoint());
}

void TSourceView::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  // The whole way from the press, not the step since the last event, so rounding does not add up;
  // the receiver adds it to where the part was at the press.
  const QPointF moved = PicturePoint(event->position()) - pressed_;
  if (OnDrag)
    OnDrag(
        QPoint(static_cast<int>(std::lround(moved.x())), static_cast<int>(std::lround(moved.y()))));
}

void TSourceView::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragging_ || event->button() != Qt::LeftButton) return;
  dragging_ = false;
  if (OnRelease) OnRelease();
}

TPreviewFrame::TPreviewFrame(int startScale, QWidget* parent)
    : QWidget(parent), Display(new TDisplay(nullptr, this)), startScale_(startScale) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize TPreviewFrame::sizeHint() const {
  return {screen::kScreenColumns * startScale_, screen::kScreenRows * startScale_};
}

QSize TPreviewFrame::minimumSizeHint() const {
  return {screen::kScreenColumns, screen::kScreenRows};
}

// The tighter direction decides: 500 x 170 gives min(500 / 144, 170 / 48) = 3, so the display is
// 432 x 144 at (34, 13). The display is centred again even when the scale stays. As scale_ starts
// at 0, the first resize always reports a scale.
void TPreviewFrame::resizeEvent(QResizeEvent*) {
  const int scale =
      std::max(1, std::min(width() / screen::kScreenColumns, height() / screen::kScreenRows));
  const QSize shown(screen::kScreenColumns * scale, screen::kScreenRows * scale);
  Display->setGeometry(
      QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown));
  if (scale == scale_) return;
  scale_ = scale;
  if (Rescaled) Rescaled(scale);
}

TPreviewFrame* NewPreviewFrame(int startScale, QWidget* parent,
                               const std::function<void()>& redraw) {
  auto* preview = new TPreviewFrame(startScale, parent);
  TDisplay* display = preview->Display;
  display->setObjectName("PreviewImage");
  display->resize(screen::kScreenColumns * startScale, screen::kScreenRows * startScale);
  display->Surface.resize(display->width(), display->height());
  // Holds its own copy of redraw, since it runs on later resizes, long after this call has
  // returned.
  preview->Rescaled = [display, redraw](int scale) {
    display->Surface.resize(screen::kScreenColumns * scale, screen::kScreenRows * scale);
    redraw();
  };
  return preview;
}

// TImportDialog casts the index straight to and from the dither choice, so a new entry or another
// order here must match that enum.
QComboBox* NewDitherSelect(QWidget* parent) {
  auto* select = new QComboBox(parent);
  select->setObjectName("DitherSelect");
  select->addItems({QStringLiteral(u"なし"), QStringLiteral(u"誤差拡散"),
                    QStringLiteral(u"組織的ディザ（4×4）"), QStringLiteral(u"アトキンソン")});
  return select;
}
