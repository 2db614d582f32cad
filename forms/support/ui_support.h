// Fonts and colours shared by the windows. The windows ask for the usual
// Japanese Windows font names; the substitutions map those names onto the
// Japanese fonts Debian installs.
#pragma once

#include <QDialog>
#include <QFont>
#include <QList>
#include <QRect>

inline constexpr const char16_t* kPGothic = u"ＭＳ Ｐゴシック";
inline constexpr const char16_t* kGothic = u"ＭＳ ゴシック";

// Registers the substitutions; call once before any window is made.
void RegisterFontSubstitutions();

// A font of the given family name at a height in pixels.
QFont PixelFont(const char16_t* family, int pixels);

// The frame every dialog shares: caption, fixed client size, close box and
// system menu only, the dialog font.
void SetUpDialog(QDialog* dialog, const char* name, const QString& caption, int width, int height);

// Places dialog's outer frame centred on its parent window's frame, never
// above or left of 0. Before the window manager has framed the dialog, its
// frame is taken to be as thick as the parent's.
void CentreOnParent(QWidget* dialog);

// Where a window whose outer frame would be frame goes so that its title bar
// can be reached: frame's own top left when the title bar (the frame's top
// kTitleBarHeight pixels) meets one of screens; otherwise moved onto the
// screen nearest to it, the whole window inside where it fits.
inline constexpr int kTitleBarHeight = 20;
QPoint PlaceOnScreens(const QRect& frame, const QList<QRect>& screens);

// QColor of a colour value 00BBGGRR, and back.
QColor ColorOfValue(int value);
int ValueOfColor(const QColor& color);
