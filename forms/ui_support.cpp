#include "ui_support.h"

#include <QColor>
#include <QString>

void RegisterFontSubstitutions() {
  const QStringList proportional{"IPAPGothic", "Noto Sans CJK JP"};
  const QStringList fixed{"IPAGothic", "Noto Sans Mono CJK JP", "Noto Sans CJK JP"};
  QFont::insertSubstitutions(QString::fromUtf16(kPGothic), proportional);
  QFont::insertSubstitutions("MS PGothic", proportional);
  QFont::insertSubstitutions(QString::fromUtf16(kGothic), fixed);
  QFont::insertSubstitutions("MS Gothic", fixed);
}

QFont PixelFont(const char16_t* family, int pixels, bool bold) {
  QFont font(QString::fromUtf16(family));
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

QColor ColorOfValue(int value) {
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int ValueOfColor(const QColor& color) {
  return color.red() | (color.green() << 8) | (color.blue() << 16);
}
