// Pictures into dots through the real window, offscreen: the import dialog,
// dot editing on the display, the clipboard and dropped files.
#include "forms/import/import_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>

#include "main_form_fixture.h"
#include "picture/picture.h"

namespace {

// Tests compare these with grabbed pixels for exact equality, so a widget that blended or smoothed
// its dots would fail them.
const QRgb kBack = 0xFF58C177;  // the default colours as pixels
const QRgb kWord = 0xFF315800;

// A pair is two hex digits for one column of eight dots, the lowest bit on top. 144 pairs to a
// line and six lines make the 144 x 48 screen.
QString Repeat(const char* pair, int times) { return QString(pair).repeated(times); }

// Six lines of the same pairs, as an import leaves them in the text area.
QString Screen(const QString& line) { return (line + "\n").repeated(6); }
// Columns 0 to 71 full and 72 to 143 empty: what HalfDarkPicture gives at the default choices.
const QString kLeftHalf = Screen(Repeat("FF", 72) + Repeat("00", 72));

// Each test sets fake.fileToOpen to the picture to be chosen and onImport to what is done in the
// dialog, then triggers the menu item and looks at the text, the display and what the fake
// counted.
class ImportTest : public MainFormTest {
 protected:
  void SetUp() override {
    MainFormTest::SetUp();
    // onImport is looked up when a dialog runs, not here, so a test may replace it at any time
    // before the trigger. The cast to a reference throws if some other kind of dialog is run.
    fake.onExec = [this](QDialog& d) { return onImport(dynamic_cast<TImportDialog&>(d)); };
  }

  // A 144 x 48 picture, dark on its left half: sampled dot for dot by any
  // placement but a crop.
  QString HalfDarkPicture() {
    // PNG keeps each pixel as it is, so the edge between columns 71 and 72 stays sharp and the
    // expected text can be exact.
    QImage image(144, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 72; ++x) image.setPixel(x, y, 0xFF000000);
    }
    const QString name = QString::fromStdString(dir / "half.png");
    image.save(name);
    return name;
  }

  // Accepts the dialog as it opens. click() runs its slots before it returns, so result() already
  // holds the outcome.
  std::function<int(TImportDialog&)> onImport = [](TImportDialog& d) {
    d.OkButton->click();
    return d.result();
  };
};

TEST_F(ImportTest, MenuItemsSitAmongTheOthers) {
  // The rows are in menu order, and position counts as much as content. A separator has neither
  // text nor shortcut, which is what the rows with two empty strings stand for.
  auto form = Start();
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
                       {"A1", u"名前を付けて保存(&A)...", "Ctrl+Shift+S"},
                       {"N2", u"画像を保存(&P)", "Alt+S"},
                       {"SaveFrames1", u"フレームを画像に保存(&G)...", ""},
                       {"X1", u"コードとして書き出す(&E)...", ""},
                       {"N1", u"", ""},
                       {"Exit1", u"終了(&X)", "Ctrl+X"}};
  const Item edit[] = {{"C1", u"画面のクリア(&C)", "Ctrl+N"},
                       {"Y1", u"画像をコピー(&Y)", "Ctrl+Shift+C"},
                       {"V1", u"画像を貼り付け(&V)", "Ctrl+Shift+V"},
                       {"D1", u"ドットエディタ(&D)", "Ctrl+E"},
                       {"N5", u"", ""},
                       {"N6", u"設定(&S)", "Ctrl+O"}};
  // Taking the table by reference keeps its length for std::size. A wrong count leaves only this
  // lambda, before actions[i] could run past the list; the rest of the test still goes on.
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
  QTest::keyClick(form->DataMemo, Qt::Key_I, Qt::ControlModifier);  // import: nothing chosen
  EXPECT_EQ(fake.opens, 1);
  // The clipboard belongs to the whole application, so what an earlier test left there has to go
  // before the paste.
  QApplication::clipboard()->clear();
  QTest::keyClick(form->DataMemo, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(fake.infos.size(), 1);  // paste: no picture on the clipboard
  QTest::keyClick(form->DataMemo, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_FALSE(QApplication::clipboard()->image().isNull());
  // Had the text area handled one of the keys as its own typing or pasting, something might stand
  // here.
  EXPECT_TRUE(form->DataMemo->toPlainText().isEmpty());
}

// At scale 2 dot (x, y) covers pixels 2x to 2x + 1 and 2y to 2y + 1. Pixel (143, 95) is therefore
// the last dark column, 71, in the bottom row, 47, and pixel 144 begins the first light column,
// 72.
TEST_F(ImportTest, OkReplacesTheTextInOneUndoStepAndDraws) {
  auto form = Start();
  form->DataMemo->setPlainText("0102");
  fake.fileToOpen = HalfDarkPicture();
  onImport = [](TImportDialog& d) {
    EXPECT_EQ(d.PreviewImage->size(), QSize(288, 96));  // the window's scale
    const QImage preview = d.PreviewImage->grab().toImage();
    EXPECT_EQ(preview.pixel(143, 95), kWord);
    EXPECT_EQ(preview.pixel(144, 0), kBack);
    EXPECT_EQ(d.windowTitle(), QStringLiteral(u"画像の読み込み"));
    EXPECT_EQ(d.SizeLabel->text(), QStringLiteral(u"元の画像：144 × 48 ピクセル"));
    EXPECT_EQ(d.DitherSelect->itemText(2), QStringLiteral(u"組織的ディザ（4×4）"));
    EXPECT_EQ(d.AutoValueLabel->text(), QStringLiteral(u"値より暗い所がドット"));
    // Clicked twice: the first click shows the hint turning round, the second puts the choice back
    // so that the accepted text is the plain left half.
    d.InvertCheck->click();
    EXPECT_EQ(d.AutoValueLabel->text(), QStringLiteral(u"値より明るい所がドット"));
    d.InvertCheck->click();
    d.OkButton->click();
    return d.result();
  };
  form->I1->trigger();
  EXPECT_EQ(form->DataMemo->toPlainText(), kLeftHalf);
  EXPECT_EQ(Shown(*form).pixel(143, 95), kWord);
  EXPECT_EQ(Shown(*form).pixel(144, 95), kBack);
  // A single undo must bring back the old text itself, not an empty one, so clearing and filling
  // have to be one edit.
  QTest::keyClick(form->DataMemo, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(form->DataMemo->toPlainText(), "0102");

  // The next picture is looked for where this one was, and that is kept.
  fake.fileToOpen.clear();
  form->I1->trigger();
  EXPECT_EQ(fake.lastStart, QString::fromStdString(dir.path().string()));
  // The settings file is read only after the window has closed, since closing is what the test
  // relies on to have it written.
  form->close();
  EXPECT_NE(ReadAll(dir / "q_lvx.ini").find("folder=" + dir.path().string()), std::string::npos);
}

// The text is drawn first so that there is a picture on the display to compare, and a choice is
// changed in the dialog so that cancelling has something to throw away.
TEST_F(ImportTest, CancelChangesNothing) {
  auto form = Start();
  form->DataMemo->setPlainText("01");
  form->ViewButton->click();
  const QImage before = Shown(*form);
  fake.fileToOpen = HalfDarkPicture();
  onImport = [](TImportDialog& d) {
    d.InvertCheck->click();
    d.CancelButton->click();
    return d.result();
  };
  form->I1->trigger();
  EXPECT_EQ(fake.runs, 1);
  EXPECT_EQ(form->DataMemo->toPlainText(), "01");
  EXPECT_EQ(Shown(*form), before);
  EXPECT_FALSE(form->workspace()->ImportSetting.invert);
  // setPlainText empties the undo history, so a step found here could only come from the cancelled
  // import.
  EXPECT_FALSE(form->DataMemo->document()->isUndoAvailable());
}

// Seven cases share one window, and the settings are put back before each. What is remembered at
// the end is thus the last case alone: dithering on, placement at its default.
TEST_F(ImportTest, EveryChoiceReachesTheDotsAndIsRemembered) {
  auto form = Start();
  fake.fileToOpen = HalfDarkPicture();
  struct Case {
    const char* name;
    std::function<void(TImportDialog&)> choose;
    // Threshold 0 gives no dots because the test is strict: black is 0, and 0 is not darker than
    // 0. The crop from x = 72 holds the white half and then runs past the picture's edge, which
    // must count as empty too. Dithering leaves pure black and white as they are, having no error
    // to spread.
    QString expected;
  } cases[] = {
      {"defaults", [](TImportDialog&) {}, kLeftHalf},
      {"inverted", [](TImportDialog& d) { d.InvertCheck->click(); },
       Screen(Repeat("00", 72) + Repeat("FF", 72))},
      {"threshold 0: nothing is darker", [](TImportDialog& d) { d.ThresholdBar->setValue(0); },
       Screen(Repeat("00", 144))},
      {"automatic threshold",
       [](TImportDialog& d) {
         // With its own threshold at 0 the picture would come out empty, so the left half can
         // appear only if the automatic value is really used.
         d.ThresholdEdit->setValue(0);
         d.AutoThresholdCheck->click();
       },
       kLeftHalf},
      {"fill", [](TImportDialog& d) { d.PlaceFill->click(); }, kLeftHalf},
      {"crop from the middle",
       [](TImportDialog& d) {
         d.PlaceCrop->click();
         d.CropXEdit->setValue(72);
       },
       Screen(Repeat("00", 144))},
      {"dithered", [](TImportDialog& d) { d.DitherSelect->setCurrentIndex(1); }, kLeftHalf},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    form->workspace()->ImportSetting = {};  // each case starts from the defaults
    onImport = [&](TImportDialog& d) {
      c.choose(d);
      d.OkButton->click();
      return d.result();
    };
    form->I1->trigger();
    EXPECT_EQ(form->DataMemo->toPlainText(), c.expected);
  }
  // Index 1 of the list, chosen by the last case.
  EXPECT_EQ(form->workspace()->ImportSetting.dither, choices::ImportChoices::kFloydSteinberg);
  form->close();
  // The crop of an earlier case must not show here, as the settings were reset after it. The
  // file's lines end in CRLF, so the search includes it.
  EXPECT_NE(ReadAll(dir / "q_lvx.ini").find("[import]\r\nplacement=fit\r\n"), std::string::npos);

  // A second window has only the saved file to learn the choices from.
  auto again = Start();
  onImport = [](TImportDialog& d) {
    EXPECT_EQ(d.DitherSelect->currentIndex(), 1);
    return int(QDialog::Rejected);
  };
  again->I1->trigger();
  // Seven cases and this one.
  EXPECT_EQ(fake.runs, 8);
}

// A picture of two greys side by side, 400 x 400 unless told.
QString TwoGreys(const std::string& path, int width = 400, int height = 400) {
  // The default threshold of 128 lies between the greys 60 and 200, so the left half becomes dots.
  // Unlike black and white, these greys leave room for the veil, the automatic threshold and the
  // tone choices to show an effect.
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(QColor(200, 200, 200));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width / 2; ++x) image.setPixel(x, y, qRgb(60, 60, 60));
  }
  const QString name = QString::fromStdString(path);
  image.save(name);
  return name;
}

// The preview may only take whole multiples of 144 x 48, so that each dot stays a square of equal
// size. A room of 500 x 300 allows min(500 / 144, 300 / 48) = min(3, 6) = 3, a preview of 432 x
// 144.
TEST_F(ImportTest, TheDialogGrowsItsPreviewInWholeSteps) {
  auto form = Start();
  fake.fileToOpen = HalfDarkPicture();
  onImport = [](TImportDialog& d) {
    EXPECT_NE(d.minimumSize(), d.maximumSize()) << "resizable";
    EXPECT_TRUE(d.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(d.PreviewImage->size(), QSize(288, 96));
    const QSize start = d.size();
    // Large, then wider only, then back to the first size: the preview has to shrink again as well
    // as grow.
    for (const QSize grown : {start + QSize(500, 300), start + QSize(120, 0), start}) {
      SCOPED_TRACE(grown.width());
      d.resize(grown);
      // The new size reaches the preview through the layout, which may need pending events to be
      // handled before it is measured.
      QApplication::processEvents();
      const QSize shown = d.PreviewImage->size();
      const int scale = shown.width() / 144;
      EXPECT_EQ(shown, QSize(144 * scale, 48 * scale));
      // The largest whole scale the room allows.
      const QSize room = d.PreviewImage->parentWidget()->size();
      EXPECT_EQ(scale, std::max(1, std::min(room.width() / 144, room.height() / 48)));
      const QImage preview = d.PreviewImage->grab().toImage();
      // The last pixel of dark column 71 at the bottom and the first of light column 72 at the
      // top; an edge off by one pixel at any scale would show.
      EXPECT_EQ(preview.pixel(72 * scale - 1, 48 * scale - 1), kWord);
      EXPECT_EQ(preview.pixel(72 * scale, 0), kBack);
    }
    EXPECT_GT(d.PreviewImage->width(), 288 - 1);
    // Even as small as the layout allows, the preview keeps scale 1, which is 144 pixels wide.
    d.resize(d.minimumSizeHint());
    QApplication::processEvents();
    EXPECT_GE(d.PreviewImage->width(), 144);
    d.OkButton->click();
    return d.result();
  };
  form->I1->trigger();
  // The scale of the preview must have no effect on the dots taken.
  EXPECT_EQ(form->DataMemo->toPlainText(), kLeftHalf);
}

TEST_F(ImportTest, TheSourceShowsThePartThatBecomesTheScreen) {
  auto form = Start();
  fake.fileToOpen = TwoGreys(dir / "greys.png");
  onImport = [](TImportDialog& d) {
    EXPECT_EQ(d.SourceView->Part(), QRect(0, 0, 400, 400));  // fit: all of it
    d.PlaceFill->click();
    // The screen is three times as wide as high: 400 / 3 gives 133 rows, and (400 - 133) / 2 =
    // 133.5 puts the top at 133.
    EXPECT_EQ(d.SourceView->Part(), QRect(0, 133, 400, 133));  // the screen's shape, centred
    d.PlaceCrop->click();
    d.CropXEdit->setValue(10);
    d.CropYEdit->setValue(20);
    EXPECT_EQ(d.SourceView->Part(), QRect(10, 20, 144, 48));
    // The picture is there (read once the dialog is up), veiled outside the
    // part: the same grey is lighter inside the outline than beyond it.
    QApplication::processEvents();
    const QImage shown = d.SourceView->grab().toImage();
    const QRectF picture = d.SourceView->PictureRect();
    // Widget pixels for one picture pixel. The picture is 400 wide, so the places below can be
    // given in picture pixels whatever size the view has.
    const double scale = picture.width() / 400;
    auto at = [&](int x, int y) {
      return qGray(shown.pixel(int(picture.left() + x * scale), int(picture.top() + y * scale)));
    };
    // (40, 40) lies inside the crop of x 10 to 153 and y 20 to 67 and shows its own grey. (40,
    // 200) has the same grey outside and must be darker by more than 10. (300, 200) is outside
    // too, yet the light half still stands out from the dark one, so the veil does not hide the
    // picture.
    EXPECT_NEAR(at(40, 40), 60, 3);
    EXPECT_LT(at(40, 200), at(40, 40) - 10);
    EXPECT_GT(at(300, 200), at(40, 200) + 40);
    return int(QDialog::Rejected);
  };
  form->I1->trigger();
  EXPECT_EQ(fake.runs, 1);
}

// A mouse event on the source view at a picture pixel.
void OnSource(TImportDialog& d, QEvent::Type type, QPointF pixel) {
  // The scale is taken from a width of 400, so this fits only TwoGreys pictures of the default
  // size.
  const QRectF picture = d.SourceView->PictureRect();
  const QPointF at = picture.topLeft() + pixel * (picture.width() / 400);
  // Qt gives the button that caused the event and then those held after it: a move has no cause
  // but holds the left button, a release names the left button and holds none.
  QMouseEvent event(type, at, d.SourceView->mapToGlobal(at),
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(d.SourceView, &event);
}

TEST_F(ImportTest, ADragOnTheSourceMovesTheCrop) {
  auto form = Start();
  fake.fileToOpen = TwoGreys(dir / "greys.png");
  // Read after TwoGreys has saved the file, so that the expected dots come from the same bytes the
  // dialog opens.
  const std::string bytes = ReadAll(dir / "greys.png");
  // The dots of a crop at (x, y), with the other choices at their defaults.
  auto cropped = [&](int x, int y) {
    // Works out the expected text straight from the picture functions, without the dialog, so a
    // crop that is shown but never reaches the dots is caught.
    const picture::PlaceResult placed =
        picture::PlaceFile(bytes, {picture::Placement::kCrop, x, y});
    return screen::DotsToText(picture::ToDots(placed.grey, {}));
  };
  onImport = [&](TImportDialog& d) {
    QApplication::processEvents();  // the source picture comes once the dialog is up
    // A click alone changes nothing.
    OnSource(d, QEvent::MouseButtonPress, {100, 100});
    OnSource(d, QEvent::MouseButtonRelease, {100, 100});
    EXPECT_TRUE(d.PlaceFit->isChecked());
    // A drag on a fitted picture crops it, centred where the drag began.
    OnSource(d, QEvent::MouseButtonPress, {200, 100});
    OnSource(d, QEvent::MouseMove, {230, 110});
    OnSource(d, QEvent::MouseMove, {250, 120});
    EXPECT_TRUE(d.PlaceCrop->isChecked());
    // The crop starts centred on the press, at (200 - 72, 100 - 24) = (128, 76), and follows the
    // distance from there, (50, 20), to (178, 96). Adding the distance anew at each move would
    // count the first 30 pixels twice.
    EXPECT_EQ(d.SourceView->Part(), QRect(200 - 72 + 50, 100 - 24 + 20, 144, 48));
    OnSource(d, QEvent::MouseButtonRelease, {250, 120});
    EXPECT_EQ(d.CropXEdit->value(), 178);
    EXPECT_EQ(d.CropYEdit->value(), 96);
    EXPECT_EQ(d.Text, cropped(178, 96));
    // A drag on a crop moves it by as many picture pixels; never below 0.
    OnSource(d, QEvent::MouseButtonPress, {300, 300});
    OnSource(d, QEvent::MouseMove, {100, 280});
    OnSource(d, QEvent::MouseButtonRelease, {100, 280});
    // From x = 178 a drag of -200 would give -22, which is held at 0; y goes from 96 to 76.
    EXPECT_EQ(d.CropXEdit->value(), 0);
    EXPECT_EQ(d.CropYEdit->value(), 76);
    EXPECT_EQ(d.SourceView->Part(), QRect(0, 76, 144, 48));
    EXPECT_EQ(d.Text, cropped(0, 76));
    d.OkButton->click();
    return d.result();
  };
  form->I1->trigger();
  EXPECT_EQ(form->workspace()->ImportSetting.placement, choices::ImportChoices::kCrop);
  EXPECT_EQ(form->workspace()->ImportSetting.cropY, 76);
}

TEST_F(ImportTest, TheSliderAndTheHintFollowTheThresholdsMeaning) {
  auto form = Start();
  fake.fileToOpen = TwoGreys(dir / "greys.png");
  onImport = [](TImportDialog& d) {
    // An own value unlike the default, so that it can be recognised when the automatic one is
    // switched off again.
    d.ThresholdEdit->setValue(100);
    d.AutoThresholdCheck->click();
    const QString label = d.AutoValueLabel->text();
    EXPECT_TRUE(label.startsWith(QStringLiteral(u"自動の値："))) << label.toStdString();
    // The caption before the number is five characters long. If no number followed, toInt would
    // give 0 and the next check would fail.
    const int automatic = label.mid(5).toInt();
    // Above 60, so that the darker grey falls on the dot side. Being unlike 100 is what lets the
    // checks below tell the automatic value from the own one.
    EXPECT_GT(automatic, 60);
    EXPECT_NE(automatic, 100);
    EXPECT_EQ(d.ThresholdBar->value(), automatic);
    EXPECT_EQ(d.ThresholdEdit->value(), automatic);
    EXPECT_FALSE(d.ThresholdBar->isEnabled());
    // While automatic is on, the slider and the box only show its value; writing that into Choices
    // would lose the user's own threshold.
    EXPECT_EQ(d.Choices.threshold, 100) << "the own value is kept";
    d.AutoThresholdCheck->click();
    EXPECT_EQ(d.ThresholdBar->value(), 100);
    EXPECT_TRUE(d.ThresholdEdit->isEnabled());

    // Without dithering the threshold divides dark from light, and inverting swaps the side that
    // gets dots. With dithering there is no such sharp line, so the hint says whether a higher
    // value gives more dots or fewer.
    const struct {
      int dither;
      bool invert;
      const char16_t* hint;
    } hints[] = {{0, false, u"値より暗い所がドット"},
                 {0, true, u"値より明るい所がドット"},
                 {1, false, u"値を上げるとドットが増える"},
                 {2, true, u"値を上げるとドットが減る"},
                 {3, false, u"値を上げるとドットが増える"}};
    for (const auto& h : hints) {
      SCOPED_TRACE(h.dither);
      d.DitherSelect->setCurrentIndex(h.dither);
      d.InvertCheck->setChecked(h.invert);
      EXPECT_EQ(d.AutoValueLabel->text(), QString::fromUtf16(h.hint));
    }
    return int(QDialog::Rejected);
  };
  form->I1->trigger();
  EXPECT_EQ(fake.runs, 1);
}

TEST_F(ImportTest, DefaultsPutEveryChoiceBackAndNoLabelIsCut) {
  auto form = Start();
  fake.fileToOpen = TwoGreys(dir / "greys.png");
  // The folder is not a choice made in the dialog, so the defaults button must leave it alone.
  form->workspace()->ImportSetting.folder = "/kept/folder";
  onImport = [](TImportDialog& d) {
    d.PlaceCrop->click();
    d.CropXEdit->setValue(30);
    d.ThresholdEdit->setValue(10);
    d.AutoThresholdCheck->click();
    d.DitherSelect->setCurrentIndex(2);
    d.InvertCheck->click();
    d.BrightnessEdit->setValue(20);
    d.ContrastEdit->setValue(-30);
    d.GammaEdit->setValue(2.0);
    // Kept to show later that the button also works the dots out again, not just the controls.
    const std::string changed = d.Text;
    d.DefaultsButton->click();
    choices::ImportChoices defaults;
    defaults.folder = "/kept/folder";
    EXPECT_EQ(d.Choices, defaults);
    EXPECT_TRUE(d.PlaceFit->isChecked());
    EXPECT_EQ(d.ThresholdBar->value(), 128);
    EXPECT_TRUE(d.ThresholdBar->isEnabled());
    EXPECT_EQ(d.GammaEdit->value(), 1.0);
    EXPECT_NE(d.Text, changed);
    EXPECT_EQ(d.SourceView->Part(), QRect(0, 0, 400, 400));
    EXPECT_EQ(d.DefaultsButton->text(), QStringLiteral(u"既定値に戻す(&E)"));
    // Every caption is as wide as its words.
    for (const QLabel* label : d.findChildren<QLabel*>()) {
      // A wrapped label may rightly be narrower than its hint, and an empty or hidden one has no
      // words to cut.
      if (label->text().isEmpty() || label->wordWrap() || !label->isVisible()) continue;
      SCOPED_TRACE(label->text().toStdString());
      EXPECT_GE(label->width(), label->sizeHint().width());
    }
    d.OkButton->click();
    return d.result();
  };
  form->I1->trigger();
  // Gamma is stored in hundredths: 1.0 in the box is 100 here.
  EXPECT_EQ(form->workspace()->ImportSetting.gamma, 100);
  // Accepting the picture, unlike pressing the defaults button, does replace the folder with the
  // picture's own.
  EXPECT_EQ(form->workspace()->ImportSetting.folder, dir.path().string());
}

TEST_F(ImportTest, UnreadablePicturesAreReportedAndNoDialogOpens) {
  auto form = Start();
  form->DataMemo->setPlainText("kept");
  // Three ways to fail: a file that is no picture, a named pipe and a name that does not exist.
  // Opening a pipe for reading normally waits for a writer, and none comes here, so an import that
  // simply opened it would hang the test.
  WriteAll(dir / "words.png", "not a picture at all");
  ::mkfifo((dir / "fifo.png").c_str(), 0600);
  for (const char* name : {"words.png", "fifo.png", "absent.png"}) {
    fake.fileToOpen = QString::fromStdString(dir / name);
    form->I1->trigger();
  }
  // One message for each file, and each names its own file.
  ASSERT_EQ(fake.errors.size(), 3);
  for (const char* name : {"words.png", "fifo.png", "absent.png"}) {
    EXPECT_TRUE(fake.errors.filter(name).size() == 1) << name;
  }
  EXPECT_EQ(fake.runs, 0);
  EXPECT_EQ(form->DataMemo->toPlainText(), "kept");
}

TEST_F(ImportTest, CopyAndPasteThroughTheClipboard) {
  auto form = Start();
  form->DataMemo->setPlainText("FF");
  form->ViewButton->click();
  form->Y1->trigger();
  const QImage copied = QApplication::clipboard()->image();
  ASSERT_EQ(copied.size(), QSize(288, 96));
  // FF fills dots 0 to 7 of column 0, which are pixels 0 to 1 across and 0 to 15 down at scale 2.
  // (1, 15) is the last of them and (2, 15) belongs to the next column.
  EXPECT_EQ(copied.pixel(1, 15), kWord);
  EXPECT_EQ(copied.pixel(2, 15), kBack);

  // The copied picture is 144 x 48 at scale 2, so it comes back dot for dot.
  form->DataMemo->clear();
  form->V1->trigger();
  EXPECT_EQ(fake.runs, 1);
  // A line is 288 digits and a break, so mid(289) drops the first of six empty lines and leaves
  // the five that follow the one with the dots.
  EXPECT_EQ(form->DataMemo->toPlainText(),
            "FF" + Repeat("00", 143) + "\n" + Screen(Repeat("00", 144)).mid(289));

  // Code a program holds comes back as dots at the top left, in one undo step.
  const QString before = form->DataMemo->toPlainText();
  QApplication::clipboard()->setText("const unsigned char d[] = { 0x01, 0x80 };");
  form->V1->trigger();
  // Two bytes are two columns of eight dots, so just the first four digits change, FF00 to 0180,
  // and the rest of the screen stays.
  EXPECT_EQ(form->DataMemo->toPlainText(), QString(before).replace(0, 4, "0180"));
  EXPECT_EQ(form->StatusText->text(), QStringLiteral(u"コードを貼り付けました（2 × 8 ドット）"));
  QTest::keyClick(form->DataMemo, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(form->DataMemo->toPlainText(), before);

  // Text that holds no code is an error and leaves the text alone; a clipboard with nothing in it,
  // below, is only worth a notice. Neither opens the dialog.
  QApplication::clipboard()->setText("text only");
  form->V1->trigger();
  EXPECT_EQ(fake.runs, 1);
  ASSERT_EQ(fake.errors.size(), 1);
  EXPECT_TRUE(fake.errors[0].startsWith(QStringLiteral(u"コードを貼り付けられませんでした。\n")));
  EXPECT_EQ(form->DataMemo->toPlainText(), before);
  QApplication::clipboard()->clear();
  form->V1->trigger();
  ASSERT_EQ(fake.infos.size(), 1);
  EXPECT_EQ(fake.infos[0], QStringLiteral(u"クリップボードに画像もコードもありません。"));
}

TEST_F(ImportTest, DroppedFilesOpenOrImport) {
  auto form = Start();
  WriteAll(dir / "dots.lxv", "0102\r\n");
  const QString picture = HalfDarkPicture();
  // Sends what a drop consists of: the enter event, which has to be accepted for a drop to follow,
  // then the drop itself. Handling pending events afterwards lets work put off by the drop finish
  // before the checks.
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
  // Over the text area Qt delivers drags to its viewport, so the file must be caught there as well
  // as on the window itself, where the picture is dropped below.
  drop(form->DataMemo->viewport(), QString::fromStdString(dir / "dots.lxv"));
  // The file's CRLF is a plain line break in the text area.
  EXPECT_EQ(form->DataMemo->toPlainText(), "0102\n");
  EXPECT_EQ(fake.runs, 0);
  drop(form.get(), picture);
  EXPECT_EQ(fake.runs, 1);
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
  EXPECT_EQ(fake.runs, 1);
}

// A mouse event on the display at dot (x, y) of scale 2.
void Mouse(TMainForm& form, QEvent::Type type, Qt::MouseButton button, QPoint dot) {
  // The lower right pixel of the dot's 2 x 2 block. A negative dot gives a point outside the
  // display: -3 becomes -5.
  const QPointF at(dot.x() * 2 + 1, dot.y() * 2 + 1);
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
  QMouseEvent event(type, at, form.Display2->mapToGlobal(at),
                    type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
  QApplication::sendEvent(form.Display2, &event);
}

struct Stroke {
  Qt::MouseButton button;
  // A QList: with a std::vector here GCC 12 at -O3 warns, wrongly, that the
  // table of cases below may destroy vectors it never built.
  QList<QPoint> dots;  // pressed at the first, moved through the rest, released at the last
};

void Draw(TMainForm& form, const Stroke& stroke) {
  // The stroke needs at least one dot, as front() and back() are taken unchecked. With just one,
  // press and release fall on the same place, which is a click.
  Mouse(form, QEvent::MouseButtonPress, stroke.button, stroke.dots.front());
  for (qsizetype i = 1; i < stroke.dots.size(); ++i) {
    Mouse(form, QEvent::MouseMove, stroke.button, stroke.dots[i]);
  }
  Mouse(form, QEvent::MouseButtonRelease, stroke.button, stroke.dots.back());
}

TEST_F(ImportTest, StrokesChangeOnlyTheirPairsAndUndoInOneStep) {
  const Qt::MouseButton L = Qt::LeftButton, R = Qt::RightButton;
  struct Case {
    const char* name;
    QString text;
    int caretLine, caretColumn;
    Stroke stroke;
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
    auto form = Start();
    form->DataMemo->setPlainText(c.text);
    form->ViewButton->click();
    // The caret is put at a known place because the edit goes through the same text; a stroke must
    // not move it, even when lines are added above it.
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
    EXPECT_NE(shown, before);
    // The button draws the whole text anew, so equal pictures mean the stroke's own drawing agrees
    // with the text it wrote.
    form->ViewButton->click();
    EXPECT_EQ(Shown(*form), shown);
    QTest::keyClick(form->DataMemo, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form->DataMemo->toPlainText(), c.text);
  }
}

TEST_F(ImportTest, EachStrokeIsItsOwnUndoStep) {
  auto form = Start();
  form->DataMemo->setPlainText("00");
  form->ViewButton->click();
  // A click and then a drag over three further dots. The first undo must take back the whole drag
  // but not the click before it.
  Draw(*form, {Qt::LeftButton, {{0, 0}}});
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
  // Until the text has been drawn, the display does not stand for it, so a stroke there is
  // ignored.
  Draw(*form, {Qt::LeftButton, {{0, 0}}});  // nothing drawn yet
  EXPECT_EQ(form->DataMemo->toPlainText(), "00");

  form->ViewButton->click();
  form->DataMemo->setPlainText("00\n0zz0");  // typed after the draw
  // The stroke touches only the first line, but the fault on the second is enough to refuse it.
  // The text stays as typed, and the faulty pair 0z is selected and given the focus, ready to be
  // corrected.
  Draw(*form, {Qt::LeftButton, {{0, 0}, {5, 0}}});
  EXPECT_EQ(form->DataMemo->toPlainText(), "00\n0zz0");
  EXPECT_EQ(form->StatusText->text(),
            QStringLiteral(u"Line:2 Char:1 に不正な文字列が発見されました"));
  EXPECT_EQ(form->DataMemo->textCursor().selectedText(), "0z");
  EXPECT_TRUE(form->DataMemo->hasFocus());

  // After a clear the display shows nothing the text drew.
  form->DataMemo->setPlainText("00");
  form->ViewButton->click();
  // The same text is put back after the clear, so it is the missing draw and not a difference in
  // the text that makes the stroke do nothing.
  form->C1->trigger();
  form->DataMemo->setPlainText("00");
  Draw(*form, {Qt::LeftButton, {{0, 0}}});
  EXPECT_EQ(form->DataMemo->toPlainText(), "00");
}

}  // namespace
