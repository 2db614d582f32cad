/*
 * Plain rectangle arithmetic without shared state: ScreenFor picks one rectangle out of a list,
 * and FitOntoScreen shrinks and moves a window to lie within one.
 */
#include "forms/support/screen_fit.h"

#include <algorithm>

QRect FitOntoScreen(const QRect& window, const QRect& room, QSize allowance) {
  // In a room of 1000 by 700 at 0,0 with the default allowance, a 1200 by 600 window at 900,100
  // becomes 984 by 600 at 0,52.
  const QSize size = window.size().boundedTo(room.size() - allowance).expandedTo({1, 1});
  const QSize outer = size + allowance;
  // The far edge first, then the near one: a frame larger than the room
  // still shows its title bar and its left edge.
  auto fit = [](int at, int low, int length, int span) {
    return std::max(low, std::min(at, low + span - length));
  };
  return {fit(window.left(), room.left(), outer.width(), room.width()),
          fit(window.top(), room.top(), outer.height(), room.height()), size.width(),
          size.height()};
}

QRect ScreenFor(const QRect& window, const QList<QRect>& screens) {
  if (screens.isEmpty()) return {};
  auto overlap = [&window](const QRect& screen) {
    const QRect common = screen.intersected(window);
    return common.isEmpty() ? 0LL : qint64(common.width()) * common.height();
  };
  const auto most = std::max_element(
      screens.begin(), screens.end(),
      [&overlap](const QRect& a, const QRect& b) { return overlap(a) < overlap(b); });
  // With equal overlaps the first screen in the list wins.
  if (overlap(*most) > 0) return *most;
  auto distance = [&window](const QRect& screen) {
    const QPoint c = window.center();
    // Zero while the centre lies between the edges: on a screen from 0 to 1919, 500 gives 0 and
    // 2000 gives 81.
    const qint64 dx = std::max({screen.left() - c.x(), 0, c.x() - screen.right()});
    const qint64 dy = std::max({screen.top() - c.y(), 0, c.y() - screen.bottom()});
    return dx * dx + dy * dy;
  };
  return *std::min_element(
      screens.begin(), screens.end(),
      [&distance](const QRect& a, const QRect& b) { return distance(a) < distance(b); });
}
