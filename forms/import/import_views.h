// The import dialog's two pictures: the source picture with the part that
// becomes the screen outlined (a drag on it moves that part), and the frame
// that keeps the 144 x 48 preview at a whole number of pixels a dot.
#pragma once

#include <QComboBox>
#include <QImage>
#include <QRect>
#include <QWidget>
#include <functional>
#include <string_view>

#include "forms/document/display_view.h"

// The picture in bytes as grey levels for showing, its longer side at most
// side pixels; a null image when it cannot be read.
QImage SourcePicture(std::string_view bytes, int side);

class TSourceView : public QWidget {
 public:
  explicit TSourceView(QWidget* parent);

  // The picture as shown (reduced or not) and the full size in pixels that
  // the part is given in; a null image shows that there is nothing to show.
  void SetPicture(const QImage& image, QSize pictureSize);
  // The part of the picture that becomes the screen, in the picture's
  // pixels; it may reach past the picture's edges.
  void SetPart(const QRect& part);
  QRect Part() const { return part_; }
  // Where the whole picture is drawn, centred and as large as fits.
  QRectF PictureRect() const;

  // A press at a picture pixel, then moves by whole picture pixels from it;
  // the release ends the drag.
  std::function<void(QPoint at)> OnPress;
  std::function<void(QPoint moved)> OnDrag;
  std::function<void()> OnRelease;

  QSize sizeHint() const override { return {240, 96}; }
  QSize minimumSizeHint() const override { return {96, 48}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QPointF PicturePoint(QPointF at) const;

  QImage image_;
  QSize pictureSize_;
  bool given_ = false;  // SetPicture has been called
  QRect part_;
  bool dragging_ = false;
  QPointF pressed_;  // in picture pixels
};

// Holds the preview display at the largest whole scale its room allows, at
// least one pixel a dot, centred; Rescaled tells the new scale.
class TPreviewFrame : public QWidget {
 public:
  // startScale is the scale the frame asks room for.
  TPreviewFrame(int startScale, QWidget* parent);

  TDisplay* Display;
  std::function<void(int scale)> Rescaled;

  int Scale() const { return scale_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  int startScale_;
  int scale_ = 0;
};

// The preview both import dialogs show: its display named PreviewImage and
// drawn at startScale until the dialog is laid out; on each new scale the
// surface takes its size before redraw is called.
TPreviewFrame* NewPreviewFrame(int startScale, QWidget* parent,
                               const std::function<void()>& redraw);

// The dithers in the order of their choice's values.
QComboBox* NewDitherSelect(QWidget* parent);
