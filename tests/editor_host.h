// The dot editor on its own, offscreen, beside a text area on the same
// document and no main window: what its tests share.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <memory>
#include <vector>

#include "fake_dialogs.h"
#include "forms/document/dot_document.h"
#include "forms/editor/dot_editor.h"
#include "forms/import/import_dialog.h"
#include "forms/support/ui_support.h"
#include "forms/workspace/workspace.h"
#include "temp_dir.h"

namespace editor_host {

// Three frames whose first pairs tell them apart: 01, 02 and 03.
inline const QString kThree = QStringLiteral(
    "01\n\n\n\n\n\n"
    "02\n\n\n\n\n\n"
    "03\n");
// Five frames, the middle three one picture held: 01, 02 ×3, 03.
inline const QString kHeld = QStringLiteral(
    "01\n\n\n\n\n\n"
    "02\n\n\n\n\n\n"
    "02\n\n\n\n\n\n"
    "02\n\n\n\n\n\n"
    "03\n");

using screen::DotPoint;
using screen::DotScreen;

// What the editor works beside: the workspace and its document, and a text
// area showing that document as the main window's does.
struct Host {
  explicit Host(const DialogSeam& dialogs) : workspace(settings, dialogs, nullptr) {
    DataMemo->setDocument(workspace.document()->textDocument());
    workspace.document()->setCaretView(DataMemo);
    DataMemo->show();
  }
  DotDocument* document() const { return workspace.document(); }

  QLVXSetting settings;
  Workspace workspace;
  std::unique_ptr<QPlainTextEdit> textArea = std::make_unique<QPlainTextEdit>();
  QPlainTextEdit* DataMemo = textArea.get();  // named as the main window names its own
  std::unique_ptr<TDotEditor> editor;
};

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.onExec = [](QDialog& d) {
      static_cast<TImportDialog&>(d).OkButton->click();
      return d.result();
    };
  }

  std::unique_ptr<Host> Start() { return std::make_unique<Host>(fake.Seam()); }

  // Makes the editor at its first call, and shows it active.
  static TDotEditor* Open(Host& host) {
    if (!host.editor) host.editor = std::make_unique<TDotEditor>(&host.workspace, nullptr);
    TDotEditor* editor = host.editor.get();
    editor->show();
    editor->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(editor));
    return editor;
  }
  // The text loaded, the editor opened on it at the frame given.
  static TDotEditor* OpenAt(Host& host, const QString& text, int frame) {
    host.document()->Load(text);
    TDotEditor* editor = Open(host);
    editor->GoToFrame(frame);
    return editor;
  }

  static QPoint At(TDotEditor& editor, DotPoint dot) {
    const int z = editor.zoom();
    return {TDotCanvas::kMargin + dot.x * z + z / 2, TDotCanvas::kMargin + dot.y * z + z / 2};
  }
  // Pressed at the first dot, moved through the rest, released at the last.
  static void Drag(TDotEditor& editor, std::vector<DotPoint> dots,
                   Qt::MouseButton button = Qt::LeftButton,
                   Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mousePress(editor.Canvas, button, modifiers, At(editor, dots.front()));
    for (std::size_t i = 1; i < dots.size(); ++i)
      QTest::mouseMove(editor.Canvas, At(editor, dots[i]));
    QTest::mouseRelease(editor.Canvas, button, modifiers, At(editor, dots.back()));
  }
  // The pointer over a dot with no button held.
  static void Hover(TDotEditor& editor, DotPoint dot) {
    const QPointF at = At(editor, dot);
    QMouseEvent move(QEvent::MouseMove, at, editor.Canvas->mapToGlobal(at), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(editor.Canvas, &move);
  }
  static void Key(TDotEditor& editor, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(editor.Canvas, key, modifiers);
  }
  static DotScreen Dots(Host& host) {
    DotScreen dots;
    EXPECT_NE(host.document()->ReadDots(dots).kind, screen::ReadOutcome::kFault);
    return dots;
  }
  static QString Text(Host& host) {
    return host.DataMemo->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
  }

  TempDir dir;
  FakeDialogs fake;
};

// The tests' main: offscreen, with the fonts the editor draws its cells in.
inline int RunTests(int& argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  RegisterFontSubstitutions();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

}  // namespace editor_host
