// The dot editor's drawing surface: the 144 x 48 dots enlarged, with a grid,
// band lines and column ticks, a selection's marching ants, a text caret
// and the keyboard's dot cursor.
// It only shows and reports: what a press or a key does is the editor's.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "drawing/operations.h"
#include "drawing/paint.h"
#include "screen/dot_pattern.h"

class TDotCanvas : public QWidget {
 public:
  explicit TDotCanvas(QWidget* parent);

  // The pixels around the dots, where the column ticks go.
  static constexpr int kMargin = 6;

  void setDots(const screen::DotScreen& dots);
  const screen::DotScreen& dots() const { return dots_; }
  // The two colours as 00BBGGRR values; dimmed shows them faded (a picture
  // that is not the text's, which cannot be drawn).
  void setColors(int back, int word);
  void setDimmed(bool dimmed);
  bool dimmed() const { return dimmed_; }
  // Display pixels per dot; the widget takes the size of the enlarged screen.
  void setZoom(int zoom);
  int zoom() const { return zoom_; }
  void setGrid(bool grid);
  void setGuides(bool guides);
  // Lines around cells of this size from the top left, each numbered where
  // it is large enough on the screen; none hides them.
  void setCells(std::optional<QSize> cell);
  void setSelection(std::optional<screen::DotRect> selection);
  // The selection outlined, if any.
  std::optional<screen::DotRect> selection() const { return selection_; }
  // What shows under the clear dots instead of the background colour (the
  // tracing picture), 144 zoom x 48 zoom pixels; a null image for none.
  void setUnderlay(const QImage& underlay);
  // Onion skin: the previous and the next frame's dots, shown faintly
  // (tinted red and blue) where the current frame's dots are clear.
  void setOnion(const std::array<std::optional<screen::DotScreen>, 2>& onion);
  QColor backColor() const { return back_; }
  QColor wordColor() const { return word_; }
  // The mirror drawing's axes, shown as dashed lines while they are on.
  void setMirror(const drawing::Mirror& mirror);
  // The text caret, its cell's top-left dot; none hides it. While a caret
  // shows, typed keys come here before any shortcut.
  void setCaret(std::optional<screen::DotPoint> caret);
  // The keyboard's dot cursor, outlined in two colours so that it shows on
  // set and clear dots alike; none hides it.
  void setKeyCursor(std::optional<screen::DotPoint> cursor);
  std::optional<screen::DotPoint> keyCursor() const { return keyCursor_; }

  // The dot under a widget position; may lie off the screen.
  screen::DotPoint DotAt(QPoint position) const;
  // The widget rectangle of a rectangle of dots.
  QRect PixelsOf(const screen::DotRect& rect) const;

  // What the editor does with the input; each may be left empty.
  std::function<void(QMouseEvent*, screen::DotPoint)> OnPress, OnMove, OnRelease, OnDoubleClick;
  std::function<void()> OnLeave;
  std::function<bool(QKeyEvent*)> OnKey;  // true when the key was used
  std::function<bool(QKeyEvent*)> OnKeyRelease;
  std::function<void(QInputMethodEvent*)> OnInputMethod;
  // Ctrl+wheel: zoom steps (positive: in) with the pointer at canvas position at.
  std::function<void(int steps, QPoint at)> OnZoomWheel;

  QSize sizeHint() const override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void MarchAnts();
  void PaintCells(QPainter& p, const QRect& area) const;
  // The enlarged dots, with the grid and the band lines, are kept between
  // paints; a change renders again only the dots it touched.
  void MarkStale(const screen::DotRect& rect);
  void RenderStale();
  void UnderClearDots(QRgb* line, int y, int py, const screen::DotRect& r) const;

  screen::DotScreen dots_{};
  QColor back_, word_;
  bool dimmed_ = false;
  int zoom_ = 8;
  bool grid_ = true;
  bool guides_ = true;
  std::optional<QSize> cells_;
  std::optional<screen::DotRect> selection_;
  drawing::Mirror mirror_;
  std::optional<screen::DotPoint> caret_;
  std::optional<screen::DotPoint> keyCursor_;
  QImage enlarged_;
  QImage underlay_;
  std::array<std::optional<screen::DotScreen>, 2> onion_;
  std::optional<screen::DotRect> stale_ = screen::kWholeScreen;
  QTimer ants_;
  int antsOffset_ = 0;
};
