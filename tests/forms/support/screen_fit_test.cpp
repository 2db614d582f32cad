// Fitting a window onto a screen: the size and the place together.
#include "forms/support/screen_fit.h"

#include <gtest/gtest.h>

namespace {

TEST(ScreenFit, AWindowIsShrunkAndMovedOntoTheScreen) {
  // With the allowance taken off, a window gets at most 1008 x 552 here. The second case, 1000 x
  // 560, keeps its width, loses 8 in height and moves left to 1024 - 16 - 1000 = 8.
  const QRect small(0, 0, 1024, 600);
  const QSize allowance(16, 48);
  const struct {
    const char* name;
    QRect window, room, fitted;
  } cases[] = {
      {"inside already", {100, 50, 600, 400}, small, {100, 50, 600, 400}},
      {"kept on 1366 x 768: shrunk and moved", {340, 160, 1000, 560}, small, {8, 0, 1000, 552}},
      {"past the right and bottom: moved only", {700, 400, 500, 300}, small, {508, 252, 500, 300}},
      {"above and left of the screen", {-300, -80, 400, 300}, small, {0, 0, 400, 300}},
      {"a second screen's own corner",
       {2000, 100, 3800, 2000},
       {1024, 0, 960, 540},
       {1024, 0, 944, 492}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QRect fitted = FitOntoScreen(c.window, c.room, allowance);
    EXPECT_EQ(fitted, c.fitted);
    // The fitted size leaves the frame out, so the allowance is added back before asking whether
    // it all fits.
    EXPECT_TRUE(c.room.contains(QRect(fitted.topLeft(), fitted.size() + allowance)));
  }
}

TEST(ScreenFit, TheScreenIsTheOneItLiesOnMostOrTheNearest) {
  const QList<QRect> screens = {{0, 0, 1366, 768}, {1366, 0, 1024, 600}};
  // Of the 400 columns, 166 lie on the first screen and 234 on the second. In the next case it is
  // 366 against 34.
  EXPECT_EQ(ScreenFor({1200, 100, 400, 300}, screens), screens[1]);
  EXPECT_EQ(ScreenFor({1000, 100, 400, 300}, screens), screens[0]);
  EXPECT_EQ(ScreenFor({3000, 900, 400, 300}, screens), screens[1]);
  // Without screens the answer is a null rectangle.
  EXPECT_EQ(ScreenFor({0, 0, 10, 10}, {}), QRect());
}

}  // namespace
