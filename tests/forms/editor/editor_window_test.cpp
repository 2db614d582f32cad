// The dot editor as the main window hosts it, offscreen: opened by Ctrl+E,
// its way to a pair in the text area, the settings dialog's colours, the
// selection the export offers and its state in the settings file. The editor
// on its own is tested in dot_editor_test.cpp.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTextBlock>
#include <functional>

#include "common/recovery.h"
#include "forms/Unit3.h"
#include "forms/editor/dot_editor.h"
#include "main_form_fixture.h"

namespace {

using screen::DotPoint;

class EditorTest : public MainFormTest {
 protected:
  // Opens the editor with Ctrl+E from the text area and waits for it.
  static TDotEditor* Open(TMainForm& form) {
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(form.DataMemo, Qt::Key_E, Qt::ControlModifier);
    TDotEditor* editor = form.Editor;
    EXPECT_NE(editor, nullptr);
    if (editor == nullptr) return nullptr;
    // A window shown from inside a shortcut is not made active offscreen;
    // asked again, it is. (Its window counts as active with its parent's.)
    editor->activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([editor] { return QApplication::activeWindow() == editor; }));
    return editor;
  }

  static QPoint At(TDotEditor& editor, DotPoint dot) {
    const int z = editor.zoom();
    return {TDotCanvas::kMargin + dot.x * z + z / 2, TDotCanvas::kMargin + dot.y * z + z / 2};
  }
  // The pointer over a dot with no button held.
  static void Hover(TDotEditor& editor, DotPoint dot) {
    const QPointF at = At(editor, dot);
    QMouseEvent move(QEvent::MouseMove, at, editor.Canvas->mapToGlobal(at), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(editor.Canvas, &move);
  }
};

TEST_F(EditorTest, CtrlEOpensOneWindowAndRaisesIt) {
  auto form = Start();
  EXPECT_EQ(form->D1->shortcut(), QKeySequence("Ctrl+E"));
  TDotEditor* editor = Open(*form);
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->windowTitle(), QStringLiteral(u"無題[*] - ドットエディタ"));
  EXPECT_EQ(editor->zoom(), 8);
  EXPECT_EQ(editor->Canvas->size(), QSize(144 * 8 + 12, 48 * 8 + 12));
  // The main window keeps its size and its place in the tab order.
  const QSize mainSize = form->size();
  editor->close();
  EXPECT_FALSE(editor->isVisible());
  EXPECT_EQ(Open(*form), editor);
  EXPECT_EQ(Open(*form), editor);
  EXPECT_EQ(form->findChildren<TDotEditor*>().size(), 1);
  EXPECT_EQ(form->size(), mainSize);
}

// The editor's title names the text's file and marks a change since it
// was saved; the main window's caption stays as it is.
TEST_F(EditorTest, TheTitleNamesTheFileAndMarksAChange) {
  auto form = Start();
  TDotEditor* editor = Open(*form);
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(editor->isWindowModified());
  const struct {
    const char* name;
    std::function<void()> step;
    const char16_t* title;
    bool modified;
  } steps[] = {
      {"typed in the text area", [&] { form->DataMemo->insertPlainText("01"); }, u"無題", true},
      {"saved as",
       [&] {
         fake.fileToSave = QString::fromStdString(dir / "walk.lxv");
         form->A1->trigger();
       },
       u"walk.lxv", false},
      {"drawn in the editor",
       [&] {
         QTest::mouseClick(editor->Canvas, Qt::LeftButton, {}, At(*editor, {20, 20}));
       },
       u"walk.lxv", true},
      {"undone to the saved text", [&] { editor->UndoAction->trigger(); }, u"walk.lxv", false},
      {"another file opened",
       [&] {
         WriteAll(dir / "run.lxv", "02\r\n");
         ASSERT_TRUE(form->OpenDataFile(QString::fromStdString(dir / "run.lxv")));
       },
       u"run.lxv", false},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    s.step();
    EXPECT_EQ(editor->windowTitle(),
              QString::fromUtf16(s.title) + QStringLiteral(u"[*] - ドットエディタ"));
    EXPECT_EQ(editor->isWindowModified(), s.modified);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Q_LVX"));
  }
}

TEST_F(EditorTest, AltDoubleClickFindsThePairInTheText) {
  auto form = Start();
  form->DataMemo->setPlainText("00\n" + QString("00").repeated(37) + "1c");
  TDotEditor* editor = Open(*form);
  ASSERT_NE(editor, nullptr);
  QTest::mouseDClick(editor->Canvas, Qt::LeftButton, Qt::AltModifier, At(*editor, {37, 12}));
  EXPECT_EQ(form->DataMemo->textCursor().selectedText(), "1c");
  EXPECT_EQ(form->DataMemo->textCursor().selectionStart(), 3 + 74);
  EXPECT_TRUE(Text(*form).endsWith("1c"));  // the double click drew nothing

  // A short line: the place the pair would take, at its end.
  Hover(*editor, {50, 1});
  editor->ShowInTextAction->trigger();
  EXPECT_TRUE(form->DataMemo->textCursor().selectedText().isEmpty());
  EXPECT_EQ(form->DataMemo->textCursor().position(), 2);
}

TEST_F(EditorTest, TheEditorSectionIsWrittenOnlyOnceItDiffers) {
  {
    auto form = Start();
    form->close();
  }
  EXPECT_EQ(Ini().find("[editor]"), std::string::npos);
  {
    auto form = Start();
    TDotEditor* editor = Open(*form);
    ASSERT_NE(editor, nullptr);
    editor->setZoom(4);
    editor->GridAction->setChecked(false);
    editor->resize(700, 400);
    form->close();
  }
  const std::string ini = Ini();
  EXPECT_NE(ini.find("[editor]"), std::string::npos);
  EXPECT_NE(ini.find("zoom=4\r\n"), std::string::npos);
  EXPECT_NE(ini.find("grid=0\r\n"), std::string::npos);
  EXPECT_NE(ini.find("open=1\r\n"), std::string::npos);
  {
    // Open at the end, open again at the start, as it was.
    auto form = Start();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return form->Editor != nullptr && form->Editor->isVisible(); }));
    EXPECT_EQ(form->Editor->zoom(), 4);
    EXPECT_FALSE(form->Editor->GridAction->isChecked());
    EXPECT_EQ(form->Editor->size(), QSize(700, 400));
    form->Editor->close();
    form->close();
  }
  EXPECT_NE(Ini().find("open=0\r\n"), std::string::npos);
}

TEST_F(EditorTest, ColoursChosenInTheSettingsReachTheOpenEditorAtOnce) {
  auto form = Start();
  TDotEditor* editor = Open(*form);
  ASSERT_NE(editor, nullptr);
  const int m = TDotCanvas::kMargin;
  auto pixel = [editor, m] { return editor->Canvas->grab().toImage().pixel(m + 3, m + 3); };
  EXPECT_EQ(pixel(), 0xFF58C177u);
  fake.onExec = [](QDialog& d) {
    auto& settings = dynamic_cast<TSettigDialog&>(d);
    settings.Setting.BackColor = 0xFF0000;  // 00BBGGRR: blue
    settings.OkButton->click();
    return d.result();
  };
  form->N6->trigger();
  EXPECT_EQ(pixel(), 0xFF0000FFu);
}

// However the program ends, a paste still floating in the editor is part of
// the text that is kept: the main window's close (which a signal and the
// session's end come to as well) puts it down first.
TEST_F(EditorTest, AFloatingPasteIsKeptWhenTheProgramEnds) {
  auto form = Start();
  form->DataMemo->setPlainText("0F0F");
  TDotEditor* editor = Open(*form);
  ASSERT_NE(editor, nullptr);
  editor->Select({0, 0, 1, 7});
  QTest::keyClick(editor->Canvas, Qt::Key_C, Qt::ControlModifier);
  Hover(*editor, {10, 16});
  QTest::keyClick(editor->Canvas, Qt::Key_V, Qt::ControlModifier);
  ASSERT_TRUE(editor->floating());
  form->close();
  const std::vector<std::string> kept = common::RecoveryFiles((dir / "state/q_lvx"));
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(ReadAll(kept[0]), "0F0F\n\n" + std::string(20, '0') + "0F0F");
}

// A clear with the dot editor open empties every frame it shows: the
// status line says so, and one undo brings them all back.
TEST_F(EditorTest, AClearOfFramesSaysSo) {
  auto form = Start();
  const QString frames = QString("01\n\n\n\n\n\n").repeated(3);
  form->DataMemo->setPlainText(frames);
  TDotEditor* editor = Open(*form);
  ASSERT_NE(editor, nullptr);
  form->C1->trigger();
  EXPECT_EQ(form->StatusText->text(),
            QStringLiteral(u"3 フレームをすべて消しました（Ctrl+Z で元に戻せます）"));
  EXPECT_TRUE(form->DataMemo->toPlainText().isEmpty());
  form->DataMemo->undo();
  EXPECT_EQ(form->DataMemo->toPlainText(), frames);
}

// A file opened with the editor on frame 3 of the text before shows its own
// first frame.
TEST_F(EditorTest, AnOpenedFileStartsAtItsFirstFrame) {
  auto form = Start();
  form->DataMemo->setPlainText("01\n\n\n\n\n\n02\n\n\n\n\n\n03\n\n\n\n\n\n04");
  TDotEditor* editor = Open(*form);
  ASSERT_NE(editor, nullptr);
  editor->GoToFrame(2);
  ASSERT_EQ(editor->frame(), 2);
  WriteAll(dir / "next.lxv", std::string("02\r\n\r\n\r\n\r\n\r\n\r\n").append("03\r\n"));
  ASSERT_TRUE(form->OpenDataFile(QString::fromStdString(dir / "next.lxv")));
  EXPECT_EQ(editor->frame(), 0);
}

}  // namespace
