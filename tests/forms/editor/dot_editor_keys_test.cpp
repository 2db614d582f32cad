// The dot editor at the keyboard alone, offscreen: the dot cursor the
// arrows move and every tool drawing at it with Space and Return, Tab
// through the tool bar, each tool bar choice a menu command, and a tool bar
// that shows whole at the window's first size.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <vector>

#include "drawing/operations.h"
#include "editor_host.h"
#include "forms/support/ui_support.h"

namespace {

using editor_host::EditorTest;
using screen::DotPoint;
using screen::DotScreen;

// Arrows to walk the cursor by dx, dy from where it is.
void Walk(TDotEditor& editor, int dx, int dy) {
  for (; dx != 0; dx -= dx > 0 ? 1 : -1) {
    QTest::keyClick(editor.Canvas, dx > 0 ? Qt::Key_Right : Qt::Key_Left);
  }
  for (; dy != 0; dy -= dy > 0 ? 1 : -1) {
    QTest::keyClick(editor.Canvas, dy > 0 ? Qt::Key_Down : Qt::Key_Up);
  }
}

TEST_F(EditorTest, EveryToolDrawsAtTheKeyboardCursor) {
  struct Case {
    const char* name;
    Qt::Key tool;
    Qt::KeyboardModifiers toolModifiers;
    std::function<void(TDotEditor&)> keys;  // from the cursor at (0, 0)
    std::function<void(DotScreen&)> expected;
  };
  const auto space = [](TDotEditor& e) { QTest::keyClick(e.Canvas, Qt::Key_Space); };
  const Case cases[] = {
      {"pen, a dot with Space",
       Qt::Key_P,
       {},
       [&](TDotEditor& e) {
         Walk(e, 3, 2);
         space(e);
       },
       [](DotScreen& d) { screen::SetDot(d, 3, 2, true); }},
      {"pen, a stroke while Space is held",
       Qt::Key_P,
       {},
       [](TDotEditor& e) {
         Walk(e, 1, 1);
         QTest::keyPress(e.Canvas, Qt::Key_Space);
         Walk(e, 4, 0);
         QTest::keyClick(e.Canvas, Qt::Key_Down, Qt::ShiftModifier);  // 8 at a time
         QTest::keyRelease(e.Canvas, Qt::Key_Space);
         Walk(e, 2, 0);  // released: the cursor moves without drawing
       },
       [](DotScreen& d) {
         drawing::DrawLine(d, {1, 1}, {5, 1}, true);
         drawing::DrawLine(d, {5, 1}, {5, 9}, true);
       }},
      {"pen, a dot with Return",
       Qt::Key_P,
       {},
       [](TDotEditor& e) {
         Walk(e, 5, 0);
         QTest::keyClick(e.Canvas, Qt::Key_Return);
       },
       [](DotScreen& d) { screen::SetDot(d, 5, 0, true); }},
      {"line, Space at each end",
       Qt::Key_L,
       {},
       [&](TDotEditor& e) {
         Walk(e, 2, 2);
         space(e);
         Walk(e, 10, 4);
         space(e);
       },
       [](DotScreen& d) {
         drawing::DrawLine(d, {2, 2}, {12, 6}, true);
       }},
      {"filled rectangle, Return at each corner", Qt::Key_R, Qt::ShiftModifier,
       [](TDotEditor& e) {
         Walk(e, 4, 3);
         QTest::keyClick(e.Canvas, Qt::Key_Return);
         Walk(e, -2, 5);
         QTest::keyClick(e.Canvas, Qt::Key_Return);
       },
       [](DotScreen& d) {
         drawing::FillRectangle(d, {4, 3}, {2, 8}, true);
       }},
      {"ellipse, Esc drops the one begun",
       Qt::Key_O,
       {},
       [&](TDotEditor& e) {
         space(e);
         Walk(e, 9, 9);
         QTest::keyClick(e.Canvas, Qt::Key_Escape);
         space(e);
         Walk(e, 6, 4);
         space(e);
       },
       [](DotScreen& d) {
         drawing::DrawEllipse(d, {9, 9}, {15, 13}, true);
       }},
      {"fill",
       Qt::Key_F,
       {},
       space,
       [](DotScreen& d) {
         drawing::FloodFill(d, {0, 0}, true);
       }},
  };
  auto host = Start();
  TDotEditor* editor = Open(*host);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host->document()->Clear();
    Key(*editor, c.tool, c.toolModifiers);
    Hover(*editor, {0, 0});  // hides the cursor, which starts where the pointer last was
    c.keys(*editor);
    DotScreen expected{};
    c.expected(expected);
    EXPECT_EQ(Dots(*host), expected);
    Key(*editor, Qt::Key_Z, Qt::ControlModifier);  // one step
    EXPECT_EQ(Dots(*host), DotScreen{});
  }
  // Shift with the key clears, as the right button does.
  Key(*editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  Key(*editor, Qt::Key_P);
  ASSERT_TRUE(screen::GetDot(Dots(*host), 0, 0));
  QTest::keyClick(editor->Canvas, Qt::Key_Space, Qt::ShiftModifier);
  EXPECT_FALSE(screen::GetDot(Dots(*host), 0, 0));
}

TEST_F(EditorTest, TheCursorShowsWhereItIsAndKeepsToTheScreen) {
  auto host = Start();
  TDotEditor* editor = Open(*host);
  EXPECT_FALSE(editor->Canvas->keyCursor());
  Hover(*editor, {140, 45});
  Walk(*editor, 5, 5);
  ASSERT_TRUE(editor->Canvas->keyCursor());
  EXPECT_EQ(*editor->Canvas->keyCursor(), (DotPoint{143, 47}));
  EXPECT_TRUE(editor->PositionText->text().startsWith(QStringLiteral("x=143 y=47")));
  // Drawn over the dot, in a colour of its own.
  const QRect dot = editor->Canvas->PixelsOf({143, 47, 143, 47});
  const QImage shown = editor->Canvas->grab().toImage();
  EXPECT_NE(shown.pixel(dot.topLeft() - QPoint(1, 1)), shown.pixel(dot.center()));
  // A dot drawn there: the status line gives its new value.
  QTest::keyClick(editor->Canvas, Qt::Key_Space);
  EXPECT_TRUE(editor->PositionText->text().endsWith(QStringLiteral(u"値 $80")))
      << editor->PositionText->text().toStdString();
  // The pointer takes over.
  Hover(*editor, {10, 10});
  EXPECT_FALSE(editor->Canvas->keyCursor());

  // With a selection the arrows carry it, and Space draws the next one.
  Key(*editor, Qt::Key_S);
  QTest::keyClick(editor->Canvas, Qt::Key_Space);
  Walk(*editor, 3, 2);
  QTest::keyClick(editor->Canvas, Qt::Key_Space);
  ASSERT_TRUE(editor->selection());
  EXPECT_EQ(*editor->selection(), (screen::DotRect{10, 10, 13, 12}));
  QTest::keyClick(editor->Canvas, Qt::Key_Right);
  EXPECT_TRUE(editor->floating());
  EXPECT_EQ(*editor->Canvas->keyCursor(), (DotPoint{13, 12}));
}

TEST_F(EditorTest, TabGoesThroughTheToolBarAndAChoiceGoesBackToDrawing) {
  auto host = Start();
  TDotEditor* editor = Open(*host);
  editor->Canvas->setFocus();
  std::vector<QWidget*> reached;
  do {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    reached.push_back(QApplication::focusWidget());
  } while (reached.back() != editor->Canvas && reached.size() < 40);
  ASSERT_EQ(reached.back(), editor->Canvas);
  for (QWidget* control :
       {static_cast<QWidget*>(editor->ZoomBox), static_cast<QWidget*>(editor->PatternBox),
        static_cast<QWidget*>(editor->RateBox),
        editor->ToolBar->widgetForAction(editor->ToolActions[TDotEditor::kLine]),
        editor->ToolBar->widgetForAction(editor->PlayAction)}) {
    EXPECT_NE(std::find(reached.begin(), reached.end(), control), reached.end())
        << control->metaObject()->className();
  }
  // Space on a tool's button takes the tool, and the keys draw again.
  QWidget* line = editor->ToolBar->widgetForAction(editor->ToolActions[TDotEditor::kLine]);
  line->setFocus();
  QTest::keyClick(line, Qt::Key_Space);
  EXPECT_EQ(editor->tool(), TDotEditor::kLine);
  EXPECT_EQ(QApplication::focusWidget(), editor->Canvas);
  // Esc leaves the tool bar as well.
  editor->RateBox->setFocus();
  QTest::keyClick(editor->RateBox, Qt::Key_Escape);
  EXPECT_EQ(QApplication::focusWidget(), editor->Canvas);
}

TEST_F(EditorTest, EveryToolBarChoiceIsAMenuCommandToo) {
  auto host = Start();
  TDotEditor* editor = Open(*host);
  const auto inMenus = [editor](QAction* action) {
    for (QMenu* menu : editor->menuBar()->findChildren<QMenu*>()) {
      if (menu->actions().contains(action)) return true;
    }
    return false;
  };
  for (QAction* action : editor->ToolBar->actions()) {
    if (action->isSeparator() || editor->ToolBar->widgetForAction(action) == nullptr ||
        qobject_cast<QToolButton*>(editor->ToolBar->widgetForAction(action)) == nullptr) {
      continue;
    }
    EXPECT_TRUE(inMenus(action)) << action->text().toStdString();
  }
  // The boxes: the pattern by its menu and by B, the rate by its menu and Alt+arrows.
  ASSERT_EQ(editor->PatternActions.size(), static_cast<std::size_t>(editor->PatternBox->count()));
  EXPECT_TRUE(inMenus(editor->PatternActions[3]));
  editor->PatternActions[3]->trigger();
  EXPECT_EQ(editor->PatternBox->currentIndex(), 3);
  Key(*editor, Qt::Key_B);
  EXPECT_EQ(editor->PatternBox->currentIndex(), 4);
  EXPECT_TRUE(editor->PatternActions[4]->isChecked());
  Key(*editor, Qt::Key_B, Qt::ShiftModifier);
  Key(*editor, Qt::Key_B, Qt::ShiftModifier);
  EXPECT_EQ(editor->pattern(), (drawing::Pattern{drawing::Pattern::kLevel, 14}));
  EXPECT_TRUE(inMenus(editor->RateActions.front()));
  editor->RateBox->setValue(8);
  Key(*editor, Qt::Key_Up, Qt::AltModifier);
  EXPECT_EQ(editor->RateBox->value(), 9);
  for (QAction* rate : editor->RateActions) EXPECT_FALSE(rate->isChecked());
  editor->RateActions.back()->trigger();
  EXPECT_EQ(editor->RateBox->value(), 60);
  EXPECT_EQ(editor->RateActions.back()->text(),
            QStringLiteral(u"60 コマ/秒（GIF は 50 コマ/秒まで）"));
  EXPECT_FALSE(editor->RateUpAction->isEnabled());
  EXPECT_TRUE(inMenus(editor->ZoomInAction));
  EXPECT_TRUE(inMenus(editor->OpaqueTextAction));
  // A switch shows its box in the menus, not an icon in its place (one of
  // a group of tools is marked as chosen; playing is a command that stays
  // pressed while it runs).
  for (QMenu* menu : editor->menuBar()->findChildren<QMenu*>()) {
    for (QAction* action : menu->actions()) {
      if (!action->isCheckable() || action->actionGroup() != nullptr ||
          action == editor->PlayAction) {
        continue;
      }
      EXPECT_TRUE(action->icon().isNull() || !action->isIconVisibleInMenu())
          << action->text().toStdString();
    }
  }
}

TEST_F(EditorTest, TheToolBarShowsWholeAtTheFirstSize) {
  auto host = Start();
  TDotEditor* editor = Open(*host);
  const auto* more = editor->ToolBar->findChild<QToolButton*>("qt_toolbar_ext_button");
  EXPECT_TRUE(more == nullptr || !more->isVisible());
  for (QAction* action : editor->ToolBar->actions()) {
    const QWidget* control = editor->ToolBar->widgetForAction(action);
    if (control == nullptr || action->isSeparator()) continue;
    EXPECT_TRUE(control->isVisible()) << action->text().toStdString();
    EXPECT_TRUE(editor->ToolBar->rect().contains(control->geometry()))
        << action->text().toStdString();
  }
}

}  // namespace

int main(int argc, char** argv) { return editor_host::RunTests(argc, argv); }
