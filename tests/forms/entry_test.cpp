// The pieces the entry wires together, in-process and offscreen: requests to
// end the program close the main window the normal way, the file named on the
// command line opens as the open command opens it, and the About box carries
// the licence's copyright line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTest>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "fake_dialogs.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/start_file.h"
#include "forms/support/shutdown_requests.h"
#include "forms/support/ui_support.h"
#include "temp_dir.h"

namespace {

TEST(ShutdownRequests, EachSignalClosesTheWindowAndTheSettingsAreWritten) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    TempDir dir;
    FakeDialogs fake;
    TMainForm form(QString::fromStdString(dir / "q_lvx.ini"), Q_LVX_PATH, fake.Seam());
    CloseOnShutdownRequests(form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    ASSERT_EQ(::raise(signal), 0);  // without the handler this ends the test binary
    EXPECT_TRUE(QTest::qWaitFor([&form] { return !form.isVisible(); }));
    EXPECT_TRUE(fake.errors.empty());
    EXPECT_EQ(ReadAll(dir / "q_lvx.ini").rfind("[basic]\r\nPosition=0\r\n", 0), 0u);
  }
}

TEST(ShutdownRequests, AFloodOfSignalsNeitherBlocksNorLosesTheClose) {
  TempDir dir;
  FakeDialogs fake;
  TMainForm form(QString::fromStdString(dir / "q_lvx.ini"), Q_LVX_PATH, fake.Seam());
  CloseOnShutdownRequests(form);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // Far more than the socket holds: a handler that waited for room would
  // hang here, as only this thread empties it.
  for (int i = 0; i < 20000; ++i) ::raise(SIGTERM);
  EXPECT_TRUE(QTest::qWaitFor([&form] { return !form.isVisible(); }));
  EXPECT_TRUE(fake.errors.empty());
}

// What a data file leaves behind in a fresh window: the text area's text
// and the dialogs it brought up.
struct Opened {
  QString text;
  FakeDialogs fake;  // fake.errors: the error boxes
};

TEST(StartFile, OpensAsTheOpenCommandDoes) {
  TempDir dir;
  WriteAll(dir / "dots.lxv", "FF00\r\n0102\r\n");
  std::filesystem::create_directory(dir / "folder.lxv");
  std::filesystem::resize_file((WriteAll(dir / "huge.lxv", ""), dir / "huge.lxv"), 2 << 20);
  const QString before = QDir::currentPath();
  QDir::setCurrent(QString::fromStdString(dir.path().string()));

  for (const char* name : {"dots.lxv", "absent.lxv", "folder.lxv", "huge.lxv"}) {
    SCOPED_TRACE(name);
    // The command line names the file as typed, relative to the working folder.
    Opened atStart;
    {
      TMainForm form(QString::fromStdString(dir / "a.ini"), Q_LVX_PATH, atStart.fake.Seam());
      form.show();
      OpenAtStart(form, name);
      EXPECT_TRUE(QTest::qWaitFor([&] {
        return !atStart.fake.errors.empty() || atStart.fake.runs > 0 ||
               !form.DataMemo->toPlainText().isEmpty();
      }));
      atStart.text = form.DataMemo->toPlainText();
    }
    // The open dialog gives the full name.
    Opened byCommand;
    {
      byCommand.fake.fileToOpen = QString::fromStdString(dir / name);
      TMainForm form(QString::fromStdString(dir / "b.ini"), Q_LVX_PATH, byCommand.fake.Seam());
      form.show();
      form.LVX1Click();
      byCommand.text = form.DataMemo->toPlainText();
    }
    EXPECT_EQ(atStart.text, byCommand.text);
    EXPECT_EQ(atStart.fake.errors, byCommand.fake.errors);
    EXPECT_EQ(atStart.fake.runs, byCommand.fake.runs);  // a dialog instead of the text
    EXPECT_EQ(atStart.fake.errors.size() + atStart.fake.runs + !atStart.text.isEmpty(), 1);
    if (!atStart.fake.errors.empty()) {
      EXPECT_TRUE(atStart.fake.errors[0].contains(QString::fromStdString(dir / name)));
    }
  }
  QDir::setCurrent(before);
}

TEST(AboutDialog, CopyrightLineIsTheLicencesAndFitsItsPanel) {
  const std::string licence = ReadAll(QLVX_SOURCE_DIR "/LICENSE");
  const std::size_t at = licence.find("Copyright");
  ASSERT_NE(at, std::string::npos);
  const std::string line = licence.substr(at, licence.find('\n', at) - at);

  TVersionDialog dialog(nullptr);
  EXPECT_EQ(dialog.CopyRightLabel->text().toStdString(), line);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  const int right = dialog.CopyRightLabel->x() + dialog.CopyRightLabel->sizeHint().width();
  EXPECT_LE(right, dialog.Panel1->contentsRect().right() + 1) << "the line is cut off";
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Signals the runner started this with ignored would stay ignored.
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) std::signal(signal, SIG_DFL);
  Q_INIT_RESOURCE(q_lvx);
  QApplication app(argc, argv);
  RegisterFontSubstitutions();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
