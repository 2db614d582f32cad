// The document under its views: nothing a command does to a text that is
// still going in loses any of it, the display edits only what it shows, and
// closing keeps unsaved text for the next start.
#include <gtest/gtest.h>

#include <QAbstractProxyModel>
#include <QApplication>
#include <QComboBox>
#include <QFileSystemModel>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <csignal>
#include <cstdlib>

#include "common/recovery.h"
#include "forms/editor/dot_editor.h"
#include "forms/export/export_dialog.h"
#include "forms/import/import_dialog.h"
#include "forms/support/recovery_dialog.h"
#include "forms/support/shutdown_requests.h"
#include "main_form_fixture.h"
#include "screen/data_file.h"
#include "screen/frames.h"

namespace {

const QRgb kBack = 0xFF58C177;
const QRgb kWord = 0xFF315800;

class DocumentTest : public MainFormTest {
 protected:
  void SetUp() override {
    MainFormTest::SetUp();
    fake.onExec = [this](QDialog& d) {
      if (onExport) {
        if (auto* exporter = dynamic_cast<TExportDialog*>(&d)) return onExport(*exporter);
      }
      static_cast<TImportDialog&>(d).OkButton->click();
      return d.result();
    };
  }

  // A press and release on dot (x, y) at the default scale.
  static void Click(TMainForm& form, QPoint dot, Qt::MouseButton button = Qt::LeftButton) {
    const QPoint at(dot.x() * 2 + 1, dot.y() * 2 + 1);
    QTest::mouseClick(form.Display2, button, Qt::NoModifier, at);
  }
  static QRgb DotShown(TMainForm& form, QPoint dot) {
    return form.Display2->grab().toImage().pixel(dot.x() * 2, dot.y() * 2);
  }
  static void Undo(TMainForm& form) {
    QTest::keyClick(form.DataMemo, Qt::Key_Z, Qt::ControlModifier);
  }

  // A file large enough to go in over many turns of the event loop.
  std::string LargeFile() {
    std::string lines = "0000\r\n";
    while (lines.size() < 400000) lines += "0506\r\n";
    WriteAll(dir / "large.lxv", lines);
    return lines;
  }

  std::function<int(TExportDialog&)> onExport;
};

TEST_F(DocumentTest, EditsWhileALargeFileGoesInKeepAllOfItUnderOneUndo) {
  const std::string lines = LargeFile();
  const QString whole = QString::fromStdU16String(screen::DataFileToText(lines));
  QString picture = QString::fromStdString(dir / "white.png");
  QImage white(144, 48, QImage::Format_RGB32);
  white.fill(Qt::white);
  white.save(picture);

  struct Way {
    const char* name;
    std::function<void(TMainForm&)> edit;
    std::function<QString()> edited;  // the text after the edit
  } ways[] = {
      {"a dot clicked on the display",
       [](TMainForm& form) {
         Click(form, {0, 0});
       },
       [&] { return QString(whole).replace(0, 4, "0100"); }},
      // A text of many frames takes the picture into its first frame alone.
      {"an import",
       [&](TMainForm& form) {
         fake.fileToOpen = picture;
         form.I1->trigger();
       },
       [&] { return QString("0000\n").repeated(6) + whole.mid(30); }},
      {"a clear", [](TMainForm& form) { form.C1->trigger(); }, [] { return QString(); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    auto form = Start();
    ASSERT_TRUE(form->OpenDataFile(QString::fromStdString(dir / "large.lxv")));
    form->ViewButton->click();
    ASSERT_TRUE(form->DataMemo->isReadOnly()) << "the file went in too fast to test this";
    way.edit(*form);
    EXPECT_EQ(Text(*form), way.edited());
    EXPECT_FALSE(form->DataMemo->isReadOnly());
    fake.fileToSave = QString::fromStdString(dir / "saved.lxv");
    form->A1->trigger();
    EXPECT_EQ(QString::fromStdU16String(screen::DataFileToText(ReadAll(dir / "saved.lxv"))),
              way.edited());
    Undo(*form);
    EXPECT_EQ(Text(*form), whole);
    Undo(*form);  // the open itself, whole, one step
    EXPECT_EQ(Text(*form), "");
    EXPECT_FALSE(form->DataMemo->document()->isUndoAvailable());
  }
}

// A file goes in as its bytes turned into text a piece at a time: every
// kind of line break, at and across the pieces' ends, and the byte-order
// mark give the text that the whole file turned at once gives.
TEST_F(DocumentTest, AFileGoingInByPiecesIsTheWholeFilesText) {
  std::string bytes(screen::kUtf8ByteOrderMark);
  const char* breaks[] = {"\r\n", "\r", "\n", "\r\r\n", "\n\r"};
  for (unsigned k = 1; bytes.size() < 300000; ++k) {
    bytes.append(k * 7919 % 23, static_cast<char>('0' + k % 10));
    bytes += k % 97 == 0 ? std::string("\xA0\xFF") : breaks[k * 31 % 5];
  }
  WriteAll(dir / "breaks.lxv", bytes);
  auto form = Start();
  ASSERT_TRUE(form->OpenDataFile(QString::fromStdString(dir / "breaks.lxv")));
  ASSERT_TRUE(form->document()->loading()) << "the file went in too fast to test this";
  form->document()->FinishLoad();
  EXPECT_TRUE(Text(*form) == QString::fromStdU16String(screen::DataFileToText(bytes)));
}

// The export names the editor's frame, and says so when a text holds more
// frames than one table may.
TEST_F(DocumentTest, TheExportTakesTheEditorsFrameAndSaysWhenThereAreTooMany) {
  auto form = Start();
  QString text;
  for (int k = 0; k <= screen::kMaxFrames; ++k)
    text += QStringLiteral("%1\n\n\n\n\n\n").arg(k % 200 + 16, 2, 16);
  form->document()->Load(text);
  form->document()->FinishLoad();
  QString shown, all;
  onExport = [&](TExportDialog& d) {
    shown = d.ThisFrameRadio->text();
    all = d.AllFramesRadio->text();
    return int(QDialog::Rejected);
  };
  form->X1->trigger();
  EXPECT_TRUE(shown.startsWith(QStringLiteral(u"このフレーム（1）")));
  EXPECT_TRUE(all.startsWith(QStringLiteral(u"すべて（4000 フレーム）")));
  ASSERT_EQ(fake.errors.size(), 1);
  EXPECT_TRUE(fake.errors[0].startsWith(QStringLiteral(u"フレームが 4,001 あります")) ||
              fake.errors[0].startsWith(QStringLiteral(u"フレームが 4001 あります")));
  form->D1Click();
  form->Editor->GoToFrame(2);
  form->X1->trigger();
  EXPECT_TRUE(shown.startsWith(QStringLiteral(u"このフレーム（3）")));
}

// An open asks nothing, but what it replaced is one Ctrl+Z away (Ctrl+Y takes
// the file again), and a text never saved is kept for recovery as well.
TEST_F(DocumentTest, AnOpenIsOneUndoStepAndKeepsTheTextItReplaced) {
  const std::string lines = LargeFile();
  const QString whole = QString::fromStdU16String(screen::DataFileToText(lines));
  WriteAll(dir / "small.lxv", "FF\r\n");
  auto form = Start();
  form->DataMemo->setFocus();
  QTest::keyClicks(form->DataMemo, "0102");
  ASSERT_TRUE(form->OpenDataFile(QString::fromStdString(dir / "small.lxv")));
  EXPECT_EQ(Text(*form), "FF\n");
  EXPECT_FALSE(form->document()->modified());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "state/q_lvx"),
                          std::filesystem::directory_iterator()),
            1);
  Undo(*form);
  EXPECT_EQ(Text(*form), "0102");
  QTest::keyClick(form->DataMemo, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Text(*form), "FF\n");

  // A large file going in piece by piece is still one step, and the
  // unchanged text it replaces is not kept again.
  ASSERT_TRUE(form->OpenDataFile(QString::fromStdString(dir / "large.lxv")));
  ASSERT_TRUE(form->DataMemo->isReadOnly()) << "the file went in too fast to test this";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->DataMemo->isReadOnly(); }, 20000));
  EXPECT_EQ(Text(*form), whole);
  Undo(*form);
  EXPECT_EQ(Text(*form), "FF\n");
  QTest::keyClick(form->DataMemo, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Text(*form), whole);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "state/q_lvx"),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(DocumentTest, RestoreOffersEveryKeptTextNewestFirst) {
  for (const char* typed : {"0A", "0B", "0C"}) {
    auto form = Start();
    QTest::keyClicks(form->DataMemo, typed);
    form->close();
  }
  auto form = Start();
  QStringList listed;
  fake.onExec = [&](QDialog& d) {
    auto& chooser = dynamic_cast<TRecoveryDialog&>(d);
    for (int row = 0; row < chooser.RecoveryList->count(); ++row) {
      listed << chooser.RecoveryList->item(row)->text();
    }
    chooser.RecoveryList->setCurrentRow(1);
    return int(QDialog::Accepted);
  };
  form->R1->trigger();
  ASSERT_EQ(listed.size(), 3);
  for (const QString& label : listed) {
    EXPECT_TRUE(label.endsWith(QStringLiteral(u"1 フレーム　保存していないテキスト　2 バイト")))
        << label.toStdString();
  }
  // Words alone cannot tell them apart: their pictures do (0C is two dots,
  // 0A one, at column 0 rows 1 to 3).
  const std::vector<std::string> kept = common::RecoveryFiles((dir / "state/q_lvx"));
  ASSERT_EQ(kept.size(), 3u);
  const QImage newest = RecoveryPicture(kept[0], 0xFFFFFF, 0x000000);
  const QImage oldest = RecoveryPicture(kept[2], 0xFFFFFF, 0x000000);
  ASSERT_EQ(newest.size(), QSize(144, 48));
  EXPECT_EQ(newest.pixel(0, 2), 0xFF000000);
  EXPECT_EQ(newest.pixel(0, 3), 0xFF000000);
  EXPECT_EQ(oldest.pixel(0, 2), 0xFFFFFFFF);
  EXPECT_EQ(oldest.pixel(0, 3), 0xFF000000);
  EXPECT_EQ(Text(*form), "0B");
  // Cancelled, nothing changes.
  fake.onExec = [](QDialog&) { return int(QDialog::Rejected); };
  form->R1->trigger();
  EXPECT_EQ(Text(*form), "0B");
}

// A file dialog starts where that kind of file was last opened or saved,
// unless the settings name a folder.
TEST_F(DocumentTest, FileDialogsStartWhereThatKindOfFileWasLast) {
  std::filesystem::create_directories(dir / "texts");
  std::filesystem::create_directories(dir / "images");
  WriteAll(dir / "texts/a.lxv", "01\r\n");
  auto form = Start();
  fake.fileToOpen = QString::fromStdString(dir / "texts/a.lxv");
  form->LVX1->trigger();
  fake.fileToSave = QString::fromStdString(dir / "images/a.bmp");
  form->ViewButton->click();
  form->SaveButton->click();
  fake.fileToOpen.clear();
  fake.fileToSave.clear();
  form->LVX1->trigger();
  EXPECT_EQ(fake.lastStart, QString::fromStdString(dir / "texts"));
  form->SaveButton->click();
  EXPECT_EQ(fake.lastStart, QString::fromStdString(dir / "images"));
  // A text from a file is saved as another starting at that file.
  form->A1->trigger();
  EXPECT_EQ(fake.lastStart, QString::fromStdString(dir / "texts/a.lxv"));
  form->Setting.FilePathFlg = true;
  form->Setting.LvxPath = dir.path().string();
  form->LVX1->trigger();
  EXPECT_EQ(fake.lastStart, QString::fromStdString(dir.path().string()));
}

TEST_F(DocumentTest, TheDisplayEditsOnlyWhatItShows) {
  auto form = Start();
  form->DataMemo->setPlainText("FF");
  form->ViewButton->click();
  WriteAll(dir / "zero.lxv", "00");
  ASSERT_TRUE(form->OpenDataFile(QString::fromStdString(dir / "zero.lxv")));
  EXPECT_EQ(DotShown(*form, {0, 0}), kWord);  // opening does not draw

  Click(*form, {0, 0});
  EXPECT_EQ(Text(*form), "00");  // the press drew instead of editing
  EXPECT_EQ(DotShown(*form, {0, 0}), kBack);
  EXPECT_TRUE(form->StatusText->text().startsWith(QStringLiteral(u"テキストが変わっていたので")));
  Click(*form, {0, 0});
  EXPECT_EQ(Text(*form), "01");

  // Typing makes the display stale again; a faulty text is reported instead.
  QTest::keyClicks(form->DataMemo, "zz");
  Click(*form, {1, 0});
  EXPECT_TRUE(form->StatusText->text().contains(QStringLiteral(u"不正な文字列")));
}

TEST_F(DocumentTest, UndoAndRedoOfADotEditRedrawTheDisplay) {
  auto form = Start();
  form->DataMemo->setPlainText("00");
  form->ViewButton->click();
  Click(*form, {0, 0});
  Click(*form, {1, 1});
  ASSERT_EQ(Text(*form), "0102");
  Undo(*form);
  EXPECT_EQ(Text(*form), "01");
  EXPECT_EQ(DotShown(*form, {1, 1}), kBack);
  EXPECT_EQ(DotShown(*form, {0, 0}), kWord);
  Undo(*form);
  EXPECT_EQ(DotShown(*form, {0, 0}), kBack);
  QTest::keyClick(form->DataMemo, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Text(*form), "01");
  EXPECT_EQ(DotShown(*form, {0, 0}), kWord);

  // An empty text is a blank screen to draw on, and undoing the first dot
  // leaves it blank again without asking for a text.
  form->C1->trigger();
  Click(*form, {0, 0});
  EXPECT_EQ(Text(*form), "01");
  Undo(*form);
  EXPECT_EQ(Text(*form), "");
  EXPECT_EQ(DotShown(*form, {0, 0}), kBack);
  EXPECT_TRUE(fake.infos.isEmpty());
}

TEST_F(DocumentTest, EveryWayOfClosingKeepsUnsavedTextForRestore) {
  const QString typed = QStringLiteral("0102\n\u00A0zz\n\u3042");
  struct Way {
    const char* name;
    std::function<void(TMainForm&)> close;
  } ways[] = {
      {"close box", [](TMainForm& form) { form.close(); }},
      {"exit command", [](TMainForm& form) { form.Exit1->trigger(); }},
      {"Ctrl+X",
       [](TMainForm& form) {
         form.ViewButton->setFocus();
         QTest::keyClick(form.ViewButton, Qt::Key_X, Qt::ControlModifier);
       }},
      {"SIGTERM", [](TMainForm&) { ::raise(SIGTERM); }},
      {"SIGHUP", [](TMainForm&) { ::raise(SIGHUP); }},
      {"SIGINT", [](TMainForm&) { ::raise(SIGINT); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    std::filesystem::remove_all(dir / "state");
    {
      auto form = Start();
      EXPECT_FALSE(form->R1->isEnabled());
      CloseOnShutdownRequests(*form);
      form->DataMemo->setFocus();
      QTest::keyClicks(form->DataMemo, "x");
      form->DataMemo->selectAll();
      form->DataMemo->insertPlainText(typed);
      way.close(*form);
      ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }));
    }
    auto form = Start();
    ASSERT_TRUE(form->R1->isEnabled());
    form->DataMemo->setPlainText("kept under the restore");
    form->R1->trigger();
    EXPECT_EQ(Text(*form), typed);
    Undo(*form);
    EXPECT_EQ(Text(*form), "kept under the restore");
    EXPECT_TRUE(fake.errors.isEmpty());
  }
}

TEST_F(DocumentTest, NothingIsKeptWhenNothingWouldBeLost) {
  WriteAll(dir / "file.lxv", "0102\r\n");
  struct Way {
    const char* name;
    std::function<void(TMainForm&)> use;
  } ways[] = {
      {"untouched", [](TMainForm&) {}},
      {"opened, not changed",
       [&](TMainForm& form) { form.OpenDataFile(QString::fromStdString(dir / "file.lxv")); }},
      {"typed, then emptied",
       [](TMainForm& form) {
         QTest::keyClicks(form.DataMemo, "00");
         form.C1->trigger();
       }},
      {"edited, then saved",
       [&](TMainForm& form) {
         QTest::keyClicks(form.DataMemo, "00");
         fake.fileToSave = QString::fromStdString(dir / "saved.lxv");
         form.S1->trigger();
       }},
      {"edited, then undone to the opened text",
       [&](TMainForm& form) {
         form.OpenDataFile(QString::fromStdString(dir / "file.lxv"));
         QTest::keyClicks(form.DataMemo, "0");
         Undo(form);
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    {
      auto form = Start();
      way.use(*form);
      form->close();
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "state")) << way.name;
  }
}

// A text already kept is not kept again: restoring the newest and closing,
// over and over, leaves the older, different work where it was; it only
// becomes the newest again. A text from a file says which file.
TEST_F(DocumentTest, KeptTextsAreDifferentTextsAndSayWhereTheyCameFrom) {
  for (const char* typed : {"0A", "0B"}) {
    auto form = Start();
    QTest::keyClicks(form->DataMemo, typed);
    form->close();
  }
  for (int i = 0; i < 4; ++i) {
    auto form = Start();
    fake.onExec = [](QDialog&) { return int(QDialog::Accepted); };  // the newest, as offered
    form->R1->trigger();
    ASSERT_EQ(Text(*form), "0B");
    form->close();
  }
  const std::string folder = (dir / "state/q_lvx");
  std::vector<std::string> kept = common::RecoveryFiles(folder);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(ReadAll(kept[0]), "0B");
  EXPECT_EQ(ReadAll(kept[1]), "0A");
  {
    // 0A restored and closed comes up as the newest, still one copy.
    auto form = Start();
    fake.onExec = [](QDialog& d) {
      dynamic_cast<TRecoveryDialog&>(d).RecoveryList->setCurrentRow(1);
      return int(QDialog::Accepted);
    };
    form->R1->trigger();
    ASSERT_EQ(Text(*form), "0A");
    form->close();
  }
  kept = common::RecoveryFiles(folder);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(ReadAll(kept[0]), "0A");

  WriteAll(dir / "walk.lxv", "01\r\n");
  {
    auto form = Start();
    fake.fileToOpen = QString::fromStdString((dir / "walk.lxv"));
    form->LVX1->trigger();
    QTest::keyClicks(form->DataMemo, "02");
    form->close();
  }
  kept = common::RecoveryFiles(folder);
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(common::RecoverySource(kept[0]), (dir / "walk.lxv"));
  EXPECT_TRUE(RecoveryLabel(kept[0]).contains(QStringLiteral(u"1 フレーム　walk.lxv　")))
      << RecoveryLabel(kept[0]).toStdString();
}

TEST_F(DocumentTest, OnlyTheNewestFewAreKept) {
  for (int i = 0; i < 7; ++i) {
    auto form = Start();
    QTest::keyClicks(form->DataMemo, QString::number(i));
    form->close();
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "state/q_lvx"),
                          std::filesystem::directory_iterator()),
            5);
  auto form = Start();
  fake.onExec = [](QDialog&) { return int(QDialog::Accepted); };  // the newest, as offered
  form->R1->trigger();
  EXPECT_EQ(Text(*form), "6");
}

}  // namespace

namespace {

TEST_F(DocumentTest, TheStatusLineSaysWhatJustHappened) {
  auto form = Start();
  QImage half(144, 48, QImage::Format_RGB32);
  half.fill(Qt::black);
  fake.fileToOpen = QString::fromStdString(dir / "dark.png");
  half.save(fake.fileToOpen);
  form->I1->trigger();
  EXPECT_EQ(form->StatusText->text(), QStringLiteral(u"画像を読み込みました（しきい値 128）"));
  form->Y1->trigger();
  EXPECT_EQ(form->StatusText->text(), QStringLiteral(u"画像をコピーしました"));
  Click(*form, {0, 0});
  EXPECT_TRUE(form->StatusText->text().startsWith(QStringLiteral(u"ドットを編集しました")));
  fake.fileToSave = QString::fromStdString(dir / "shot.bmp");
  form->N2->trigger();
  EXPECT_EQ(form->StatusText->text(), QStringLiteral(u"保存しました：shot.bmp"));
  form->ViewButton->click();  // a draw empties it, as always
  EXPECT_TRUE(form->StatusText->text().isEmpty());
  // A save that fails says nothing of saving.
  fake.fileToSave = QString::fromStdString(dir / "no/such/folder/shot.bmp");
  form->N2->trigger();
  EXPECT_TRUE(form->StatusText->text().isEmpty());
  ASSERT_EQ(fake.errors.size(), 1);
  EXPECT_TRUE(fake.errors[0].contains(QStringLiteral(u"見つかりません")));
}

TEST_F(DocumentTest, ButtonsAndTheDisplayExplainThemselves) {
  auto form = Start();
  for (QWidget* widget : std::initializer_list<QWidget*>{form->ViewButton, form->ClearButton,
                                                         form->SaveButton, form->Display2}) {
    SCOPED_TRACE(widget->objectName().toStdString());
    EXPECT_FALSE(widget->toolTip().isEmpty());
  }
  EXPECT_TRUE(form->Display2->toolTip().contains("F5"));
  EXPECT_TRUE(form->ViewButton->toolTip().contains("F5"));
  EXPECT_EQ(form->Display2->cursor().shape(), Qt::CrossCursor);
}

}  // namespace

namespace {

QStringList FilterNames(QFileDialog& dialog) {
  QStringList names;
  const auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
  for (int i = 0; types != nullptr && i < types->count(); ++i) names << types->itemText(i);
  return names;
}

TEST_F(DocumentTest, StandardDialogsSpeakTheProgramsWords) {
  auto form = Start();
  form->N2->trigger();  // cancelled: only what the dialog was asked for is kept
  auto save = NewFileDialog(form.get(), QFileDialog::AcceptSave, QString::fromStdString(dir / ""),
                            fake.lastFilter, fake.lastSuffix);
  EXPECT_EQ(FilterNames(*save),
            QStringList({QStringLiteral(u"windows ビットマップ"),
                         QStringLiteral(u"すべてのファイル"), QStringLiteral(u"PNG 画像")}));
  EXPECT_EQ(save->defaultSuffix(), "bmp");
  emit save->filterSelected(save->nameFilters().last());  // PNG chosen
  EXPECT_EQ(save->defaultSuffix(), "png");

  form->LVX1->trigger();  // the data filters keep their patterns in their names
  auto open = NewFileDialog(form.get(), QFileDialog::AcceptOpen, QString::fromStdString(dir / ""),
                            fake.lastFilter, fake.lastSuffix);
  EXPECT_EQ(FilterNames(*open).value(0), QStringLiteral(u"ＬＸデータファイル(*.lxv)"));

  auto folder = NewFolderDialog(form.get(), QString::fromStdString(dir / ""));
  EXPECT_EQ(folder->windowTitle(), QStringLiteral(u"フォルダーの選択"));

  // Dates and sizes in the program's locale, not the system's.
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
  WriteAll(dir / "some.bmp", std::string(2048, 'x'));
  auto* files = qobject_cast<QFileSystemModel*>(save->proxyModel()->sourceModel());
  ASSERT_NE(files, nullptr);
  const QModelIndex source = files->index(QString::fromStdString(dir / "some.bmp"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return files->index(QString::fromStdString(dir / "some.bmp")).isValid(); }));
  const QModelIndex shown =
      save->proxyModel()->mapFromSource(files->index(QString::fromStdString(dir / "some.bmp"), 3));
  EXPECT_EQ(shown.data().toString(),
            QLocale().toString(files->lastModified(source), QLocale::ShortFormat));
  EXPECT_EQ(shown.siblingAtColumn(1).data().toString(), "2.0 KB");
  QLocale::setDefault(QLocale::c());
}

}  // namespace

namespace {

TEST_F(DocumentTest, ExportTakesTheEditorsSelectionAndKeepsItsChoices) {
  auto form = Start();
  form->DataMemo->setPlainText("0102FF");
  std::optional<screen::DotRect> region;
  QString preview;
  onExport = [&](TExportDialog& d) {
    region = d.Region;
    preview = d.Text;
    d.FormatSelect->setCurrentIndex(2);  // BASIC
    return int(QDialog::Rejected);
  };
  form->X1->trigger();
  ASSERT_TRUE(region);
  EXPECT_EQ(*region, screen::kWholeScreen);  // no editor: the whole screen
  EXPECT_TRUE(preview.contains("0x01, 0x02, 0xFF")) << preview.toStdString();

  form->D1->trigger();
  form->Editor->Select({8, 3, 15, 20});
  form->X1->trigger();
  EXPECT_EQ(*region, (screen::DotRect{8, 3, 15, 20}));
  EXPECT_TRUE(preview.contains("DATA")) << preview.toStdString();  // the last choice kept

  // A faulty text is reported as the draw reports it, and nothing opens.
  form->DataMemo->setPlainText("0z");
  region.reset();
  form->X1->trigger();
  EXPECT_FALSE(region);
  EXPECT_TRUE(form->StatusText->text().contains(QStringLiteral(u"不正な文字列")));

  form->close();
  EXPECT_NE(ReadAll(dir / "q_lvx.ini").find("[export]\r\nformat=basic"), std::string::npos);
}

}  // namespace
