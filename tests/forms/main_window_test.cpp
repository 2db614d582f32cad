// The windows, driven through their real widgets on the offscreen platform.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/frames_save_dialog.h"
#include "forms/support/ui_support.h"
#include "main_form_fixture.h"
#include "picture/animation.h"
#include "screen/data_file.h"
#include "screen/frames.h"
#include "screen/raster.h"

namespace {

// Pixels here are 0xAARRGGBB, while the settings file keeps the same colours with red in the low
// byte: this one is 0x77C158 there, written as 7848280, and kWord is 0x005831, written as 22577.
const QRgb kBack = 0xFF58C177;  // the default colours as pixels
const QRgb kWord = 0xFF315800;

using FormsTest = MainFormTest;

// The settings file does not exist yet, so what is checked here are the built-in defaults. The
// place (192, 106) is the same left and top that ClosingWritesTheSettingsEveryTime finds written
// on close.
TEST_F(FormsTest, FirstStartWithoutSettings) {
  auto form = Start();
  EXPECT_EQ(form->pos(), QPoint(192, 106));
  EXPECT_EQ(form->windowTitle(), "Q_LVX");
  EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
  // The screen is 144 by 48 dots and the default scale draws two pixels a dot, hence 288 by 96.
  // Pixel (287, 95) below is the last one, so the background reaches the far corner.
  EXPECT_EQ(form->Display2->size(), QSize(288, 96));
  EXPECT_EQ(Shown(*form).pixel(287, 95), kBack);
  EXPECT_TRUE(form->DataMemo->toPlainText().isEmpty());
  EXPECT_TRUE(form->StatusText->text().isEmpty());
  EXPECT_TRUE(form->ViewButton->hasFocus());
  EXPECT_EQ(form->Setting.Version, QLVX_VERSION);
  // The Japanese font names resolve to real Japanese faces, not a Latin fallback.
  EXPECT_EQ(QFontInfo(form->font()).family(), "IPAPGothic");
  // QFontInfo gives the face really used, where font() would give just the name asked for. This
  // needs the substitutions main registers and the IPA fonts installed on the machine.
  EXPECT_EQ(QFontInfo(form->DataMemo->font()).family(), "IPAGothic");
}

// ViewSize n draws n + 1 pixels a dot, so 0 to 3 give widths of 144, 288, 432 and 576. The last
// row goes back to 1 after other sizes, which shows that the layout does not drift when the scale
// changes repeatedly.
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
    // Setting the field alone moves nothing; this call applies it. The events are then processed
    // so that the geometry read below is the settled one.
    form->ViewSizeChange();
    QApplication::processEvents();
    // The growth over the default window moves or widens everything under the display. For n = 3
    // it is 595 - 307 = 288 and 397 - 301 = 96, so the text area sits at y = 114 + 96 = 210. For n
    // = 0 both are 0: the window does not shrink below its default size.
    const int dw = r.client_w - 307, dh = r.client_h - 301;
    EXPECT_EQ(form->centralWidget()->height() + form->StatusBar->height(), r.client_h);
    EXPECT_EQ(form->centralWidget()->width(), r.client_w);
    EXPECT_EQ(form->StatusBar->height(), 19);
    EXPECT_EQ(form->StatusBar->width(), r.client_w);
    EXPECT_EQ(form->Display2->geometry(), QRect(8, 8, r.display_w, r.display_h));
    EXPECT_EQ(form->DataMemo->geometry(), QRect(8, 114 + dh, 289 + dw, 129));
    EXPECT_EQ(form->ViewButton->geometry(), QRect(8, 250 + dh, 129, 25));
    EXPECT_EQ(form->ClearButton->geometry(), QRect(144, 250 + dh, 75, 25));
    EXPECT_EQ(form->SaveButton->geometry(), QRect(224, 250 + dh, 75, 25));
    // QRect::bottom() is the last row inside the rectangle, so one more is taken off: 114 - 103 -
    // 1 = 10. At scale 0 the display is just 48 high while the text area stays at 114, so the gap
    // is wider there and is not checked.
    if (r.n >= 1) {
      EXPECT_EQ(form->DataMemo->y() - form->Display2->geometry().bottom() - 1, 10);
    }
    EXPECT_EQ(form->Display2->Surface.width, r.display_w);
  }
}

// Each line of text is a band of eight dot rows and each hex pair one column of it, with the
// lowest bit at the top. 01, 02, 04 up to 80 therefore draw a diagonal in band 0, and FF on the
// second line fills column 0 of rows 8 to 15.
TEST_F(FormsTest, DrawShowsEveryDotOnTheDisplay) {
  auto form = Start();
  form->DataMemo->setPlainText("0102040810204080\nFF");
  form->ViewButton->click();
  const QImage shown = Shown(*form);
  ASSERT_EQ(shown.size(), QSize(288, 96));
  // Wrong pixels are counted and checked once, so a broken draw gives one failure and not up to
  // 27,648 of them.
  int wrong = 0;
  for (int y = 0; y < 96; ++y) {
    for (int x = 0; x < 288; ++x) {
      // Two pixels a dot both ways at the default scale, so halving a pixel's place gives its dot.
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

// The message counts lines and characters from 1, the selection from 0 over the whole text: three
// lines of two digits and a break are 9 characters, and the four good digits before zz make 13.
TEST_F(FormsTest, FaultyPairIsReportedAndSelected) {
  auto form = Start();
  form->DataMemo->setPlainText("00\n00\n00\n0000zz00\nFF");
  form->ViewButton->click();
  EXPECT_EQ(form->StatusText->text(),
            QStringLiteral(u"Line:4 Char:5 に不正な文字列が発見されました"));
  EXPECT_TRUE(form->DataMemo->hasFocus());
  EXPECT_EQ(form->DataMemo->textCursor().selectedText(), "zz");
  EXPECT_EQ(form->DataMemo->textCursor().selectionStart(), 13);
  EXPECT_EQ(Shown(*form).pixel(0, 0), kBack);  // the pairs before the fault are not shown
  EXPECT_TRUE(form->ViewButton->isEnabled());

  // A wide character counts two bytes: the fault after it is at character 5.
  form->DataMemo->setPlainText(QStringLiteral(u"00Ａzz"));
  form->ViewButton->click();
  EXPECT_EQ(form->StatusText->text(),
            QStringLiteral(u"Line:1 Char:3 に不正な文字列が発見されました"));
  EXPECT_EQ(form->DataMemo->textCursor().selectedText(), QStringLiteral(u"Ａ"));

  // The clear command keeps the message; the next good draw removes it.
  form->ClearButton->click();
  EXPECT_TRUE(form->DataMemo->toPlainText().isEmpty());
  EXPECT_FALSE(form->StatusText->text().isEmpty());
  form->DataMemo->setPlainText("FF");
  form->ViewButton->click();
  EXPECT_TRUE(form->StatusText->text().isEmpty());
}

TEST_F(FormsTest, FaultScrollsByItsLineLessTheCaretLine) {
  auto form = Start();
  QString text = "00\n00\n00\n00zz\n";
  // These lines make the text long enough to scroll. They are no valid pairs, but they come after
  // the sixth line and after the fault, so the draw does not reach them.
  for (int i = 0; i < 40; ++i) text += "unread line\n";
  struct Row {
    int caretLine, scrolledBefore, scrolledAfter;
  } rows[] = {{0, 0, 4}, {2, 10, 12}, {20, 15, 0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.caretLine);
    form->DataMemo->setPlainText(text);
    QTextCursor caret(form->DataMemo->document()->findBlockByNumber(r.caretLine));
    form->DataMemo->setTextCursor(caret);
    QScrollBar* bar = form->DataMemo->verticalScrollBar();
    // Set after the caret, because moving the caret may itself scroll the text area and would
    // spoil the starting value.
    bar->setValue(r.scrolledBefore);
    form->ViewButton->click();
    EXPECT_EQ(form->DataMemo->textCursor().selectedText(), "zz");
    EXPECT_EQ(bar->value(), r.scrolledAfter);
  }
}

TEST_F(FormsTest, DrawReadsTheFirstSixLinesAsTheTextAreaHoldsThem) {
  auto form = Start();
  struct Row {
    QString text;
    QString status;
  } rows[] = {
      {"00\n00\n00\n00\n00\n00\nzz", ""},  // a seventh line is never read
      {"00\n", ""},                        // nor an empty line after the last break
      {"\n\n", ""},
      {QStringLiteral(u"00\n0\u00a0"),
       QStringLiteral(u"Line:2 Char:1 に不正な文字列が発見されました")},
  };
  // In the last row the fault is the second half of a pair, yet the message gives Char:1: a pair
  // is reported by where it starts.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text.toStdString());
    form->DataMemo->setPlainText(r.text);
    form->ViewButton->click();
    EXPECT_EQ(form->StatusText->text(), r.status);
  }
  // A text of line breaks alone is not an empty text: it draws a blank screen and does not bring
  // up the message EmptyTextAsksNothingElse expects.
  EXPECT_TRUE(fake.infos.empty());
}

// The draw can be started by mouse, F5 or Ctrl+Return, and a good draw must leave the focus with
// the widget that had it, so that typing or pressing can go on.
TEST_F(FormsTest, DrawLeavesTheFocusWhereItWas) {
  auto form = Start();
  form->DataMemo->setPlainText("00\n01");
  QTest::mouseClick(form->ViewButton, Qt::LeftButton);
  EXPECT_TRUE(form->ViewButton->hasFocus());
  QTest::keyClick(form->ViewButton, Qt::Key_F5);
  EXPECT_TRUE(form->ViewButton->hasFocus());
  EXPECT_EQ(Shown(*form).pixel(0, 16), kWord);

  // Ctrl+Return draws from the text area without breaking the line.
  form->DobleScreenClear();
  // The display was cleared just before, so the lit dot below can come only from this key press
  // and not from the earlier draw.
  form->DataMemo->setFocus();
  QTest::keyClick(form->DataMemo, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_TRUE(form->DataMemo->hasFocus());
  EXPECT_EQ(form->DataMemo->toPlainText(), "00\n01");
  EXPECT_EQ(Shown(*form).pixel(0, 16), kWord);
  form->DobleScreenClear();
  QTest::keyClick(form->DataMemo, Qt::Key_F5);
  EXPECT_EQ(Shown(*form).pixel(0, 16), kWord);

  // Only a fault takes the focus to the text area, where the pair is selected.
  form->DataMemo->setPlainText("zz");
  QTest::mouseClick(form->ViewButton, Qt::LeftButton);
  EXPECT_TRUE(form->DataMemo->hasFocus());

  // The draw keys are no menu items.
  for (const QAction* action : form->findChildren<QAction*>()) {
    EXPECT_NE(action->shortcut(), QKeySequence(Qt::Key_F5)) << action->objectName().toStdString();
  }
}

// The order is draw button, text area, save, clear. Tab has to move on from the text area too, so
// it must not be typed into the text; the last check would show a tab character there.
TEST_F(FormsTest, TabLeavesTheTextAreaInTheWindowsOrder) {
  auto form = Start();
  form->DataMemo->setPlainText("00");
  ASSERT_TRUE(form->ViewButton->hasFocus());
  QWidget* expected[] = {form->DataMemo, form->SaveButton, form->ClearButton};
  for (QWidget* next : expected) {
    // The key goes to whichever widget has the focus now, so each step starts where the one before
    // ended and the first wrong stop shows up by name.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
  }
  EXPECT_EQ(form->DataMemo->toPlainText(), "00");
}

// setPlainText empties the undo history, while the clear command has to go in as an edit that can
// be undone. One Ctrl+Z therefore restores both lines.
TEST_F(FormsTest, ClearedTextComesBackWithUndo) {
  auto form = Start();
  form->DataMemo->setPlainText("01\n02");
  form->ViewButton->click();
  form->C1->trigger();
  EXPECT_TRUE(form->DataMemo->toPlainText().isEmpty());
  form->DataMemo->setFocus();
  QTest::keyClick(form->DataMemo, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(form->DataMemo->toPlainText(), "01\n02");
  EXPECT_EQ(Shown(*form).pixel(0, 0), kBack);  // the display stays cleared
}

// Two display pixels a dot times a device ratio of 2 make four device pixels a dot, hence the
// divisions by 4. The 12 by 8 corner covers three columns and two rows: dots (0,0) and (1,1) are
// lit by 01 and 02, the rest is background.
TEST_F(FormsTest, DisplayStaysDotExactOnHiDpiScreens) {
  auto form = Start();
  form->DataMemo->setPlainText("0102");
  form->ViewButton->click();
  QImage hidpi(288 * 2, 96 * 2, QImage::Format_RGB32);
  hidpi.setDevicePixelRatio(2);
  form->Display2->render(&hidpi);
  // Every device pixel is one of the two colours: no smoothing at the edges.
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 12; ++x) {
      const bool on = (x / 4 == 0 && y / 4 == 0) || (x / 4 == 1 && y / 4 == 1);
      EXPECT_EQ(hidpi.pixel(x, y), on ? kWord : kBack) << x << "," << y;
    }
  }
}

// FF is drawn first so that there is something to lose: the lit pixel at the end proves that
// drawing an empty text brings up the message and leaves the display as it was.
TEST_F(FormsTest, EmptyTextAsksNothingElse) {
  auto form = Start();
  form->DataMemo->setPlainText("FF");
  form->ViewButton->click();
  form->DataMemo->clear();
  form->ViewButton->click();
  ASSERT_EQ(fake.infos.size(), 1);
  EXPECT_EQ(fake.captions[0], QStringLiteral(u"もじ"));
  EXPECT_EQ(fake.infos[0], QStringLiteral(u"文字列がありません"));
  EXPECT_EQ(Shown(*form).pixel(0, 0), kWord);  // nothing else changed
}

// LF, CR LF and a lone CR each count as one line break, so the three files must give the same text
// and the same picture.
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
    EXPECT_EQ(shown.pixel(0, 16), kWord);  // band 1, top dot
    // The first file's picture is kept as the measure for the other two, and later to show that
    // opening a file leaves the display alone.
    if (first.isNull()) first = shown;
    EXPECT_EQ(shown, first);
  }
  // Opening does not redraw: the display keeps its picture.
  WriteAll(dir / "other.lxv", "FF");
  fake.fileToOpen = QString::fromStdString(dir / "other.lxv");
  form->LVX1->trigger();
  EXPECT_EQ(Shown(*form), first);
}

TEST_F(FormsTest, OpenRefusesWhatCannotBeReadOrWouldFreezeTheWindow) {
  auto form = Start();
  ::mkfifo((dir / "fifo").c_str(), 0600);
  // Exactly the longest line allowed. The file below adds one more digit to it on its second line,
  // which is the line the message must name.
  const std::string longest(65536, '0');
  WriteAll(dir / "long-line.lxv", "00\r\n" + longest + "0\r\n");
  // One byte over 8 MiB, or 8,388,609. It is all line breaks, so no line is too long and the size
  // alone is the reason for refusing it.
  WriteAll(dir / "large.lxv", std::string(8 * 1024 * 1024 + 1, '\n'));
  struct Row {
    std::string name;
    QString reason;  // a part of the message besides the name
  } rows[] = {
      {"fifo", QStringLiteral(u"名前付きパイプです")},
      {"absent.lxv", QStringLiteral(u"見つかりません")},
      {"long-line.lxv", QStringLiteral(u"2 行目が長すぎます（65,536 文字まで）")},
      {"large.lxv", QStringLiteral(u"ファイルが大きすぎます（8,388,609 バイト。8 MiB まで）")},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // Text and errors are reset for each row, so that one error and an untouched text are this
    // open's own result and not left over from the row before.
    form->DataMemo->setPlainText("kept");
    fake.errors.clear();
    fake.fileToOpen = QString::fromStdString(dir / r.name);
    form->LVX1->trigger();
    ASSERT_EQ(fake.errors.size(), 1);
    EXPECT_TRUE(fake.errors[0].contains(fake.fileToOpen)) << fake.errors[0].toStdString();
    EXPECT_TRUE(fake.errors[0].contains(r.reason)) << fake.errors[0].toStdString();
    EXPECT_EQ(form->DataMemo->toPlainText(), "kept");
  }
  // Up to the limits a file opens.
  WriteAll(dir / "longest.lxv", longest + "\r\n" + longest);
  // Both lines are exactly 65,536 characters, so the limit itself is still allowed. OpenDataFile
  // is called directly here because its result tells whether the file was taken.
  EXPECT_TRUE(form->OpenDataFile(QString::fromStdString(dir / "longest.lxv")));
  EXPECT_EQ(form->DataMemo->document()->blockCount(), 2);
}

// The start of a long text goes in at once and the rest while the event loop runs. The text area
// is read-only until the last piece is in, which is what the wait below goes by. Drawing and
// saving have to work in between.
TEST_F(FormsTest, ALargeFileGoesInWholeWhileTheWindowKeepsAnswering) {
  auto form = Start();
  std::string lines = "0102\r\n0304\r\n";
  while (lines.size() < 200000) lines += "0506\r\n";
  // A last line unlike the others: if the tail of the file were dropped, the comparison at the end
  // would show it.
  lines += "zz";
  WriteAll(dir / "many-lines.lxv", lines);
  const std::u16string text = screen::DataFileToText(lines);
  for (const bool saveAtOnce : {false, true}) {
    SCOPED_TRACE(saveAtOnce);
    form->DataMemo->setPlainText("typed");
    // Returns before the whole text is in. No events are processed between here and the draw, so
    // the draw works on what the open itself has put in.
    ASSERT_TRUE(form->OpenDataFile(QString::fromStdString(dir / "many-lines.lxv")));
    // The lines the draw reads are there at once.
    form->ViewButton->click();
    EXPECT_TRUE(form->StatusText->text().isEmpty());
    EXPECT_EQ(Shown(*form).pixel(0, 16), kWord);  // 03: the top dot of band 1
    if (saveAtOnce) {
      // Saving takes the whole text, however much of it is in yet.
      fake.fileToSave = QString::fromStdString(dir / "saved.lxv");
      form->A1->trigger();
      EXPECT_EQ(ReadAll(dir / "saved.lxv"), lines);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->DataMemo->isReadOnly(); }, 60000));
    // toPlainText would turn no-break spaces into plain ones, so the raw text is compared. It
    // separates lines by U+2029, which is changed to a line feed to match the converted file.
    EXPECT_EQ(form->DataMemo->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n'),
              QString::fromStdU16String(text));
    // The open is one step to undo: the text typed before it comes back whole.
    form->DataMemo->undo();
    EXPECT_EQ(form->DataMemo->toPlainText(), "typed");
  }
}

// Ctrl+S writes a text back to its own file without a question; a text
// from no file, and 名前を付けて保存 always, ask for a name, and the file
// saved as is the text's own from then on.
TEST_F(FormsTest, CtrlSSavesToTheTextsOwnFile) {
  auto form = Start();
  WriteAll(dir / "walk.lxv", "01\r\n");
  fake.fileToOpen = QString::fromStdString(dir / "walk.lxv");
  form->LVX1->trigger();
  // Replacing the whole text does not part it from its file: the save that follows must still go
  // to walk.lxv.
  form->DataMemo->setPlainText("02");
  fake.fileToSave = QString::fromStdString(dir / "not-asked.lxv");
  // lastStart holds where the last file chooser was started. Emptied here, it stays empty if
  // Ctrl+S opens no chooser.
  fake.lastStart.clear();
  QTest::keyClick(form->DataMemo, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(ReadAll(dir / "walk.lxv"), "02");
  EXPECT_TRUE(fake.lastStart.isEmpty()) << "no file chooser";
  EXPECT_FALSE(std::filesystem::exists(dir / "not-asked.lxv"));
  EXPECT_EQ(form->StatusText->text(), QStringLiteral(u"保存しました：walk.lxv"));

  fake.fileToSave = QString::fromStdString(dir / "copy.lxv");
  QTest::keyClick(form->DataMemo, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  // Saving under a new name starts the chooser at the text's present file, not at a bare folder.
  EXPECT_EQ(fake.lastStart, QString::fromStdString(dir / "walk.lxv"));
  EXPECT_EQ(ReadAll(dir / "copy.lxv"), "02");
  form->DataMemo->setPlainText("03");
  QTest::keyClick(form->DataMemo, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(ReadAll(dir / "copy.lxv"), "03");
  // After the save as, Ctrl+S follows the copy: 03 went there and the first file still has the 02
  // it got before.
  EXPECT_EQ(ReadAll(dir / "walk.lxv"), "02");

  auto fresh = Start();
  fresh->DataMemo->setPlainText("04");
  fake.fileToSave = QString::fromStdString(dir / "new.lxv");
  // The chooser of a text without a file may well be started with an empty path, so a marker word
  // is used here: any change of it shows that the chooser was asked.
  fake.lastStart = "unchanged";
  QTest::keyClick(fresh->DataMemo, Qt::Key_S, Qt::ControlModifier);
  EXPECT_NE(fake.lastStart, "unchanged") << "a text from no file asks";
  EXPECT_EQ(ReadAll(dir / "new.lxv"), "04");
}

// ViewSize 2 is three pixels a dot, so the picture is 432 by 144. It is saved from what is on the
// display, which is why the text is drawn first.
TEST_F(FormsTest, SavedImageHasTheSurfaceSizeAndColours) {
  auto form = Start();
  form->Setting.ViewSize = 2;
  form->ViewSizeChange();
  form->DobleScreenClear();
  form->DataMemo->setPlainText("01");
  form->ViewButton->click();
  // This image does not copy the pixels: it reads the display's own buffer, four bytes a pixel,
  // and holds good only while the surface is neither redrawn nor resized.
  const QImage shown(reinterpret_cast<const uchar*>(form->Display2->Surface.pixels.data()),
                     form->Display2->Surface.width, form->Display2->Surface.height,
                     form->Display2->Surface.width * 4, QImage::Format_RGB32);
  // Both formats are written as two-colour files; Qt's own decoders must see
  // exactly the pixels the display shows.
  for (const char* name : {"shot.bmp", "shot.png", "SHOT.PNG"}) {
    SCOPED_TRACE(name);
    // The format goes by the ending of the chosen name, in capitals as well, which is what
    // SHOT.PNG is for.
    fake.fileToSave = QString::fromStdString(dir / name);
    form->SaveButton->click();
    QImage saved(QString::fromStdString(dir / name));
    ASSERT_EQ(saved.size(), QSize(432, 144));
    // Qt loads a one-bit file as Format_Mono or as an 8-bit indexed image, depending on the
    // decoder. Either will do as long as the palette has just two colours.
    EXPECT_EQ(saved.depth(), saved.format() == QImage::Format_Mono ? 1 : 8);
    EXPECT_EQ(saved.colorCount(), 2);
    // With three pixels a dot, (2, 2) is the last pixel of the lit dot and (3, 3) the first of the
    // unlit one diagonal to it, so an edge off by one pixel is caught.
    EXPECT_EQ(saved.pixel(2, 2), kWord);
    EXPECT_EQ(saved.pixel(3, 3), kBack);
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), shown);
  }

  fake.fileToSave = QString::fromStdString(dir / "no/such/shot.bmp");
  form->N2->trigger();
  EXPECT_EQ(fake.errors.size(), 1);
}

// フレームを画像に保存: every frame as an animated GIF at the dot editor's
// rate or as a sprite sheet, at the display's scale, the whole screen or the
// drawn dots' part; cancelled, nothing is asked or written; a faulty frame is
// named and nothing is written.
TEST_F(FormsTest, FramesAreSavedAsAnAnimatedGifOrASheet) {
  auto form = Start();
  form->Setting.ViewSize = 1;  // two pixels a dot
  form->ViewSizeChange();
  // Ten frames a second make 1000 / 10 = 100 ms a frame, the delay expected of both GIF frames
  // below.
  form->workspace()->EditorSetting.playRate = 10;
  // Frame 1 lights column 0, frame 2 column 1, both rows 0..7.
  form->DataMemo->setPlainText("FF\n\n\n\n\n\n00FF");
  // Whole frames are 288 by 96. Cropping keeps the box round the lit dots of all frames together,
  // here columns 0 and 1 by rows 0 to 7, so 2 by 8 dots or 4 by 16 pixels. A sheet multiplies that
  // by its layout: two columns give 576 by 96, one column of two cropped frames 4 by 32.
  const struct {
    const char* name;
    bool sheet, crop;
    int columns;
    QSize size;  // of the GIF's frames or the sheet
  } cases[] = {
      {"frames.gif", false, false, 1, {288, 96}},
      {"cropped.gif", false, true, 1, {4, 16}},
      {"sheet.png", true, false, 2, {576, 96}},
      {"column.bmp", true, true, 1, {4, 32}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake.onExec = [&](QDialog& d) {
      auto& dialog = dynamic_cast<TFramesSaveDialog&>(d);
      EXPECT_TRUE(dialog.GifRadio->text().contains(QStringLiteral(u"10 コマ/秒")));
      (c.sheet ? dialog.SheetRadio : dialog.GifRadio)->click();
      dialog.ColumnsEdit->setValue(c.columns);
      dialog.CropCheck->setChecked(c.crop);
      dialog.OkButton->click();
      return dialog.result();
    };
    fake.fileToSave = QString::fromStdString(dir / c.name);
    form->SaveFrames1->trigger();
    EXPECT_TRUE(fake.errors.isEmpty());
    const std::string bytes = ReadAll(dir / c.name);
    std::vector<picture::Picture> frames;
    std::vector<int> delays;
    // The decoder returns a fault, so false means success. It hands over each picture with its
    // delay; a sheet comes as a single picture whatever number of frames it shows.
    ASSERT_FALSE(picture::DecodeAnimationFrames(bytes, [&](const picture::Picture& p, int ms) {
      frames.push_back(p);
      delays.push_back(ms);
    }));
    ASSERT_EQ(frames.size(), c.sheet ? 1u : 2u);
    EXPECT_EQ(QSize(frames[0].width, frames[0].height), c.size);
    if (!c.sheet) {
      EXPECT_EQ(delays, (std::vector<int>{100, 100}));
    }
    EXPECT_TRUE(form->StatusText->text().contains(QStringLiteral(u"（2 フレーム、")))
        << form->StatusText->text().toStdString();
    // The first frame's column 0 is lit and its column 1 is not.
    EXPECT_NE(frames[0].luma[0], frames[0].luma[2]);
  }

  // The last choices are offered again, and kept in the settings file.
  const int runs = fake.runs, saves = fake.saves;
  // The last case above was column.bmp, so the dialog must open with the sheet, one column and
  // cropping already chosen.
  fake.onExec = [](QDialog& d) {
    auto& dialog = dynamic_cast<TFramesSaveDialog&>(d);
    EXPECT_TRUE(dialog.SheetRadio->isChecked());
    EXPECT_TRUE(dialog.CropCheck->isChecked());
    EXPECT_EQ(dialog.ColumnsEdit->value(), 1);
    dialog.CancelButton->click();
    return d.result();
  };
  form->SaveFrames1->trigger();
  EXPECT_EQ(fake.runs, runs + 1);
  // The file name is asked for after the dialog is accepted, so cancelling it leaves the count of
  // save choosers unchanged.
  EXPECT_EQ(fake.saves, saves);

  // A frame is six lines, so the text's seventh line is the first line of frame 2. The message
  // names both, and the count of dialogs below shows that the text is checked before the dialog
  // opens.
  form->DataMemo->setPlainText("FF\n\n\n\n\n\n0G");
  form->SaveFrames1->trigger();
  EXPECT_EQ(fake.runs, runs + 1);
  ASSERT_EQ(fake.errors.size(), 1);
  EXPECT_TRUE(fake.errors[0].contains(QStringLiteral(u"2 フレーム目の 7 行目 1 文字目")))
      << fake.errors[0].toStdString();
  // The choices reach the settings file when the window closes, so it is closed before the file is
  // read.
  form->close();
  EXPECT_NE(Ini().find("[frames_picture]\r\nsheet=1\r\ncolumns=1\r\ncrop_to_dots=1\r\n"),
            std::string::npos);
}

// What the file cannot hold is said before and after it is written: a rate
// faster than a GIF shows, and the frames past the 4,000 a text is read to.
TEST_F(FormsTest, FramesSavedSayWhatTheFileCouldNotHold) {
  auto form = Start();
  // A GIF counts its delays in hundredths of a second. 60 frames a second would need 1.67 of them;
  // two, or 20 ms, give the 50 a second that is written instead. The second case has one frame
  // more than are read, so the count is what must be reported there.
  const struct {
    const char* name;
    int rate, frames;
    const char16_t* dialogWords;  // in the dialog
    const char16_t* savedWords;   // on the status line
    int delayMs;                  // of the GIF's first frame
  } cases[] = {
      {"fast.gif", 60, 2, u"GIF アニメーション（60 コマ/秒 → GIF は 50 コマ/秒まで）(&G)",
       u"（2 フレーム、60 コマ/秒は GIF では書けないので 50 コマ/秒、", 20},
      {"long.gif", 50, screen::kMaxFrames + 1,
       u"4,001 フレームのうち、最初の 4,000 フレームを保存します。",
       u"（4,001 フレームのうち最初の 4,000 フレームだけ、50 コマ/秒、", 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    form->workspace()->EditorSetting.playRate = c.rate;
    QString text;
    for (int k = 0; k < c.frames; ++k)
      text += k % 2 ? QStringLiteral("00\n\n\n\n\n\n") : QStringLiteral("FF\n\n\n\n\n\n");
    // Each frame ends with its sixth line break. The empty line after the last one does not count
    // as another frame, so the dialog speaks of 2 or 4,001 frames and not one more.
    form->DataMemo->setPlainText(text);
    QStringList shown;
    fake.onExec = [&](QDialog& d) {
      auto& dialog = dynamic_cast<TFramesSaveDialog&>(d);
      // Taken while the dialog is open. QStringList::contains compares whole strings, so the
      // expected words must be the full text of one of these two widgets.
      shown = {dialog.FramesText->text(), dialog.GifRadio->text()};
      dialog.GifRadio->click();
      // Just column 0 of the first band is ever lit, so cropping leaves eight dots a frame and
      // keeps the GIF of 4,000 frames small.
      dialog.CropCheck->setChecked(true);
      dialog.OkButton->click();
      return dialog.result();
    };
    fake.fileToSave = QString::fromStdString(dir / c.name);
    form->SaveFrames1->trigger();
    EXPECT_TRUE(shown.contains(QString::fromUtf16(c.dialogWords)))
        << shown.join(" | ").toStdString();
    EXPECT_TRUE(form->StatusText->text().contains(QString::fromUtf16(c.savedWords)))
        << form->StatusText->text().toStdString();
    std::vector<int> delays;
    EXPECT_FALSE(picture::DecodeAnimationFrames(
        ReadAll(dir / c.name), [&](const picture::Picture&, int ms) { delays.push_back(ms); }));
    ASSERT_FALSE(delays.empty());
    EXPECT_EQ(delays[0], c.delayMs);
  }
}

TEST_F(FormsTest, EveryByteSurvivesOpenAndSave) {
  auto form = Start();
  std::string every, expected;
  // Every byte but NUL, which makes a binary file that is not opened as text.
  for (int b = 1; b < 256; ++b) {
    // LF is 10 and CR is 13, with two other bytes between them, so they are not read as one CR LF
    // pair: each is a line end of its own and becomes CR LF in the expected file.
    every.push_back(static_cast<char>(b));
    // Line ends aside, which are saved as CR LF.
    expected += b == '\r' || b == '\n' ? std::string("\r\n") : std::string(1, char(b));
  }
  WriteAll(dir / "every-byte.lxv", every);
  std::string in = dir / "every-byte.lxv";
  // The second round opens what the first one saved and must give the same bytes again, so saving
  // a saved file changes nothing more. Its CR LF pairs are now read as one break each.
  for (const char* out : {"saved.lxv", "saved-again.lxv"}) {
    SCOPED_TRACE(out);
    fake.fileToOpen = QString::fromStdString(in);
    form->LVX1->trigger();
    fake.fileToSave = QString::fromStdString(dir / out);
    // Saving as asks for a name; plain Ctrl+S would write over the file just opened.
    QTest::keyClick(form->DataMemo, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(ReadAll(dir / out), expected);
    in = dir / out;
  }
}

TEST_F(FormsTest, ClosingWritesTheSettingsEveryTime) {
  {
    auto form = Start();
    form->Exit1->trigger();
    EXPECT_FALSE(form->isVisible());
  }
  // The whole file is compared, so the order of sections and keys, the CR LF ends and the blank
  // line after each section are all fixed by this test. A new key written with default settings
  // has to be added here.
  EXPECT_EQ(Ini(),
            "[basic]\r\nPosition=0\r\n\r\n"
            "[colors]\r\nback_color=7848280\r\nword_color=22577\r\n\r\n"
            "[window]\r\ntop=106\r\nleft=192\r\n\r\n"
            "[file]\r\nenable=0\r\nlvx_path=\r\nbmp_path=\r\n\r\n"
            "[view]\r\nsize=1\r\n\r\n");
  EXPECT_TRUE(fake.errors.empty());
}

// The flag governs the place and nothing else: the scale from the same file applies in any case.
// The second file has the same place with the flag off, and the window takes its default one.
TEST_F(FormsTest, StoredPlaceAppliesOnlyWithThePositionFlag) {
  WriteAll(dir / "q_lvx.ini", "[basic]\nPosition=1\n[window]\ntop=50\nleft=60\n[view]\nsize=3\n");
  {
    auto form = Start();
    EXPECT_EQ(form->pos(), QPoint(60, 50));
    EXPECT_EQ(form->Display2->size(), QSize(576, 192));
  }
  WriteAll(dir / "q_lvx.ini", "[basic]\nPosition=0\n[window]\ntop=50\nleft=60\n");
  auto form = Start();
  EXPECT_EQ(form->pos(), QPoint(192, 106));
}

// A stored place may belong to a screen that is gone. Such a window is moved until its whole frame
// is inside, while one with a reachable title bar stays put, even if partly off the screen.
TEST_F(FormsTest, PlaceOffEveryScreenIsBroughtBack) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  struct Row {
    int top, left;
    bool kept;  // else brought inside the screen
  } rows[] = {{-99999, 192, false},
              {106, 99999, false},
              {99999, -99999, false},
              {-10, -100, true}};  // part of the title bar is still there to grab
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.top << "," << r.left);
    WriteAll(dir / "q_lvx.ini", "[basic]\nPosition=1\n[window]\ntop=" + std::to_string(r.top) +
                                    "\nleft=" + std::to_string(r.left) + "\n");
    auto form = Start();
    const QRect frame = form->frameGeometry();
    if (r.kept) {
      EXPECT_EQ(frame.topLeft(), QPoint(r.left, r.top));
    } else {
      EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y();
      // Only the coordinate that was off changes.
      if (r.left == 192) {
        // The row's left was fine and just its top was off, so the left has to come through
        // unchanged; the check below does the same for the top.
        EXPECT_EQ(frame.left(), 192);
      }
      if (r.top == 106) {
        EXPECT_EQ(frame.top(), 106);
      }
    }
    // Closing stores the place the window really had, so a place that was off the screen does not
    // come back at the next start.
    form->close();
    const std::string ini = Ini();
    EXPECT_NE(ini.find("top=" + std::to_string(frame.top()) + "\r\n"), std::string::npos);
    EXPECT_NE(ini.find("left=" + std::to_string(frame.left()) + "\r\n"), std::string::npos);
  }
}

// The second screen covers x 1000 to 1499 and y 100 to 499. A frame 300 high placed under it at y
// = 600 moves up to 100 + 400 - 300 = 200. One too wide or too tall for its screen is lined up
// with the left or top edge, so that the title bar can be reached.
TEST(PlaceOnScreens, TitleBarReachableOnTheNearestScreen) {
  const QList<QRect> screens{QRect(0, 0, 1000, 800), QRect(1000, 100, 500, 400)};
  struct Row {
    QRect frame;
    QPoint place;
  } rows[] = {
      {QRect(100, 100, 300, 300), QPoint(100, 100)},
      {QRect(1100, 150, 300, 300), QPoint(1100, 150)},  // on the second screen
      {QRect(900, 700, 300, 300), QPoint(900, 700)},    // partly off, title bar on
      {QRect(1100, 600, 300, 300), QPoint(1100, 200)},  // under the second screen
      {QRect(-5000, 300, 300, 300), QPoint(0, 300)},
      {QRect(1600, 300, 600, 300), QPoint(1000, 200)},  // wider than the second: its left shows
      {QRect(200, 5000, 300, 900), QPoint(200, 0)},     // taller than the screen
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.frame.x() << "," << r.frame.y());
    EXPECT_EQ(PlaceOnScreens(r.frame, screens), r.place);
  }
}

TEST_F(FormsTest, UnsavableSettingsAreReportedOnceAndTheWindowStillCloses) {
  // A directory under the settings file's name makes writing the file fail, whatever rights the
  // test runs with.
  std::filesystem::create_directory(dir / "q_lvx.ini");
  auto form = Start();
  form->close();
  EXPECT_FALSE(form->isVisible());
  // One error in all from start to close, and the failed save does not keep the window open.
  ASSERT_EQ(fake.errors.size(), 1);
  EXPECT_TRUE(fake.errors[0].contains("q_lvx.ini"));
}

TEST_F(FormsTest, MenuShortcutsWorkAndCtrlXCutsInTheTextArea) {
  auto form = Start();
  form->DataMemo->setPlainText("ABCD");
  form->DataMemo->setFocus();
  form->DataMemo->selectAll();
  // Ctrl+X also closes the window, as the end of this test shows, but while the text area has the
  // focus its own cut must come first.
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
  EXPECT_EQ(fake.opens, 1);
  // One save is the picture's and one the text's: this text came from no file, so Ctrl+S asks for
  // a name as well.
  EXPECT_EQ(fake.saves, 2);
  // Settings shows Ctrl+O beside its caption without taking the key.
  EXPECT_EQ(form->N6->shortcut(), QKeySequence("Ctrl+O"));
  // Opening a file uses the same keys. Two actions with one shortcut in the same window are
  // ambiguous to Qt, which then triggers neither; the narrower context keeps them apart.
  EXPECT_EQ(form->N6->shortcutContext(), Qt::WidgetShortcut);

  // With the focus on a button there is nothing to cut, so the same keys reach the menu and close
  // the window.
  form->ViewButton->setFocus();
  QTest::keyClick(form->ViewButton, Qt::Key_X, Qt::ControlModifier);
  EXPECT_FALSE(form->isVisible());
}

TEST_F(FormsTest, SettingsOkAppliesScaleColoursAndClears) {
  auto form = Start();
  form->DataMemo->setPlainText("01");
  form->ViewButton->click();
  // The colour that the colour chooser will return. Stored with red in the low byte, pure red
  // becomes 255, which is checked below.
  fake.color = QColor(255, 0, 0);
  fake.onExec = [&](QDialog& d) {
    auto& s = dynamic_cast<TSettigDialog&>(d);
    EXPECT_EQ(s.MenuTitle->text(), QStringLiteral(u"基本設定：プログラムの設定を行います"));
    EXPECT_EQ(s.focusWidget(), s.TreeMenu);  // the widget that has focus once the dialog is active
    s.ColorWordButton->click();
    // Index 3 is four pixels a dot, hence the display of 576 by 192 afterwards and size=3 in the
    // settings file.
    s.SizeSelect->setCurrentIndex(3);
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
  // At four pixels a dot, (3, 3) is the last pixel of dot (0, 0). The text outlives the settings
  // dialog, so one click draws it anew.
  EXPECT_EQ(Shown(*form).pixel(3, 3), 0xFFFF0000);  // the next draw uses the new dot colour
  EXPECT_EQ(form->Setting.Version, QLVX_VERSION);
  form->close();
  EXPECT_NE(Ini().find("size=3\r\n"), std::string::npos);

  // A second window reads the file the first one wrote, so the scale has made the whole way
  // through the settings and back.
  auto again = Start();
  EXPECT_EQ(again->Display2->size(), QSize(576, 192));
}

TEST_F(FormsTest, SettingsCancelAndCloseBoxChangeNothing) {
  auto form = Start();
  form->DataMemo->setPlainText("01");
  form->ViewButton->click();
  const QImage before = Shown(*form);
  fake.color = QColor(1, 2, 3);
  // Both ways out have to drop the changes: the dialog's colours, scale and position flag are
  // altered in each round before it is left.
  for (bool closeBox : {false, true}) {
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
    // Accepting the dialog clears the display, so an unchanged picture also shows that nothing was
    // applied on the way out.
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
    // The dialog opens on page 0, so choosing that first would change nothing. Going to it last
    // makes each of the three a real change of page.
    for (int page : {1, 2, 0}) {
      s.TreeMenu->setCurrentItem(s.TreeMenu->topLevelItem(page));
      EXPECT_EQ(s.SettingPage->currentIndex(), page);
      EXPECT_EQ(s.MenuTitle->text(), QString::fromUtf16(titles[page]));
    }
    EXPECT_FALSE(s.FileLVXPathButton->isEnabled());
    // The flag is off by default, so one click turns it on, and all six path controls have to
    // follow it.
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
  // Just the picture folder's button was pressed, so the other path stays empty: the two buttons
  // must not share a field.
  EXPECT_EQ(form->Setting.LvxPath, "");
}

TEST_F(FormsTest, PreviewShowsBothLettersWholeAndTheTitleBarStaysDark) {
  auto form = Start();
  // A dark style: light text everywhere unless a widget says otherwise.
  const QPalette before = QApplication::palette();
  QPalette dark = before;
  dark.setColor(QPalette::WindowText, Qt::white);
  dark.setColor(QPalette::Window, Qt::black);
  QApplication::setPalette(dark);
  fake.onExec = [&](QDialog& d) {
    auto& s = dynamic_cast<TSettigDialog&>(d);
    auto darkPixels = [](const QImage& image) {
      int n = 0;
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 64;
      }
      return n;
    };
    // Two pixels are left out on each side so that a dark frame line is not counted as text.
    const QRect title = s.MenuTitle->rect().adjusted(2, 2, -2, -2);
    EXPECT_GT(darkPixels(s.MenuTitle->grab(title).toImage()), 50);

    s.TreeMenu->setCurrentItem(s.TreeMenu->topLevelItem(1));
    const QFontInfo font(s.ColorWordLabel->font());
    EXPECT_TRUE(font.fixedPitch());
    EXPECT_TRUE(font.bold());
    // geometry() is in the parent's coordinates, so the picture is taken from the group box and
    // not from the label.
    const QImage preview = s.SetingColorGroupBox->grab(s.ColorWordLabel->geometry()).toImage();
    QRect ink;
    for (int y = 0; y < preview.height(); ++y) {
      for (int x = 0; x < preview.width(); ++x) {
        // Grows a box round the pixels that have the dot colour exactly; uniting with an empty
        // QRect gives the other one, so the first pixel starts it. Smoothed edge pixels of another
        // shade are left out.
        if (preview.pixel(x, y) == kWord) ink |= QRect(x, y, 1, 1);
      }
    }
    // Both letters whole: the ink keeps off the label's edges, where a cut
    // letter would end; and as large as fits, it spans most of the label.
    EXPECT_GT(ink.left(), 0);
    EXPECT_LT(ink.right(), preview.width() - 1);
    EXPECT_LT(ink.bottom(), preview.height() - 1);
    EXPECT_GT(ink.width(), preview.width() * 3 / 4);
    // Rejected, so the settings stay as they were.
    return int(QDialog::Rejected);
  };
  form->N6->trigger();
  QApplication::setPalette(before);
}

// A typed name is taken as it is if such a file exists; otherwise the lxv ending is added. So
// plain opens plain, while data, which does not exist, becomes data.lxv.
TEST_F(FormsTest, OpenDialogTakesATypedNameAsItIsWhenThatFileExists) {
  auto form = Start();
  WriteAll(dir / "plain", "FF");
  WriteAll(dir / "data.lxv", "FF");
  struct Row {
    QString typed, opened;
  } rows[] = {{"plain", "plain"}, {"data", "data.lxv"}, {"data.lxv", "data.lxv"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.typed.toStdString());
    // The chooser below blocks in its own event loop. The timer is set beforehand and fires inside
    // that loop, once the dialog is up, to type the name and press Return.
    QTimer::singleShot(0, [&r] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      // The name Qt gives the line edit of its own file dialog; a native chooser has no such
      // child.
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      name->setText(r.typed);
      QTest::keyClick(name, Qt::Key_Return);
    });
    // Goes past the fake that answers in the other tests and runs the application's real chooser.
    const QString opened = DialogSeam::Real().openFile(
        form.get(), QString::fromStdString(dir.path().string()), "(*.lxv)", "lxv");
    EXPECT_EQ(opened, QString::fromStdString(dir / r.opened.toStdString()));
  }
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
  // The label is made from the setting each time the dialog is shown, so without a version it
  // holds the prefix alone.
  form->Setting.Version.clear();
  form->About->trigger();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], QStringLiteral(u"ばーぢょん： 0.3.0.2"));
  EXPECT_EQ(texts[1], QStringLiteral(u"ばーぢょん： "));
}

}  // namespace

int main(int argc, char** argv) {
  // Has to come before QApplication, which picks its platform while it is constructed; it lets the
  // tests run without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Resources linked in from a static library are not registered by themselves, and the windows
  // take pictures such as the icon from them.
  Q_INIT_RESOURCE(q_lvx);
  QApplication app(argc, argv);
  // Done before the first window is made, so that the Japanese font names already resolve to the
  // installed faces.
  RegisterFontSubstitutions();
  ::testing::InitGoogleTest(&argc, argv);
  // The one QApplication lives until all tests are done, so the clipboard, palette and focus carry
  // over from test to test.
  return RUN_ALL_TESTS();
}
