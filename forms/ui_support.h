// Fonts and colours shared by the windows. The windows ask for the usual
// Japanese Windows font names; the substitutions map those names onto the
// Japanese fonts Debian installs.
#pragma once

#include <QDialog>
#include <QFont>

inline constexpr const char16_t* kPGothic = u"ＭＳ Ｐゴシック";
inline constexpr const char16_t* kGothic = u"ＭＳ ゴシック";

// Registers the substitutions; call once before any window is made.
void RegisterFontSubstitutions();

// A font of the given family name at a height in pixels.
QFont PixelFont(const char16_t* family, int pixels);

// The frame every dialog shares: caption, fixed client size, close box and
// system menu only, the dialog font.
void SetUpDialog(QDialog* dialog, const char* name, const QString& caption, int width, int height);

// Places dialog centred on its parent window, never above or left of 0.
void CentreOnParent(QWidget* dialog);

// QColor of a colour value 00BBGGRR, and back.
QColor ColorOfValue(int value);
int ValueOfColor(const QColor& color);
