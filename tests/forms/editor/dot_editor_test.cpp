// The dot editor on its own, offscreen, beside a text area on the same
// document and no main window: every tool, the selection and the clipboard,
// undo shared with the text area, a faulty text refused, and what it tells
// whoever hosts it.
#include "forms/editor/dot_editor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <memory>
#include <utility>
#include <vector>

#include "drawing/bitmap_font.h"
#include "drawing/clip_text.h"
#include "drawing/operations.h"
#include "editor_host.h"
#include "fake_dialogs.h"
#include "forms/document/dot_document.h"
#include "forms/import/import_dialog.h"
#include "forms/support/ui_support.h"
#include "forms/workspace/workspace.h"
#include "temp_dir.h"

namespace {

using screen::DotPoint;
using screen::DotScreen;

using editor_host::EditorTest;
using editor_host::Host;

// Each case goes through one cycle on an emptied text: draw with the left button, undo, redo, then
// clear with the right button. The expected picture comes from calling the drawing functions
// directly on a blank screen, so any dot the editor adds or misses fails the case.
TEST_F(EditorTest, EveryToolDrawsExactlyWhatTheCoreDrawsInOneUndoStep) {
  struct Case {
    TDotEditor::Tool tool;
    Qt::Key key;
    // Held only while the tool's key is pressed, as in Shift+R for the filled rectangle; the other
    // modifiers field is held during the drag and constrains the shape.
    Qt::KeyboardModifiers keyModifiers;
    // Dots the pointer passes through, from press to release. The pen must join all of them, while
    // a shape is defined by the first and the last, so a middle point there checks that an
    // abandoned preview leaves nothing behind.
    std::vector<DotPoint> path;
    Qt::KeyboardModifiers modifiers;
    std::function<void(DotScreen&)> expected;
  };
  const Case cases[] = {
      {TDotEditor::kPen,
       Qt::Key_P,
       {},
       {{2, 2}, {10, 5}, {20, 5}},
       {},
       [](DotScreen& d) {
         // Two segments, because the stroke passes through (10, 5) on its way to (20, 5); a single
         // line from end to end would miss that bend.
         drawing::DrawLine(d, {2, 2}, {10, 5}, true);
         drawing::DrawLine(d, {10, 5}, {20, 5}, true);
       }},
      {TDotEditor::kLine,
       Qt::Key_L,
       {},
       {{5, 5}, {30, 40}, {20, 9}},
       Qt::ShiftModifier,
       [](DotScreen& d) {
         // The detour through (30, 40) must not count: Shift constrains the line from (5, 5)
         // towards the release point (20, 9) alone.
         drawing::DrawLine(d, {5, 5}, drawing::ConstrainLine({5, 5}, {20, 9}), true);
       }},
      {TDotEditor::kRectangle,
       Qt::Key_R,
       {},
       {{3, 3}, {50, 40}, {12, 10}},
       {},
       [](DotScreen& d) {
         drawing::DrawRectangle(d, {3, 3}, {12, 10}, true);
       }},
      {TDotEditor::kFilledRectangle,
       Qt::Key_R,
       Qt::ShiftModifier,
       {{12, 10}, {3, 3}},
       {},
       [](DotScreen& d) {
         // The drag runs from the lower right corner to the upper left one, yet the expected
         // corners are given the other way round: the direction of a drag must not change the
         // rectangle.
         drawing::FillRectangle(d, {3, 3}, {12, 10}, true);
       }},
      {TDotEditor::kEllipse,
       Qt::Key_O,
       {},
       {{60, 4}, {100, 30}},
       {},
       [](DotScreen& d) {
         drawing::DrawEllipse(d, {60, 4}, {100, 30}, true);
       }},
      {TDotEditor::kFilledEllipse,
       Qt::Key_O,
       Qt::ShiftModifier,
       {{60, 4}, {100, 30}},
       Qt::ShiftModifier,
       [](DotScreen& d) {
         drawing::FillEllipse(d, {60, 4}, drawing::ConstrainSquare({60, 4}, {100, 30}), true);
       }},
      {TDotEditor::kFill,
       Qt::Key_F,
       {},
       {{70, 20}},
       {},
       [](DotScreen& d) {
         // Nothing bounds the fill on an empty screen, so one click sets every dot, and the right
         // click later has the whole set area to clear.
         drawing::FloodFill(d, {70, 20}, true);
       }},
  };
  auto form = Start();
  TDotEditor* editor = Open(*form);
  ASSERT_NE(editor, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    // The expected picture starts from a blank screen, so the text must be empty here whatever the
    // case before left in it.
    form->document()->Clear();
    Key(*editor, c.key, c.keyModifiers);
    EXPECT_EQ(editor->tool(), c.tool);
    EXPECT_TRUE(editor->ToolActions[c.tool]->isChecked());
    const QString before = Text(*form);
    Drag(*editor, c.path, Qt::LeftButton, c.modifiers);
    DotScreen expected{};
    c.expected(expected);
    EXPECT_EQ(Dots(*form), expected);
    EXPECT_EQ(editor->Canvas->dots(), expected);
    // A single Ctrl+Z has to restore the exact text. If the pen recorded a step for each pointer
    // move, part of the stroke would still be there.
    Key(*editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Text(*form), before);
    Key(*editor, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Dots(*form), expected);

    // The right button clears what the left one set.
    Drag(*editor, c.path, Qt::RightButton, c.modifiers);
    // The redo above put the shape back, so the same path now runs over set dots and has to clear
    // every one of them.
    EXPECT_EQ(Dots(*form), DotScreen{});
  }
}

TEST_F(EditorTest, AShapeIsAPreviewUntilReleased) {
  auto form = Start();
  TDotEditor* editor = Open(*form);
  ASSERT_NE(editor, nullptr);
  Key(*editor, Qt::Key_R);
  QTest::mousePress(editor->Canvas, Qt::LeftButton, {}, At(*editor, {1, 1}));
  QTest::mouseMove(editor->Canvas, At(*editor, {9, 9}));
  DotScreen preview{};
  drawing::DrawRectangle(preview, {1, 1}, {9, 9}, true);
  // While the button is down the canvas and the text differ on purpose: the outline is only on the
  // canvas, and the text, along with its undo history, is untouched.
  EXPECT_EQ(editor->Canvas->dots(), preview);
  EXPECT_TRUE(Text(*form).isEmpty());
  // The pointer goes back to a smaller rectangle, so the release also shows that the outline out
  // to (9, 9) was taken away and not merely drawn over.
  QTest::mouseMove(editor->Canvas, At(*editor, {5, 6}));
  QTest::mouseRelease(editor->Canvas, Qt::LeftButton, {}, At(*editor, {5, 6}));
  DotScreen expected{};
  drawing::DrawRectangle(expected, {1, 1}, {5, 6}, true);
  EXPECT_EQ(Dots(*form), expected);
}

TEST_F(EditorTest, OneHistoryForTheEditorAndTheTextArea) {
  auto form = Start();
  TDotEditor* editor = Open(*form);
  ASSERT_NE(editor, nullptr);
  Drag(*editor, {{0, 0}, {7, 0}});  // a pen stroke: many edits, one step
  const QString afterPen = Text(*form);
  // A pair holds eight rows of one column with the top row in its lowest bit. Dots 0..7 of row 0
  // therefore give 01 in each of the first eight columns, and the clear columns after them are not
  // written.
  EXPECT_EQ(afterPen, "0101010101010101");
  Key(*editor, Qt::Key_L);
  Drag(*editor, {{0, 47}, {143, 47}});
  const QString afterLine = Text(*form);
  // The main window's Ctrl+Z walks the same steps.
  QTest::keyClick(form->DataMemo, Qt::Key_Z, Qt::ControlModifier);
  // Undo is given in the text area and then in the editor, and redo in the reverse pattern, so
  // each side has to take back or restore a step that the other one just moved past.
  EXPECT_EQ(Text(*form), afterPen);
  EXPECT_EQ(editor->Canvas->dots(), Dots(*form));
  Key(*editor, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(Text(*form).isEmpty());
  Key(*editor, Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(Text(*form), afterPen);
  QTest::keyClick(form->DataMemo, Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(Text(*form), afterLine);
  // Text typed in the main window shows in the editor at once.
  form->DataMemo->setPlainText("FF");
  DotScreen typed{};
  // The first byte is column 0 of the top band, so FF sets its rows 0..7.
  typed[0] = 0xFF;
  EXPECT_EQ(editor->Canvas->dots(), typed);
}

TEST_F(EditorTest, AFaultyTextIsShownDimmedAndEveryEditRefused) {
  auto form = Start();
  // A valid text comes first so that the editor has a good picture to fall back on once the text
  // turns faulty.
  form->DataMemo->setPlainText("FF");
  TDotEditor* editor = Open(*form);
  ASSERT_NE(editor, nullptr);
  form->DataMemo->setPlainText("FF0G");
  EXPECT_TRUE(editor->Canvas->dimmed());
  DotScreen lastGood{};
  lastGood[0] = 0xFF;
  EXPECT_EQ(editor->Canvas->dots(), lastGood);
  // The fault is placed at the start of the bad pair, counting from 1: FF takes characters 1 and
  // 2, so 0G is reported at 3 although the G itself is character 4.
  const QString fault = QStringLiteral(u"テキストの 1 行目 3 文字目に不正な文字列があります");
  EXPECT_TRUE(editor->StatusText->text().startsWith(fault));
  // A stroke, an inversion and a shift of the screen reach the text by different commands; all
  // three must leave it alone and leave the fault message standing.
  Drag(*editor, {{5, 5}, {9, 9}});
  Key(*editor, Qt::Key_I);
  Key(*editor, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Text(*form), "FF0G");
  EXPECT_TRUE(editor->StatusText->text().startsWith(fault));
  form->DataMemo->setPlainText("FF00");
  EXPECT_FALSE(editor->Canvas->dimmed());
  EXPECT_TRUE(editor->StatusText->text().isEmpty());
  Key(*editor, Qt::Key_I);
  // Inverting FF00 gives 00FF, and the third column, which the text left out and so counts as
  // clear, becomes FF too. Only six characters are compared because the inversion fills the rest
  // of the screen as well.
  EXPECT_EQ(Text(*form).left(6), "00FFFF");
}

TEST_F(EditorTest, TextIsTypedAtTheCaretAndPutInWhole) {
  const std::string path = drawing::FindMisakiFont();
  if (path.empty()) GTEST_SKIP() << "no Misaki font";
  const auto font = drawing::BitmapFont::Open(path);
  ASSERT_TRUE(font);
  auto form = Start();
  TDotEditor* editor = Open(*form);
  ASSERT_NE(editor, nullptr);
  Key(*editor, Qt::Key_T);
  ASSERT_EQ(editor->tool(), TDotEditor::kText);
  QTest::mouseClick(editor->Canvas, Qt::LeftButton, {}, At(*editor, {10, 8}));
  // Letters that are the window's shortcuts elsewhere are text here.
  QTest::keyClicks(editor->Canvas, "PLRx");
  // Takes the x away again, which leaves PLR as the word to put in.
  QTest::keyClick(editor->Canvas, Qt::Key_Backspace);
  EXPECT_TRUE(Text(*form).isEmpty());  // a preview until Enter
  QTest::keyClick(editor->Canvas, Qt::Key_Return);
  DotScreen expected{};
  drawing::DrawText(expected, *font, U"PLR", 10, 8, true);
  EXPECT_EQ(Dots(*form), expected);
  EXPECT_EQ(editor->tool(), TDotEditor::kText);

  // Japanese through the input method; a click elsewhere puts it in.
  QTest::mouseClick(editor->Canvas, Qt::LeftButton, {}, At(*editor, {40, 30}));
  // Text still being composed must not reach the screen; only the commit string sent below counts,
  // which is why the composed hiragana and the committed katakana differ.
  QInputMethodEvent composing(QStringLiteral(u"どっと"), {});
  QApplication::sendEvent(editor->Canvas, &composing);
  EXPECT_EQ(editor->Canvas->inputMethodQuery(Qt::ImEnabled).toBool(), true);
  QInputMethodEvent committed;
  committed.setCommitString(QStringLiteral(u"ドット"));
  QApplication::sendEvent(editor->Canvas, &committed);
  // This click does two things: it puts the word in at (40, 30) and opens a new caret at (100, 0).
  // That is why two Ctrl+Z are needed below before the word is gone.
  QTest::mouseClick(editor->Canvas, Qt::LeftButton, {}, At(*editor, {100, 0}));
  drawing::DrawText(expected, *font, U"ドット", 40, 30, true);
  EXPECT_EQ(Dots(*form), expected);
  Key(*editor, Qt::Key_Z, Qt::ControlModifier);  // cancels the caret at (100, 0)
  Key(*editor, Qt::Key_Z, Qt::ControlModifier);  // takes the whole word back
  DotScreen first{};
  drawing::DrawText(first, *font, U"PLR", 10, 8, true);
  EXPECT_EQ(Dots(*form), first);

  // Esc drops what was typed.
  QTest::mouseClick(editor->Canvas, Qt::RightButton, {}, At(*editor, {10, 8}));
  QTest::keyClicks(editor->Canvas, "PLR");
  QTest::keyClick(editor->Canvas, Qt::Key_Escape);
  // The right button matters here: the same word set once more in the same place would leave these
  // dots unchanged even if Esc had put it in.
  EXPECT_EQ(Dots(*form), first);
}

TEST_F(EditorTest, WithoutTheFontTheTextToolIsOffAndSaysWhy) {
  ::setenv("QLVX_MISAKI_FONT", (dir / "none.ttf").c_str(), 1);
  // The font path is overridden from before the editor is made until it is open, and names a file
  // that is not there, so the editor finds no font.
  auto form = Start();
  TDotEditor* editor = Open(*form);
  ::unsetenv("QLVX_MISAKI_FONT");
  // Checked only after the variable is unset, because a failing ASSERT leaves the test at once and
  // would otherwise pass the override on to later tests.
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(editor->ToolActions[TDotEditor::kText]->isEnabled());
  EXPECT_TRUE(editor->ToolActions[TDotEditor::kText]->toolTip().contains("fonts-misaki"));
}

TEST_F(EditorTest, TheSelectionMovesFlipsCopiesAndPastes) {
  auto form = Start();
  TDotEditor* editor = Open(*form);
  ASSERT_NE(editor, nullptr);
  Key(*editor, Qt::Key_R, Qt::ShiftModifier);
  Drag(*editor, {{0, 0}, {3, 1}});
  // From here on this picture is carried through the whole test: each editor command is matched by
  // the same drawing operation on it, so every comparison also covers all the steps before it.
  DotScreen expected = Dots(*form);

  Key(*editor, Qt::Key_S);
  Drag(*editor, {{0, 0}, {7, 7}});
  ASSERT_EQ(editor->selection(), (screen::DotRect{0, 0, 7, 7}));
  Drag(*editor, {{1, 1}, {5, 3}, {11, 1}});  // a drag inside carries the dots
  Key(*editor, Qt::Key_Return);              // and Enter puts them down
  // Only the press and release points count: from (1, 1) to (11, 1) is 10 columns and no rows,
  // whatever the detour through (5, 3) did.
  drawing::MoveDots(expected, {0, 0, 7, 7}, 10, 0);
  EXPECT_EQ(Dots(*form), expected);
  EXPECT_EQ(editor->selection(), (screen::DotRect{10, 0, 17, 7}));
  Key(*editor, Qt::Key_Right);
  Key(*editor, Qt::Key_Down, Qt::ShiftModifier);
  Key(*editor, Qt::Key_Return);
  drawing::MoveDots(expected, {10, 0, 17, 7}, 1, 0);
  // Right moves the part one dot and Shift+Down eight, so the rectangle goes from (10, 0) to (11,
  // 8). Both moves are made while it floats, and one Enter lands them.
  drawing::MoveDots(expected, {11, 0, 18, 7}, 0, 8);
  EXPECT_EQ(Dots(*form), expected);
  const screen::DotRect selected{11, 8, 18, 15};
  EXPECT_EQ(editor->selection(), selected);

  struct Transform {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    void (*op)(DotScreen&, screen::DotRect);
  } transforms[] = {{Qt::Key_H, {}, drawing::FlipHorizontal},
                    {Qt::Key_V, {}, drawing::FlipVertical},
                    {Qt::Key_R, Qt::ControlModifier, drawing::Rotate180},
                    {Qt::Key_I, {}, drawing::Invert}};
  // The results build on each other, as each command works on what the previous one left. The
  // selection must stay where it is throughout, since none of them selects again.
  for (const auto& t : transforms) {
    SCOPED_TRACE(t.key);
    Key(*editor, t.key, t.modifiers);
    t.op(expected, selected);
    EXPECT_EQ(Dots(*form), expected);
  }

  Key(*editor, Qt::Key_C, Qt::ControlModifier);
  const QMimeData* copied = QApplication::clipboard()->mimeData();
  EXPECT_EQ(copied->text().toStdString(), drawing::CopyAsText(expected, selected));
  // The copied picture has one pixel per dot, so 8 x 8 dots give 8 x 8 pixels whatever the zoom.
  EXPECT_EQ(qvariant_cast<QImage>(copied->imageData()).size(), QSize(8, 8));

  // Pasted with its top-left dot at the pointer, put down with Enter.
  Hover(*editor, {40, 30});
  Key(*editor, Qt::Key_V, Qt::ControlModifier);
  Key(*editor, Qt::Key_Return);
  const DotScreen copiedFrom = expected;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Clear dots are copied as well as set ones, because the paste is opaque here. Rows 30..37
      // straddle two bands, so the pasted rows do not line up with the text's pairs.
      screen::SetDot(expected, 40 + x, 30 + y, screen::GetDot(copiedFrom, 11 + x, 8 + y));
    }
  }
  EXPECT_EQ(Dots(*form), expected);
  editor->Select(selected);
  QApplication::clipboard()->setText("FF\r\nG0");
  const QString before = Text(*form);
  Key(*editor, Qt::Key_V, Qt::ControlModifier);
  // The first pasted line is valid, but one bad pair refuses the whole paste; the status line
  // counts lines and characters within the pasted text.
  EXPECT_EQ(Text(*form), before);
  EXPECT_TRUE(editor->StatusText->text().contains(
      QStringLiteral(u"貼り付ける文字列の 2 行目 1 文字目に不正な文字列があります")));

  Key(*editor, Qt::Key_X, Qt::ControlModifier);
  drawing::Clear(expected, selected);
  EXPECT_EQ(Dots(*form), expected);

  // A picture goes through the import dialog into the selection only.
  QImage dark(8, 8, QImage::Format_RGB32);
  dark.fill(Qt::black);
  QApplication::clipboard()->setImage(dark);
  Key(*editor, Qt::Key_V, Qt::ControlModifier);
  // One run in all: the text pastes above must not have opened the dialog.
  EXPECT_EQ(fake.runs, 1);
  drawing::Invert(expected, selected);
  drawing::FillRectangle(expected, {11, 8}, {18, 15}, true);
  EXPECT_EQ(Dots(*form), expected);
  Key(*editor, Qt::Key_Delete);
  drawing::Clear(expected, selected);
  EXPECT_EQ(Dots(*form), expected);

  // With nothing selected the commands take the whole screen.
  Key(*editor, Qt::Key_Escape);
  EXPECT_FALSE(editor->selection());
  Key(*editor, Qt::Key_I);
  drawing::Invert(expected, screen::kWholeScreen);
  Key(*editor, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
  drawing::ShiftScreen(expected, drawing::ShiftDirection::kUp);
  EXPECT_EQ(Dots(*form), expected);
}

TEST_F(EditorTest, TheStatusLineNamesThePairAndAltDoubleClickAsksForIt) {
  auto form = Start();
  // Pair 37 of the second line, counting from 0, is column 37 of rows 8..15, so the pointer at
  // (37, 12) is over it. Its first character is number 2 × 37 + 1 = 75.
  form->DataMemo->setPlainText("00\n" + QString("00").repeated(37) + "1c");
  TDotEditor* editor = Open(*form);
  ASSERT_NE(editor, nullptr);
  std::vector<std::pair<int, int>> wanted;
  QObject::connect(editor, &TDotEditor::pairWanted, editor,
                   [&](int line, int pair) { wanted.emplace_back(line, pair); });
  Hover(*editor, {37, 12});
  EXPECT_EQ(editor->PositionText->text(), QStringLiteral(u"x=37 y=12　行 2　文字 75　値 $1C"));
  QTest::mouseDClick(editor->Canvas, Qt::LeftButton, Qt::AltModifier, At(*editor, {37, 12}));
  EXPECT_TRUE(Text(*form).endsWith("1c"));  // the double click drew nothing
  Hover(*editor, {50, 1});
  editor->ShowInTextAction->trigger();
  // The signal counts lines and pairs from 0, unlike the status line. The first line holds a
  // single pair, yet column 50 is still reported as pair 50.
  EXPECT_EQ(wanted, (std::vector<std::pair<int, int>>{{1, 37}, {0, 50}}));
}

TEST_F(EditorTest, TheColoursFollowTheSettingsAtOnce) {
  auto form = Start();
  TDotEditor* editor = Open(*form);
  ASSERT_NE(editor, nullptr);
  const int m = TDotCanvas::kMargin;
  // Three pixels in from the margin lies within the top left dot and off its grid lines, so this
  // reads the plain background colour.
  auto pixel = [editor, m] { return editor->Canvas->grab().toImage().pixel(m + 3, m + 3); };
  EXPECT_EQ(pixel(), 0xFF58C177u);
  // Changed while the editor stays the active window: no activation to wait for.
  form->settings.BackColor = 0x0000FF;  // 00BBGGRR: red
  // Assigning the setting tells nobody; this signal is what makes the editor take up the new
  // colour.
  emit form->workspace.settingsChanged();
  EXPECT_TRUE(editor->isActiveWindow());
  EXPECT_EQ(pixel(), 0xFFFF0000u);
  Key(*editor, Qt::Key_C, Qt::ControlModifier);
  const QImage copied = qvariant_cast<QImage>(QApplication::clipboard()->mimeData()->imageData());
  // With nothing selected the copy takes the whole screen, so pixel (0, 0) is a clear dot and must
  // carry the new colour too.
  EXPECT_EQ(copied.pixel(0, 0), 0xFFFF0000u);
}

TEST_F(EditorTest, TheSelectionIsAnnouncedOnlyWhileTheWindowShows) {
  auto form = Start();
  TDotEditor* editor = Open(*form);
  ASSERT_NE(editor, nullptr);
  // Holds each announcement in order; an empty value means there is no selection to show. Only the
  // latest is compared, as a drag may announce several rectangles on the way.
  std::vector<std::optional<screen::DotRect>> shown;
  QObject::connect(editor, &TDotEditor::selectionChanged, editor,
                   [&](std::optional<screen::DotRect> rect) { shown.push_back(rect); });
  Key(*editor, Qt::Key_S);
  Drag(*editor, {{2, 3}, {9, 20}});
  const screen::DotRect rect{2, 3, 9, 20};
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), rect);
  Key(*editor, Qt::Key_Right);
  EXPECT_EQ(shown.back(), (screen::DotRect{3, 3, 10, 20}));
  editor->close();
  EXPECT_EQ(shown.back(), std::nullopt);
  editor->show();
  // Closing announced that nothing is selected but did not drop the selection: the same rectangle
  // is announced again when the window returns.
  EXPECT_EQ(shown.back(), (screen::DotRect{3, 3, 10, 20}));
  Key(*editor, Qt::Key_Escape);
  EXPECT_EQ(shown.back(), std::nullopt);
  // The window's state is kept in the workspace as it closes.
  editor->setZoom(5);
  editor->close();
  EXPECT_EQ(form->workspace.EditorSetting.zoom, 5);
  EXPECT_FALSE(form->workspace.EditorSetting.open);
}

TEST_F(EditorTest, ZoomStaysInItsRange) {
  auto form = Start();
  TDotEditor* editor = Open(*form);
  ASSERT_NE(editor, nullptr);
  Key(*editor, Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_EQ(editor->zoom(), 9);
  // More steps than there are zoom levels below 9, so the last ones press against the lower limit.
  for (int i = 0; i < 20; ++i) Key(*editor, Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_EQ(editor->zoom(), 2);
  EXPECT_EQ(editor->ZoomBox->currentText(), QStringLiteral(u"2×"));
  // One wheel notch is 120 units, so this is thirty notches in a single event, enough to overshoot
  // the upper limit.
  QWheelEvent wheel(QPointF(20, 20), editor->Canvas->mapToGlobal(QPointF(20, 20)), {},
                    {0, 120 * 30}, Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(editor->Canvas, &wheel);
  EXPECT_EQ(editor->zoom(), choices::kMaxEditorZoom);
  // The 12 pixels beyond the 144 columns do not grow with the zoom.
  EXPECT_EQ(editor->Canvas->width(), 144 * choices::kMaxEditorZoom + 12);
  // Drawing at any zoom lands on the same dots.
  Drag(*editor, {{143, 47}});
  // The far corner dot is where an error in turning pixels into dots at this zoom would add up the
  // most.
  EXPECT_TRUE(screen::GetDot(Dots(*form), 143, 47));
}

TEST_F(EditorTest, TheGridTheBandLinesAndTheTicksShowAndHide) {
  auto form = Start();
  TDotEditor* editor = Open(*form);
  ASSERT_NE(editor, nullptr);
  const QRgb back = 0xFF58C177;
  const int m = TDotCanvas::kMargin;
  auto pixel = [editor](int x, int y) { return editor->Canvas->grab().toImage().pixel(x, y); };
  // At 8x: dot 0 is pixels m..m+7; the grid line between dots 0 and 1 is at
  // m+8, the line between bands 0 and 1 at m+63 and m+64, the first tick above m.
  struct Case {
    bool grid, guides;
    int zoom;
    // What should be visible, as opposed to what is switched on: at zoom 3 both switches are on,
    // but the dots are too small and neither kind of line is drawn.
    bool gridShown, bandShown;
  } cases[] = {{true, true, 8, true, true},
               {false, true, 8, false, true},
               {true, false, 8, true, false},
               {false, false, 8, false, false},
               {true, false, 3, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.grid << c.guides << c.zoom);
    editor->GridAction->setChecked(c.grid);
    editor->GuidesAction->setChecked(c.guides);
    editor->setZoom(c.zoom);
    const int z = c.zoom;
    EXPECT_EQ(pixel(m + 3, m + 3), back);
    EXPECT_EQ(pixel(m + z, m + 3) != back, c.gridShown);
    // The edge between two bands is also an edge between two dots, so the grid alone colours this
    // pixel as well.
    EXPECT_EQ(pixel(m + 3, m + 8 * z) != back, c.bandShown || c.gridShown);
    // The pixel just above that edge belongs to the band line only, which is two pixels thick, so
    // this is the check that tells it from the grid.
    EXPECT_EQ(pixel(m + 3, m + 8 * z - 1) != back, c.bandShown && z >= 8);
    // The ticks in the margin follow their switch at any zoom tested, so they are expected at zoom
    // 3 even though the band lines are gone.
    EXPECT_EQ(pixel(m, 1) != pixel(m + 3, 1), c.guides);
  }
  // A faulty text dims the picture.
  form->DataMemo->setPlainText("0G");
  // No dot has been set in this test, so a colour other than the background can come only from the
  // dimming.
  EXPECT_NE(pixel(m + 3, m + 3), back);
}

TEST_F(EditorTest, ToolsAreNamedWithTheirKeys) {
  auto form = Start();
  TDotEditor* editor = Open(*form);
  ASSERT_NE(editor, nullptr);
  // Indexed by tool number, so the order must match the Tool enumeration; a new tool needs its tip
  // at the same position, as the loop below runs up to kToolCount.
  const char16_t* tips[] = {u"ペン (P)",       u"直線 (L)",
                            u"四角形 (R)",     u"塗りつぶし四角形 (Shift+R)",
                            u"楕円 (O)",       u"塗りつぶし楕円 (Shift+O)",
                            u"塗りつぶし (F)", u"文字 (T)",
                            u"範囲選択 (S)"};
  for (int tool = 0; tool < TDotEditor::kToolCount; ++tool) {
    SCOPED_TRACE(tool);
    QAction* action = editor->ToolActions[static_cast<std::size_t>(tool)];
    EXPECT_EQ(action->toolTip(), QString::fromUtf16(tips[tool]));
    EXPECT_FALSE(action->icon().isNull());
    EXPECT_TRUE(editor->ToolBar->actions().contains(action));
  }
}

}  // namespace

int main(int argc, char** argv) { return editor_host::RunTests(argc, argv); }
