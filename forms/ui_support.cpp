/*
 * Sets up fonts and dialogs and packs colours; dialogs ask for kPGothic by name, which reaches an
 * installed font through the substitutions registered first.
 */
#include "ui_support.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <algorithm>

void RegisterFontSubstitutions() {
  const QStringList proportional{"IPAPGothic", "Noto Sans CJK JP"};
  const QStringList fixed{"IPAGothic", "Noto Sans Mono CJK JP", "Noto Sans CJK JP"};
  // Substitutions are looked up by family name, so the full-width and the ASCII spelling each need
  // an entry.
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
  // CustomizeWindowHint turns off the default title bar hints, leaving just those listed.
  dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  dialog->setFont(PixelFont(kPGothic, 12));
  dialog->setFixedSize(width, height);
}

void CentreOnParent(QWidget* dialog) {
  const QWidget* parent = dialog->parentWidget();
  if (parent == nullptr) return;
  const QRect p = parent->frameGeometry();
  const QRect d = dialog->frameGeometry();
  // A dialog wider than its parent can go negative: left 100, widths 200 and 500 give -50, raised
  // to 0.
  dialog->move(std::max(0, p.left() + (p.width() - d.width()) / 2),
               std::max(0, p.top() + (p.height() - d.height()) / 2));
}

QColor ColorOfValue(int value) {
  // Red is the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255; the top byte is ignored.
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int ValueOfColor(const QColor& color) {
  // Alpha is dropped, so the top byte stays 0.
  return color.red() | (color.green() << 8) | (color.blue() << 16);
}
