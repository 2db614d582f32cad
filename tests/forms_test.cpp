// The windows, driven through their real widgets on the offscreen platform.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "raster.h"
#include "temp_dir.h"
#include "ui_support.h"

namespace {

// Written as 0xAARRGGBB, while the settings hold the same colour as a number with red in its
// lowest byte. back_color=7848280 is 0x77C158, so red is 58, green C1 and blue 77, which gives
// this pixel.
const QRgb kBack = 0xFF58C177;  // the default colours as pixels
const QRgb kWord = 0xFF315800;

// Records what the windows asked and answers from scripted replies.
struct FakeDialogs {
  // Replies to set before the command that asks for them; a name left unset goes back as a null
  // QString.
  QString fileToOpen, fileToSave, folder;
  int opens = 0, saves = 0;
  // Empty until a test sets it, and handed to the window in that state.
  std::optional<QColor> color;
  std::vector<QString> infos, errors;
  // A dialog that a test has not scripted is shown and then answered as cancelled, so it cannot
  // hold up the run.
  std::function<int(QDialog&)> onExec = [](QDialog&) { return int(QDialog::Rejected); };

  // The lambdas capture this, so the object must stay where it is and outlive each window that was
  // given the seam. The fixture holds it as a member and the windows are locals of the test
  // bodies, so the windows go first.
  DialogSeam Seam() {
    DialogSeam s;
    s.openFile = [this](QWidget*, const QString&, const QString&, const QString&) {
      ++opens;
      return fileToOpen;
    };
    s.saveFile = [this](QWidget*, const QString&, const QString&, const QString&) {
      ++saves;
      return fileToSave;
    };
    s.chooseFolder = [this](QWidget*, const QString&) { return folder; };
    s.chooseColor = [this](QWidget*, const QColor&) { return color; };
    s.information = [this](QWidget*, const QString& caption, const QString& text) {
      infos.push_back(caption + "|" + text);
    };
    // Keeps the text alone, unlike information above, which joins caption and text with a bar.
    s.error = [this](QWidget*, const QString&, const QString& text) { errors.push_back(text); };
    // Replaces the modal loop: the dialog is shown and made active, then the test's callback acts
    // on it. Waiting for activation matters because focus is settled by then. The callback's
    // return value is what the window takes as the outcome, which is why callbacks that press a
    // button finish with d.result().
    s.exec = [this](QDialog& d) {
      d.show();
      d.activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
      return onExec(d);
    };
    return s;
  }
};

// gtest builds a new fixture for each test, so the folder starts without a settings file. A test
// that needs stored settings writes q_lvx.ini before it calls Start.
class FormsTest : public ::testing::Test {
 protected:
  // Opens a window on the settings file in the test's folder; calling it again within one test
  // acts as a restart of the program. The window is made active before it is returned, since the
  // focus and shortcut checks depend on that.
  std::unique_ptr<TMainForm> Start() {
    auto form = std::make_unique<TMainForm>(QString::fromStdString(dir / "q_lvx.ini"),
                                            QString(Q_LVX_PATH), fake.Seam());
    form->show();
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    return form;
  }
  std::string Ini() { return ReadAll(dir / "q_lvx.ini"); }
  // Reads what the widget paints, not the surface behind it, so a missing repaint shows up as
  // well.
  static QImage Shown(TMainForm& form) { return form.Display2->grab().toImage(); }

  TempDir dir;
  FakeDialogs fake;
};

TEST_F(FormsTest, FirstStartWithoutSettings) {
  auto form = Start();
  EXPECT_EQ(form->pos(), QPoint(192, 106));
  EXPECT_EQ(form->windowTitle(), "Q_LVX");
  EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(form->Display2->size(), QSize(288, 96));
  // The last pixel of the 288 by 96 display: the background has to reach the far corner.
  EXPECT_EQ(Shown(*form).pixel(287, 95), kBack);
  EXPECT_TRUE(form->DataMemo->toPlainText().isEmpty());
  EXPECT_TRUE(form->StatusText->text().isEmpty());
  EXPECT_TRUE(form->ViewButton->hasFocus());
  EXPECT_EQ(form->Setting.Version, QLVX_VERSION);
  // The Japanese font names resolve to real Japanese faces, not a Latin fallback.
  EXPECT_EQ(QFontInfo(form->font()).family(), "IPAPGothic");
  EXPECT_EQ(QFontInfo(form->DataMemo->font()).family(), "IPAGothic");
}

// With size n a dot is n + 1 pixels wide, so the display measures 144 * (n + 1) by 48 * (n + 1).
// The window grows along with it but does not shrink below 307 by 301, as the row for size 0
// shows. Size 1 comes back at the end to prove that a grown window returns to its first layout.
TEST_F(FormsTest, ComponentsFollowTheScale) {
  auto form = Start();
  struct Row {
    int n, client_w, client_h, display_w, display_h;
  } rows[] = {{1, 307, 301, 288, 96},
              {3, 595, 397, 576, 192},
              {0, 307, 301, 144, 48},
              {2, 451, 349, 432, 144},
              {1, 307, 301, 288, 96}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.n);
    form->Setting.ViewSize = r.n;
    form->ViewSizeChange();
    // Lets pending resize and layout events run before the geometry is read.
    QApplication::processEvents();
    // Growth over the smallest window. For size 3 it is 595 - 307 = 288 and 397 - 301 = 96: the
    // text area widens by the first, and it and the buttons move down by the second.
    const int dw = r.client_w - 307, dh = r.client_h - 301;
    // The status bar lies outside the central widget, so the two heights add up to the client
    // height.
    EXPECT_EQ(form->centralWidget()->height() + form->StatusBar->height(), r.client_h);
    EXPECT_EQ(form->centralWidget()->width(), r.client_w);
    EXPECT_EQ(form->StatusBar->height(), 19);
    EXPECT_EQ(form->StatusBar->width(), r.client_w);
    EXPECT_EQ(form->Display2->geometry(), QRect(8, 8, r.display_w, r.display_h));
    EXPECT_EQ(form->DataMemo->geometry(), QRect(8, 114 + dh, 289 + dw, 129));
    EXPECT_EQ(form->ViewButton->geometry(), QRect(8, 250 + dh, 129, 25));
    EXPECT_EQ(form->ClearButton->geometry(), QRect(144, 250 + dh, 75, 25));
    EXPECT_EQ(form->SaveButton->geometry(), QRect(224, 250 + dh, 75, 25));
    // bottom() is the last row inside the rectangle, hence the extra 1: for size 1 it is 103, and
    // 114 - 103 - 1 = 10. Size 0 is left out because the display shrinks there while the text area
    // stays in place, which widens the gap.
    if (r.n >= 1) {
      EXPECT_EQ(form->DataMemo->y() - form->Display2->geometry().bottom() - 1, 10);
    }
    EXPECT_EQ(form->Surface.width, r.display_w);
  }
}

// A byte draws eight dots downwards with its lowest bit on top, and the next byte goes one column
// to the right. 01, 02, 04 up to 80 therefore form a diagonal, and FF on the second line fills
// column 0 of rows 8 to 15.
TEST_F(FormsTest, DrawShowsEveryDotOnTheDisplay) {
  auto form = Start();
  form->DataMemo->setPlainText("0102040810204080\nFF");
  form->ViewButton->click();
  const QImage shown = Shown(*form);
  ASSERT_EQ(shown.size(), QSize(288, 96));
  // Counted rather than checked pixel by pixel, so a broken picture gives one failure and not up
  // to 27648.
  int wrong = 0;
  for (int y = 0; y < 96; ++y) {
    for (int x = 0; x < 288; ++x) {
      // At size 1 a dot covers 2 by 2 pixels.
      const int column = x / 2, row = y / 2;
      const bool on =
          (row < 8 && column < 8 && column == row) || (row >= 8 && row < 16 && column == 0);
      wrong += shown.pixel(x, y) != (on ? kWord : kBack);
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_TRUE(form->StatusText->text().isEmpty());
  EXPECT_TRUE(form->ViewButton->isEnabled());
}

TEST_F(FormsTest, FaultyPairIsReportedAndSelected) {
  auto form = Start();
  form->DataMemo->setPlainText("00\n00\n00\n0000zz00\nFF");
  form->ViewButton->click();
  EXPECT_EQ(form->StatusText->text(),
            QStringLiteral(u"Line:4 Char:5 に不正な文字列が発見されました"));
  EXPECT_TRUE(form->DataMemo->hasFocus());
  EXPECT_EQ(form->DataMemo->textCursor().selectedText(), "zz");
  // Three lines of two digits and a break take 9 characters, and two good pairs take 4 more, so
  // the faulty pair starts at 13. The message counts from 1 within the line, hence Char:5.
  EXPECT_EQ(form->DataMemo->textCursor().selectionStart(), 13);
  EXPECT_EQ(Shown(*form).pixel(0, 0), kBack);  // the pairs before the fault are not shown
  EXPECT_TRUE(form->ViewButton->isEnabled());

  // A wide character counts two bytes: the fault after it is at character 5.
  form->DataMemo->setPlainText(QStringLiteral(u"00Ａzz"));
  form->ViewButton->click();
  EXPECT_EQ(form->StatusText->text(),
            QStringLiteral(u"Line:1 Char:3 に不正な文字列が発見されました"));
  // The wide letter takes up the whole pair at character 3, so the selection is one character
  // long, not two.
  EXPECT_EQ(form->DataMemo->textCursor().selectedText(), QStringLiteral(u"Ａ"));

  // The clear command keeps the message; the next good draw removes it.
  form->ClearButton->click();
  EXPECT_TRUE(form->DataMemo->toPlainText().isEmpty());
  EXPECT_FALSE(form->StatusText->text().isEmpty());
  form->DataMemo->setPlainText("FF");
  form->ViewButton->click();
  EXPECT_TRUE(form->StatusText->text().isEmpty());
}

TEST_F(FormsTest, FaultScrollsTheTextAreaAndKeepsThePairInView) {
  auto form = Start();
  QString text = "00\n00\n00\n00zz\n";
  // Makes the text far taller than the 129 pixels of the text area, so that there is something to
  // scroll.
  for (int i = 0; i < 40; ++i) text += "unread line\n";
  form->DataMemo->setPlainText(text);  // the caret stays on line 0
  ASSERT_EQ(form->DataMemo->verticalScrollBar()->value(), 0);
  form->ViewButton->click();
  EXPECT_GT(form->DataMemo->verticalScrollBar()->value(), 0);
  EXPECT_EQ(form->DataMemo->textCursor().selectedText(), "zz");
  // cursorRect() is in viewport coordinates, so it is compared with the viewport's rectangle and
  // not the widget's.
  EXPECT_TRUE(form->DataMemo->viewport()->rect().contains(form->DataMemo->cursorRect()));
}

TEST_F(FormsTest, DisplayStaysDotExactOnHiDpiScreens) {
  auto form = Start();
  form->DataMemo->setPlainText("0102");
  form->ViewButton->click();
  // Twice the pixels at a ratio of 2 is still 288 by 96 to the painter, so a dot of 2 units
  // becomes 4 device pixels. The two bytes light dot 0,0 and dot 1,1.
  QImage hidpi(288 * 2, 96 * 2, QImage::Format_RGB32);
  hidpi.setDevicePixelRatio(2);
  form->Display2->render(&hidpi);
  // Every device pixel is one of the two colours: no smoothing at the edges.
  for (int y = 0; y < 8; ++y) {
    // Three dots across and two down, which takes in the edges between lit and unlit dots on both
    // sides of the diagonal.
    for (int x = 0; x < 12; ++x) {
      const bool on = (x / 4 == 0 && y / 4 == 0) || (x / 4 == 1 && y / 4 == 1);
      EXPECT_EQ(hidpi.pixel(x, y), on ? kWord : kBack) << x << "," << y;
    }
  }
}

TEST_F(FormsTest, EmptyTextAsksNothingElse) {
  auto form = Start();
  form->DataMemo->setPlainText("FF");
  form->ViewButton->click();
  form->DataMemo->clear();
  form->ViewButton->click();
  // ASSERT, because the next line reads element 0 and must not run on an empty list.
  ASSERT_EQ(fake.infos.size(), 1u);
  EXPECT_EQ(fake.infos[0], QStringLiteral(u"もじ|文字列がありません"));
  // The dot drawn from FF is still lit, so the empty text did not clear the display.
  EXPECT_EQ(Shown(*form).pixel(0, 0), kWord);  // nothing else changed
}

TEST_F(FormsTest, OpenedFilesDrawTheSameWhateverTheirLineEnds) {
  auto form = Start();
  WriteAll(dir / "lf.lxv", "00\n01\n");
  WriteAll(dir / "crlf.lxv", "00\r\n01\r\n");
  WriteAll(dir / "cr.lxv", "00\r01\r");
  QImage first;
  for (const char* name : {"lf.lxv", "crlf.lxv", "cr.lxv"}) {
    SCOPED_TRACE(name);
    fake.fileToOpen = QString::fromStdString(dir / name);
    form->LVX1->trigger();
    EXPECT_EQ(form->DataMemo->toPlainText(), "00\n01\n");
    form->ViewButton->click();
    const QImage shown = Shown(*form);
    // Band 1 starts at dot row 8, which is pixel row 16 at two pixels a dot.
    EXPECT_EQ(shown.pixel(0, 16), kWord);  // band 1, top dot
    // The first file's picture becomes the reference for the other two.
    if (first.isNull()) first = shown;
    EXPECT_EQ(shown, first);
  }
  // Opening does not redraw: the display keeps its picture.
  WriteAll(dir / "other.lxv", "FF");
  fake.fileToOpen = QString::fromStdString(dir / "other.lxv");
  form->LVX1->trigger();
  // FF would light the top of column 0, which is dark in the kept picture, so a redraw would be
  // noticed.
  EXPECT_EQ(Shown(*form), first);
}

TEST_F(FormsTest, OpenRefusesWhatCannotBeRead) {
  auto form = Start();
  form->DataMemo->setPlainText("kept");
  ::mkfifo((dir / "fifo").c_str(), 0600);
  // Opening a fifo for reading normally blocks until a writer appears, and none does here. The
  // window has to refuse it without waiting, or the test would hang.
  for (const std::string& name : {dir / "fifo", dir / "absent.lxv"}) {
    fake.fileToOpen = QString::fromStdString(name);
    form->LVX1->trigger();
  }
  // One message per name, in the order of the loop.
  ASSERT_EQ(fake.errors.size(), 2u);
  EXPECT_TRUE(fake.errors[0].contains("fifo"));
  EXPECT_EQ(form->DataMemo->toPlainText(), "kept");
}

TEST_F(FormsTest, SavedImageHasTheSurfaceSizeAndColours) {
  auto form = Start();
  form->Setting.ViewSize = 2;
  form->ViewSizeChange();
  form->DobleScreenClear();
  form->DataMemo->setPlainText("01");
  form->ViewButton->click();
  fake.fileToSave = QString::fromStdString(dir / "shot.bmp");
  form->SaveButton->click();
  QImage saved(QString::fromStdString(dir / "shot.bmp"));
  // Size 2 gives three pixels a dot: 144 * 3 = 432 and 48 * 3 = 144.
  ASSERT_EQ(saved.size(), QSize(432, 144));
  // Dot 0,0 covers pixels 0 to 2, so this is its last pixel and 3,3 already belongs to the next
  // dot, which is off.
  EXPECT_EQ(saved.pixel(2, 2), kWord);
  EXPECT_EQ(saved.pixel(3, 3), kBack);

  // The folder does not exist, so the write must fail.
  fake.fileToSave = QString::fromStdString(dir / "no/such/shot.bmp");
  form->N2->trigger();
  // The count covers the whole test, so it also shows that the first save reported nothing.
  EXPECT_EQ(fake.errors.size(), 1u);
}

TEST_F(FormsTest, TypedTextSavesAndOpensBackByteForByte) {
  auto form = Start();
  // Holds what a round trip could lose: CR LF breaks, which the text area shows as plain LF, a
  // byte that is not valid UTF-8, and a pair that is not hex. The literal is split because \xffA
  // would be read as one longer escape.
  const std::string bytes =
      "0102\r\n\xff"
      "A\r\nzz";
  WriteAll(dir / "in.lxv", bytes);
  fake.fileToOpen = QString::fromStdString(dir / "in.lxv");
  form->LVX1->trigger();
  fake.fileToSave = QString::fromStdString(dir / "out.lxv");
  form->S1->trigger();
  EXPECT_EQ(ReadAll(dir / "out.lxv"), bytes);
}

TEST_F(FormsTest, ClosingWritesTheSettingsEveryTime) {
  {
    // The inner scope destroys the window before the file is read.
    auto form = Start();
    form->Exit1->trigger();
    EXPECT_FALSE(form->isVisible());
  }
  // Compared whole, so a new, renamed or reordered key has to be entered here too.
  // word_color=22577 is 0x005831: red 31, green 58, blue 0, the colour of kWord. The values are
  // written although nothing was changed in the session.
  EXPECT_EQ(Ini(),
            "[basic]\r\nPosition=0\r\n\r\n"
            "[colors]\r\nback_color=7848280\r\nword_color=22577\r\n\r\n"
            "[window]\r\ntop=106\r\nleft=192\r\n\r\n"
            "[file]\r\nenable=0\r\nlvx_path=\r\nbmp_path=\r\n\r\n"
            "[view]\r\nsize=1\r\n\r\n");
  EXPECT_TRUE(fake.errors.empty());
}

TEST_F(FormsTest, StoredPlaceAppliesOnlyWithThePositionFlag) {
  WriteAll(dir / "q_lvx.ini", "[basic]\nPosition=1\n[window]\ntop=50\nleft=60\n[view]\nsize=3\n");
  {
    auto form = Start();
    // left is x and top is y, so the pair appears here in the other order than in the file.
    EXPECT_EQ(form->pos(), QPoint(60, 50));
    EXPECT_EQ(form->Display2->size(), QSize(576, 192));
  }
  // Rewritten after the first window is gone, so nothing that window saves can land on top of it.
  WriteAll(dir / "q_lvx.ini", "[basic]\nPosition=0\n[window]\ntop=50\nleft=60\n");
  auto form = Start();
  EXPECT_EQ(form->pos(), QPoint(192, 106));
}

TEST_F(FormsTest, UnsavableSettingsAreReportedOnceAndTheWindowStillCloses) {
  // A folder in the file's place makes saving fail whatever rights the user has; permission bits
  // would not stop root.
  std::filesystem::create_directory(dir / "q_lvx.ini");
  auto form = Start();
  form->close();
  EXPECT_FALSE(form->isVisible());
  // Exactly one also means that starting with an unreadable settings file raised no message.
  ASSERT_EQ(fake.errors.size(), 1u);
  EXPECT_TRUE(fake.errors[0].contains("q_lvx.ini"));
}

TEST_F(FormsTest, MenuShortcutsWorkAndCtrlXCutsInTheTextArea) {
  auto form = Start();
  form->DataMemo->setPlainText("ABCD");
  form->DataMemo->setFocus();
  form->DataMemo->selectAll();
  // The text area takes this key for cutting while it has the focus, although the same key closes
  // the window from elsewhere, as the end of the test shows.
  QTest::keyClick(form->DataMemo, Qt::Key_X, Qt::ControlModifier);
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->DataMemo->toPlainText().isEmpty());
  EXPECT_EQ(QApplication::clipboard()->text(), "ABCD");

  // The other shortcuts reach the menu even from the text area.
  form->DataMemo->setPlainText("FF");
  QTest::keyClick(form->DataMemo, Qt::Key_N, Qt::ControlModifier);  // clear
  EXPECT_TRUE(form->DataMemo->toPlainText().isEmpty());
  QTest::keyClick(form->DataMemo, Qt::Key_O, Qt::ControlModifier);  // open
  QTest::keyClick(form->DataMemo, Qt::Key_S, Qt::AltModifier);      // save image
  QTest::keyClick(form->DataMemo, Qt::Key_S, Qt::ControlModifier);  // save text
  // Counted over the whole test. Saving the image and saving the text both ask through saveFile,
  // hence two.
  EXPECT_EQ(fake.opens, 1);
  EXPECT_EQ(fake.saves, 2);
  EXPECT_TRUE(form->N6->shortcut().isEmpty());

  // With the focus off the text area, the same key now closes the window.
  form->ViewButton->setFocus();
  QTest::keyClick(form->ViewButton, Qt::Key_X, Qt::ControlModifier);
  EXPECT_FALSE(form->isVisible());
}

TEST_F(FormsTest, SettingsOkAppliesScaleColoursAndClears) {
  auto form = Start();
  form->DataMemo->setPlainText("01");
  form->ViewButton->click();
  // Pure red, expected below as 255 because the settings keep red in the lowest byte.
  fake.color = QColor(255, 0, 0);
  fake.onExec = [&](QDialog& d) {
    // A cast to a reference throws if the window opened some other dialog, so the wrong one cannot
    // pass unnoticed.
    auto& s = dynamic_cast<TSettigDialog&>(d);
    EXPECT_EQ(s.MenuTitle->text(), QStringLiteral(u"基本設定：プログラムの設定を行います"));
    EXPECT_EQ(s.focusWidget(), s.TreeMenu);  // the widget that has focus once the dialog is active
    s.ColorWordButton->click();
    s.SizeSelect->setCurrentIndex(3);
    // Called directly after the index is set, so the test does not depend on which signal a change
    // made from code sends.
    s.SizeSelectChange();
    EXPECT_EQ(s.SizeSelect->currentText(), QStringLiteral(u"４倍サイズ"));
    s.OkButton->click();
    return d.result();
  };
  form->N6->trigger();
  EXPECT_EQ(form->Setting.WordColor, 255);
  EXPECT_EQ(form->Display2->size(), QSize(576, 192));
  EXPECT_EQ(Shown(*form).pixel(0, 0), kBack);  // cleared, in the background colour
  form->ViewButton->click();
  // At four pixels a dot, dot 0,0 ends at pixel 3,3.
  EXPECT_EQ(Shown(*form).pixel(3, 3), 0xFFFF0000);  // the next draw uses the new dot colour
  // Taking over the dialog's settings must not lose the version.
  EXPECT_EQ(form->Setting.Version, QLVX_VERSION);
  form->close();
  EXPECT_NE(Ini().find("size=3\r\n"), std::string::npos);

  // A second window on the same file, as after a restart.
  auto again = Start();
  EXPECT_EQ(again->Display2->size(), QSize(576, 192));
}

TEST_F(FormsTest, SettingsCancelAndCloseBoxChangeNothing) {
  auto form = Start();
  form->DataMemo->setPlainText("01");
  form->ViewButton->click();
  const QImage before = Shown(*form);
  fake.color = QColor(1, 2, 3);
  // Both ways of leaving without OK, on the same window, so a change that slipped through in the
  // first pass would still count in the second.
  for (bool closeBox : {false, true}) {
    // Set anew in each pass, because the lambda refers to closeBox and that variable lives for one
    // pass.
    fake.onExec = [&](QDialog& d) {
      auto& s = dynamic_cast<TSettigDialog&>(d);
      s.ColorBackButton->click();
      s.ColorResetClick();
      s.SizeSelect->setCurrentIndex(0);
      s.SizeSelectChange();
      s.BasicPositionFlg->click();
      if (closeBox) {
        s.close();
      } else {
        s.CancelButton->click();
      }
      return d.result();
    };
    form->N6->trigger();
    EXPECT_EQ(form->Setting.ViewSize, 1);
    EXPECT_FALSE(form->Setting.PositionFlg);
    EXPECT_EQ(Shown(*form), before);
  }
}

TEST_F(FormsTest, SettingsPagesAndPathControls) {
  // Near the screen's corner the wide dialog would start left of 0; it stops there.
  WriteAll(dir / "q_lvx.ini", "[basic]\nPosition=1\n[window]\ntop=5\nleft=5\n");
  auto form = Start();
  fake.folder = QString::fromStdString(dir.path().string());
  fake.onExec = [&](QDialog& d) {
    auto& s = dynamic_cast<TSettigDialog&>(d);
    EXPECT_EQ(s.pos().x(), 0);
    EXPECT_GT(s.pos().y(), 5);
    const char16_t* titles[] = {u"基本設定：プログラムの設定を行います",
                                u"表示設定：表示の設定を行います",
                                u"ファイル設定：ファイルの設定を行います"};
    // Starts away from page 0, the one shown at first, so each step is a real change of page.
    for (int page : {1, 2, 0}) {
      s.TreeMenu->setCurrentItem(s.TreeMenu->topLevelItem(page));
      EXPECT_EQ(s.SettingPage->currentIndex(), page);
      EXPECT_EQ(s.MenuTitle->text(), QString::fromUtf16(titles[page]));
    }
    // The path controls stay disabled until the flag is ticked.
    EXPECT_FALSE(s.FileLVXPathButton->isEnabled());
    s.FilePathSettingFlg->click();
    for (QWidget* w :
         {static_cast<QWidget*>(s.FileLVXPathLabel), static_cast<QWidget*>(s.FileLVXPathEdit),
          static_cast<QWidget*>(s.FileLVXPathButton), static_cast<QWidget*>(s.FileBMPPathLabel),
          static_cast<QWidget*>(s.FileBMPPathEdit), static_cast<QWidget*>(s.FileBMPPathButton)}) {
      EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    }
    s.FileBMPPathButton->click();
    EXPECT_EQ(s.FileBMPPathEdit->text(), fake.folder);
    s.OkButton->click();
    return d.result();
  };
  form->N6->trigger();
  EXPECT_TRUE(form->Setting.FilePathFlg);
  EXPECT_EQ(form->Setting.BmpPath, dir.path().string());
  // Just the BMP folder was chosen, so the other path must stay empty.
  EXPECT_EQ(form->Setting.LvxPath, "");
}

TEST_F(FormsTest, AboutShowsTheVersionOrThePrefixAlone) {
  auto form = Start();
  std::vector<QString> texts;
  fake.onExec = [&](QDialog& d) {
    auto& about = dynamic_cast<TVersionDialog&>(d);
    texts.push_back(about.VersionLabel->text());
    EXPECT_EQ(about.size(), QSize(217, 108));
    EXPECT_FALSE(about.SoftIcon->pixmap().isNull());
    return int(QDialog::Accepted);
  };
  form->About->trigger();
  // Changed in memory alone; the dialog must take the text from the current settings each time it
  // opens.
  form->Setting.Version.clear();
  form->About->trigger();
  ASSERT_EQ(texts.size(), 2u);
  // Written out here, while other tests compare with QLVX_VERSION, so a new version number means
  // changing this line too.
  EXPECT_EQ(texts[0], QStringLiteral(u"ばーぢょん： 0.3.0.2"));
  EXPECT_EQ(texts[1], QStringLiteral(u"ばーぢょん： "));
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before QApplication is built, since Qt picks its platform plugin there. It replaces
  // a value already set in the environment.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Needed where the resources sit in a static library, as the linker may otherwise leave them
  // out.
  Q_INIT_RESOURCE(q_lvx);
  QApplication app(argc, argv);
  // Comes before the first window, so that the font names it asks for are already mapped.
  RegisterFontSubstitutions();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
