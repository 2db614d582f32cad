// Windows beside the main one that keep their size and place, or open at a
// size reckoned for the screen they were made for, are fitted onto the
// screen they open on: a place and size kept on a larger screen, or a
// dialog's natural size at a large scale, never leave the window's edges
// (its buttons, its status line) past the screen.
#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// What a window manager may add round a window before it is known: room for
// a title bar and borders.
inline constexpr QSize kWindowFrameAllowance(16, 48);

// The window whose outer frame's corner is window.topLeft() and whose own
// size is window.size(), fitted onto room (a screen's available area): no
// larger than room less the frame's allowance, and moved as little as needed
// for the whole frame to be inside.
QRect FitOntoScreen(const QRect& window, const QRect& room,
                    QSize allowance = kWindowFrameAllowance);

// The screen of screens that window lies on most, or the nearest one when it
// lies on none; an empty rectangle when there are no screens.
QRect ScreenFor(const QRect& window, const QList<QRect>& screens);
