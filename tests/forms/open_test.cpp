// Opening files that are not what they look like, through the real window,
// offscreen: a byte-order mark is dropped and said, a picture or a binary
// file is offered to the picture import instead of filling the text area,
// and each status message lasts only until the next command.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <cstdlib>

#include "forms/Unit1.h"
#include "forms/import/import_dialog.h"
#include "temp_dir.h"

namespace {

class OpenTest : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1); }

  std::unique_ptr<TMainForm> Start() {
    DialogSeam s;
    s.openFile = [this](QWidget*, const QString&, const QString& filter, const QString&) {
      filters << filter;
      return filesToOpen.isEmpty() ? QString() : filesToOpen.takeFirst();
    };
    s.saveFile = [this](QWidget*, const QString&, const QString&, const QString&) {
      return fileToSave;
    };
    s.information = [this](QWidget*, const QString&, const QString& text) { infos << text; };
    s.error = [this](QWidget*, const QString&, const QString& text) { errors << text; };
    s.exec = [this](QDialog& d) {
      d.show();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
      if (auto* box = qobject_cast<QMessageBox*>(&d)) {
        offers << box->text();
        auto* import = box->findChild<QPushButton*>("ImportButton");
        offered << import->text();
        (takeOffer ? import : box->findChild<QPushButton*>("CancelButton"))->click();
        return d.result();
      }
      if (auto* import = dynamic_cast<TImportDialog*>(&d)) {
        ++imports;
        import->OkButton->click();
        return d.result();
      }
      return int(QDialog::Rejected);
    };
    auto form = std::make_unique<TMainForm>(QString::fromStdString(dir / "q_lvx.ini"),
                                            QString(Q_LVX_PATH), s);
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    return form;
  }

  QString Path(const char* name) const { return QString::fromStdString(dir / name); }

  // A 144 x 48 picture, dark on its left half.
  QString Picture(const char* name) {
    QImage image(144, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 72; ++x) image.setPixel(x, y, 0xFF000000);
    }
    image.save(Path(name), "PNG");
    return Path(name);
  }

  TempDir dir;
  QStringList filesToOpen;
  QString fileToSave;
  QStringList filters, infos, errors, offers, offered;
  bool takeOffer = false;
  int imports = 0;
};

TEST_F(OpenTest, AByteOrderMarkIsDroppedAndSaid) {
  auto form = Start();
  WriteAll(dir / "bom.lxv",
           "\xEF\xBB\xBF"
           "0102\r\nFF\r\n");
  filesToOpen << Path("bom.lxv");
  form->LVX1->trigger();
  EXPECT_EQ(form->DataMemo->toPlainText(), "0102\nFF\n");
  EXPECT_EQ(form->StatusText->text(),
            QStringLiteral(u"先頭の BOM（UTF-8 の印）を除いて開きました：bom.lxv"));
  form->ViewButton->click();
  EXPECT_TRUE(form->StatusText->text().isEmpty()) << "the text draws without a fault";
  fileToSave = Path("saved.lxv");
  form->A1->trigger();
  EXPECT_EQ(ReadAll(dir / "saved.lxv"), "0102\r\nFF\r\n");
  // A file without the mark says nothing.
  filesToOpen << Path("saved.lxv");
  form->LVX1->trigger();
  EXPECT_TRUE(form->StatusText->text().isEmpty());
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(OpenTest, APictureOrABinaryFileIsOfferedToThePictureImport) {
  auto form = Start();
  QFile::rename(Picture("shot.png"), Path("shot.lxv"));
  WriteAll(dir / "binary.lxv", std::string("01\0"
                                           "02",
                                           5));
  // Over the data file's limit: told by its first bytes.
  WriteAll(dir / "large.txt", "\x89PNG\r\n\x1A\n" + std::string(1100 * 1024, '\0'));
  struct Case {
    const char* name;
    const char16_t* says;
    const char16_t* button;
  } cases[] = {
      {"shot.lxv", u"「shot.lxv」は PNG の画像です。", u"画像を読み込む"},
      {"binary.lxv", u"「binary.lxv」は NUL バイトを含むバイナリファイルです。",
       u"画像を読み込む..."},
      {"large.txt", u"「large.txt」は PNG の画像です。", u"画像を読み込む"},
  };
  form->DataMemo->setPlainText("kept");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    offers.clear();
    offered.clear();
    EXPECT_FALSE(form->OpenDataFile(Path(c.name)));
    ASSERT_EQ(offers.size(), 1);
    EXPECT_TRUE(offers[0].startsWith(QString::fromUtf16(c.says))) << offers[0].toStdString();
    EXPECT_TRUE(offers[0].contains(QStringLiteral(u"テキストとしては開きません")));
    EXPECT_EQ(offered[0], QString::fromUtf16(c.button));
    EXPECT_EQ(form->DataMemo->toPlainText(), "kept");
  }
  EXPECT_EQ(imports, 0);
  EXPECT_TRUE(errors.isEmpty());

  // Taken: the picture goes through the import dialog; a binary file
  // brings the picture chooser.
  takeOffer = true;
  filesToOpen << Path("shot.lxv");
  form->LVX1->trigger();
  EXPECT_EQ(imports, 1);
  EXPECT_TRUE(form->DataMemo->toPlainText().startsWith("FFFF"));
  EXPECT_TRUE(form->StatusText->text().startsWith(QStringLiteral(u"画像を読み込みました")));
  filters.clear();
  EXPECT_FALSE(form->OpenDataFile(Path("binary.lxv")));
  ASSERT_EQ(filters.size(), 1);
  EXPECT_TRUE(filters[0].startsWith(QStringLiteral(u"画像ファイル(")));
  EXPECT_EQ(imports, 1);
}

// A faulty pair in a later frame, which no draw shows, is named when the
// text opens; the first frame's own fault is left to the draw, as it was.
TEST_F(OpenTest, AFaultyFrameIsNamedWhenTheTextOpens) {
  const std::string frame = "01\r\n\r\n\r\n\r\n\r\n\r\n";
  const struct {
    std::string text;
    QString status;
  } cases[] = {
      {frame + "01\r\n0G\r\n" + frame,
       QStringLiteral(
           u"フレーム 2 に不正な文字列があります：Line:8 Char:1 に不正な文字列が発見されました")},
      {frame + "zz\r\n\r\n\r\n\r\n\r\n\r\nzz\r\n",
       QStringLiteral(
           u"フレーム 2 に不正な文字列があります：Line:7 Char:1 に不正な文字列が発見されました"
           u"（ほかに 1 フレーム）")},
      {"0G\r\n", QString()},
      {frame + frame, QString()},
  };
  auto form = Start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    WriteAll(dir / "frames.lxv", c.text);
    filesToOpen << Path("frames.lxv");
    form->LVX1->trigger();
    EXPECT_EQ(form->StatusText->text(), c.status);
  }
}

TEST_F(OpenTest, EachStatusMessageLastsUntilTheNextCommand) {
  auto form = Start();
  WriteAll(dir / "dots.lxv", "0102\r\n");
  const QString picture = Picture("half.png");
  // What the commands leave, and what the next one makes of it.
  form->DataMemo->setPlainText("01");
  fileToSave = Path("saved.lxv");
  form->S1->trigger();
  EXPECT_EQ(form->StatusText->text(), QStringLiteral(u"保存しました：saved.lxv"));
  filesToOpen << Path("dots.lxv");
  form->LVX1->trigger();
  EXPECT_TRUE(form->StatusText->text().isEmpty()) << "an open after a save";

  filesToOpen << picture;
  form->I1->trigger();
  EXPECT_FALSE(form->StatusText->text().isEmpty());
  form->ClearButton->click();
  EXPECT_TRUE(form->StatusText->text().isEmpty()) << "a clear after an import";

  form->Y1->trigger();
  EXPECT_FALSE(form->StatusText->text().isEmpty());
  form->N6->trigger();  // the settings, cancelled
  EXPECT_TRUE(form->StatusText->text().isEmpty()) << "the settings after a copy";

  // A draw's fault stays through a clear, as the picture does, until the
  // next draw; an empty text's box leaves nothing older behind it.
  form->DataMemo->setPlainText("zz");
  form->ViewButton->click();
  const QString fault = QStringLiteral(u"Line:1 Char:1 に不正な文字列が発見されました");
  EXPECT_EQ(form->StatusText->text(), fault);
  form->C1->trigger();
  EXPECT_EQ(form->StatusText->text(), fault);
  form->ViewButton->click();
  ASSERT_EQ(infos.size(), 1);
  EXPECT_EQ(infos[0], QStringLiteral(u"文字列がありません"));
  EXPECT_TRUE(form->StatusText->text().isEmpty());
}

}  // namespace
