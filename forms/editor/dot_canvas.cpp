/*
 * Shows a screen of dots enlarged by a zoom factor and passes mouse, key, wheel and input-method
 * events on to callbacks, with mouse positions turned into dots. The enlarged dots live in a
 * cached image: a setter that changes what that image holds widens one stale rectangle and asks
 * for a repaint, and the next paint event renders that rectangle again before it copies the image
 * out. The selection, cells, mirror axes, key cursor and caret are drawn over the copy at each
 * paint, so their setters ask for a repaint without marking anything stale. Whatever RenderStale
 * comes to depend on must therefore call MarkStale when it changes, or old pixels stay on the
 * screen.
 */
#include "forms/editor/dot_canvas.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "forms/support/ui_support.h"

namespace {

constexpr int kAntsMs = 120;

// a moved towards b by t (0..1).
QColor Mix(const QColor& a, const QColor& b, double t) {
  return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                          static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                          static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// Keys a text being typed takes before the window's single-key shortcuts.
bool TypingKey(const QKeyEvent& key) {
  // Shift is not in this mask, so capitals count as typing, while Ctrl, Alt and Meta chords still
  // reach the shortcuts.
  if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Backspace:
      return true;
    default:
      return !key.text().isEmpty() && key.text().at(0).isPrint();
  }
}

}  // namespace

TDotCanvas::TDotCanvas(QWidget* parent) : QWidget(parent) {
  setObjectName("Canvas");
  // Moves are reported with no button held too, so OnMove also hears a hovering mouse.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // Qt no longer clears the background before a paint, so paintEvent has to cover every pixel
  // itself: four margin strips and the image.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFixedSize(sizeHint());
  ants_.setInterval(kAntsMs);
  connect(&ants_, &QTimer::timeout, this, &TDotCanvas::MarchAnts);
}

QSize TDotCanvas::sizeHint() const {
  return {screen::kScreenColumns * zoom_ + 2 * kMargin, screen::kScreenRows * zoom_ + 2 * kMargin};
}

void TDotCanvas::setDots(const screen::DotScreen& dots) {
  // Only the columns and bands that changed are painted again: a pen stroke
  // at 16x would otherwise paint two million pixels for every dot.
  int left = screen::kScreenColumns, right = -1, top = screen::kBands, bottom = -1;
  for (int band = 0; band < screen::kBands; ++band) {
    for (int x = 0; x < screen::kScreenColumns; ++x) {
      // Eight rows share a byte, so a change is known by column and band, not by single dot. If
      // only column 10 of band 2 differs, the rectangle below is columns 10 to 10, rows 16 to 23.
      const std::size_t i = screen::ByteIndex(band, x);
      if (dots[i] == dots_[i]) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, band);
      bottom = std::max(bottom, band);
    }
  }
  if (right < 0) return;
  dots_ = dots;
  MarkStale({left, top * 8, right, bottom * 8 + 7});
  update(PixelsOf({left, top * 8, right, bottom * 8 + 7}).adjusted(-1, -1, 1, 1));
}

void TDotCanvas::setColors(int back, int word) {
  const QColor newBack = ColorOfValue(back);
  const QColor newWord = ColorOfValue(word);
  if (newBack == back_ && newWord == word_) return;
  back_ = newBack;
  word_ = newWord;
  MarkStale(screen::kWholeScreen);
  update();
}

void TDotCanvas::setDimmed(bool dimmed) {
  if (dimmed == dimmed_) return;
  dimmed_ = dimmed;
  MarkStale(screen::kWholeScreen);
  update();
}

void TDotCanvas::setZoom(int zoom) {
  // The cached image and any underlay still have the old size here. RenderStale makes a new image,
  // and leaves the underlay out until setUnderlay brings one of the new size.
  zoom_ = zoom;
  setFixedSize(sizeHint());
  MarkStale(screen::kWholeScreen);
  update();
}

void TDotCanvas::setGrid(bool grid) {
  grid_ = grid;
  MarkStale(screen::kWholeScreen);
  update();
}

// Both sides of a cell must be at least 1: PaintCells steps and divides by them.
void TDotCanvas::setCells(std::optional<QSize> cell) {
  cells_ = cell;
  update();
}

void TDotCanvas::setGuides(bool guides) {
  guides_ = guides;
  MarkStale(screen::kWholeScreen);
  update();
}

void TDotCanvas::setSelection(std::optional<screen::DotRect> selection) {
  if (selection == selection_) return;
  selection_ = selection;
  // The timer runs only while there is a selection, so an idle canvas is not repainted every
  // kAntsMs.
  if (selection_) {
    ants_.start();
  } else {
    ants_.stop();
  }
  update();
}

void TDotCanvas::setUnderlay(const QImage& underlay) {
  underlay_ = underlay;
  MarkStale(screen::kWholeScreen);
  update();
}

void TDotCanvas::setOnion(const std::array<std::optional<screen::DotScreen>, 2>& onion) {
  if (onion == onion_) return;
  onion_ = onion;
  MarkStale(screen::kWholeScreen);
  update();
}

void TDotCanvas::setMirror(const drawing::Mirror& mirror) {
  if (mirror == mirror_) return;
  mirror_ = mirror;
  update();
}

void TDotCanvas::setCaret(std::optional<screen::DotPoint> caret) {
  // Follows the caret even when the canvas has no focus, so that input methods are already on or
  // off when focus arrives.
  setAttribute(Qt::WA_InputMethodEnabled, caret.has_value());
  if (caret == caret_) return;
  caret_ = caret;
  // Comes after caret_ is set, because the input method answers by calling inputMethodQuery, which
  // reads it.
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImCursorRectangle);
  update();
}

void TDotCanvas::setKeyCursor(std::optional<screen::DotPoint> cursor) {
  if (cursor == keyCursor_) return;
  const auto area = [this](screen::DotPoint d) {
    // The rings reach two pixels beyond the dot; three pixels on every side cover them, so moving
    // the cursor leaves no trace.
    return PixelsOf({d.x, d.y, d.x, d.y}).adjusted(-3, -3, 3, 3);
  };
  if (keyCursor_) update(area(*keyCursor_));
  keyCursor_ = cursor;
  if (keyCursor_) update(area(*keyCursor_));
}

screen::DotPoint TDotCanvas::DotAt(QPoint position) const {
  // Floor division: a position left of or above the dots is a negative dot.
  auto dot = [this](int pixels) {
    // At zoom 4, pixels -1 to -4 give dot -1 and -5 gives -2; plain division would turn -1 to -3
    // into dot 0. Nothing is clamped on the far side either, so callers can get dots off the
    // screen.
    return pixels >= 0 ? pixels / zoom_ : -((-pixels + zoom_ - 1) / zoom_);
  };
  return {dot(position.x() - kMargin), dot(position.y() - kMargin)};
}

// The right and bottom of a DotRect belong to it, hence the + 1: columns 2 to 5 at zoom 4 are 16
// pixels wide, starting 8 pixels past the margin.
QRect TDotCanvas::PixelsOf(const screen::DotRect& rect) const {
  return QRect(kMargin + rect.left * zoom_, kMargin + rect.top * zoom_,
               (rect.right - rect.left + 1) * zoom_, (rect.bottom - rect.top + 1) * zoom_);
}

QVariant TDotCanvas::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImEnabled:
      return caret_.has_value();
    case Qt::ImCursorRectangle:
      if (!caret_) return QRect();
      return PixelsOf({caret_->x, caret_->y, caret_->x, caret_->y + 7});
    default:
      return QWidget::inputMethodQuery(query);
  }
}

bool TDotCanvas::event(QEvent* event) {
  // Qt asks with ShortcutOverride before it runs a shortcut. Accepting makes the key arrive as an
  // ordinary key press, so while there is a caret a typed letter goes to OnKey and does not
  // trigger a command.
  if (event->type() == QEvent::ShortcutOverride && caret_ &&
      TypingKey(*static_cast<QKeyEvent*>(event))) {
    event->accept();
    return true;
  }
  return QWidget::event(event);
}

// Keeps one bounding rectangle for all changes since the last render. Joining {0, 0, 7, 7} and
// {100, 40, 107, 47} gives {0, 0, 107, 47}: more than needed is drawn, but never less.
void TDotCanvas::MarkStale(const screen::DotRect& rect) {
  if (!stale_) {
    stale_ = rect;
    return;
  }
  stale_ =
      screen::DotRect{std::min(stale_->left, rect.left), std::min(stale_->top, rect.top),
                      std::max(stale_->right, rect.right), std::max(stale_->bottom, rect.bottom)};
}

// A pixel's colour depends on its own dot and its absolute position, not on where the stale
// rectangle begins. That is why rendering a part gives the same pixels as rendering the whole, and
// new effects must keep to it.
void TDotCanvas::RenderStale() {
  const int z = zoom_;
  const QSize size(screen::kScreenColumns * z, screen::kScreenRows * z);
  if (enlarged_.size() != size) {
    enlarged_ = QImage(size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so all of it must be rendered whatever was stale
    // before.
    stale_ = screen::kWholeScreen;
  }
  if (!stale_) return;
  const screen::DotRect r = *stale_;
  stale_.reset();
  const QColor grey(150, 150, 150);
  const QColor back = dimmed_ ? Mix(back_, grey, 0.6) : back_;
  const QColor word = dimmed_ ? Mix(word_, grey, 0.6) : word_;
  const QRgb backRgb = back.rgb(), wordRgb = word.rgb();
  const QRgb gridRgb = Mix(back, word, 0.25).rgb();
  const QRgb bandRgb = Mix(back, word, 0.7).rgb();
  // Grid lines take one pixel of each dot's width and height; at 2x that would be half of it, so
  // they start at 4x.
  const bool grid = grid_ && z >= 4;
  // The line between bands is two pixels from 8x up, one on either side.
  const int thick = z >= 8 ? 2 : 1;
  // At zoom 8 a band is 64 pixels high and thick is 2: rows 63 and 64 become 64 and 65, with
  // remainders 0 and 1, and are drawn, while row 65 leaves 2 and is not. At zoom 4 the line is row
  // 32 alone. The limits on band keep the top and bottom edges of the screen free of a line.
  auto bandRow = [&](int py) {
    const int band = (py + thick / 2) / (8 * z);
    return guides_ && band >= 1 && band < screen::kBands && (py + thick / 2) % (8 * z) < thick;
  };
  // Each dot row is one row of pixels built once and copied down: the
  // enlargement costs little more than writing its pixels.
  const int x0 = r.left * z;
  const int width = (r.right - r.left + 1) * z;
  std::vector<QRgb> row(static_cast<std::size_t>(width));
  // Both images are read at the same pixel offsets, so an underlay of another size is left out.
  // Its pixels are read as QRgb, so it must be in a 32-bit format.
  const bool under = underlay_.size() == size && !dimmed_;
  // The frames before and after: red and blue tints of the background, and
  // the two mixed where both have a dot.
  const QRgb onionRgb[4] = {backRgb, Mix(back, QColor(230, 40, 40), 0.4).rgb(),
                            Mix(back, QColor(40, 90, 230), 0.4).rgb(),
                            Mix(back, QColor(150, 60, 180), 0.45).rgb()};
  const screen::DotScreen* before = onion_[0] ? &*onion_[0] : nullptr;
  const screen::DotScreen* after = onion_[1] ? &*onion_[1] : nullptr;
  for (int y = r.top; y <= r.bottom; ++y) {
    for (int x = r.left; x <= r.right; ++x) {
      QRgb* at = row.data() + (x - r.left) * z;
      QRgb rgb = wordRgb;
      if (!screen::GetDot(dots_, x, y)) {
        // Bit 0 stands for the frame before and bit 1 for the one after, which makes faint an
        // index into onionRgb: a dot in the later frame alone gives 2, the blue tint, and one in
        // both gives 3. A dot of the current frame hides either.
        const int faint = (before && screen::GetDot(*before, x, y) ? 1 : 0) |
                          (after && screen::GetDot(*after, x, y) ? 2 : 0);
        rgb = onionRgb[faint];
      }
      std::fill(at, at + z, rgb);
      // Tested against the screen's first column, not r.left, so the left end of a partial render
      // still gets its grid line.
      if (grid && x > 0) at[0] = gridRgb;
    }
    for (int k = 0; k < z; ++k) {
      const int py = y * z + k;
      QRgb* line = reinterpret_cast<QRgb*>(enlarged_.scanLine(py)) + x0;
      // The band line comes first because it may share a pixel row with a grid line and has to win
      // there. Neither kind of line gets the underlay.
      if (bandRow(py)) {
        std::fill(line, line + width, bandRgb);
      } else if (grid && k == 0 && y > 0) {
        std::fill(line, line + width, gridRgb);
      } else {
        std::copy(row.begin(), row.end(), line);
        if (under) UnderClearDots(line, y, py, r);
      }
    }
  }
}

void TDotCanvas::UnderClearDots(QRgb* line, int y, int py, const screen::DotRect& r) const {
  // The tracing picture shows through the dots that are clear; the grid
  // column at each dot's left edge stays.
  const int z = zoom_;
  const bool grid = grid_ && z >= 4;
  const QRgb* under = reinterpret_cast<const QRgb*>(underlay_.constScanLine(py));
  for (int x = r.left; x <= r.right; ++x) {
    // Dots of the neighbouring frames keep their tint, which would otherwise vanish under the
    // picture.
    if (screen::GetDot(dots_, x, y) || (onion_[0] && screen::GetDot(*onion_[0], x, y)) ||
        (onion_[1] && screen::GetDot(*onion_[1], x, y))) {
      continue;
    }
    const int skip = grid && x > 0 ? 1 : 0;
    // The two rows start at different places: line begins at column r.left, while under begins at
    // column 0 of the whole picture.
    QRgb* at = line + (x - r.left) * z;
    std::copy(under + x * z + skip, under + (x + 1) * z, at + skip);
  }
}

void TDotCanvas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect area = PixelsOf(screen::kWholeScreen);
  // The margins only: the dots cover the rest.
  const QBrush window = palette().window();
  p.fillRect(0, 0, width(), area.top(), window);
  // QRect::bottom() and right() are the last pixel inside, not one past it, so the strips below
  // and to the right start one further on.
  p.fillRect(0, area.bottom() + 1, width(), height() - area.bottom() - 1, window);
  p.fillRect(0, area.top(), area.left(), area.height(), window);
  p.fillRect(area.right() + 1, area.top(), width() - area.right() - 1, area.height(), window);
  // Renders everything stale, even outside the area this event exposes, because RenderStale then
  // forgets the rectangle.
  RenderStale();
  p.drawImage(area.topLeft(), enlarged_);
  if (guides_) {
    p.setPen(palette().color(QPalette::WindowText));
    for (int x = 0; x <= screen::kScreenColumns; x += 8) {
      // A tick at the far end, x = kScreenColumns, would fall one pixel past the dots; it is
      // pulled back onto their last pixel.
      const int at = std::min(area.left() + x * zoom_, area.right());
      p.drawLine(at, 0, at, kMargin - 2);
      p.drawLine(at, area.bottom() + 2, at, height() - 1);
    }
  }
  if (cells_) PaintCells(p, area);
  if (mirror_.vertical || mirror_.horizontal) {
    // An axis through a dot's middle (even) or between two dots (odd).
    QPen axis(palette().color(QPalette::Highlight), std::max(1, zoom_ / 8), Qt::DashLine);
    p.setPen(axis);
    if (mirror_.vertical) {
      // axis2x is twice the axis's column, so half columns stay whole numbers. At zoom 8, 20 gives
      // 21 * 8 / 2 = 84, the middle of dot 10 (pixels 80 to 87), and 21 gives 88, the edge between
      // dots 10 and 11.
      const int x = area.left() + (mirror_.axis2x + 1) * zoom_ / 2;
      p.drawLine(x, area.top(), x, area.bottom());
    }
    if (mirror_.horizontal) {
      const int y = area.top() + (mirror_.axis2y + 1) * zoom_ / 2;
      p.drawLine(area.left(), y, area.right(), y);
    }
  }
  if (selection_) {
    // drawRect with a one-pixel pen reaches one pixel beyond the rectangle's width and height;
    // taking one off keeps the outline on the selected dots.
    const QRect r = PixelsOf(*selection_).adjusted(0, 0, -1, -1);
    // A solid white outline goes under the black dashes and shows in their gaps, so the selection
    // can be seen on dark and light dots alike.
    p.setPen(QPen(Qt::white, 1));
    p.drawRect(r);
    QPen dashes(Qt::black, 1, Qt::CustomDashLine);
    dashes.setDashPattern({4, 4});
    dashes.setDashOffset(antsOffset_);
    p.setPen(dashes);
    p.drawRect(r);
  }
  if (keyCursor_) {
    // A dark ring inside a light one: one of them stands out on any colour.
    const QRect dot = PixelsOf({keyCursor_->x, keyCursor_->y, keyCursor_->x, keyCursor_->y});
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 1));
    p.drawRect(dot.adjusted(-2, -2, 1, 1));
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(dot.adjusted(-1, -1, 0, 0));
  }
  if (caret_) {
    const QRect cell = PixelsOf({caret_->x, caret_->y, caret_->x, caret_->y + 7});
    p.fillRect(cell.left() - 1, cell.top(), std::max(2, zoom_ / 4), cell.height(),
               palette().color(QPalette::Highlight));
  }
}

void TDotCanvas::MarchAnts() {
  // Four pixels of dash and four of gap repeat every 8, so going from 7 back to 0 is one more even
  // step and not a jump.
  antsOffset_ = (antsOffset_ + 1) % 8;
  if (selection_) update(PixelsOf(*selection_).adjusted(-1, -1, 1, 1));
}

void TDotCanvas::mousePressEvent(QMouseEvent* event) {
  if (OnPress) OnPress(event, DotAt(event->position().toPoint()));
}

void TDotCanvas::mouseMoveEvent(QMouseEvent* event) {
  if (OnMove) OnMove(event, DotAt(event->position().toPoint()));
}

void TDotCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (OnRelease) OnRelease(event, DotAt(event->position().toPoint()));
}

void TDotCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
  if (OnDoubleClick) OnDoubleClick(event, DotAt(event->position().toPoint()));
}

void TDotCanvas::leaveEvent(QEvent* event) {
  if (OnLeave) OnLeave();
  QWidget::leaveEvent(event);
}

void TDotCanvas::keyPressEvent(QKeyEvent* event) {
  // A handler returns true when it has used the key. Otherwise QWidget gets it, whose default lets
  // the key go on to the parent.
  if (OnKey && OnKey(event)) return;
  QWidget::keyPressEvent(event);
}

void TDotCanvas::keyReleaseEvent(QKeyEvent* event) {
  if (OnKeyRelease && OnKeyRelease(event)) return;
  QWidget::keyReleaseEvent(event);
}

void TDotCanvas::inputMethodEvent(QInputMethodEvent* event) {
  if (OnInputMethod) {
    OnInputMethod(event);
    event->accept();
  }
}

void TDotCanvas::wheelEvent(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier) || !OnZoomWheel) {
    event->ignore();  // the scroll area scrolls
    return;
  }
  // A usual wheel reports 120 for one notch, so 240 is two steps and -120 is one step the other
  // way.
  const int steps = event->angleDelta().y() / 120;
  if (steps != 0) OnZoomWheel(steps, event->position().toPoint());
  event->accept();
}

// Needs cells_ to be set, which paintEvent checks before the call.
void TDotCanvas::PaintCells(QPainter& p, const QRect& area) const {
  const int w = cells_->width(), h = cells_->height();
  QColor line = palette().color(QPalette::Highlight);
  line.setAlpha(160);
  p.setPen(QPen(line, std::max(1, zoom_ / 8)));
  for (int x = 0; x <= screen::kScreenColumns; x += w) {
    const int at = std::min(area.left() + x * zoom_, area.right());
    p.drawLine(at, area.top(), at, area.bottom());
  }
  for (int y = 0; y <= screen::kScreenRows; y += h) {
    const int at = std::min(area.top() + y * zoom_, area.bottom());
    p.drawLine(area.left(), at, area.right(), at);
  }
  // Numbers only where a cell is large enough on the screen to hold one.
  if (w * zoom_ < 24 || h * zoom_ < 16) return;
  QFont small = font();
  small.setPixelSize(std::clamp(h * zoom_ / 4, 8, 14));
  p.setFont(small);
  // Rounded up, so that a cell cut off by the right edge has a number of its own. Numbers run
  // along each row from 0: with 18 cells across, the fourth cell of the third row is 2 * 18 + 3 =
  // 39.
  const int across = (screen::kScreenColumns + w - 1) / w;
  for (int y = 0; y < screen::kScreenRows; y += h) {
    for (int x = 0; x < screen::kScreenColumns; x += w) {
      // drawText takes the baseline, not the top of the text, so the font's height is added to
      // keep the number inside its cell.
      const QPoint at(area.left() + x * zoom_ + 2, area.top() + y * zoom_ + small.pixelSize());
      p.drawText(at, QString::number(y / h * across + x / w));
    }
  }
}
