// The windows on a screen of 960 x 540 (1920 x 1080 at 200 %), offscreen:
// the export dialog with every choice and a text of frames keeps its
// buttons in view, and the dot editor's size and place kept on a larger
// screen are fitted onto this one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include "editor_host.h"
#include "forms/export/export_dialog.h"
#include "forms/support/screen_fit.h"
#include "forms/support/ui_support.h"

namespace {

using editor_host::EditorTest;

QRect Room() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// The window with the frame a window manager may put round it.
QRect Framed(const QWidget& window) {
  return {window.frameGeometry().topLeft(), window.size() + kWindowFrameAllowance};
}

TEST(SmallScreen, TheExportDialogFitsWithItsButtonsInView) {
  ASSERT_EQ(Room().size(), QSize(960, 540));
  std::vector<screen::DotScreen> frames(3);
  choices::ExportChoices asked;
  asked.pack = true;  // the player too: the tallest the choices get
  TExportDialog dialog(nullptr, frames, 0, {}, std::nullopt, asked, nullptr);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  // Room for a window manager's frame too, wherever it centres the dialog.
  EXPECT_TRUE(Room().contains(dialog.frameGeometry()));
  EXPECT_TRUE((dialog.size() + kWindowFrameAllowance).boundedTo(Room().size()) ==
              dialog.size() + kWindowFrameAllowance);
  for (const QWidget* shown :
       {static_cast<QWidget*>(dialog.CopyButton), static_cast<QWidget*>(dialog.SaveButton),
        static_cast<QWidget*>(dialog.CloseButton), static_cast<QWidget*>(dialog.PreviewMemo)}) {
    const QRect at(shown->mapTo(&dialog, QPoint()), shown->size());
    EXPECT_TRUE(dialog.rect().contains(at)) << shown->metaObject()->className();
  }
  // The choices scroll instead.
  EXPECT_GT(dialog.ChoicesArea->verticalScrollBar()->maximum(), 0);
}

TEST_F(EditorTest, AKeptSizeAndPlaceAreFittedOntoTheScreen) {
  auto host = Start();
  host->editor = std::make_unique<TDotEditor>(&host->workspace, nullptr);
  choices::EditorChoices kept;  // kept on 1366 x 768, near its bottom right
  kept.left = 340;
  kept.top = 160;
  kept.width = 1000;
  kept.height = 560;
  host->editor->ApplyChoices(kept);
  TDotEditor* editor = Open(*host);
  EXPECT_TRUE(Room().contains(Framed(*editor)))
      << editor->frameGeometry().x() << "," << editor->frameGeometry().y() << " " << editor->width()
      << "x" << editor->height();
  EXPECT_EQ(editor->size(), Room().size() - kWindowFrameAllowance);
}

}  // namespace

int main(int argc, char** argv) {
  // The screen this binary is about, whatever the environment says.
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" TEST_DATA_DIR "/screen-960x540.json");
  QApplication app(argc, argv);
  RegisterFontSubstitutions();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
