// The export dialog on its own, offscreen: the preview follows every choice,
// refused choices say why and offer nothing to copy or save, and copy and
// save hand over exactly the previewed text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>

#include "forms/export/export_dialog.h"
#include "temp_dir.h"

namespace {

// Builds export dialogs without a main window and drives them through their own widgets, comparing
// the outcome with a direct call to the exporter. One fixed screen feeds each test, and the
// expected text comes from the same region and choices pushed through ToCodeOptions and
// ExportCode. So these tests check the wiring from widget to choice to text, while the exporter's
// own format is pinned by only a few literals. Saving goes through a callback given to the
// constructor, which lets a test count the calls or pick the path.
screen::DotScreen Sample() {
  screen::DotScreen dots{};
  // The cast keeps the low byte, so i = 37 gives 259 and stores 3. As 7 is odd, 256 bytes in a row
  // are all different, and a region read from the wrong place is unlikely to yield the same text.
  for (std::size_t i = 0; i < dots.size(); ++i) dots[i] = static_cast<std::uint8_t>(i * 7);
  return dots;
}

QString Expected(const screen::DotScreen& dots, const screen::CodeRegion& region,
                 const choices::ExportChoices& choices) {
  return QString::fromStdString(screen::ExportCode(dots, region, ToCodeOptions(choices)).text);
}

TEST(ExportDialog, ThePreviewFollowsEveryChoice) {
  const screen::DotScreen dots = Sample();
  const screen::CodeRegion selection{3, 5, 20, 12};
  TExportDialog dialog(nullptr, dots, selection, {}, nullptr);
  EXPECT_EQ(dialog.windowTitle(), "コードとして書き出す");
  EXPECT_TRUE(dialog.SelectionRadio->isChecked());
  // A selection passed to the constructor becomes the starting region without a click.
  EXPECT_EQ(dialog.Region, selection);
  EXPECT_EQ(dialog.PreviewMemo->toPlainText(), Expected(dots, selection, {}));

  choices::ExportChoices want;
  want.format = choices::ExportChoices::kAsm;
  want.dialect = choices::ExportChoices::kDbDollar;
  want.bitOrder = choices::ExportChoices::kMsbTop;
  want.invert = true;
  want.bytesPerLine = 5;
  // The widgets are set by list position, so index 1 must stay kAsm and dialect index 2 must stay
  // kDbDollar. Reordering either list breaks the comparison with want below.
  dialog.FormatSelect->setCurrentIndex(1);
  dialog.DialectSelect->setCurrentIndex(2);
  dialog.MsbTopCheck->setChecked(true);
  dialog.InvertCheck->setChecked(true);
  dialog.BytesPerLineEdit->setValue(5);
  EXPECT_EQ(dialog.Choices, want);
  EXPECT_EQ(dialog.PreviewMemo->toPlainText(), Expected(dots, selection, want));
  // The first line number matters to BASIC output only, so the field is off while assembler is
  // chosen.
  EXPECT_FALSE(dialog.FirstLineEdit->isEnabled());

  dialog.WholeRadio->setChecked(true);
  // A default CodeRegion stands for the whole screen.
  EXPECT_EQ(dialog.Region, screen::CodeRegion());
  EXPECT_FALSE(dialog.X0Edit->isEnabled());
  dialog.NumbersRadio->setChecked(true);
  EXPECT_EQ(dialog.Region, selection) << "the numbers start at the selection";
  // X0 is now 100 while X1 is still 20, so the range runs backwards and is refused until X1 is
  // raised.
  dialog.X0Edit->setValue(100);
  EXPECT_TRUE(dialog.StatusLabel->text().startsWith("範囲 100,5,20,12 が"));
  EXPECT_FALSE(dialog.CopyButton->isEnabled());
  dialog.X1Edit->setValue(143);
  dialog.Y1Edit->setValue(47);
  dialog.Y0Edit->setValue(40);
  // Both ends are included: 100 to 143 is 44 dots and 40 to 47 is 8, the "44 x 8 dots" expected in
  // the REM line below.
  const screen::CodeRegion numbers{100, 40, 143, 47};
  EXPECT_EQ(dialog.Region, numbers);

  // Only the BASIC fields change here. Dialect, bit order, inversion and bytes per line keep their
  // earlier values, so the comparison also proves that switching formats does not reset them.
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
  // Without a selection the dialog has to fall back to the whole screen. The callback counts its
  // calls, so a save that should have been refused shows up in saves.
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
  // One dialog serves both names, so the last one, "int", is still in the field when the format
  // changes after the loop.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialog.NameEdit->setText(c.name);
    EXPECT_TRUE(dialog.StatusLabel->text().startsWith(c.status))
        << dialog.StatusLabel->text().toStdString();
    EXPECT_EQ(dialog.PreviewMemo->toPlainText(), "");
    EXPECT_FALSE(dialog.CopyButton->isEnabled());
    EXPECT_FALSE(dialog.SaveButton->isEnabled());
  }
  // Calls the handler directly, because click() on a disabled button does nothing. The handler
  // must refuse by itself.
  dialog.SaveButtonClick();
  EXPECT_EQ(saves, 0);
  // The same name is a fine assembler label.
  dialog.FormatSelect->setCurrentIndex(1);
  EXPECT_TRUE(dialog.SaveButton->isEnabled());
  // 144 × 48 dots at eight dots to a byte make 864 bytes.
  EXPECT_EQ(dialog.StatusLabel->text(), "144 × 48 ドット、864 バイト");
}

TEST(ExportDialog, CopyAndSaveHandOverThePreview) {
  TempDir dir;
  const screen::DotScreen dots = Sample();
  choices::ExportChoices choices;
  choices.format = choices::ExportChoices::kDotText;
  // The callback captures both strings by reference, so changing answer between clicks changes
  // what the next save is told.
  QString suggested, answer = QString::fromStdString(dir / "out.lxv");
  TExportDialog dialog(nullptr, dots, screen::CodeRegion::Bands(0, 3, 1, 2), choices,
                       [&](QWidget*, const QString& name) {
                         suggested = name;
                         return answer;
                       });
  // The preview shows CR LF as line breaks; the text handed over keeps them.
  const QString text = dialog.Text;
  std::string lines = text.toStdString();
  std::erase(lines, '\r');
  EXPECT_EQ(dialog.PreviewMemo->toPlainText().toStdString(), lines);
  EXPECT_EQ(
      text.toStdString(),
      screen::ExportCode(dots, screen::CodeRegion::Bands(0, 3, 1, 2), ToCodeOptions(choices)).text);
  // Emptied first so that text left from before cannot make the copy check pass.
  QGuiApplication::clipboard()->clear();
  dialog.CopyButton->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), text);

  dialog.SaveButton->click();
  EXPECT_EQ(suggested, "dots.lxv");
  EXPECT_EQ(ReadAll(dir / "out.lxv"), text.toStdString());
  EXPECT_TRUE(dialog.StatusLabel->text().endsWith("に保存しました"));
  // Cancelled: nothing written. A folder that is not there: the writer's reason.
  answer.clear();
  // The file from the first save has to go, or the count of zero could not show that the cancelled
  // save wrote nothing.
  std::filesystem::remove(dir / "out.lxv");
  dialog.SaveButton->click();
  EXPECT_EQ(dir.FileCount(), 0u);
  answer = QString::fromStdString(dir / "no/such/out.lxv");
  dialog.SaveButton->click();
  EXPECT_TRUE(dialog.StatusLabel->text().startsWith("保存できませんでした: "))
      << dialog.StatusLabel->text().toStdString();
  dialog.CloseButton->click();
  // Closing counts as accepted even when the last save failed.
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace
