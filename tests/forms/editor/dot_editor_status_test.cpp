// What the dot editor's status line says after its frame commands and after
// a change made to the text outside it, and its menus' access keys.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>
#include <map>

#include "editor_host.h"

namespace {

using editor_host::EditorTest;
using editor_host::Host;

using editor_host::kHeld;
using editor_host::kThree;

TEST_F(EditorTest, EachFrameCommandSaysWhatItDidWithItsFrames) {
  const struct {
    const char* name;
    const QString& text;
    int frame;  // the frame shown when the command is given
    QAction* TDotEditor::*action;
    const char16_t* words;
  } cases[] = {
      {"add", kThree, 0, &TDotEditor::FrameAddAction,
       u"フレーム 2 を追加しました（フレーム数 3 → 4）"},
      {"duplicate", kThree, 1, &TDotEditor::FrameDuplicateAction,
       u"フレーム 2 をフレーム 3 に複製しました（フレーム数 3 → 4）"},
      {"duplicate a held picture", kHeld, 1, &TDotEditor::FrameDuplicateAction,
       u"フレーム 2 をフレーム 5 に複製しました（フレーム数 5 → 6）"},
      {"delete", kThree, 1, &TDotEditor::FrameDeleteAction,
       u"フレーム 2 を削除しました（フレーム数 3 → 2）"},
      {"delete a held picture", kHeld, 1, &TDotEditor::FrameDeleteAction,
       u"フレーム 2〜4 を削除しました（フレーム数 5 → 2）"},
      {"hold longer", kThree, 1, &TDotEditor::HoldLongerAction,
       u"フレーム 2 の表示時間を延ばしました（×1 → ×2、フレーム数 3 → 4）"},
      {"hold shorter", kHeld, 1, &TDotEditor::HoldShorterAction,
       u"フレーム 2 の表示時間を縮めました（×3 → ×2、フレーム数 5 → 4）"},
      {"move later", kThree, 0, &TDotEditor::FrameLaterAction,
       u"フレーム 1 をフレーム 2 へ移動しました"},
      {"move a held picture earlier", kHeld, 1, &TDotEditor::FrameEarlierAction,
       u"フレーム 2〜4 をフレーム 1〜3 へ移動しました"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto host = Start();
    TDotEditor* editor = OpenAt(*host, c.text, c.frame);
    (editor->*c.action)->trigger();
    EXPECT_EQ(editor->StatusText->text(), QString::fromUtf16(c.words));
  }
  // Given by its key as well.
  auto host = Start();
  host->document()->Load(kThree);
  TDotEditor* editor = Open(*host);
  Key(*editor, Qt::Key_Delete, Qt::AltModifier);
  EXPECT_EQ(editor->StatusText->text(),
            QStringLiteral(u"フレーム 1 を削除しました（フレーム数 3 → 2）"));
}

// The letter after a lone '&' in a caption, upper-cased; none without one.
QChar AccessKey(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] != u'&') return text[i + 1].toUpper();
    ++i;
  }
  return {};
}

void ExpectAccessKeysApart(const QString& menuName, const QList<QAction*>& actions) {
  std::map<QChar, QString> taken;
  for (const QAction* action : actions) {
    if (action->isSeparator()) continue;
    if (const QChar key = AccessKey(action->text()); !key.isNull()) {
      const auto [at, fresh] = taken.emplace(key, action->text());
      if (!fresh) {
        ADD_FAILURE() << menuName.toStdString() << ": " << at->second.toStdString() << " / "
                      << action->text().toStdString();
      }
    }
    if (action->menu() != nullptr) ExpectAccessKeysApart(action->text(), action->menu()->actions());
  }
}

TEST_F(EditorTest, NoTwoItemsOfAMenuShareAnAccessKey) {
  auto host = Start();
  TDotEditor* editor = Open(*host);
  ExpectAccessKeysApart(QStringLiteral("menu bar"), editor->menuBar()->actions());
  // The reshaping commands are among those reached by their keys.
  for (const QAction* action : {editor->TurnRightAction, editor->TurnLeftAction,
                                editor->DoubleAction, editor->HalveAction}) {
    EXPECT_FALSE(AccessKey(action->text()).isNull()) << action->text().toStdString();
  }
}

// A change to the text made outside the editor (the text area's undo or
// redo, a clear) is said in the editor with the frame it shows; the editor's
// own changes say what they did, and typing in the text area nothing.
TEST_F(EditorTest, AChangeMadeOutsideTheEditorIsSaidWithTheFrameShown) {
  const struct {
    const char* name;
    int frame;  // the frame shown before the editor's edit
    std::function<void(Host&)> editorDid;
    std::function<void(Host&)> outside;
    const char16_t* words;
  } cases[] = {
      {"an undo of a new frame", 2, [](Host& h) { h.editor->FrameAddAction->trigger(); },
       [](Host& h) { h.DataMemo->undo(); },
       u"本体のテキストが変わりました（フレーム 3 を表示、フレーム数 4 → 3）"},
      {"an undo of a dot on another frame", 0,
       [](Host& h) {
         EditorTest::Drag(*h.editor, {{40, 30}});
         h.editor->GoToFrame(1);
       },
       [](Host& h) { h.DataMemo->undo(); }, u"本体のテキストが変わりました（フレーム 2 を表示）"},
      {"a redo of a dot on another frame", 0,
       [](Host& h) {
         EditorTest::Drag(*h.editor, {{40, 30}});
         h.editor->GoToFrame(1);
         h.DataMemo->undo();
       },
       [](Host& h) { h.DataMemo->redo(); }, u"本体のテキストが変わりました（フレーム 2 を表示）"},
      // What is typed there is seen there.
      {"typing in the text area", 0, [](Host&) {},
       [](Host& h) { QTextCursor(h.DataMemo->document()).insertText(QStringLiteral("FF")); }, u""},
      {"a clear", 2, [](Host&) {}, [](Host& h) { h.document()->Clear(); },
       u"本体のテキストが変わりました（フレーム 1 を表示、フレーム数 3 → 1）"},
      {"the editor's own frame command", 0, [](Host&) {},
       [](Host& h) { h.editor->FrameDeleteAction->trigger(); },
       u"フレーム 1 を削除しました（フレーム数 3 → 2）"},
      {"the editor's own undo", 0, [](Host& h) { h.editor->FrameAddAction->trigger(); },
       [](Host& h) { h.editor->UndoAction->trigger(); },
       u"元に戻しました（フレーム 2、フレーム数 4 → 3）"},
      {"the editor's own stroke", 0, [](Host&) {},
       [](Host& h) {
         EditorTest::Drag(*h.editor, {{40, 30}});
       },
       u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto host = Start();
    TDotEditor* editor = OpenAt(*host, kThree, c.frame);
    c.editorDid(*host);
    c.outside(*host);
    EXPECT_EQ(editor->StatusText->text(), QString::fromUtf16(c.words));
  }
}

// An opened file is a new text: the editor starts at its first frame
// without calling it a change.
TEST_F(EditorTest, AnOpenedFileIsNotSaidToBeAChange) {
  auto host = Start();
  TDotEditor* editor = OpenAt(*host, kThree, 2);
  ASSERT_FALSE(host->document()->Open(kHeld.toStdString(), dir / "walk.txt"));
  EXPECT_EQ(editor->frame(), 0);
  EXPECT_EQ(editor->StatusText->text(), QString());
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
