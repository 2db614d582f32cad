// The export dialog on its own, offscreen: the preview follows every choice,
// refused choices say why and offer nothing to copy or save, and copy and
// save hand over exactly the previewed text.
#include "forms/export/export_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QTest>

#include "code/pack_code.h"
#include "code/tiles.h"
#include "forms/support/error_text.h"
#include "temp_dir.h"

namespace {

// Fills the screen's 864 bytes with i * 7 modulo 256: 0, 7, 14 and so on, with byte 37 coming to
// 259 - 256 = 3. As 7 and 256 share no factor, 256 bytes in a row all differ, so a wrong region or
// a shifted start shows up in the exported text.
screen::DotScreen Sample() {
  screen::DotScreen dots{};
  for (std::size_t i = 0; i < dots.size(); ++i) dots[i] = static_cast<std::uint8_t>(i * 7);
  return dots;
}

// The format and dialect lists' entries, in the order the dialog shows them.
constexpr choices::ExportChoices::Format kFormatsShown[] = {
    choices::ExportChoices::kC, choices::ExportChoices::kAsm, choices::ExportChoices::kBasic,
    choices::ExportChoices::kDotText};
// The packed cases look their formats and dialects up here by list index, so a new order in the
// dialog's lists has to be repeated in both tables. Index 3 is kDefb, for one.
constexpr choices::ExportChoices::Dialect kDialectsShown[] = {
    choices::ExportChoices::kGnu, choices::ExportChoices::kDbH, choices::ExportChoices::kDbDollar,
    choices::ExportChoices::kDefb};

// Asks the exporter itself for the text, with the options the dialog's choices convert to. The
// tests thus hold the dialog to the exporter's output and need no change when that output does.
QString Expected(const screen::DotScreen& dots, const screen::DotRect& region,
                 const choices::ExportChoices& choices) {
  return QString::fromStdString(code::ExportCode(dots, region, ToCodeOptions(choices)).text);
}

// Walks one dialog through selection, whole screen and typed numbers, and through assembler and
// BASIC. Each step builds on the state the one before left, so the order of the blocks matters.
TEST(ExportDialog, ThePreviewFollowsEveryChoice) {
  const screen::DotScreen dots = Sample();
  const screen::DotRect selection{3, 5, 20, 12};
  // The selection makes the dialog start on that part. The last argument is the chooser that asks
  // for a file name; a test that saves nothing passes nullptr.
  TExportDialog dialog(nullptr, dots, selection, {}, nullptr);
  EXPECT_EQ(dialog.windowTitle(), "コードとして書き出す");
  EXPECT_TRUE(dialog.SelectionRadio->isChecked());
  EXPECT_EQ(dialog.Region, selection);
  EXPECT_EQ(dialog.PreviewMemo->toPlainText(), Expected(dots, selection, {}));

  // The expected choices start from the defaults and gain just the fields set below, so the
  // comparison also fails if a control changes a field that is not its own.
  choices::ExportChoices want;
  want.format = choices::ExportChoices::kAsm;
  want.dialect = choices::ExportChoices::kDbDollar;
  want.bitOrder = choices::ExportChoices::kMsbTop;
  want.invert = true;
  want.bytesPerLine = 5;
  // List index 1 is the assembler and dialect index 2 is kDbDollar, as in the tables above.
  dialog.FormatSelect->setCurrentIndex(1);
  dialog.DialectSelect->setCurrentIndex(2);
  dialog.MsbTopCheck->setChecked(true);
  dialog.InvertCheck->setChecked(true);
  dialog.BytesPerLineEdit->setValue(5);
  EXPECT_EQ(dialog.Choices, want);
  EXPECT_EQ(dialog.PreviewMemo->toPlainText(), Expected(dots, selection, want));
  // The first line number belongs to BASIC, so its box is off while the assembler is chosen.
  EXPECT_FALSE(dialog.FirstLineEdit->isEnabled());

  dialog.WholeRadio->setChecked(true);
  EXPECT_EQ(dialog.Region, screen::kWholeScreen);
  EXPECT_FALSE(dialog.X0Edit->isEnabled());
  dialog.NumbersRadio->setChecked(true);
  EXPECT_EQ(dialog.Region, selection) << "the numbers start at the selection";
  // X1 still holds 20 from the selection, so 100 turns the range round until X1 is raised below.
  dialog.X0Edit->setValue(100);
  EXPECT_EQ(dialog.StatusLabel->text(),
            QStringLiteral(u"範囲が逆です：左 X0（100）が右 X1（20）より右にあります"));
  EXPECT_FALSE(dialog.CopyButton->isEnabled());
  // Y1 is raised before Y0, so the rows go from 5..12 to 5..47 to 40..47 and are not reversed on
  // the way.
  dialog.X1Edit->setValue(143);
  dialog.Y1Edit->setValue(47);
  dialog.Y0Edit->setValue(40);
  const screen::DotRect numbers{100, 40, 143, 47};
  EXPECT_EQ(dialog.Region, numbers);

  // The dialect, bit order, inversion and five bytes a line stay in the expected value from the
  // assembler step: a change of format must not lose them.
  want.format = choices::ExportChoices::kBasic;
  want.basicFirstLine = 10;
  want.basicDecimal = true;
  // The part is kept with the rest, to be offered again.
  want.part = choices::ExportPart::kNumbers;
  want.left = 100, want.top = 40, want.right = 143, want.bottom = 47;
  // Goes through dot-pattern text on the way to BASIC, so the other formats' choices must survive
  // a format that has no use for them.
  dialog.FormatSelect->setCurrentIndex(3);
  dialog.FormatSelect->setCurrentIndex(2);
  dialog.FirstLineEdit->setValue(10);
  dialog.DecimalCheck->setChecked(true);
  EXPECT_EQ(dialog.Choices, want);
  EXPECT_EQ(dialog.Text, Expected(dots, numbers, want));
  EXPECT_EQ(dialog.PreviewMemo->toPlainText(), dialog.Text);
  // Both edges of a range are inside it: 143 - 100 + 1 = 44 columns and 47 - 40 + 1 = 8 rows. The
  // leading 10 is the first line number set above.
  EXPECT_TRUE(dialog.PreviewMemo->toPlainText().startsWith("10 REM 44 x 8 dots, MSB top"));
}

// A name can be wrong for one format and right for another, so the refusal has to be worked out
// again when the format changes and not just when the name does.
TEST(ExportDialog, ARefusedChoiceSaysWhyAndOffersNothing) {
  const screen::DotScreen dots = Sample();
  int saves = 0;
  // The chooser counts how often it is asked. Its path lies in a folder that does not exist, so
  // even an unwanted save would leave no file behind.
  TExportDialog dialog(nullptr, dots, std::nullopt, {}, [&](QWidget*, const QString&) {
    ++saves;
    return QString("/nonexistent/x.c");
  });
  EXPECT_FALSE(dialog.SelectionRadio->isEnabled());
  EXPECT_TRUE(dialog.WholeRadio->isChecked());
  // The two names fail for different reasons: one starts with a digit, the other is a word C keeps
  // for itself. Only the start of each message is compared.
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
  // Calls the handler directly, since click() does nothing on a disabled button. The handler must
  // refuse by itself, before it asks for a file name.
  dialog.SaveButtonClick();
  EXPECT_EQ(saves, 0);
  // The same name is a fine assembler label.
  dialog.FormatSelect->setCurrentIndex(1);
  // The name box still holds "int" from the last case; the change of format alone makes it valid.
  EXPECT_TRUE(dialog.SaveButton->isEnabled());
  EXPECT_EQ(dialog.StatusLabel->text(), "144 × 48 ドット、864 バイト");
}

TEST(ExportDialog, CopyAndSaveHandOverThePreview) {
  TempDir dir;
  const screen::DotScreen dots = Sample();
  choices::ExportChoices choices;
  choices.format = choices::ExportChoices::kDotText;
  // The chooser reads answer by reference, so later assignments decide what the next save is told:
  // a path, an empty string for a cancelled dialog, or a path that cannot be written.
  QString suggested, answer = QString::fromStdString(dir / "out.lxv");
  TExportDialog dialog(nullptr, dots, code::BandRect(0, 3, 1, 2), choices,
                       [&](QWidget*, const QString& name) {
                         suggested = name;
                         return answer;
                       });
  // The preview shows CR LF as line breaks; the text handed over keeps them.
  const QString text = dialog.Text;
  // The carriage returns are taken out of the expected text only. Both the clipboard and the saved
  // file are compared with the text that still has them.
  std::string lines = text.toStdString();
  std::erase(lines, '\r');
  EXPECT_EQ(dialog.PreviewMemo->toPlainText().toStdString(), lines);
  EXPECT_EQ(text.toStdString(),
            code::ExportCode(dots, code::BandRect(0, 3, 1, 2), ToCodeOptions(choices)).text);
  // Emptied first, so the text found afterwards can only have come from this click.
  QGuiApplication::clipboard()->clear();
  dialog.CopyButton->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), text);

  dialog.SaveButton->click();
  // The suggestion is made of the code's name and the format's extension: "dots" is the default
  // name, and dot-pattern text ends in .lxv.
  EXPECT_EQ(suggested, "dots.lxv");
  EXPECT_EQ(ReadAll(dir / "out.lxv"), text.toStdString());
  EXPECT_TRUE(dialog.StatusLabel->text().endsWith("に保存しました"));
  // Cancelled: nothing written. A folder that is not there: the writer's reason.
  answer.clear();
  // The file of the first save is removed, so a count of 0 after the cancelled one proves that
  // nothing was written anew.
  std::filesystem::remove(dir / "out.lxv");
  dialog.SaveButton->click();
  EXPECT_EQ(dir.FileCount(), 0u);
  answer = QString::fromStdString(dir / "no/such/out.lxv");
  dialog.SaveButton->click();
  EXPECT_TRUE(dialog.StatusLabel->text().startsWith("保存できませんでした: "))
      << dialog.StatusLabel->text().toStdString();
  // The close button ends the dialog with Accepted rather than Rejected.
  dialog.CloseButton->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Covers columns reversed, rows reversed and both at once, where a single message has to name both
// pairs of edges.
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
    // Each setValue that changes a box updates the dialog, so it passes through ranges that mix
    // the old case with the new. Only the state after the fourth edge is checked.
    dialog.X0Edit->setValue(c.x0);
    dialog.Y0Edit->setValue(c.y0);
    dialog.X1Edit->setValue(c.x1);
    dialog.Y1Edit->setValue(c.y1);
    EXPECT_EQ(dialog.StatusLabel->text(), QString::fromUtf16(c.status));
    EXPECT_EQ(dialog.PreviewMemo->toPlainText(), "");
    EXPECT_FALSE(dialog.CopyButton->isEnabled());
    EXPECT_FALSE(dialog.SaveButton->isEnabled());
  }
  // The last case left X1 and Y1 at 8, so the range is now the single dot at 8, 8. Equal edges are
  // valid, as both belong to the range. A byte holds eight dots of a column in this packing, so
  // the height is given as 8 and the size as one byte.
  dialog.X0Edit->setValue(8);
  dialog.Y0Edit->setValue(8);
  EXPECT_EQ(dialog.StatusLabel->text(), "1 × 8 ドット、1 バイト");
  EXPECT_TRUE(dialog.CopyButton->isEnabled());
}

// The status line's length changes with every choice. The test starts from a small selection with
// a short message and then brings up longer ones, and none may make the window grow.
TEST(ExportDialog, KeepsItsSizeWhateverItSays) {
  const screen::DotScreen dots = Sample();
  TExportDialog dialog(nullptr, dots, screen::DotRect{3, 5, 4, 12}, {}, nullptr);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  const QSize size = dialog.size();
  // Pending events run first: a layout that wants another size asks for it through a posted event,
  // and a comparison made at once would miss the change.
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
  // BASIC over the whole screen adds the note that lines are cut at 80 characters, one of the
  // longest messages that is not a refusal.
  dialog.FormatSelect->setCurrentIndex(2);
  dialog.WholeRadio->setChecked(true);
  unchanged("BASIC with its note");
  // Two hundred digits make an invalid C name, and the refusal quotes the name. The message is
  // thus far wider than the window and must not stretch it.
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
  // Fourteen values have thirteen commas between them. The line takes 10 + 14 * 4 + 13 = 79
  // characters; a fifteenth value would bring it to 84, past the limit of 80.
  EXPECT_EQ(lines[1].count(','), 13);
  // Decimal values differ in length, and so do the lines.
  dialog.DecimalCheck->setChecked(true);
  // Decimal values take one to three digits. Seventeen of three digits need 10 + 17 * 3 + 16 = 77
  // characters and an eighteenth makes 81, so 17 is the least a line holds after a four-digit line
  // number. Lines with shorter values reach the 20 asked for.
  dialog.BytesPerLineEdit->setValue(20);
  EXPECT_TRUE(
      dialog.StatusLabel->text().endsWith(QStringLiteral(u"1 行 17〜20 バイトずつ書きます")))
      << dialog.StatusLabel->text().toStdString();
  dialog.BytesPerLineEdit->setValue(16);
  // What fits says nothing more; nor do the other formats.
  dialog.DecimalCheck->setChecked(false);
  // Fourteen is just what a hexadecimal line holds, so no line is cut and the note goes away.
  dialog.BytesPerLineEdit->setValue(14);
  EXPECT_EQ(dialog.StatusLabel->text(), "144 × 48 ドット、864 バイト");
  // Sixteen would bring the note back in BASIC; the change to C in the next step must drop it.
  dialog.BytesPerLineEdit->setValue(16);
  dialog.FormatSelect->setCurrentIndex(0);
  EXPECT_EQ(dialog.StatusLabel->text(), "144 × 48 ドット、864 バイト");
}

// The message after a copy names the kind of code and counts its lines, and it lasts only until
// the next choice is made.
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
    // The line count is the number of line feeds, which is right because the text ends with one.
    // The size is 16 * 16 / 8 = 32 bytes. Each arg() fills the lowest placeholder left, so the
    // kind of code goes in first and the count second.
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
  // The first half checks which boxes each format offers; the second ticks the boxes and checks
  // what reaches the choices and the text.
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
  // Binary is off for BASIC, yet setChecked works on a disabled box and the choice is recorded. It
  // has to stay in the choices for the formats that use it, while the BASIC text is the one the
  // exporter writes with the same field set.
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
  // Each row has one dot, at column 10 + k + y % 16. For rows 4 to 19 the remainder runs 4..15 and
  // then 0..3, so frame k spans columns 10 + k to 25 + k and all 16 rows.
  for (int k = 0; k < 3; ++k) {
    for (int y = 4; y < 20; ++y) screen::SetDot(frames[k], 10 + k + (y % 16), y, true);
  }
  // The 1 is the frame on show, counted from zero, and the empty list after it names the frames
  // that could not be read. The dialog starts with that one frame, so the text is that of
  // frames[1].
  TExportDialog dialog(nullptr, frames, 1, {}, std::nullopt, {}, nullptr);
  // isVisibleTo is asked rather than isVisible, because the dialog is never shown here and
  // isVisible would be false for each of its parts.
  EXPECT_TRUE(dialog.FramesGroup->isVisibleTo(&dialog));
  EXPECT_TRUE(dialog.ThisFrameRadio->isChecked());
  EXPECT_EQ(dialog.Text, Expected(frames[1], screen::kWholeScreen, {}));

  // The drawn dots of every frame chosen, rows packed from their top row.
  dialog.AllFramesRadio->setChecked(true);
  dialog.DrawnRadio->setChecked(true);
  dialog.PackRowsCheck->setChecked(true);
  // The region covers the drawn dots of all three frames: from column 10 of the first to column 10
  // + 2 + 15 = 27 of the last, 18 columns wide.
  const screen::DotRect drawn{10, 4, 10 + 2 + 15, 19};
  EXPECT_EQ(dialog.Region, drawn);
  code::CodeOptions options = ToCodeOptions(dialog.Choices);
  EXPECT_EQ(options.packing, code::RowPacking::kRows);
  EXPECT_EQ(dialog.Text, QString::fromStdString(code::ExportFrames(frames, drawn, options).text));
  // One frame takes 18 * 16 / 8 = 36 bytes, and three take 108.
  EXPECT_EQ(dialog.StatusLabel->text(), QStringLiteral(u"18 × 16 ドット × 3 フレーム、108 バイト"));

  dialog.FrameRangeRadio->setChecked(true);
  // The boxes count frames from 1, so 3 to 2 is a reversed range and is refused as reversed edges
  // are.
  dialog.FirstFrameEdit->setValue(3);
  dialog.LastFrameEdit->setValue(2);
  EXPECT_TRUE(dialog.StatusLabel->text().startsWith(QStringLiteral(u"フレームの範囲が逆です")));
  EXPECT_FALSE(dialog.SaveButton->isEnabled());
  dialog.FirstFrameEdit->setValue(2);
  dialog.LastFrameEdit->setValue(3);
  // Frames 2 to 3 are the indexes 1 and 2, hence the subspan. The drawn part follows the frames
  // chosen, so the region is read back from the dialog and not taken from the rectangle above.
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
  // The frame on show is index 0, which has no fault, so it can still be copied.
  faulty.ThisFrameRadio->setChecked(true);
  EXPECT_TRUE(faulty.CopyButton->isEnabled());

  // One frame: nothing to choose, and the text as before.
  TExportDialog one(nullptr, frames[0], std::nullopt, {}, nullptr);
  EXPECT_FALSE(one.FramesGroup->isVisibleTo(&one));
}

// The part and the frames last written come back with the dialog, where
// the text and the selection still offer them; at first it offers the
// selection, and a dialog opened and closed keeps that as it was.
TEST(ExportDialog, ThePartAndTheFramesAreKept) {
  // Frame k has a single dot, at column 10 + k of row 10, so the drawn region tells which frames
  // were taken into account.
  std::vector<screen::DotScreen> frames(4);
  for (int k = 0; k < 4; ++k) screen::SetDot(frames[k], 10 + k, 10, true);
  const screen::DotRect selection{0, 0, 15, 15};
  choices::ExportChoices kept;
  {
    TExportDialog dialog(nullptr, frames, 0, {}, selection, {}, nullptr);
    EXPECT_TRUE(dialog.SelectionRadio->isChecked());
    EXPECT_EQ(dialog.Choices, choices::ExportChoices{}) << "nothing chosen, nothing kept";
    dialog.DrawnRadio->setChecked(true);
    dialog.FrameRangeRadio->setChecked(true);
    dialog.FirstFrameEdit->setValue(2);
    dialog.LastFrameEdit->setValue(3);
    // The choices are copied out before the dialog goes away; the second dialog gets them as its
    // starting point.
    kept = dialog.Choices;
  }
  EXPECT_EQ(kept.part, choices::ExportPart::kDrawn);
  EXPECT_EQ(kept.frames, choices::ExportFrames::kRange);
  TExportDialog again(nullptr, frames, 0, {}, selection, kept, nullptr);
  EXPECT_TRUE(again.DrawnRadio->isChecked());
  EXPECT_TRUE(again.FrameRangeRadio->isChecked());
  EXPECT_EQ(again.FirstFrameEdit->value(), 2);
  EXPECT_EQ(again.LastFrameEdit->value(), 3);
  // Frames 2 and 3 are the indexes 1 and 2, with dots at columns 11 and 12. The region is worked
  // out again from the kept part and range, since no box for the edges was touched.
  EXPECT_EQ(again.Region, (screen::DotRect{11, 10, 12, 10}));
  // Whole chosen over a selection is kept; with no selection, whole is what
  // is offered anyway.
  again.WholeRadio->setChecked(true);
  EXPECT_EQ(again.Choices.part, choices::ExportPart::kWhole);
  TExportDialog alone(nullptr, frames, 0, {}, std::nullopt, {}, nullptr);
  alone.WholeRadio->setChecked(true);
  EXPECT_EQ(alone.Choices.part, choices::ExportPart::kOffered);
}

TEST(ExportDialog, HeldFramesWrittenOnceWithTheirCounts) {
  // A picture held for three frames between two others.
  std::vector<screen::DotScreen> frames(5);
  // The frames start out empty and differ in their first byte alone: 1, 2, 2, 2, 3. That makes
  // runs of one, three and one.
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
  // One count for each picture written, not for each frame: 1 + 3 + 1 gives back the five frames.
  EXPECT_TRUE(dialog.Text.contains("const unsigned char dots_counts[3] = {\n    1, 3, 1\n};"));
  // Three pictures of 864 bytes make 2592; the five frames are named beside them.
  EXPECT_EQ(dialog.StatusLabel->text(),
            QStringLiteral(u"144 × 48 ドット × 3 フレーム（5 コマ）、2592 バイト"));
  // Dot-pattern text holds the picture as its frames repeated.
  dialog.FormatSelect->setCurrentIndex(3);
  EXPECT_FALSE(dialog.FrameCountsCheck->isEnabled());
}

// Eight frames of a 16 x 16 sprite at the top left: a block walking right a
// column a frame over a still floor, a dot that flickers on for one frame and
// a lone dot that comes on for good, so that a budget has detail of every kind
// to give up.
std::vector<screen::DotScreen> Walk() {
  std::vector<screen::DotScreen> frames(8);
  for (int k = 0; k < 8; ++k) {
    // The floor fills row 15 in each frame, so it costs a packed stream nothing after the first.
    for (int x = 0; x < 16; ++x) screen::SetDot(frames[k], x, 15, true);
    for (int y = 6; y < 12; ++y) {
      // The block covers columns k to k + 5 in rows 6 to 11. In the last frame it ends at column
      // 12, so it stays inside the 16 columns that the tests export.
      for (int x = k; x < k + 6; ++x) screen::SetDot(frames[k], x, y, true);
    }
  }
  // Both single dots stand clear of the block and the floor. The one at 14, 1 is on in frame index
  // 3 alone, the one at 1, 2 from index 5 to the end.
  screen::SetDot(frames[3], 14, 1, true);
  for (int k = 5; k < 8; ++k) screen::SetDot(frames[k], 1, 2, true);
  return frames;
}
// Sixteen columns by sixteen rows, 32 bytes a frame. The eight frames of Walk() therefore come to
// 256 bytes before packing.
constexpr screen::DotRect kCorner{0, 0, 15, 15};

// The radio button comes first, since the edge boxes are off while another part is chosen. The
// four edges arrive one by one, so the region is the wanted one only after the last call.
void ChooseRegion(TExportDialog& dialog, const screen::DotRect& r) {
  dialog.NumbersRadio->setChecked(true);
  dialog.X0Edit->setValue(r.left);
  dialog.Y0Edit->setValue(r.top);
  dialog.X1Edit->setValue(r.right);
  dialog.Y1Edit->setValue(r.bottom);
}

// Packs what the choices ask at once, as the dialog does after its short
// wait, and lets the result arrive.
void Pack(TExportDialog& dialog) {
  dialog.PackNow();
  // The result arrives through the event loop, which qWaitFor keeps running. A failed ASSERT here
  // leaves this helper only; the test that called it goes on.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.Packing(); }));
}

// What lvx2code --pack makes of the same frames and choices.
struct DirectPack {
  // The packed stream with its figures and the frames as decoded, kept apart from the source text
  // written from it, as some tests need only one of the two.
  code::Packed packed;
  std::string text;
};
// Repeats the dialog's work without the dialog: each frame's region becomes bytes, the bytes are
// packed together, and the stream is written as source.
DirectPack PackDirectly(std::span<const screen::DotScreen> frames, const screen::DotRect& region,
                        const choices::ExportChoices& choices) {
  const code::CodeOptions code = ToCodeOptions(choices);
  std::vector<std::string> bytes;
  for (const screen::DotScreen& dots : frames) {
    // Bit order, inversion and row packing are applied before the packing, so the stream holds
    // bytes in the form the exported code will use, and its size depends on these choices.
    bytes.push_back(code::RegionBytes(dots, region, code.bitOrder, code.invert, code.packing));
  }
  DirectPack direct;
  direct.packed = code::PackFrames(bytes, ToPackOptions(choices, region.Width()));
  code::PackCodeOptions write;
  write.code = code;
  write.summary = code::CodeSummary(region, code.bitOrder, code.invert, code.packing,
                                    static_cast<int>(frames.size()));
  direct.text = code::ExportPacked(direct.packed, write).text;
  return direct;
}

// Goes from the waiting state through several formats to three transitions: a new name, a change
// during a running pack, and a choice that rules packing out.
TEST(ExportDialog, PackedWritesWhatExportPackedWrites) {
  const std::vector<screen::DotScreen> frames = Walk();
  TExportDialog dialog(nullptr, frames, 0, {}, std::nullopt, {}, nullptr);
  EXPECT_FALSE(dialog.PackCheck->isEnabled()) << "one frame is no table";
  dialog.AllFramesRadio->setChecked(true);
  ASSERT_TRUE(dialog.PackCheck->isEnabled());
  EXPECT_FALSE(dialog.BudgetEdit->isEnabled());
  ChooseRegion(dialog, kCorner);
  dialog.PackCheck->setChecked(true);
  // Packed after a short wait, offering nothing old meanwhile.
  EXPECT_TRUE(dialog.PackTimer->isActive());
  EXPECT_EQ(dialog.StatusLabel->text(), QStringLiteral(u"圧縮しています…"));
  EXPECT_TRUE(dialog.Text.isEmpty());
  EXPECT_FALSE(dialog.CopyButton->isEnabled());
  EXPECT_FALSE(dialog.SaveButton->isEnabled());

  // Format and dialect are list indexes, so 1 with 3 is the assembler with kDefb. A keyEvery of 0
  // asks for a key frame at the start alone, and 1 makes each frame a key frame.
  const struct {
    int format, dialect;
    bool msbTop, invert, rows;
    int keyEvery;
    const char* name;
  } cases[] = {
      {0, 0, false, false, false, 0, "walk"},   {1, 0, true, false, false, 3, "walk"},
      {1, 3, false, true, false, 0, "sprite"},  {2, 0, false, false, true, 2, "walk"},
      {0, 0, false, true, true, 1, "all_keys"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format * 10 + c.dialect);
    choices::ExportChoices want;
    want.format = kFormatsShown[c.format];
    want.dialect = kDialectsShown[c.dialect];
    want.name = c.name;
    want.bitOrder = c.msbTop ? choices::ExportChoices::kMsbTop : choices::ExportChoices::kLsbTop;
    want.invert = c.invert;
    want.packRows = c.rows;
    want.pack = true;
    want.keyEvery = c.keyEvery;
    dialog.FormatSelect->setCurrentIndex(c.format);
    dialog.DialectSelect->setCurrentIndex(c.dialect);
    dialog.NameEdit->setText(c.name);
    dialog.MsbTopCheck->setChecked(c.msbTop);
    dialog.InvertCheck->setChecked(c.invert);
    dialog.PackRowsCheck->setChecked(c.rows);
    dialog.KeyEveryEdit->setValue(c.keyEvery);
    Pack(dialog);
    // The part and the frames are another test's.
    want.part = dialog.Choices.part, want.frames = dialog.Choices.frames;
    // The region and frame fields are copied from the dialog, so the comparison below judges only
    // the choices this loop sets.
    want.left = dialog.Choices.left, want.top = dialog.Choices.top;
    want.right = dialog.Choices.right, want.bottom = dialog.Choices.bottom;
    want.firstFrame = dialog.Choices.firstFrame, want.lastFrame = dialog.Choices.lastFrame;
    EXPECT_EQ(dialog.Choices, want);
    const std::string expected = PackDirectly(frames, kCorner, want).text;
    // Two empty texts would be equal, so the expected one must have content before the comparison
    // means anything.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(dialog.Text.toStdString(), expected);
    EXPECT_EQ(dialog.PreviewMemo->toPlainText(), dialog.Text);
    EXPECT_TRUE(dialog.SaveButton->isEnabled());
    // Packed code has its own constants and holds, and no readable form.
    for (QWidget* off : std::initializer_list<QWidget*>{
             dialog.FrameCountsCheck, dialog.PictureCheck, dialog.BinaryCheck, dialog.StringsCheck,
             dialog.ConstantsCheck}) {
      EXPECT_FALSE(off->isEnabled()) << off->metaObject()->className();
    }
    // Decimal is the one number form left to packed code, and only in BASIC.
    EXPECT_EQ(dialog.DecimalCheck->isEnabled(), c.format == 2);
  }

  // The name changes the text alone: written again from the stream at hand.
  dialog.FormatSelect->setCurrentIndex(0);
  Pack(dialog);
  dialog.NameEdit->setText("hop");
  // Checked right after the name changes, without waiting: no new pack may have started, and the
  // text below must already carry the new name.
  EXPECT_FALSE(dialog.Packing());
  choices::ExportChoices named = dialog.Choices;
  EXPECT_EQ(dialog.Text.toStdString(), PackDirectly(frames, kCorner, named).text);
  EXPECT_TRUE(dialog.Text.contains("hop_next"));

  // A change while a pack runs is packed after it, and only its stream shown.
  dialog.BudgetEdit->setValue(60);
  // Starts a pack with a budget of 60, then changes the key frame distance while it is under way.
  // The finished text must match both values, so the result of the first pack must not be the one
  // left on show.
  dialog.PackNow();
  dialog.KeyEveryEdit->setValue(4);
  Pack(dialog);
  named = dialog.Choices;
  EXPECT_EQ(named.budget, 60);
  EXPECT_EQ(named.keyEvery, 4);
  EXPECT_EQ(dialog.Text.toStdString(), PackDirectly(frames, kCorner, named).text);

  // Not for dot-pattern text, nor for one frame: the plain export again.
  dialog.FormatSelect->setCurrentIndex(3);
  // Dot-pattern text rules packing out. The dialog returns to the plain export at once, with all
  // frames still chosen, and no pack is left running.
  EXPECT_FALSE(dialog.PackCheck->isEnabled());
  EXPECT_FALSE(dialog.Packing());
  EXPECT_EQ(dialog.Text,
            QString::fromStdString(
                code::ExportFrames(frames, kCorner, ToCodeOptions(dialog.Choices)).text));
  dialog.FormatSelect->setCurrentIndex(0);
  dialog.ThisFrameRadio->setChecked(true);
  EXPECT_FALSE(dialog.PackCheck->isEnabled());
  EXPECT_EQ(dialog.Text, Expected(frames[0], kCorner, dialog.Choices));
}

TEST(ExportDialog, PackedChoicesComeAndGoWithTheDialog) {
  choices::ExportChoices given;
  given.pack = true;
  given.keyEvery = 4;
  given.budget = 300;
  const std::vector<screen::DotScreen> frames = Walk();
  // The dialog starts on one frame, where packing is not offered. The box is still ticked and the
  // choices come back unchanged, so opening and closing it loses nothing.
  TExportDialog dialog(nullptr, frames, 0, {}, std::nullopt, given, nullptr);
  EXPECT_TRUE(dialog.PackCheck->isChecked());
  EXPECT_EQ(dialog.KeyEveryEdit->value(), 4);
  EXPECT_EQ(dialog.BudgetEdit->value(), 300);
  EXPECT_EQ(dialog.Choices, given);
  dialog.KeyEveryEdit->setValue(0);
  dialog.BudgetEdit->setValue(0);
  // At 0 both boxes show words in place of a number: key frames at the first only, and no limit on
  // the size.
  EXPECT_EQ(dialog.KeyEveryEdit->text(), QStringLiteral(u"最初だけ"));
  EXPECT_EQ(dialog.BudgetEdit->text(), QStringLiteral(u"なし（そのまま）"));
}

// The byte limits are worked out from two packs made beforehand, so the test does not depend on
// the exact size the packer reaches for this sample.
TEST(ExportDialog, PackedFiguresOnTheStatusLine) {
  const std::vector<screen::DotScreen> frames = Walk();
  TExportDialog dialog(nullptr, frames, 0, {}, std::nullopt, {}, nullptr);
  dialog.AllFramesRadio->setChecked(true);
  ChooseRegion(dialog, kCorner);
  dialog.PackCheck->setChecked(true);
  choices::ExportChoices want;
  want.pack = true;
  const code::PackStats exact = PackDirectly(frames, kCorner, want).packed.stats;
  // No stream fits in one byte, so the packer gives up all it can and reports the smallest size it
  // reached.
  want.budget = 1;
  const code::PackStats least = PackDirectly(frames, kCorner, want).packed.stats;
  // The cases below need room between the smallest and the exact size; without it no limit could
  // force detail to be given up and still be met.
  ASSERT_FALSE(least.fits);
  ASSERT_LT(least.packedBytes, exact.packedBytes) << "the sample has detail to give up";
  // Builds the words common to all the outcomes. Key frames and raw frames are counted together,
  // and the ratio and the bytes a frame have one decimal: 64 packed bytes would read 4.0 : 1 and
  // 8.0 bytes a frame.
  const auto figures = [](const code::PackStats& s) {
    const QString words = QStringLiteral(
                              u"16 × 16 ドット × 8 フレーム、256 バイトを %1 バイトに圧縮（%2 : 1、"
                              u"1 フレーム %3 バイト）：キーフレーム %4、変化 %5、静止 %6")
                              .arg(s.packedBytes)
                              .arg(256.0 / double(s.packedBytes), 0, 'f', 1)
                              .arg(double(s.packedBytes) / 8, 0, 'f', 1)
                              .arg(s.keys + s.raws)
                              .arg(s.changes)
                              .arg(s.holds);
    // Frames that came to repeat the first ones are said so.
    return s.replays > 0 ? words + QStringLiteral(u"、初めから繰り返し %1").arg(s.replays) : words;
  };
  enum Outcome { kExact, kFitsAsDrawn, kGivesUp, kDoesNotFit };
  // The third limit is halfway between the smallest and the exact size: with 50 and 61 it would be
  // 55, enough for the smallest stream but not for the exact one. The fourth is one byte under the
  // smallest, which nothing can meet.
  const struct {
    int budget;
    Outcome outcome;
  } cases[] = {
      {0, kExact},
      {static_cast<int>(exact.packedBytes) + 40, kFitsAsDrawn},
      {static_cast<int>(least.packedBytes + exact.packedBytes) / 2, kGivesUp},
      {static_cast<int>(least.packedBytes) - 1, kDoesNotFit},
      {0, kExact},  // and back, copy and save offered again
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.budget);
    dialog.BudgetEdit->setValue(c.budget);
    Pack(dialog);
    want.budget = c.budget;
    const code::PackStats s = PackDirectly(frames, kCorner, want).packed.stats;
    const QString status = dialog.StatusLabel->text();
    switch (c.outcome) {
      case kExact:
        EXPECT_EQ(status, figures(s));
        EXPECT_EQ(s.keys + s.raws, 1) << "a key frame at the first alone";
        break;
      case kFitsAsDrawn:
        EXPECT_EQ(
            status,
            figures(s) + QStringLiteral(u"。上限 %1 バイトにそのまま収まります").arg(c.budget));
        break;
      case kGivesUp:
        ASSERT_TRUE(s.fits);
        // At least one thing must have been given up, or the words about flickers, dots and held
        // frames would not be put to the test.
        ASSERT_GT(s.flickersDropped + s.dotsDropped + s.framesHeld, 0);
        EXPECT_EQ(status, figures(s) + QStringLiteral(u"。上限に合わせて、ちらつくドット %1、"
                                                      u"孤立したドット %2、止めたフレーム %3")
                                           .arg(s.flickersDropped)
                                           .arg(s.dotsDropped)
                                           .arg(s.framesHeld));
        break;
      case kDoesNotFit:
        // When the limit cannot be met, packedBytes is the smallest size reached, and the message
        // gives it as the least limit that would do.
        EXPECT_EQ(status, QStringLiteral(u"16 × 16 ドット × 8 フレーム、256 バイト：上限 %1 "
                                         u"バイトには収まりません（最小 %2 バイト）")
                              .arg(c.budget)
                              .arg(s.packedBytes));
        break;
    }
    // Copy, save, text and player go together: a stream over the limit must not be offered in
    // part.
    const bool offered = c.outcome != kDoesNotFit;
    EXPECT_EQ(dialog.CopyButton->isEnabled(), offered);
    EXPECT_EQ(dialog.SaveButton->isEnabled(), offered);
    EXPECT_EQ(dialog.Text.isEmpty(), !offered);
    EXPECT_EQ(dialog.PlayerView->pixmap().isNull(), !offered) << "nothing written, nothing played";
  }

  // A copy says what it holds and what it came to.
  dialog.CopyButton->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), dialog.Text);
  EXPECT_EQ(
      dialog.StatusLabel->text(),
      QStringLiteral(u"圧縮した C の配列とデコーダーをクリップボードにコピーしました（16 × 16 "
                     u"ドット × 8 フレーム、256 バイトを %1 バイトに圧縮、%2 行）")
          .arg(exact.packedBytes)
          .arg(dialog.Text.count('\n')));
}

// The player's picture at the screen's top left, one dot a block of pixels.
// Dots the player shows in blue on red; faults counts pixels in neither.
screen::DotScreen PlayerDots(const TExportDialog& dialog, int width, int height, int& faults) {
  const QImage picture = dialog.PlayerView->pixmap().toImage();
  // The scale comes from the picture's width, and the size check catches a width that is no whole
  // multiple. A missing picture gives scale 0, which skips the loop; the caller's own check of the
  // width then reports it.
  const int scale = picture.width() / width;
  EXPECT_EQ(picture.size(), QSize(width * scale, height * scale));
  screen::DotScreen dots{};
  faults = 0;
  for (int y = 0; y < height && scale > 0; ++y) {
    for (int x = 0; x < width; ++x) {
      // Takes the middle of each block, away from its edges. A pixel of any third colour counts as
      // a fault and as a dot that is off.
      const QRgb pixel = picture.pixel(x * scale + scale / 2, y * scale + scale / 2);
      if (pixel != qRgb(255, 0, 0) && pixel != qRgb(0, 0, 255)) ++faults;
      screen::SetDot(dots, x, y, pixel == qRgb(0, 0, 255));
    }
  }
  return dots;
}

// Checks each frame the player shows twice: against the frames the packer says its stream decodes
// to, and against the dots that were drawn.
TEST(ExportDialog, ThePlayerShowsTheDecodedFrames) {
  const std::vector<screen::DotScreen> frames = Walk();
  const ExportPlayback look{0x0000FF, 0xFF0000, 20};  // red, blue (00BBGGRR), 20 a second
  TExportDialog dialog(nullptr, frames, 0, {}, std::nullopt, {}, nullptr, look);
  // Twenty frames a second leave 1000 / 20 = 50 milliseconds for each.
  EXPECT_EQ(dialog.PlayTimer->interval(), 50);
  // With the timer stopped, only the test's own calls to PlayerTick move the player on, so each
  // frame can be examined in turn.
  dialog.PlayButton->setChecked(false);  // the test steps it
  dialog.AllFramesRadio->setChecked(true);
  dialog.PackCheck->setChecked(true);
  EXPECT_FALSE(dialog.PlayerBox->isEnabled()) << "nothing packed yet";
  // The second region starts at column 2 and row 3, to catch a player that ignores the offset.
  // Sixteen columns are drawn six pixels to a dot, the whole screen's 144 two pixels to a dot.
  const struct {
    screen::DotRect region;
    bool rows, invert, msbTop;
    int scale;
    int budget;  // 0: exact, else a share of the exact size
  } cases[] = {
      {kCorner, false, false, false, 6, 0},
      {{2, 3, 17, 18}, true, true, true, 6, 0},
      {screen::kWholeScreen, false, true, false, 2, 0},
      {kCorner, false, false, false, 6, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.region.left * 10 + c.budget);
    ChooseRegion(dialog, c.region);
    dialog.PackRowsCheck->setChecked(c.rows);
    dialog.InvertCheck->setChecked(c.invert);
    dialog.MsbTopCheck->setChecked(c.msbTop);
    choices::ExportChoices want = dialog.Choices;
    // The dialog may still hold a limit, so it is set to 0 here to measure the exact size first.
    want.budget = 0;
    const int height = code::CodeHeight(c.region, ToCodeOptions(want).packing);
    if (c.budget > 0) {
      const auto exactBytes = PackDirectly(frames, c.region, want).packed.stats.packedBytes;
      // A value of 3 makes the limit two thirds of the exact size: 90 bytes would give a limit of
      // 60.
      want.budget = static_cast<int>(exactBytes * 2 / c.budget);
    }
    dialog.BudgetEdit->setValue(want.budget);
    Pack(dialog);
    const DirectPack direct = PackDirectly(frames, c.region, want);
    ASSERT_TRUE(dialog.PlayerBox->isEnabled());
    int lossy = 0;
    for (std::size_t k = 0; k < frames.size(); ++k) {
      SCOPED_TRACE(k);
      // The label at k = 0 shows that a new stream starts from its first frame, whichever one the
      // player had reached before.
      EXPECT_EQ(dialog.PlayerFrameLabel->text(), QStringLiteral(u"フレーム %1 / 8").arg(k + 1));
      EXPECT_EQ(dialog.PlayerView->pixmap().width(), c.region.Width() * c.scale);
      int faults = 0;
      const screen::DotScreen shown = PlayerDots(dialog, c.region.Width(), height, faults);
      EXPECT_EQ(faults, 0) << "a pixel in neither colour";
      // As the encoder says the decoder shows it, in the export's own bytes.
      const code::CodeOptions options = ToCodeOptions(want);
      // The player's picture begins at 0, 0 wherever the region lay on the screen, so the dots are
      // turned back into bytes from that corner. Inversion is applied on the way, which means the
      // player has to show the dots as drawn and not the inverted bytes.
      const screen::DotRect corner{0, 0, c.region.Width() - 1, height - 1};
      EXPECT_EQ(code::RegionBytes(shown, corner, options.bitOrder, options.invert, options.packing),
                direct.packed.shown[k]);
      // Exact: the frame's own dots.
      int differ = 0;
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < c.region.Width(); ++x) {
          // The frame's own dots are read with the region's offset, those of the player without
          // it.
          differ += screen::GetDot(shown, x, y) !=
                    screen::GetDot(frames[k], c.region.left + x, c.region.top + y);
        }
      }
      if (c.budget == 0) {
        EXPECT_EQ(differ, 0);
      }
      lossy += differ > 0;
      // Moves on only after all checks of the frame. Eight ticks bring the player round to the
      // first frame again.
      dialog.PlayerTick();
    }
    // With no limit no frame may differ from its drawing; with one, at least one frame must show
    // its loss in the player.
    EXPECT_EQ(lossy > 0, c.budget > 0) << "a lossy stream is seen before it is written";
  }
  dialog.PlayButton->setChecked(true);
  EXPECT_TRUE(dialog.PlayTimer->isActive());
  dialog.FormatSelect->setCurrentIndex(3);  // no packing: nothing to play
  // The play button stays pressed, but without a stream the timer must stop and the picture must
  // go.
  EXPECT_FALSE(dialog.PlayTimer->isActive());
  EXPECT_TRUE(dialog.PlayerView->pixmap().isNull());
}

// The page of layout, declarations, line ends and template: each choice in
// the preview as the exporter writes it, a pair's header saved beside the
// source, and a template read from its file or refused with its line.
TEST(ExportDialog, LayoutDeclarationsLineEndsAndTemplate) {
  TempDir dir;
  const screen::DotScreen dots = Sample();
  // Ten columns by twelve rows: neither is a multiple of eight, so bytes taken across and bytes
  // taken down both end in a part-filled one.
  const screen::DotRect part{0, 0, 9, 11};
  QString answer = QString::fromStdString(dir / "walk.c");
  TExportDialog dialog(nullptr, dots, part, {}, [&](QWidget*, const QString&) { return answer; });
  EXPECT_EQ(dialog.Choices, choices::ExportChoices{}) << "nothing chosen, nothing kept";
  EXPECT_FALSE(dialog.LinkSelect->isEnabled());
  EXPECT_FALSE(dialog.TemplateButton->isEnabled()) << "no chooser given";
  dialog.NameEdit->setText("walk");
  dialog.LayoutSelect->setCurrentIndex(1);
  dialog.TypeSelect->setCurrentIndex(1);
  dialog.ConstCheck->setChecked(false);
  dialog.QualifierEdit->setText("PROGMEM");
  dialog.HeaderCheck->setChecked(true);
  dialog.LineEndSelect->setCurrentIndex(1);
  choices::ExportChoices want;
  want.name = "walk";
  // headerPair and crlf reach beyond the array: the first brings in a second file, the second
  // changes every line of the text.
  want.across = want.headerPair = want.crlf = true;
  want.constant = false;
  want.elementType = code::ElementType::kUint8;
  want.qualifier = "PROGMEM";
  EXPECT_EQ(dialog.Choices, want);
  const std::string source = code::ExportCode(dots, part, ToCodeOptions(want)).text;
  EXPECT_EQ(dialog.Text.toStdString(), source);
  // This one string covers six choices: the include for the header, CR LF, the uint8_t type, the
  // name, no const, and the qualifier after the brackets.
  EXPECT_NE(source.find("#include \"walk.h\"\r\nuint8_t walk[] PROGMEM = {"), std::string::npos)
      << source;
  EXPECT_TRUE(dialog.StatusLabel->text().contains("walk.h"));
  // The chooser names walk.c alone; the header is written next to it without a second question.
  dialog.SaveButton->click();
  EXPECT_EQ(ReadAll(dir / "walk.c"), source);
  EXPECT_EQ(ReadAll(dir / "walk.h"), code::ExportCodeHeader(dots, part, ToCodeOptions(want)).text);
  // static with a header cannot be: said so, nothing offered.
  dialog.StaticCheck->setChecked(true);
  EXPECT_FALSE(dialog.SaveButton->isEnabled());
  // The words are compared with those for the exporter's own fault, so the dialog must pass its
  // reason on and not make up another.
  EXPECT_EQ(dialog.StatusLabel->text(),
            CodeFaultText(code::ExportCode(dots, part, ToCodeOptions(dialog.Choices)).fault));
  dialog.StaticCheck->setChecked(false);

  // The assembler's own choices: linking for GNU as, ORG for the others.
  dialog.FormatSelect->setCurrentIndex(1);
  // The dialect is still the first in the list, GNU as, which has linking but no ORG here. The C
  // element type has no meaning for an assembler and is off.
  EXPECT_TRUE(dialog.LinkSelect->isEnabled());
  EXPECT_FALSE(dialog.OrgEdit->isEnabled());
  EXPECT_FALSE(dialog.TypeSelect->isEnabled());
  dialog.DialectSelect->setCurrentIndex(1);
  dialog.OrgEdit->setValue(0xC000);
  // A hexadecimal number with an H at its end must begin with a digit, so C000 gets a leading
  // zero. The CR LF chosen for C holds for the assembler too.
  EXPECT_TRUE(dialog.Text.contains("\tORG 0C000H\r\n"));

  WriteAll(dir / "list.json.tmpl", "[{{bytes form=dec}}]\n");
  WriteAll(dir / "bad.tmpl", "ok\n{{colour}}\n");
  dialog.OpenTemplate = [&](QWidget*) { return QString::fromStdString(dir / "bad.tmpl"); };
  // Setting OpenTemplate tells the dialog nothing, so its state is refreshed by hand before the
  // button can come on.
  dialog.ChoicesChange();
  ASSERT_TRUE(dialog.TemplateButton->isEnabled());
  dialog.TemplateButton->click();
  // The path is kept although the template is refused, so the user sees which file the message is
  // about. The unknown word stands on the template's second line, and the message has to name that
  // line.
  EXPECT_EQ(dialog.Choices.templatePath, dir / "bad.tmpl");
  EXPECT_FALSE(dialog.SaveButton->isEnabled());
  EXPECT_TRUE(dialog.StatusLabel->text().contains(QStringLiteral(u"2 行目")))
      << dialog.StatusLabel->text().toStdString();
  // A path typed into the box is read as one from the chooser is. The template ends its line with
  // LF alone, and the text still ends with CR LF, as the line end chosen earlier holds for
  // templates too.
  dialog.TemplateEdit->setText(QString::fromStdString(dir / "list.json.tmpl"));
  EXPECT_TRUE(dialog.SaveButton->isEnabled());
  EXPECT_TRUE(dialog.Text.startsWith("[")) << dialog.Text.toStdString();
  EXPECT_TRUE(dialog.Text.endsWith("]\r\n"));
  dialog.TemplateEdit->setText(QString::fromStdString(dir / "absent.tmpl"));
  EXPECT_FALSE(dialog.SaveButton->isEnabled());
  // BASIC strings hold a band each, so no note of bytes a line.
  dialog.TemplateEdit->clear();
  dialog.FormatSelect->setCurrentIndex(2);
  dialog.StringsCheck->setChecked(true);
  EXPECT_TRUE(dialog.SaveButton->isEnabled());
  EXPECT_FALSE(dialog.StatusLabel->text().contains(QStringLiteral(u"80 文字")))
      << dialog.StatusLabel->text().toStdString();
}

// XBM saved from the dialog as Qt's own XBM reader takes it.
TEST(ExportDialog, XbmAsQtReadsIt) {
  TempDir dir;
  const screen::DotScreen dots = Sample();
  // Nineteen columns by twelve rows, starting at column 3. XBM fills each row up to whole bytes,
  // so this width shows whether the padding is kept out of the picture.
  const screen::DotRect part{3, 5, 21, 16};
  QString suggested;
  TExportDialog dialog(nullptr, dots, part, {}, [&](QWidget*, const QString& name) {
    suggested = name;
    return QString::fromStdString(dir / "icon.xbm");
  });
  dialog.FormatSelect->setCurrentIndex(4);
  EXPECT_FALSE(dialog.LayoutSelect->isEnabled()) << "XBM has its own layout";
  dialog.SaveButton->click();
  EXPECT_EQ(suggested, "dots.xbm");
  // Naming the format makes Qt use its XBM reader and not guess from the content.
  const QImage image(QString::fromStdString(dir / "icon.xbm"), "XBM");
  // Stops the test if the size is wrong, as the loop below would then read pixels outside the
  // image.
  ASSERT_EQ(image.size(), QSize(part.Width(), part.Height()));
  int differ = 0;
  for (int y = part.top; y <= part.bottom; ++y) {
    for (int x = part.left; x <= part.right; ++x) {
      // A set bit in XBM is a black dot, so a dark pixel must match a dot that is on.
      const bool black = qGray(image.pixel(x - part.left, y - part.top)) < 128;
      differ += black != screen::GetDot(dots, x, y);
    }
  }
  EXPECT_EQ(differ, 0);
}

// A text of frames, packed, on a 1024 x 600 screen less the window manager's
// frame and a panel: every control in view, the buttons too.
TEST(ExportDialog, FitsASmallScreen) {
  choices::ExportChoices packed;
  packed.pack = true;
  TExportDialog dialog(nullptr, Walk(), 0, {}, std::nullopt, packed, nullptr);
  dialog.AllFramesRadio->setChecked(true);
  const QSize small(1024 - 16, 600 - 48 - 32);
  // The minimum is checked before the dialog is shown: a window cannot be made smaller than this,
  // so a larger value would defeat the resize below.
  EXPECT_LE(dialog.minimumSizeHint().width(), small.width());
  EXPECT_LE(dialog.minimumSizeHint().height(), small.height());
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  // At the room 1024 x 600 leaves, every choice shows without scrolling
  // (a smaller screen scrolls them; tests/forms/small_screen_test.cpp).
  dialog.resize(small);
  QApplication::processEvents();
  for (QWidget* w : std::initializer_list<QWidget*>{
           dialog.CopyButton, dialog.SaveButton, dialog.CloseButton, dialog.StatusLabel,
           dialog.BudgetEdit, dialog.PlayerView, dialog.PreviewMemo}) {
    // The controls sit inside other widgets, so each position is mapped to the dialog's own
    // coordinates before it is compared with the dialog's area.
    const QRect at(w->mapTo(&dialog, QPoint(0, 0)), w->size());
    EXPECT_TRUE(dialog.rect().contains(at)) << w->metaObject()->className();
  }
}

TEST(ExportDialog, TilesAndTheirMapWithTheFigures) {
  screen::DotScreen same{};
  // The bytes repeat 1, 2, 4 up to 128, one dot a column, which draws the same diagonal in every 8
  // x 8 cell. The screen has 18 * 6 = 108 such cells, so one tile of 8 bytes and a map of 108 come
  // to 116 bytes against 864.
  for (std::size_t i = 0; i < same.size(); ++i) same[i] = static_cast<std::uint8_t>(1u << (i % 8));
  std::vector<screen::DotScreen> frames = {same, same};
  frames[1][0] = 0xFF;  // one cell of the second frame differs
  TExportDialog dialog(nullptr, frames, 0, {}, std::nullopt, {}, nullptr);
  dialog.WholeRadio->setChecked(true);
  EXPECT_FALSE(dialog.TileSizeSelect->isEnabled());
  dialog.TilesCheck->setChecked(true);
  EXPECT_TRUE(dialog.TileSizeSelect->isEnabled());
  EXPECT_FALSE(dialog.PackCheck->isEnabled());
  EXPECT_EQ(dialog.StatusLabel->text(),
            QStringLiteral(u"タイル 1 個（セル 108 個）：タイル 8 + マップ 108 = 116 バイト、"
                           u"そのままなら 864 バイト"));
  // A size of 32 divides neither 144 nor 48, so the cells at the right and bottom reach past the
  // region. A size of 4 cuts each diagonal cell into quarters.
  const struct {
    bool all;    // every frame, else the one shown
    int size;    // the cells' size
    bool flips;  // flipped and inverted cells the same tile
  } cases[] = {{false, 8, false}, {true, 8, false}, {true, 4, true}, {true, 32, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.all << " " << c.size << " " << c.flips);
    (c.all ? dialog.AllFramesRadio : dialog.ThisFrameRadio)->setChecked(true);
    // The entry is found by the size it stands for, so the order of the list does not matter.
    dialog.TileSizeSelect->setCurrentIndex(dialog.TileSizeSelect->findData(c.size));
    dialog.TileFlipsCheck->setChecked(c.flips);
    // The frame on show is the first, so a span of length 1 is the same choice as that radio
    // button.
    const std::span<const screen::DotScreen> chosen(frames.data(), c.all ? 2 : 1);
    const code::TileSet set =
        code::CutTiles(chosen, screen::kWholeScreen, {c.size, c.size, c.flips, c.flips});
    EXPECT_EQ(dialog.PreviewMemo->toPlainText().toStdString(),
              code::ExportTiles(set, ToCodeOptions(dialog.Choices)).text);
    // Reads the exported source back and expects the same number of frames, so the tiles and map
    // in the text must be enough to rebuild them.
    EXPECT_EQ(code::ReadCodeFrames(dialog.PreviewMemo->toPlainText().toStdString()).frames.size(),
              chosen.size());
    EXPECT_TRUE(dialog.CopyButton->isEnabled());
  }
  // The declarations and line ends hold for the tiles as for any array; the
  // layout across and the header of a pair do not, the tiles having their own.
  dialog.HeaderCheck->setChecked(true);
  dialog.LayoutSelect->setCurrentIndex(1);
  dialog.TypeSelect->setCurrentIndex(1);
  dialog.QualifierEdit->setText("PROGMEM");
  dialog.LineEndSelect->setCurrentIndex(1);
  // Both were set above and are now off. Their values stay, so the text must be written as if they
  // were not set.
  EXPECT_FALSE(dialog.HeaderCheck->isEnabled());
  EXPECT_FALSE(dialog.LayoutSelect->isEnabled());
  EXPECT_TRUE(
      dialog.Text.contains("const uint8_t dots_tiles[DOTS_TILES * DOTS_TILE_BYTES] "
                           "PROGMEM = {\r\n"))
      << dialog.Text.toStdString();
  EXPECT_FALSE(dialog.Text.contains("dots.h"));
  EXPECT_FALSE(dialog.StatusLabel->text().contains("dots.h"));
  // Type, qualifier and line ends have changed since the last reading; the source must still give
  // back both frames that the last case chose.
  EXPECT_EQ(code::ReadCodeFrames(dialog.Text.toStdString()).frames.size(), 2u);
  // A template is a format of its own: no tiles through it.
  dialog.TemplateEdit->setText("any.tmpl");
  EXPECT_FALSE(dialog.TilesCheck->isEnabled());
  dialog.TemplateEdit->clear();
  // Dot-pattern text has no tiles: it is written as it always was.
  dialog.FormatSelect->setCurrentIndex(3);
  EXPECT_FALSE(dialog.TilesCheck->isEnabled());
  EXPECT_EQ(dialog.PreviewMemo->toPlainText().toStdString().find("_tiles"), std::string::npos);
}

}  // namespace
