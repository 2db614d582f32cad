// The export dialog on its own, offscreen: the preview follows every choice,
// refused choices say why and offer nothing to copy or save, and copy and
// save hand over exactly the previewed text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "forms/export/export_dialog.h"
#include "temp_dir.h"

namespace {

screen::DotScreen Sample() {
  screen::DotScreen dots{};
  for (std::size_t i = 0; i < dots.size(); ++i) dots[i] = static_cast<std::uint8_t>(i * 7);
  return dots;
}

QString Expected(const screen::DotScreen& dots, const screen::DotRect& region,
                 const choices::ExportChoices& choices) {
  return QString::fromStdString(code::ExportCode(dots, region, ToCodeOptions(choices)).text);
}

TEST(ExportDialog, ThePreviewFollowsEveryChoice) {
  const screen::DotScreen dots = Sample();
  const screen::DotRect selection{3, 5, 20, 12};
  TExportDialog dialog(nullptr, dots, selection, {}, nullptr);
  EXPECT_EQ(dialog.windowTitle(), "コードとして書き出す");
  EXPECT_TRUE(dialog.SelectionRadio->isChecked());
  EXPECT_EQ(dialog.Region, selection);
  EXPECT_EQ(dialog.PreviewMemo->toPlainText(), Expected(dots, selection, {}));

  choices::ExportChoices want;
  want.format = choices::ExportChoices::kAsm;
  want.dialect = choices::ExportChoices::kDbDollar;
  want.bitOrder = choices::ExportChoices::kMsbTop;
  want.invert = true;
  want.bytesPerLine = 5;
  dialog.FormatSelect->setCurrentIndex(1);
  dialog.DialectSelect->setCurrentIndex(2);
  dialog.MsbTopCheck->setChecked(true);
  dialog.InvertCheck->setChecked(true);
  dialog.BytesPerLineEdit->setValue(5);
  EXPECT_EQ(dialog.Choices, want);
  EXPECT_EQ(dialog.PreviewMemo->toPlainText(), Expected(dots, selection, want));
  EXPECT_FALSE(dialog.FirstLineEdit->isEnabled());

  dialog.WholeRadio->setChecked(true);
  EXPECT_EQ(dialog.Region, screen::kWholeScreen);
  EXPECT_FALSE(dialog.X0Edit->isEnabled());
  dialog.NumbersRadio->setChecked(true);
  EXPECT_EQ(dialog.Region, selection) << "the numbers start at the selection";
  dialog.X0Edit->setValue(100);
  EXPECT_EQ(dialog.StatusLabel->text(),
            QStringLiteral(u"範囲が逆です：左 X0（100）が右 X1（20）より右にあります"));
  EXPECT_FALSE(dialog.CopyButton->isEnabled());
  dialog.X1Edit->setValue(143);
  dialog.Y1Edit->setValue(47);
  dialog.Y0Edit->setValue(40);
  const screen::DotRect numbers{100, 40, 143, 47};
  EXPECT_EQ(dialog.Region, numbers);

  want.format = choices::ExportChoices::kBasic;
  want.basicFirstLine = 10;
  want.basicDecimal = true;
  dialog.FormatSelect->setCurrentIndex(3);
  dialog.FormatSelect->setCurrentIndex(2);
  dialog.FirstLineEdit->setValue(10);
  dialog.DecimalCheck->setChecked(true);
  EXPECT_EQ(dialog.Choices, want);
  EXPECT_EQ(dialog.Text, Expected(dots, numbers, want));
  EXPECT_EQ(dialog.PreviewMemo->toPlainText(), dialog.Text);
  EXPECT_TRUE(dialog.PreviewMemo->toPlainText().startsWith("10 REM 44 x 8 dots, MSB top"));
}

TEST(ExportDialog, ARefusedChoiceSaysWhyAndOffersNothing) {
  const screen::DotScreen dots = Sample();
  int saves = 0;
  TExportDialog dialog(nullptr, dots, std::nullopt, {}, [&](QWidget*, const QString&) {
    ++saves;
    return QString("/nonexistent/x.c");
  });
  EXPECT_FALSE(dialog.SelectionRadio->isEnabled());
  EXPECT_TRUE(dialog.WholeRadio->isChecked());
  const struct {
    const char* name;
    const char* status;
  } cases[] = {{"9lives", "「9lives」は名前に使えません"}, {"int", "「int」は C の予約語"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialog.NameEdit->setText(c.name);
    EXPECT_TRUE(dialog.StatusLabel->text().startsWith(c.status))
        << dialog.StatusLabel->text().toStdString();
    EXPECT_EQ(dialog.PreviewMemo->toPlainText(), "");
    EXPECT_FALSE(dialog.CopyButton->isEnabled());
    EXPECT_FALSE(dialog.SaveButton->isEnabled());
  }
  dialog.SaveButtonClick();
  EXPECT_EQ(saves, 0);
  // The same name is a fine assembler label.
  dialog.FormatSelect->setCurrentIndex(1);
  EXPECT_TRUE(dialog.SaveButton->isEnabled());
  EXPECT_EQ(dialog.StatusLabel->text(), "144 × 48 ドット、864 バイト");
}

TEST(ExportDialog, CopyAndSaveHandOverThePreview) {
  TempDir dir;
  const screen::DotScreen dots = Sample();
  choices::ExportChoices choices;
  choices.format = choices::ExportChoices::kDotText;
  QString suggested, answer = QString::fromStdString(dir / "out.lxv");
  TExportDialog dialog(nullptr, dots, code::BandRect(0, 3, 1, 2), choices,
                       [&](QWidget*, const QString& name) {
                         suggested = name;
                         return answer;
                       });
  // The preview shows CR LF as line breaks; the text handed over keeps them.
  const QString text = dialog.Text;
  std::string lines = text.toStdString();
  std::erase(lines, '\r');
  EXPECT_EQ(dialog.PreviewMemo->toPlainText().toStdString(), lines);
  EXPECT_EQ(text.toStdString(),
            code::ExportCode(dots, code::BandRect(0, 3, 1, 2), ToCodeOptions(choices)).text);
  QGuiApplication::clipboard()->clear();
  dialog.CopyButton->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), text);

  dialog.SaveButton->click();
  EXPECT_EQ(suggested, "dots.lxv");
  EXPECT_EQ(ReadAll(dir / "out.lxv"), text.toStdString());
  EXPECT_TRUE(dialog.StatusLabel->text().endsWith("に保存しました"));
  // Cancelled: nothing written. A folder that is not there: the writer's reason.
  answer.clear();
  std::filesystem::remove(dir / "out.lxv");
  dialog.SaveButton->click();
  EXPECT_EQ(dir.FileCount(), 0u);
  answer = QString::fromStdString(dir / "no/such/out.lxv");
  dialog.SaveButton->click();
  EXPECT_TRUE(dialog.StatusLabel->text().startsWith("保存できませんでした: "))
      << dialog.StatusLabel->text().toStdString();
  dialog.CloseButton->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(ExportDialog, AReversedRangeSaysSo) {
  const screen::DotScreen dots = Sample();
  TExportDialog dialog(nullptr, dots, std::nullopt, {}, nullptr);
  dialog.NumbersRadio->setChecked(true);
  const struct {
    int x0, y0, x1, y1;
    const char16_t* status;
  } cases[] = {
      {30, 0, 10, 47, u"範囲が逆です：左 X0（30）が右 X1（10）より右にあります"},
      {0, 20, 143, 5, u"範囲が逆です：上 Y0（20）が下 Y1（5）より下にあります"},
      {9, 9, 8, 8,
       u"範囲が逆です：左 X0（9）が右 X1（8）より右、上 Y0（9）が下 Y1（8）より下にあります"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x0);
    dialog.X0Edit->setValue(c.x0);
    dialog.Y0Edit->setValue(c.y0);
    dialog.X1Edit->setValue(c.x1);
    dialog.Y1Edit->setValue(c.y1);
    EXPECT_EQ(dialog.StatusLabel->text(), QString::fromUtf16(c.status));
    EXPECT_EQ(dialog.PreviewMemo->toPlainText(), "");
    EXPECT_FALSE(dialog.CopyButton->isEnabled());
    EXPECT_FALSE(dialog.SaveButton->isEnabled());
  }
  dialog.X0Edit->setValue(8);
  dialog.Y0Edit->setValue(8);
  EXPECT_EQ(dialog.StatusLabel->text(), "1 × 8 ドット、1 バイト");
  EXPECT_TRUE(dialog.CopyButton->isEnabled());
}

TEST(ExportDialog, KeepsItsSizeWhateverItSays) {
  const screen::DotScreen dots = Sample();
  TExportDialog dialog(nullptr, dots, screen::DotRect{3, 5, 4, 12}, {}, nullptr);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  const QSize size = dialog.size();
  auto unchanged = [&](const char* after) {
    QApplication::processEvents();
    EXPECT_EQ(dialog.size(), size) << after;
  };
  dialog.WholeRadio->setChecked(true);  // a longer size to say
  unchanged("the whole screen");
  dialog.NumbersRadio->setChecked(true);
  dialog.X0Edit->setValue(100);
  dialog.X1Edit->setValue(3);
  unchanged("a reversed range");
  dialog.SelectionRadio->setChecked(true);
  dialog.FormatSelect->setCurrentIndex(2);
  dialog.WholeRadio->setChecked(true);
  unchanged("BASIC with its note");
  dialog.NameEdit->setText(QString(200, u'9'));
  dialog.FormatSelect->setCurrentIndex(0);
  unchanged("a long name refused");
}

TEST(ExportDialog, BasicSaysWhyItWritesFewerBytesALine) {
  const screen::DotScreen dots = Sample();
  choices::ExportChoices choices;
  choices.format = choices::ExportChoices::kBasic;
  TExportDialog dialog(nullptr, dots, std::nullopt, choices, nullptr);
  // "1000 DATA " and 14 values of "&H3C," fill 80 characters.
  EXPECT_EQ(dialog.StatusLabel->text(),
            QStringLiteral(u"144 × 48 ドット、864 バイト。BASIC の 1 行は 80 "
                           u"文字までなので、1 行 14 バイトずつ書きます"));
  const QStringList lines = dialog.Text.split('\n', Qt::SkipEmptyParts);
  ASSERT_GT(lines.size(), 2);
  EXPECT_EQ(lines[1].count(','), 13);
  // Decimal values differ in length, and so do the lines.
  dialog.DecimalCheck->setChecked(true);
  dialog.BytesPerLineEdit->setValue(20);
  EXPECT_TRUE(
      dialog.StatusLabel->text().endsWith(QStringLiteral(u"1 行 17〜20 バイトずつ書きます")))
      << dialog.StatusLabel->text().toStdString();
  dialog.BytesPerLineEdit->setValue(16);
  // What fits says nothing more; nor do the other formats.
  dialog.DecimalCheck->setChecked(false);
  dialog.BytesPerLineEdit->setValue(14);
  EXPECT_EQ(dialog.StatusLabel->text(), "144 × 48 ドット、864 バイト");
  dialog.BytesPerLineEdit->setValue(16);
  dialog.FormatSelect->setCurrentIndex(0);
  EXPECT_EQ(dialog.StatusLabel->text(), "144 × 48 ドット、864 バイト");
}

TEST(ExportDialog, CopySaysWhatItCopied) {
  const screen::DotScreen dots = Sample();
  TExportDialog dialog(nullptr, dots, screen::DotRect{0, 0, 15, 15}, {}, nullptr);
  const struct {
    int format;
    const char16_t* what;
  } cases[] = {{0, u"C の配列"},
               {1, u"アセンブラのデータ"},
               {2, u"BASIC の DATA 文"},
               {3, u"ドットパターン文字列"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    dialog.FormatSelect->setCurrentIndex(c.format);
    dialog.CopyButton->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), dialog.Text);
    EXPECT_EQ(
        dialog.StatusLabel->text(),
        QStringLiteral(u"%1をクリップボードにコピーしました（16 × 16 ドット、32 バイト、%2 行）")
            .arg(QString::fromUtf16(c.what))
            .arg(dialog.Text.count('\n')));
  }
  // The next choice's words replace the copy's.
  dialog.InvertCheck->setChecked(true);
  EXPECT_EQ(dialog.StatusLabel->text(), "16 × 16 ドット、32 バイト");
}

// The readable forms each have a box, offered where the format has them.
TEST(ExportDialog, ReadableCodeChoices) {
  const screen::DotScreen dots = Sample();
  TExportDialog dialog(nullptr, dots, std::nullopt, {}, nullptr);
  const struct {
    int format;
    bool picture, binary, strings, decimal;  // enabled
  } cases[] = {{0, true, true, false, false},
               {1, true, true, false, false},
               {2, true, false, true, true},
               {3, false, false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    dialog.FormatSelect->setCurrentIndex(c.format);
    EXPECT_EQ(dialog.PictureCheck->isEnabled(), c.picture);
    EXPECT_EQ(dialog.BinaryCheck->isEnabled(), c.binary);
    EXPECT_EQ(dialog.StringsCheck->isEnabled(), c.strings);
    EXPECT_EQ(dialog.DecimalCheck->isEnabled(), c.decimal);
  }
  choices::ExportChoices want;
  want.format = choices::ExportChoices::kBasic;
  want.pictureComment = want.binary = want.basicStrings = true;
  dialog.FormatSelect->setCurrentIndex(2);
  dialog.PictureCheck->setChecked(true);
  dialog.BinaryCheck->setChecked(true);
  dialog.StringsCheck->setChecked(true);
  EXPECT_EQ(dialog.Choices, want);
  EXPECT_FALSE(dialog.DecimalCheck->isEnabled()) << "strings are hexadecimal";
  EXPECT_EQ(dialog.PreviewMemo->toPlainText(), Expected(dots, screen::kWholeScreen, want));
  EXPECT_TRUE(dialog.PreviewMemo->toPlainText().contains("REM ....."));
  EXPECT_TRUE(dialog.PreviewMemo->toPlainText().contains("DATA \""));
}

TEST(ExportDialog, FramesAndSprites) {
  // Three frames of a 16 x 16 sprite at rows 4..19, moved one column a frame;
  // frame 3 of a faulty text cannot be read whole.
  std::vector<screen::DotScreen> frames(3);
  for (int k = 0; k < 3; ++k) {
    for (int y = 4; y < 20; ++y) screen::SetDot(frames[k], 10 + k + (y % 16), y, true);
  }
  TExportDialog dialog(nullptr, frames, 1, {}, std::nullopt, {}, nullptr);
  EXPECT_TRUE(dialog.FramesGroup->isVisibleTo(&dialog));
  EXPECT_TRUE(dialog.ThisFrameRadio->isChecked());
  EXPECT_EQ(dialog.Text, Expected(frames[1], screen::kWholeScreen, {}));

  // The drawn dots of every frame chosen, rows packed from their top row.
  dialog.AllFramesRadio->setChecked(true);
  dialog.DrawnRadio->setChecked(true);
  dialog.PackRowsCheck->setChecked(true);
  const screen::DotRect drawn{10, 4, 10 + 2 + 15, 19};
  EXPECT_EQ(dialog.Region, drawn);
  code::CodeOptions options = ToCodeOptions(dialog.Choices);
  EXPECT_EQ(options.packing, code::RowPacking::kRows);
  EXPECT_EQ(dialog.Text, QString::fromStdString(code::ExportFrames(frames, drawn, options).text));
  EXPECT_EQ(dialog.StatusLabel->text(), QStringLiteral(u"18 × 16 ドット × 3 フレーム、108 バイト"));

  dialog.FrameRangeRadio->setChecked(true);
  dialog.FirstFrameEdit->setValue(3);
  dialog.LastFrameEdit->setValue(2);
  EXPECT_TRUE(dialog.StatusLabel->text().startsWith(QStringLiteral(u"フレームの範囲が逆です")));
  EXPECT_FALSE(dialog.SaveButton->isEnabled());
  dialog.FirstFrameEdit->setValue(2);
  dialog.LastFrameEdit->setValue(3);
  EXPECT_EQ(dialog.Text,
            QString::fromStdString(code::ExportFrames(std::span(frames).subspan(1), dialog.Region,
                                                      ToCodeOptions(dialog.Choices))
                                       .text));

  // A faulty frame is refused where it is chosen, and only there.
  TExportDialog faulty(nullptr, frames, 0, {{2, 14, 5}}, std::nullopt, {}, nullptr);
  faulty.AllFramesRadio->setChecked(true);
  EXPECT_EQ(faulty.StatusLabel->text(),
            QStringLiteral(
                u"フレーム 3 は書き出せません：Line:14 Char:5 に不正な文字列が発見されました"));
  EXPECT_FALSE(faulty.CopyButton->isEnabled());
  faulty.ThisFrameRadio->setChecked(true);
  EXPECT_TRUE(faulty.CopyButton->isEnabled());

  // One frame: nothing to choose, and the text as before.
  TExportDialog one(nullptr, frames[0], std::nullopt, {}, nullptr);
  EXPECT_FALSE(one.FramesGroup->isVisibleTo(&one));
}

TEST(ExportDialog, HeldFramesWrittenOnceWithTheirCounts) {
  // A picture held for three frames between two others.
  std::vector<screen::DotScreen> frames(5);
  frames[0][0] = 1;
  frames[1][0] = frames[2][0] = frames[3][0] = 2;
  frames[4][0] = 3;
  TExportDialog dialog(nullptr, frames, 0, {}, std::nullopt, {}, nullptr);
  EXPECT_FALSE(dialog.FrameCountsCheck->isEnabled()) << "one frame is no table";
  dialog.AllFramesRadio->setChecked(true);
  ASSERT_TRUE(dialog.FrameCountsCheck->isEnabled());
  dialog.FrameCountsCheck->setChecked(true);
  EXPECT_TRUE(dialog.Choices.frameCounts);
  const code::CodeOptions options = ToCodeOptions(dialog.Choices);
  EXPECT_TRUE(options.frameCounts);
  EXPECT_EQ(dialog.Text,
            QString::fromStdString(code::ExportFrames(frames, screen::kWholeScreen, options).text));
  EXPECT_TRUE(dialog.Text.contains("const unsigned char dots_counts[3] = {\n    1, 3, 1\n};"));
  EXPECT_EQ(dialog.StatusLabel->text(),
            QStringLiteral(u"144 × 48 ドット × 3 フレーム（5 コマ）、2592 バイト"));
  // Dot-pattern text holds the picture as its frames repeated.
  dialog.FormatSelect->setCurrentIndex(3);
  EXPECT_FALSE(dialog.FrameCountsCheck->isEnabled());
}

}  // namespace
