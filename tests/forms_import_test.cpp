// Pictures into dots through the real window, offscreen: the import dialog,
// dot editing on the display, the clipboard and dropped files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>

#include "forms/Unit1.h"
#include "forms/import/import_dialog.h"
#include "temp_dir.h"

namespace {

// Runs the main window against a temporary folder, with its file, message and modal dialogs
// replaced by lambdas. A test sets fileToOpen and onImport, triggers a menu action or sends an
// event, then checks the text area, the pixels of the display and the recorded messages. The text
// is the common ground: each pair of hex digits is a column of eight dots, and six lines of 144
// pairs fill the 144 × 48 screen. Dot editing is driven by synthetic mouse events and judged by
// the text it leaves and by undo.
const QRgb kBack = 0xFF58C177;  // the default colours as pixels
const QRgb kWord = 0xFF315800;

QString Repeat(const char* pair, int times) { return QString(pair).repeated(times); }

// Six lines of the same pairs, as an import leaves them in the text area.
QString Screen(const QString& line) { return (line + "\n").repeated(6); }
// Each line is 72 dark columns and 72 empty ones, 288 characters plus the line break. Six lines of
// eight dots give the 48 rows.
const QString kLeftHalf = Screen(Repeat("FF", 72) + Repeat("00", 72));

class ImportTest : public ::testing::Test {
 protected:
  // Builds a shown window on the settings file in dir. A second call within one test reads what
  // the first window saved on closing, which is how remembered settings are tested. The lambdas
  // hold this, so the form must not outlive the fixture.
  std::unique_ptr<TMainForm> Start() {
    DialogSeam s;
    s.openFile = [this](QWidget*, const QString&, const QString&, const QString&) {
      ++opens;
      return fileToOpen;
    };
    s.saveFile = [](QWidget*, const QString&, const QString&, const QString&) { return QString(); };
    s.information = [this](QWidget*, const QString&, const QString& text) { infos << text; };
    s.error = [this](QWidget*, const QString&, const QString& text) { errors << text; };
    // Takes the place of a modal exec(): the dialog is shown, handed to onImport, and the number
    // returned is taken as its result. onImport is looked up at each call, so a test may replace
    // it after Start(). The cast to a reference throws if some other dialog arrives here.
    s.exec = [this](QDialog& d) {
      ++dialogs;
      d.show();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
      return onImport(dynamic_cast<TImportDialog&>(d));
    };
    auto form = std::make_unique<TMainForm>(QString::fromStdString(dir / "q_lvx.ini"),
                                            QString(Q_LVX_PATH), s);
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    return form;
  }

  // A 144 x 48 picture, dark on its left half: sampled dot for dot by any
  // placement but a crop.
  QString HalfDarkPicture() {
    QImage image(144, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 72; ++x) image.setPixel(x, y, 0xFF000000);
    }
    const QString name = QString::fromStdString(dir / "half.png");
    // PNG is lossless, so the edge between columns 71 and 72 stays sharp when the picture is read
    // back.
    image.save(name);
    return name;
  }

  // Renders the widget as it would be painted now, so comparing two results compares what the user
  // sees.
  static QImage Shown(TMainForm& form) { return form.Display2->grab().toImage(); }

  TempDir dir;
  // Left empty, it plays a file dialog in which nothing was chosen.
  QString fileToOpen;
  QStringList infos, errors;
  int opens = 0, dialogs = 0;
  // Accepts the dialog with its settings untouched unless a test puts its own steps here.
  std::function<int(TImportDialog&)> onImport = [](TImportDialog& d) {
    d.OkButton->click();
    return d.result();
  };
};

TEST_F(ImportTest, MenuItemsSitAmongTheOthers) {
  auto form = Start();
  // Separators are listed too, with empty text and no shortcut, so that the position of each entry
  // is checked and not just the order of the visible ones.
  struct Item {
    const char* name;
    const char16_t* text;
    const char* key;
  };
  const Item file[] = {{"LVX1", u"ＬＸＶファイルを開く(&O)", "Ctrl+O"},
                       {"I1", u"画像を読み込む(&I)...", "Ctrl+I"},
                       {"R1", u"前回の内容を復元(&R)", ""},
                       {"N3", u"", ""},
                       {"S1", u"ＬＶＸファイルを保存(&S)", "Ctrl+S"},
                       {"N2", u"画像を保存(&P)", "Alt+S"},
                       {"X1", u"コードとして書き出す(&E)...", ""},
                       {"N1", u"", ""},
                       {"Exit1", u"終了(&X)", "Ctrl+X"}};
  const Item edit[] = {{"C1", u"画面のクリア(&C)", "Ctrl+N"},
                       {"Y1", u"画像をコピー(&Y)", "Ctrl+Shift+C"},
                       {"V1", u"画像を貼り付け(&V)", "Ctrl+Shift+V"},
                       {"D1", u"ドットエディタ(&D)", "Ctrl+E"},
                       {"N5", u"", ""},
                       {"N6", u"設定(&S)", "Ctrl+O"}};
  // The items are taken by reference to keep the array type, which std::size needs, and as auto
  // because the two tables differ in length. A failed ASSERT leaves only this lambda, so the other
  // menu is still checked.
  auto check = [&](const char* menu, auto& items) {
    const QList<QAction*> actions = form->findChild<QMenu*>(menu)->actions();
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(std::size(items)));
    for (std::size_t i = 0; i < std::size(items); ++i) {
      SCOPED_TRACE(items[i].name);
      EXPECT_EQ(actions[i]->objectName(), items[i].name);
      EXPECT_EQ(actions[i]->text(), QString::fromUtf16(items[i].text));
      EXPECT_EQ(actions[i]->shortcut(), QKeySequence(items[i].key));
    }
  };
  check("File1", file);
  check("Edit1", edit);

  // The new shortcuts reach the menu while the text area has the focus.
  form->DataMemo->setFocus();
  // The key goes to the text area, not to the menu, so opens rises only if the shortcut wins over
  // the editor's own key handling.
  QTest::keyClick(form->DataMemo, Qt::Key_I, Qt::ControlModifier);  // import: nothing chosen
  EXPECT_EQ(opens, 1);
  // Emptied so that the paste has nothing to take and must answer with a message.
  QApplication::clipboard()->clear();
  QTest::keyClick(form->DataMemo, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(infos.size(), 1);  // paste: no picture on the clipboard
  QTest::keyClick(form->DataMemo, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_FALSE(QApplication::clipboard()->image().isNull());
  // None of the three keys may have left a character behind in the text area.
  EXPECT_TRUE(form->DataMemo->toPlainText().isEmpty());
}

TEST_F(ImportTest, OkReplacesTheTextInOneUndoStepAndDraws) {
  auto form = Start();
  // setPlainText also clears the undo history, so the undo below can only take back the import.
  form->DataMemo->setPlainText("0102");
  fileToOpen = HalfDarkPicture();
  onImport = [](TImportDialog& d) {
    EXPECT_EQ(d.PreviewImage->size(), QSize(288, 96));  // the window's scale
    const QImage preview = d.PreviewImage->grab().toImage();
    // At scale 2, pixel (143, 95) lies in dot (71, 47), the last dark column, and pixel 144 begins
    // dot 72, the first light one.
    EXPECT_EQ(preview.pixel(143, 95), kWord);
    EXPECT_EQ(preview.pixel(144, 0), kBack);
    EXPECT_EQ(d.windowTitle(), QStringLiteral(u"画像の読み込み"));
    EXPECT_EQ(d.SizeLabel->text(), QStringLiteral(u"元の画像：144 × 48 ピクセル"));
    EXPECT_EQ(d.DitherSelect->itemText(2), QStringLiteral(u"組織的ディザ（4×4）"));
    EXPECT_EQ(d.AutoValueLabel->text(), QStringLiteral(u"値より暗い所がドット"));
    d.InvertCheck->click();
    EXPECT_EQ(d.AutoValueLabel->text(), QStringLiteral(u"値より明るい所がドット"));
    // The second click puts inversion back, since the text expected below is the picture as it is.
    d.InvertCheck->click();
    d.OkButton->click();
    return d.result();
  };
  form->I1->trigger();
  EXPECT_EQ(form->DataMemo->toPlainText(), kLeftHalf);
  // The view button is not pressed here: the import must draw by itself.
  EXPECT_EQ(Shown(*form).pixel(143, 95), kWord);
  EXPECT_EQ(Shown(*form).pixel(144, 95), kBack);
  QTest::keyClick(form->DataMemo, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(form->DataMemo->toPlainText(), "0102");

  // The next picture is looked for where this one was, and that is kept.
  QString startedIn;
  // A reference to the form's own member, so the replacement below takes effect in the window
  // already running.
  DialogSeam& seam = form->dialogs;
  seam.openFile = [&](QWidget*, const QString& start, const QString&, const QString&) {
    startedIn = start;
    return QString();
  };
  form->I1->trigger();
  EXPECT_EQ(startedIn, QString::fromStdString(dir.path().string()));
  // Closing the window is what writes the settings file read on the next line.
  form->close();
  EXPECT_NE(ReadAll(dir / "q_lvx.ini").find("folder=" + dir.path().string()), std::string::npos);
}

TEST_F(ImportTest, CancelChangesNothing) {
  auto form = Start();
  form->DataMemo->setPlainText("01");
  form->ViewButton->click();
  // "01" is drawn first so that there is a picture the cancelled import could have disturbed.
  const QImage before = Shown(*form);
  fileToOpen = HalfDarkPicture();
  onImport = [](TImportDialog& d) {
    d.InvertCheck->click();
    d.CancelButton->click();
    return d.result();
  };
  form->I1->trigger();
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(form->DataMemo->toPlainText(), "01");
  EXPECT_EQ(Shown(*form), before);
  // The box was ticked before cancelling, so a dialog that wrote straight into the form's settings
  // would be caught here.
  EXPECT_FALSE(form->ImportSetting.invert);
  EXPECT_FALSE(form->DataMemo->document()->isUndoAvailable());
}

TEST_F(ImportTest, EveryChoiceReachesTheDotsAndIsRemembered) {
  auto form = Start();
  fileToOpen = HalfDarkPicture();
  // The picture has exactly the screen's size and shape, so fitting and filling both map dot to
  // dot and must agree. It holds only black and white, so error diffusion has nothing to spread
  // and the dithered case matches too.
  struct Case {
    const char* name;
    std::function<void(TImportDialog&)> choose;
    QString expected;
  } cases[] = {
      {"defaults", [](TImportDialog&) {}, kLeftHalf},
      {"inverted", [](TImportDialog& d) { d.InvertCheck->click(); },
       Screen(Repeat("00", 72) + Repeat("FF", 72))},
      {"threshold 0: nothing is darker", [](TImportDialog& d) { d.ThresholdBar->setValue(0); },
       Screen(Repeat("00", 144))},
      {"automatic threshold",
       [](TImportDialog& d) {
         // A manual threshold of 0 would give an empty screen, as the case before shows. Getting
         // the dark half back proves that the automatic value replaced it.
         d.ThresholdEdit->setValue(0);
         d.AutoThresholdCheck->click();
       },
       kLeftHalf},
      {"fill", [](TImportDialog& d) { d.PlaceFill->click(); }, kLeftHalf},
      {"crop from the middle",
       [](TImportDialog& d) {
         d.PlaceCrop->click();
         // The dark part ends at column 71, so a crop from 72 sees only white, and the space past
         // the picture's right edge stays empty as well.
         d.CropXEdit->setValue(72);
       },
       Screen(Repeat("00", 144))},
      {"dithered", [](TImportDialog& d) { d.DitherSelect->setCurrentIndex(1); }, kLeftHalf},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this a case would inherit the choices accepted in the one before, since OK stores
    // them in the form.
    form->ImportSetting = {};  // each case starts from the defaults
    onImport = [&](TImportDialog& d) {
      c.choose(d);
      d.OkButton->click();
      return d.result();
    };
    form->I1->trigger();
    EXPECT_EQ(form->DataMemo->toPlainText(), c.expected);
  }
  // Left by the last case in the table, so that case must stay last for this check and for the
  // reopened dialog below.
  EXPECT_EQ(form->ImportSetting.dither, choices::ImportChoices::kFloydSteinberg);
  form->close();
  EXPECT_NE(ReadAll(dir / "q_lvx.ini").find("[import]\r\nplacement=fit\r\n"), std::string::npos);

  // A second window on the same settings file: the dither choice can reach it only through what
  // the first one wrote on closing.
  auto again = Start();
  onImport = [](TImportDialog& d) {
    EXPECT_EQ(d.DitherSelect->currentIndex(), 1);
    return int(QDialog::Rejected);
  };
  again->I1->trigger();
  // Seven cases and the reopened dialog.
  EXPECT_EQ(dialogs, 8);
}

TEST_F(ImportTest, UnreadablePicturesAreReportedAndNoDialogOpens) {
  auto form = Start();
  form->DataMemo->setPlainText("kept");
  WriteAll(dir / "words.png", "not a picture at all");
  ::mkfifo((dir / "fifo.png").c_str(), 0600);
  // Three kinds of failure: contents that are no picture, a pipe and a missing file. Nobody writes
  // to the pipe, so a plain blocking open for reading would hang the test.
  for (const char* name : {"words.png", "fifo.png", "absent.png"}) {
    fileToOpen = QString::fromStdString(dir / name);
    form->I1->trigger();
  }
  ASSERT_EQ(errors.size(), 3);
  for (const char* name : {"words.png", "fifo.png", "absent.png"}) {
    // Each message has to name its file, and each file is reported once.
    EXPECT_TRUE(errors.filter(name).size() == 1) << name;
  }
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(form->DataMemo->toPlainText(), "kept");
}

TEST_F(ImportTest, CopyAndPasteThroughTheClipboard) {
  auto form = Start();
  form->DataMemo->setPlainText("FF");
  form->ViewButton->click();
  form->Y1->trigger();
  const QImage copied = QApplication::clipboard()->image();
  ASSERT_EQ(copied.size(), QSize(288, 96));
  // "FF" fills the eight dots of column 0, which at scale 2 cover pixels 0 to 1 across and 0 to 15
  // down. Pixel (1, 15) is their last corner and (2, 15) belongs to the next column.
  EXPECT_EQ(copied.pixel(1, 15), kWord);
  EXPECT_EQ(copied.pixel(2, 15), kBack);

  // The copied picture is 144 x 48 at scale 2, so it comes back dot for dot.
  form->DataMemo->clear();
  form->V1->trigger();
  EXPECT_EQ(dialogs, 1);
  // The first line is "FF" and 143 empty pairs. mid(289) drops the first line of an empty screen,
  // 288 digits and a line break, leaving the other five.
  EXPECT_EQ(form->DataMemo->toPlainText(),
            "FF" + Repeat("00", 143) + "\n" + Screen(Repeat("00", 144)).mid(289));

  // Code a program holds comes back as dots at the top left, in one undo step.
  const QString before = form->DataMemo->toPlainText();
  QApplication::clipboard()->setText("const unsigned char d[] = { 0x01, 0x80 };");
  form->V1->trigger();
  // The two bytes overwrite the first two pairs, "FF00" becoming "0180", and the rest of the text
  // stays. QString(before) makes a copy, because replace() changes the string it is called on.
  EXPECT_EQ(form->DataMemo->toPlainText(), QString(before).replace(0, 4, "0180"));
  EXPECT_EQ(form->StatusText->text(), QStringLiteral(u"コードを貼り付けました（2 × 8 ドット）"));
  QTest::keyClick(form->DataMemo, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(form->DataMemo->toPlainText(), before);

  // Text that is not code is an error and leaves the text alone, while an empty clipboard, further
  // down, earns only an information message.
  QApplication::clipboard()->setText("text only");
  form->V1->trigger();
  EXPECT_EQ(dialogs, 1);
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].startsWith(QStringLiteral(u"コードを貼り付けられませんでした。\n")));
  EXPECT_EQ(form->DataMemo->toPlainText(), before);
  QApplication::clipboard()->clear();
  form->V1->trigger();
  ASSERT_EQ(infos.size(), 1);
  EXPECT_EQ(infos[0], QStringLiteral(u"クリップボードに画像もコードもありません。"));
}

TEST_F(ImportTest, DroppedFilesOpenOrImport) {
  auto form = Start();
  WriteAll(dir / "dots.lxv", "0102\r\n");
  const QString picture = HalfDarkPicture();
  // Sends the enter event and then the drop, the order in which Qt delivers them. The mime data
  // lives on this stack and the events only point to it, so both must be handled before the lambda
  // returns. processEvents then runs whatever the drop queued, ahead of the checks.
  auto drop = [](QWidget* target, const QString& name) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(name)});
    mime.setText(name);  // as file managers add it; the text area must not take it
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    EXPECT_TRUE(dropped.isAccepted());
    QApplication::processEvents();
  };
  // In a scroll area the viewport is what receives drags, so this is the path by which the text
  // area could take the file name as text.
  drop(form->DataMemo->viewport(), QString::fromStdString(dir / "dots.lxv"));
  EXPECT_EQ(form->DataMemo->toPlainText(), "0102\n");
  EXPECT_EQ(dialogs, 0);
  // The window itself must accept files too, and a picture goes through the import dialog where
  // the .lxv file did not.
  drop(form.get(), picture);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(form->DataMemo->toPlainText(), kLeftHalf);

  // Dragged text, not a file, is still the text area's to insert.
  form->DataMemo->clear();
  QMimeData text;
  text.setText("0102");
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form->DataMemo->viewport(), &enter);
  QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form->DataMemo->viewport(), &dropped);
  QApplication::processEvents();
  EXPECT_EQ(form->DataMemo->toPlainText(), "0102");
  EXPECT_EQ(dialogs, 1);
}

// A mouse event on the display at dot (x, y) of scale 2.
void Mouse(TMainForm& form, QEvent::Type type, Qt::MouseButton button, QPoint dot) {
  // Aims inside the dot's 2 × 2 block: dot (1, 7) gives pixel (3, 15). A negative dot lands
  // outside the widget, which the edge case below relies on.
  const QPointF at(dot.x() * 2 + 1, dot.y() * 2 + 1);
  // Follows Qt's rules: a release no longer counts its button as held, and a move names no button
  // of its own but reports the one held.
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
  QMouseEvent event(type, at, form.Display2->mapToGlobal(at),
                    type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
  QApplication::sendEvent(form.Display2, &event);
}

// The list needs at least one dot, since Draw takes its first and its last. With a single dot the
// stroke is a plain click.
struct Stroke {
  Qt::MouseButton button;
  // A QList: with a std::vector here GCC 12 at -O3 warns, wrongly, that the
  // table of cases below may destroy vectors it never built.
  QList<QPoint> dots;  // pressed at the first, moved through the rest, released at the last
};

void Draw(TMainForm& form, const Stroke& stroke) {
  Mouse(form, QEvent::MouseButtonPress, stroke.button, stroke.dots.front());
  for (qsizetype i = 1; i < stroke.dots.size(); ++i) {
    Mouse(form, QEvent::MouseMove, stroke.button, stroke.dots[i]);
  }
  Mouse(form, QEvent::MouseButtonRelease, stroke.button, stroke.dots.back());
}

TEST_F(ImportTest, StrokesChangeOnlyTheirPairsAndUndoInOneStep) {
  const Qt::MouseButton L = Qt::LeftButton, R = Qt::RightButton;
  // A dot (x, y) belongs to pair x of line y / 8, at bit y % 8 with the lowest bit on top. Dot (1,
  // 1) thus turns "0000" into "0002", and dot (0, 47) is bit 7 of the sixth line, "80".
  struct Case {
    const char* name;
    QString text;
    int caretLine, caretColumn;
    // The press decides for the whole stroke whether dots are set or cleared: a left click on a
    // set dot clears it, yet dragging back over a dot just set leaves it set. Gaps between two
    // moves are filled, so (0, 0) to (3, 3) gives "01020408".
    Stroke stroke;
    // Only the touched pairs are rewritten, in capitals: clearing dot (1, 7) of "ffff" gives
    // "ff7F". Short lines are padded with "00" up to the touched pair, and text below the sixth
    // line may hold anything.
    QString expected;
  } cases[] = {
      {"click sets", "0000\n00", 0, 1, {L, {{1, 1}}}, "0002\n00"},
      {"click clears", "ff", 0, 2, {L, {{0, 0}}}, "FE"},
      {"left drag sets", "0000\n00", 1, 0, {L, {{0, 8}, {1, 8}, {3, 8}}}, "0000\n01010101"},
      {"drag back over the first dot", "00", 0, 0, {L, {{0, 0}, {1, 0}, {0, 0}}}, "0101"},
      {"right drag clears", "ffff", 0, 0, {R, {{0, 0}, {1, 0}}}, "FEFE"},
      {"right click clears", "ffff", 0, 0, {R, {{1, 7}}}, "ff7F"},
      {"a quick move leaves no gap", "00", 0, 0, {L, {{0, 0}, {3, 3}}}, "01020408"},
      {"off the left edge", "0000", 0, 4, {L, {{1, 0}, {-3, 0}}}, "0101"},
      {"missing line added, later lines kept",
       "ab\n\ncdef\n00\n00\n00\nrest zz",
       6,
       3,
       {L, {{2, 8}}},
       "ab\n000001\ncdef\n00\n00\n00\nrest zz"},
      {"new lines at the end", "ab", 0, 1, {L, {{0, 47}}}, "ab\n\n\n\n\n80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new window for each case, so no undo step or drawn picture carries over.
    auto form = Start();
    form->DataMemo->setPlainText(c.text);
    form->ViewButton->click();
    QTextCursor caret(form->DataMemo->document()->findBlockByNumber(c.caretLine));
    caret.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, c.caretColumn);
    form->DataMemo->setTextCursor(caret);
    const QImage before = Shown(*form);

    Draw(*form, c.stroke);
    EXPECT_EQ(form->DataMemo->toPlainText(), c.expected);
    const QTextCursor after = form->DataMemo->textCursor();
    EXPECT_EQ(after.blockNumber(), c.caretLine);
    EXPECT_EQ(after.positionInBlock(), c.caretColumn);
    EXPECT_FALSE(after.hasSelection());
    // The display already shows the edited text: drawing it again changes nothing.
    const QImage shown = Shown(*form);
    // Guards the comparison that follows, which would also pass if the stroke had never reached
    // the display.
    EXPECT_NE(shown, before);
    form->ViewButton->click();
    EXPECT_EQ(Shown(*form), shown);
    QTest::keyClick(form->DataMemo, Qt::Key_Z, Qt::ControlModifier);
    // One undo must also take back the padding and any added lines, not just the changed digits.
    EXPECT_EQ(form->DataMemo->toPlainText(), c.text);
  }
}

TEST_F(ImportTest, EachStrokeIsItsOwnUndoStep) {
  auto form = Start();
  form->DataMemo->setPlainText("00");
  form->ViewButton->click();
  Draw(*form, {Qt::LeftButton, {{0, 0}}});
  // Three dots in one drag, next to the single click before it: the first undo removes all three
  // pairs and leaves "01" from the click.
  Draw(*form, {Qt::LeftButton, {{1, 0}, {2, 0}, {3, 0}}});
  EXPECT_EQ(form->DataMemo->toPlainText(), "01010101");
  QTest::keyClick(form->DataMemo, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(form->DataMemo->toPlainText(), "01");
  QTest::keyClick(form->DataMemo, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(form->DataMemo->toPlainText(), "00");
}

TEST_F(ImportTest, EditingWaitsForADrawAndRefusesAFault) {
  auto form = Start();
  form->DataMemo->setPlainText("00");
  Draw(*form, {Qt::LeftButton, {{0, 0}}});  // nothing drawn yet
  EXPECT_EQ(form->DataMemo->toPlainText(), "00");

  form->ViewButton->click();
  form->DataMemo->setPlainText("00\n0zz0");  // typed after the draw
  Draw(*form, {Qt::LeftButton, {{0, 0}, {5, 0}}});
  EXPECT_EQ(form->DataMemo->toPlainText(), "00\n0zz0");
  EXPECT_EQ(form->StatusText->text(),
            QStringLiteral(u"Line:2 Char:1 に不正な文字列が発見されました"));
  EXPECT_EQ(form->DataMemo->textCursor().selectedText(), "0z");
  EXPECT_TRUE(form->DataMemo->hasFocus());

  // After a clear the display shows nothing the text drew.
  form->DataMemo->setPlainText("00");
  form->ViewButton->click();
  form->C1->trigger();
  // The same text is put back, but without a draw it does not count as shown, so the stroke must
  // change nothing.
  form->DataMemo->setPlainText("00");
  Draw(*form, {Qt::LeftButton, {{0, 0}}});
  EXPECT_EQ(form->DataMemo->toPlainText(), "00");
}

}  // namespace
