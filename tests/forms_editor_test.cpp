// The dot editor window through real mouse and key events, offscreen: every
// tool, the selection and the clipboard, undo shared with the text area, a
// faulty text refused, and the window's state in the settings file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <fstream>
#include <sstream>

#include "drawing/bitmap_font.h"
#include "drawing/clip_text.h"
#include "drawing/operations.h"
#include "forms/Unit1.h"
#include "forms/editor/dot_editor.h"
#include "forms/import/import_dialog.h"
#include "temp_dir.h"

namespace {

using screen::DotPoint;
using screen::DotScreen;

// Drives a real main window and its editor. Each test has its own folder, so settings carry over
// only between windows started within the same test. Most tests act through events and then
// compare the text, read back as dots, with the same drawing done by the core functions on a
// separate DotScreen.
class EditorTest : public ::testing::Test {
 protected:
  // Set before a window is made, so that state looked up through this variable lands in the test's
  // folder.
  void SetUp() override { ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1); }

  std::unique_ptr<TMainForm> Start() {
    // The seam replaces the modal dialogs, which would wait for a user. Its functions hold this,
    // so a window must not outlive the fixture; the tests keep it in a local variable.
    DialogSeam s;
    s.information = [this](QWidget*, const QString&, const QString& text) { infos << text; };
    s.error = [this](QWidget*, const QString&, const QString& text) { infos << text; };
    // Presses OK at once and returns the dialog's result without running an event loop. The cast
    // is unchecked, so a test may lead here only with the import dialog.
    s.exec = [this](QDialog& d) {
      ++dialogs;
      static_cast<TImportDialog&>(d).OkButton->click();
      return d.result();
    };
    // The path is the same for each call, so a second Start in one test reads the settings that
    // the first window left.
    auto form = std::make_unique<TMainForm>(QString::fromStdString(dir / "q_lvx.ini"),
                                            QString(Q_LVX_PATH), s);
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    return form;
  }

  // Opens the editor with Ctrl+E from the text area and waits for it.
  static TDotEditor* Open(TMainForm& form) {
    // A shortcut is matched against the active window, so the main window has to be active before
    // the key is sent.
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(form.DataMemo, Qt::Key_E, Qt::ControlModifier);
    TDotEditor* editor = form.Editor;
    // ASSERT_NE cannot be used in a function that returns a value, hence the expectation followed
    // by a plain return. Callers assert on the pointer themselves.
    EXPECT_NE(editor, nullptr);
    if (editor == nullptr) return nullptr;
    // A window shown from inside a shortcut is not made active offscreen;
    // asked again, it is. (Its window counts as active with its parent's.)
    editor->activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([editor] { return QApplication::activeWindow() == editor; }));
    return editor;
  }

  // Gives the middle of a dot in canvas pixels. The zoom is read at each call, so the same dot is
  // hit after a zoom change: at 8x, dot 2 starts 16 pixels past the margin and is hit at 20.
  static QPoint At(TDotEditor& editor, DotPoint dot) {
    const int z = editor.zoom();
    return {TDotCanvas::kMargin + dot.x * z + z / 2, TDotCanvas::kMargin + dot.y * z + z / 2};
  }
  // Pressed at the first dot, moved through the rest, released at the last.
  static void Drag(TDotEditor& editor, std::vector<DotPoint> dots,
                   Qt::MouseButton button = Qt::LeftButton,
                   Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // dots must hold at least one point. With a single one, the button is pressed and released at
    // the same place.
    QTest::mousePress(editor.Canvas, button, modifiers, At(editor, dots.front()));
    for (std::size_t i = 1; i < dots.size(); ++i)
      QTest::mouseMove(editor.Canvas, At(editor, dots[i]));
    // QTest::mouseMove takes no modifiers, so Shift or Alt is seen only at the press and here at
    // the release.
    QTest::mouseRelease(editor.Canvas, button, modifiers, At(editor, dots.back()));
  }
  // The pointer over a dot with no button held.
  static void Hover(TDotEditor& editor, DotPoint dot) {
    const QPointF at = At(editor, dot);
    // Built by hand to state that no button is pressed or held. sendEvent delivers it before
    // returning, so the status line can be checked right after.
    QMouseEvent move(QEvent::MouseMove, at, editor.Canvas->mapToGlobal(at), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(editor.Canvas, &move);
  }
  static void Key(TDotEditor& editor, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(editor.Canvas, key, modifiers);
  }
  static DotScreen Dots(TMainForm& form) {
    DotScreen dots;
    // Reads the dots out of the document rather than the canvas, so it shows what was really
    // stored. A text too short for the whole screen is accepted; only a faulty one fails.
    EXPECT_NE(form.document()->ReadDots(dots).kind, screen::ReadOutcome::kFault);
    return dots;
  }
  static QString Text(TMainForm& form) {
    // The raw text parts its lines with U+2029, which is turned into a newline so that tests can
    // compare with ordinary strings.
    return form.DataMemo->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
  }
  std::string Ini() {
    // A settings file that does not exist reads as an empty string, so looking for a section in it
    // simply finds nothing.
    std::ifstream in(dir / "q_lvx.ini");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  TempDir dir;
  // The texts of both information and error messages, in the order they came.
  QStringList infos;
  int dialogs = 0;
};

TEST_F(EditorTest, CtrlEOpensOneWindowAndRaisesIt) {
  auto form = Start();
  EXPECT_EQ(form->D1->shortcut(), QKeySequence("Ctrl+E"));
  TDotEditor* editor = Open(*form);
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->windowTitle(), QStringLiteral(u"ドットエディタ"));
  EXPECT_EQ(editor->zoom(), 8);
  // 144 x 48 dots at 8 pixels each plus 12 for the margins: 1164 x 396.
  EXPECT_EQ(editor->Canvas->size(), QSize(144 * 8 + 12, 48 * 8 + 12));
  // The main window keeps its size and its place in the tab order.
  const QSize mainSize = form->size();
  // Closing only hides the editor. The next Ctrl+E must bring back the same object, and the one
  // after that finds it already open.
  editor->close();
  EXPECT_FALSE(editor->isVisible());
  EXPECT_EQ(Open(*form), editor);
  EXPECT_EQ(Open(*form), editor);
  EXPECT_EQ(form->findChildren<TDotEditor*>().size(), 1);
  EXPECT_EQ(form->size(), mainSize);
}

// Each case draws on an empty screen with the left button, undoes, redoes, and then goes over the
// same path with the right button.
TEST_F(EditorTest, EveryToolDrawsExactlyWhatTheCoreDrawsInOneUndoStep) {
  struct Case {
    TDotEditor::Tool tool;
    Qt::Key key;
    Qt::KeyboardModifiers keyModifiers;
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
         // The pen joins the pointer's positions with lines, so dots skipped between two mouse
         // events are still set.
         screen::DrawLine(d, {2, 2}, {10, 5}, true);
         screen::DrawLine(d, {10, 5}, {20, 5}, true);
       }},
      {TDotEditor::kLine,
       Qt::Key_L,
       {},
       {{5, 5}, {30, 40}, {20, 9}},
       Qt::ShiftModifier,
       [](DotScreen& d) {
         // Only the first and the last point count. The stop at (30, 40) must leave nothing
         // behind, and Shift at the release bends the end point by ConstrainLine.
         screen::DrawLine(d, {5, 5}, screen::ConstrainLine({5, 5}, {20, 9}), true);
       }},
      {TDotEditor::kRectangle,
       Qt::Key_R,
       {},
       {{3, 3}, {50, 40}, {12, 10}},
       {},
       [](DotScreen& d) {
         screen::DrawRectangle(d, {3, 3}, {12, 10}, true);
       }},
      {TDotEditor::kFilledRectangle,
       Qt::Key_R,
       Qt::ShiftModifier,
       {{12, 10}, {3, 3}},
       {},
       [](DotScreen& d) {
         // Dragged from the lower right to the upper left, while the expected corners are given
         // the other way round: the direction must not matter.
         screen::FillRectangle(d, {3, 3}, {12, 10}, true);
       }},
      {TDotEditor::kEllipse,
       Qt::Key_O,
       {},
       {{60, 4}, {100, 30}},
       {},
       [](DotScreen& d) {
         screen::DrawEllipse(d, {60, 4}, {100, 30}, true);
       }},
      {TDotEditor::kFilledEllipse,
       Qt::Key_O,
       Qt::ShiftModifier,
       {{60, 4}, {100, 30}},
       Qt::ShiftModifier,
       [](DotScreen& d) {
         // Shift is used twice here: with O it picks the filled tool, and during the drag it makes
         // the 41 x 27 box square.
         screen::FillEllipse(d, {60, 4}, screen::ConstrainSquare({60, 4}, {100, 30}), true);
       }},
      {TDotEditor::kFill,
       Qt::Key_F,
       {},
       {{70, 20}},
       {},
       [](DotScreen& d) {
         // On an empty screen the fill reaches every dot, and the right button, starting in the
         // same place, empties them all again.
         screen::FloodFill(d, {70, 20}, true);
       }},
  };
  auto form = Start();
  TDotEditor* editor = Open(*form);
  ASSERT_NE(editor, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    // The window is shared by the cases, so each one has to begin by emptying the text.
    form->document()->Clear();
    Key(*editor, c.key, c.keyModifiers);
    EXPECT_EQ(editor->tool(), c.tool);
    EXPECT_TRUE(editor->ToolActions[c.tool]->isChecked());
    // Taken after the clearing, so that a single undo has to lead back to exactly this text. A
    // drawing stored as several steps would fail here.
    const QString before = Text(*form);
    Drag(*editor, c.path, Qt::LeftButton, c.modifiers);
    DotScreen expected{};
    c.expected(expected);
    EXPECT_EQ(Dots(*form), expected);
    // The canvas is compared as well, since it could show something other than what the text
    // holds.
    EXPECT_EQ(editor->Canvas->dots(), expected);
    Key(*editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Text(*form), before);
    // The redo also puts the shape back for the right button to clear.
    Key(*editor, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Dots(*form), expected);

    // The right button clears what the left one set.
    Drag(*editor, c.path, Qt::RightButton, c.modifiers);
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
  screen::DrawRectangle(preview, {1, 1}, {9, 9}, true);
  // While the button is held the shape exists on the canvas only; the text stays empty.
  EXPECT_EQ(editor->Canvas->dots(), preview);
  EXPECT_TRUE(Text(*form).isEmpty());
  // The corner moves back inwards, so dots of the larger preview would remain if each preview were
  // drawn over the one before.
  QTest::mouseMove(editor->Canvas, At(*editor, {5, 6}));
  QTest::mouseRelease(editor->Canvas, Qt::LeftButton, {}, At(*editor, {5, 6}));
  DotScreen expected{};
  screen::DrawRectangle(expected, {1, 1}, {5, 6}, true);
  EXPECT_EQ(Dots(*form), expected);
}

TEST_F(EditorTest, OneHistoryForTheEditorAndTheTextArea) {
  auto form = Start();
  TDotEditor* editor = Open(*form);
  ASSERT_NE(editor, nullptr);
  Drag(*editor, {{0, 0}, {7, 0}});  // a pen stroke: many edits, one step
  const QString afterPen = Text(*form);
  // A pair of digits is one column of eight dots with the top dot in the lowest bit, so a top dot
  // alone is 01. Columns 0 to 7 give eight pairs, and the text ends there.
  EXPECT_EQ(afterPen, "0101010101010101");
  Key(*editor, Qt::Key_L);
  // The bottom row across the full width, a second step in the history.
  Drag(*editor, {{0, 47}, {143, 47}});
  const QString afterLine = Text(*form);
  // The main window's Ctrl+Z walks the same steps.
  QTest::keyClick(form->DataMemo, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Text(*form), afterPen);
  EXPECT_EQ(editor->Canvas->dots(), Dots(*form));
  Key(*editor, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(Text(*form).isEmpty());
  // Ctrl+Shift+Z redoes, like Ctrl+Y, and works from either window.
  Key(*editor, Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(Text(*form), afterPen);
  QTest::keyClick(form->DataMemo, Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(Text(*form), afterLine);
  // Text typed in the main window shows in the editor at once.
  form->DataMemo->setPlainText("FF");
  DotScreen typed{};
  // The first byte is the leftmost column of the top band, here with all eight dots set.
  typed[0] = 0xFF;
  EXPECT_EQ(editor->Canvas->dots(), typed);
}

TEST_F(EditorTest, AFaultyTextIsShownDimmedAndEveryEditRefused) {
  auto form = Start();
  // Given before the editor opens, so there is a good picture to keep once the text turns faulty.
  form->DataMemo->setPlainText("FF");
  TDotEditor* editor = Open(*form);
  ASSERT_NE(editor, nullptr);
  // The fault is in the second pair, and the message gives where that pair starts, character 3,
  // not the place of the G.
  form->DataMemo->setPlainText("FF0G");
  EXPECT_TRUE(editor->Canvas->dimmed());
  DotScreen lastGood{};
  lastGood[0] = 0xFF;
  EXPECT_EQ(editor->Canvas->dots(), lastGood);
  const QString fault = QStringLiteral(u"Line:1 Char:3 に不正な文字列が発見されました");
  EXPECT_TRUE(editor->StatusText->text().startsWith(fault));
  // A drawing, a command and a shift are tried in turn, and none may touch the text or replace the
  // message.
  Drag(*editor, {{5, 5}, {9, 9}});
  Key(*editor, Qt::Key_I);
  Key(*editor, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Text(*form), "FF0G");
  EXPECT_TRUE(editor->StatusText->text().startsWith(fault));
  form->DataMemo->setPlainText("FF00");
  EXPECT_FALSE(editor->Canvas->dimmed());
  EXPECT_TRUE(editor->StatusText->text().isEmpty());
  Key(*editor, Qt::Key_I);
  // With nothing selected the whole screen is inverted: FF becomes 00, 00 becomes FF, and the
  // third column, which the text did not give, counts as empty and becomes FF.
  EXPECT_EQ(Text(*form).left(6), "00FFFF");
}

TEST_F(EditorTest, TextIsTypedAtTheCaretAndPutInWhole) {
  const std::string path = screen::FindMisakiFont();
  // The font is not part of the program, so a machine without it skips the test instead of
  // failing.
  if (path.empty()) GTEST_SKIP() << "no Misaki font";
  const auto font = screen::BitmapFont::Open(path);
  ASSERT_TRUE(font);
  auto form = Start();
  TDotEditor* editor = Open(*form);
  ASSERT_NE(editor, nullptr);
  Key(*editor, Qt::Key_T);
  ASSERT_EQ(editor->tool(), TDotEditor::kText);
  // The click sets the caret, and its dot is the origin of the text, the same 10, 8 that DrawText
  // gets below.
  QTest::mouseClick(editor->Canvas, Qt::LeftButton, {}, At(*editor, {10, 8}));
  // Letters that are the window's shortcuts elsewhere are text here.
  QTest::keyClicks(editor->Canvas, "PLRx");
  // Takes back the x, so PLR is left.
  QTest::keyClick(editor->Canvas, Qt::Key_Backspace);
  EXPECT_TRUE(Text(*form).isEmpty());  // a preview until Enter
  QTest::keyClick(editor->Canvas, Qt::Key_Return);
  DotScreen expected{};
  screen::DrawText(expected, *font, U"PLR", 10, 8, true);
  EXPECT_EQ(Dots(*form), expected);
  EXPECT_EQ(editor->tool(), TDotEditor::kText);

  // Japanese through the input method; a click elsewhere puts it in.
  QTest::mouseClick(editor->Canvas, Qt::LeftButton, {}, At(*editor, {40, 30}));
  // Text still being composed. Only the committed string that follows, in katakana, may reach the
  // screen.
  QInputMethodEvent composing(QStringLiteral(u"どっと"), {});
  QApplication::sendEvent(editor->Canvas, &composing);
  EXPECT_EQ(editor->Canvas->inputMethodQuery(Qt::ImEnabled).toBool(), true);
  QInputMethodEvent committed;
  committed.setCommitString(QStringLiteral(u"ドット"));
  QApplication::sendEvent(editor->Canvas, &committed);
  // This click does two things: it puts the word in and sets a new caret at (100, 0), which the
  // first Ctrl+Z below has to cancel.
  QTest::mouseClick(editor->Canvas, Qt::LeftButton, {}, At(*editor, {100, 0}));
  screen::DrawText(expected, *font, U"ドット", 40, 30, true);
  EXPECT_EQ(Dots(*form), expected);
  Key(*editor, Qt::Key_Z, Qt::ControlModifier);  // cancels the caret at (100, 0)
  Key(*editor, Qt::Key_Z, Qt::ControlModifier);  // takes the whole word back
  DotScreen first{};
  screen::DrawText(first, *font, U"PLR", 10, 8, true);
  EXPECT_EQ(Dots(*form), first);

  // Esc drops what was typed.
  QTest::mouseClick(editor->Canvas, Qt::RightButton, {}, At(*editor, {10, 8}));
  QTest::keyClicks(editor->Canvas, "PLR");
  QTest::keyClick(editor->Canvas, Qt::Key_Escape);
  EXPECT_EQ(Dots(*form), first);
}

TEST_F(EditorTest, WithoutTheFontTheTextToolIsOffAndSaysWhy) {
  ::setenv("QLVX_MISAKI_FONT", (dir / "none.ttf").c_str(), 1);
  // The variable must stay set through both the start and the opening. It is unset before the
  // assertion, so a failure does not pass it on to later tests.
  auto form = Start();
  TDotEditor* editor = Open(*form);
  ::unsetenv("QLVX_MISAKI_FONT");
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
  // From here each step is done twice, by events in the window and by a core function on expected.
  // Differences add up, so the first failing comparison shows the step at fault.
  DotScreen expected = Dots(*form);

  Key(*editor, Qt::Key_S);
  Drag(*editor, {{0, 0}, {7, 7}});
  // Both corners belong to the selection, so this is 8 x 8 dots.
  ASSERT_EQ(editor->selection(), (screen::DotRect{0, 0, 7, 7}));
  // Pressed inside the selection, the drag moves it by the last point less the first: (11 - 1, 1 -
  // 1) is 10 to the right. The stop at (5, 3) does not count.
  Drag(*editor, {{1, 1}, {5, 3}, {11, 1}});  // a drag inside carries the dots
  screen::MoveDots(expected, {0, 0, 7, 7}, 10, 0);
  EXPECT_EQ(Dots(*form), expected);
  EXPECT_EQ(editor->selection(), (screen::DotRect{10, 0, 17, 7}));
  Key(*editor, Qt::Key_Right);
  // An arrow moves by one dot, with Shift by eight, which is one band. The selection goes along,
  // from 10..17 to 11..18 across and from 0..7 to 8..15 down.
  Key(*editor, Qt::Key_Down, Qt::ShiftModifier);
  screen::MoveDots(expected, {10, 0, 17, 7}, 1, 0);
  screen::MoveDots(expected, {11, 0, 18, 7}, 0, 8);
  EXPECT_EQ(Dots(*form), expected);
  const screen::DotRect selected{11, 8, 18, 15};
  EXPECT_EQ(editor->selection(), selected);

  // The block of 4 x 2 dots lies in a corner of the selection, so the flips and the half turn each
  // take it to another corner, and two keys mixed up would show.
  struct Transform {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    void (*op)(DotScreen&, screen::DotRect);
  } transforms[] = {{Qt::Key_H, {}, screen::FlipHorizontal},
                    {Qt::Key_V, {}, screen::FlipVertical},
                    {Qt::Key_R, Qt::ControlModifier, screen::Rotate180},
                    {Qt::Key_I, {}, screen::Invert}};
  for (const auto& t : transforms) {
    SCOPED_TRACE(t.key);
    Key(*editor, t.key, t.modifiers);
    t.op(expected, selected);
    EXPECT_EQ(Dots(*form), expected);
  }

  Key(*editor, Qt::Key_C, Qt::ControlModifier);
  const QMimeData* copied = QApplication::clipboard()->mimeData();
  EXPECT_EQ(copied->text().toStdString(), screen::CopyAsText(expected, selected));
  // The clipboard carries the dots as a picture too, one pixel for each dot.
  EXPECT_EQ(qvariant_cast<QImage>(copied->imageData()).size(), QSize(8, 8));

  // Pasted at the pointer's band and column.
  Hover(*editor, {40, 30});
  Key(*editor, Qt::Key_V, Qt::ControlModifier);
  // Row 30 lies in band 30 / 8 = 3, so the paste starts at row 24, not at the pointer's own row.
  // This assertion also makes the change in expected, which the comparison below needs.
  ASSERT_EQ(screen::PasteText(expected, screen::CopyAsText(expected, selected), 40, 3).kind,
            screen::ReadOutcome::kComplete);
  EXPECT_EQ(Dots(*form), expected);
  // The first line is good, but the fault in the second refuses the paste as a whole. CR and LF
  // together count as one line break.
  QApplication::clipboard()->setText("FF\r\nG0");
  const QString before = Text(*form);
  Key(*editor, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Text(*form), before);
  EXPECT_TRUE(editor->StatusText->text().contains(
      QStringLiteral(u"Line:2 Char:1 に不正な文字列が発見されました")));

  // The pastes left the selection where it was, so the cut empties the same rectangle.
  Key(*editor, Qt::Key_X, Qt::ControlModifier);
  screen::Clear(expected, selected);
  EXPECT_EQ(Dots(*form), expected);

  // A picture goes through the import dialog into the selection only.
  QImage dark(144, 48, QImage::Format_RGB32);
  // As large as the screen and all black, so dots set outside the selection would be noticed.
  dark.fill(Qt::black);
  QApplication::clipboard()->setImage(dark);
  Key(*editor, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(dialogs, 1);
  screen::Invert(expected, selected);
  // The picture sets all 64 dots of the selection.
  screen::FillRectangle(expected, {11, 8}, {18, 15}, true);
  EXPECT_EQ(Dots(*form), expected);
  Key(*editor, Qt::Key_Delete);
  screen::Clear(expected, selected);
  EXPECT_EQ(Dots(*form), expected);

  // With nothing selected the commands take the whole screen.
  Key(*editor, Qt::Key_Escape);
  EXPECT_FALSE(editor->selection());
  Key(*editor, Qt::Key_I);
  screen::Invert(expected, screen::kWholeScreen);
  Key(*editor, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
  screen::ShiftScreen(expected, screen::ShiftDirection::kUp);
  EXPECT_EQ(Dots(*form), expected);
}

TEST_F(EditorTest, TheStatusLineNamesThePairAndAltDoubleClickFindsIt) {
  auto form = Start();
  form->DataMemo->setPlainText("00\n" + QString("00").repeated(37) + "1c");
  TDotEditor* editor = Open(*form);
  ASSERT_NE(editor, nullptr);
  Hover(*editor, {37, 12});
  EXPECT_EQ(editor->PositionText->text(), QStringLiteral(u"x=37 y=12　行 2　文字 75　値 1C"));
  QTest::mouseDClick(editor->Canvas, Qt::LeftButton, Qt::AltModifier, At(*editor, {37, 12}));
  EXPECT_EQ(form->DataMemo->textCursor().selectedText(), "1c");
  // Counted from 0 over the whole text: 3 for the first line with its break, then 74 for the 37
  // pairs.
  EXPECT_EQ(form->DataMemo->textCursor().selectionStart(), 3 + 74);
  EXPECT_TRUE(Text(*form).endsWith("1c"));  // the double click drew nothing

  // A short line: the place the pair would take, at its end.
  Hover(*editor, {50, 1});
  editor->ShowInTextAction->trigger();
  EXPECT_TRUE(form->DataMemo->textCursor().selectedText().isEmpty());
  EXPECT_EQ(form->DataMemo->textCursor().position(), 2);
}

TEST_F(EditorTest, ZoomStaysInItsRange) {
  auto form = Start();
  TDotEditor* editor = Open(*form);
  ASSERT_NE(editor, nullptr);
  Key(*editor, Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_EQ(editor->zoom(), 9);
  // More steps than there are sizes, so the zoom has to stop at its lower end.
  for (int i = 0; i < 20; ++i) Key(*editor, Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_EQ(editor->zoom(), 2);
  EXPECT_EQ(editor->ZoomBox->currentText(), QStringLiteral(u"2×"));
  // One notch of a wheel is 120, so this is 30 notches up from 2x, far past the upper end of 16x.
  QWheelEvent wheel(QPointF(20, 20), editor->Canvas->mapToGlobal(QPointF(20, 20)), {},
                    {0, 120 * 30}, Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(editor->Canvas, &wheel);
  EXPECT_EQ(editor->zoom(), 16);
  EXPECT_EQ(editor->Canvas->width(), 144 * 16 + 12);
  // Drawing at any zoom lands on the same dots.
  Drag(*editor, {{143, 47}});
  // The last dot of the screen, drawn at the largest zoom, where an error in the scaling would add
  // up most.
  EXPECT_TRUE(screen::GetDot(Dots(*form), 143, 47));
}

TEST_F(EditorTest, TheGridTheBandLinesAndTheTicksShowAndHide) {
  auto form = Start();
  TDotEditor* editor = Open(*form);
  ASSERT_NE(editor, nullptr);
  // The colour of a dot that is not set, while the picture is not dimmed.
  const QRgb back = 0xFF58C177;
  const int m = TDotCanvas::kMargin;
  // Renders the canvas anew at each call, so a changed option or zoom is seen without waiting for
  // a repaint.
  auto pixel = [editor](int x, int y) { return editor->Canvas->grab().toImage().pixel(x, y); };
  // At 8x: dot 0 is pixels m..m+7; the grid line between dots 0 and 1 is at
  // m+8, the line between bands 0 and 1 at m+63 and m+64, the first tick above m.
  struct Case {
    bool grid, guides;
    int zoom;
    bool gridShown, bandShown;
  } cases[] = {{true, true, 8, true, true},
               {false, true, 8, false, true},
               {true, false, 8, true, false},
               {false, false, 8, false, false},
               {true, false, 3, false, false}};
  // In the last case the grid is switched on but the zoom is 3, where it is left out.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.grid << c.guides << c.zoom);
    editor->GridAction->setChecked(c.grid);
    editor->GuidesAction->setChecked(c.guides);
    editor->setZoom(c.zoom);
    const int z = c.zoom;
    EXPECT_EQ(pixel(m + 3, m + 3), back);
    EXPECT_EQ(pixel(m + z, m + 3) != back, c.gridShown);
    // The first pixel row of the second band. A grid line and a band line both fall on it, so
    // either one changes the colour.
    EXPECT_EQ(pixel(m + 3, m + 8 * z) != back, c.bandShown || c.gridShown);
    // The row above belongs to the band line alone, which is two pixels thick at 8x. This tells it
    // from a grid line.
    EXPECT_EQ(pixel(m + 3, m + 8 * z - 1) != back, c.bandShown && z >= 8);
    // Compares a place with a tick and one between ticks in the margin. The ticks follow the
    // guides, not the grid.
    EXPECT_EQ(pixel(m, 1) != pixel(m + 3, 1), c.guides);
  }
  // A faulty text dims the picture.
  form->DataMemo->setPlainText("0G");
  EXPECT_NE(pixel(m + 3, m + 3), back);
}

TEST_F(EditorTest, ToolsAreNamedWithTheirKeys) {
  auto form = Start();
  TDotEditor* editor = Open(*form);
  ASSERT_NE(editor, nullptr);
  // In the order of the Tool values, because the loop uses one index for the tips and the actions.
  // A new tool needs its entry at the same place.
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

TEST_F(EditorTest, TheEditorSectionIsWrittenOnlyOnceItDiffers) {
  {
    // The block destroys the window before the file is read, so the settings have been written by
    // then.
    auto form = Start();
    form->close();
  }
  // The editor was never opened and nothing differs from the defaults, so no section appears.
  EXPECT_EQ(Ini().find("[editor]"), std::string::npos);
  {
    auto form = Start();
    TDotEditor* editor = Open(*form);
    ASSERT_NE(editor, nullptr);
    // The zoom, the grid and the size all differ from the defaults now. The editor is left open
    // when the main window closes, which is what open=1 records.
    editor->setZoom(4);
    editor->GridAction->setChecked(false);
    editor->resize(700, 400);
    form->close();
  }
  const std::string ini = Ini();
  EXPECT_NE(ini.find("[editor]"), std::string::npos);
  // The line ends are matched as CR and LF, which also keeps zoom=4 from matching a longer number.
  EXPECT_NE(ini.find("zoom=4\r\n"), std::string::npos);
  EXPECT_NE(ini.find("grid=0\r\n"), std::string::npos);
  EXPECT_NE(ini.find("open=1\r\n"), std::string::npos);
  {
    // Open at the end, open again at the start, as it was.
    auto form = Start();
    // The editor may come up only after the main window, so both the pointer and its visibility
    // are waited for.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return form->Editor != nullptr && form->Editor->isVisible(); }));
    EXPECT_EQ(form->Editor->zoom(), 4);
    EXPECT_FALSE(form->Editor->GridAction->isChecked());
    EXPECT_EQ(form->Editor->size(), QSize(700, 400));
    // Closed before the main window this time, so open turns to 0 while the section stays in the
    // file.
    form->Editor->close();
    form->close();
  }
  EXPECT_NE(Ini().find("open=0\r\n"), std::string::npos);
}

}  // namespace
