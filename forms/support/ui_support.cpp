#include "forms/support/ui_support.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <algorithm>

void RegisterFontSubstitutions() {
  const QStringList proportional{"IPAPGothic", "Noto Sans CJK JP"};
  const QStringList fixed{"IPAGothic", "Noto Sans Mono CJK JP", "Noto Sans CJK JP"};
  QFont::insertSubstitutions(QString::fromUtf16(kPGothic), proportional);
  QFont::insertSubstitutions("MS PGothic", proportional);
  QFont::insertSubstitutions(QString::fromUtf16(kGothic), fixed);
  QFont::insertSubstitutions("MS Gothic", fixed);
}

QFont PixelFont(const char16_t* family, int pixels) {
  QFont font(QString::fromUtf16(family));
  font.setPixelSize(pixels);
  return font;
}

void SetUpDialog(QDialog* dialog, const char* name, const QString& caption, int width, int height) {
  dialog->setObjectName(name);
  dialog->setWindowTitle(caption);
  dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  dialog->setFont(PixelFont(kPGothic, 12));
  dialog->setFixedSize(width, height);
}

void CentreOnParent(QWidget* dialog) {
  const QWidget* parent = dialog->parentWidget();
  if (parent == nullptr) return;
  parent = parent->window();
  const QRect p = parent->frameGeometry();
  // A dialog that is not yet on the screen has no frame; the window manager
  // will give it the same borders and title bar as its parent.
  const bool framed = dialog->frameGeometry() != dialog->geometry();
  const QMargins border =
      framed ? QMargins()
             : QMargins(parent->geometry().left() - p.left(), parent->geometry().top() - p.top(),
                        p.right() - parent->geometry().right(),
                        p.bottom() - parent->geometry().bottom());
  const QRect d = dialog->frameGeometry().marginsAdded(border);
  const QPoint corner(std::max(0, p.left() + (p.width() - d.width()) / 2),
                      std::max(0, p.top() + (p.height() - d.height()) / 2));
  if (framed) {
    dialog->move(corner);
  } else {
    // The client area goes where it will sit inside the frame to come.
    dialog->setGeometry(QRect(corner + QPoint(border.left(), border.top()), dialog->size()));
  }
}

QPoint PlaceOnScreens(const QRect& frame, const QList<QRect>& screens) {
  const QRect titleBar(frame.topLeft(), QSize(frame.width(), kTitleBarHeight));
  if (screens.isEmpty()) return frame.topLeft();
  for (const QRect& screen : screens) {
    if (screen.intersects(titleBar)) return frame.topLeft();
  }
  // Nearest by the distance from the title bar's centre to the screen.
  auto distance = [&titleBar](const QRect& screen) {
    const QPoint c = titleBar.center();
    const qint64 dx = std::max({screen.left() - c.x(), 0, c.x() - screen.right()});
    const qint64 dy = std::max({screen.top() - c.y(), 0, c.y() - screen.bottom()});
    return dx * dx + dy * dy;
  };
  const QRect nearest = *std::min_element(
      screens.begin(), screens.end(),
      [&distance](const QRect& a, const QRect& b) { return distance(a) < distance(b); });
  // Where the window is larger than the screen its top left stays visible.
  auto clamp = [](int at, int low, int high) { return std::max(low, std::min(at, high)); };
  return {clamp(frame.left(), nearest.left(), nearest.right() + 1 - frame.width()),
          clamp(frame.top(), nearest.top(), nearest.bottom() + 1 - frame.height())};
}

QColor ColorOfValue(int value) {
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int ValueOfColor(const QColor& color) {
  return color.red() | (color.green() << 8) | (color.blue() << 16);
}
