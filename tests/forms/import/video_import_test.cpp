// A video through the real window, offscreen: the video import dialog's
// range and rate, the frames it adds in one undo step, its limits checked
// before decoding, and 中止 leaving the text as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <vector>

#include "forms/import/video_import_dialog.h"
#include "main_form_fixture.h"
#include "video_clips.h"

namespace {

const screen::Pixel kBack = 0xFF58C177;  // the default colours as pixels
const screen::Pixel kWord = 0xFF315800;

class VideoImportTest : public MainFormTest {
 protected:
  void SetUp() override {
    MainFormTest::SetUp();
    fake.onExec = [this](QDialog& d) {
      auto& dialog = dynamic_cast<TVideoImportDialog&>(d);
      onImport(dialog);
      // The decoding runs on its own thread; the dialog hears of it through
      // its event loop.
      while (dialog.busy()) QApplication::processEvents(QEventLoop::AllEvents, 20);
      return dialog.result();
    };
  }
  std::function<void(TVideoImportDialog&)> onImport = [](TVideoImportDialog& d) {
    d.OkButton->click();
  };
  static int Frames(TMainForm& form) { return Text(form).count('\n') / 6; }
};

TEST_F(VideoImportTest, TheRangeAndRateBecomeFramesInOneUndoStep) {
  const std::string clip = MovingClip("mkv");
  ASSERT_FALSE(clip.empty());
  auto form = Start();
  form->DataMemo->setPlainText("00");
  fake.fileToOpen = QString::fromStdString(clip);
  const struct {
    const char* name;
    std::function<void(TVideoImportDialog&)> choose;
    int frames;  // added to the text's one
  } kCases[] = {
      {"the whole clip at its rate", [](TVideoImportDialog&) {}, 30},
      {"a second at 5",
       [](TVideoImportDialog& d) {
         d.TimeSlider->setValue(1000);
         d.StartMarkButton->click();
         d.TimeSlider->setValue(2000);
         d.EndMarkButton->click();
         d.RateEdit->setValue(5);
         EXPECT_EQ(d.CountLabel->text(), QStringLiteral(u"5 フレーム、8,700 バイト"));
         d.SteadyCheck->click();
         d.DitherSelect->setCurrentIndex(1);
       },
       5},
  };
  int frames = 1;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    onImport = [&](TVideoImportDialog& d) {
      c.choose(d);
      d.OkButton->click();
    };
    form->I1->trigger();
    frames += c.frames;
    EXPECT_EQ(Frames(*form), frames);
  }
  EXPECT_EQ(form->workspace()->ImportSetting.dither, choices::ImportChoices::kFloydSteinberg);
  // One undo takes the last import away whole.
  form->DataMemo->undo();
  EXPECT_EQ(Frames(*form), 31);
}

TEST_F(VideoImportTest, ThePreviewFollowsTheSlider) {
  auto form = Start();
  fake.fileToOpen = QString::fromStdString(MovingClip("mkv"));
  onImport = [](TVideoImportDialog& d) {
    // Decoded on its own thread: the pixmap changes once the frame has come.
    const auto shown = [&] { return d.PreviewImage->Surface.pixels; };
    const auto changed = [&](const std::vector<screen::Pixel>& from) {
      for (int i = 0; i < 200 && shown() == from; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qWait(10);
      }
      return shown() != from;
    };
    // Before the first frame comes the preview is the screen's background.
    const std::vector<screen::Pixel> blank(shown().size(), kBack);
    EXPECT_TRUE(changed(blank));
    const std::vector<screen::Pixel> first = shown();
    d.TimeSlider->setValue(2500);
    EXPECT_EQ(d.TimeLabel->text(), "0:02.500");
    EXPECT_TRUE(changed(first));
    d.CancelButton->click();
  };
  form->I1->trigger();
  EXPECT_EQ(fake.runs, 1);
}

TEST_F(VideoImportTest, StopAndCancelLeaveTheText) {
  const std::string clip = MovingClip("mkv");
  auto form = Start();
  form->DataMemo->setPlainText("01");
  fake.fileToOpen = QString::fromStdString(clip);
  onImport = [](TVideoImportDialog& d) {
    d.RateEdit->setValue(60);
    d.OkButton->click();
    EXPECT_TRUE(d.StopButton->isVisibleTo(&d));
    d.StopButton->click();
    while (d.busy()) QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_NE(d.MessageLabel->text().indexOf(QStringLiteral(u"中止しました")), -1);
    d.CancelButton->click();
  };
  form->I1->trigger();
  EXPECT_EQ(fake.runs, 1);
  EXPECT_EQ(form->DataMemo->toPlainText(), "01");
  EXPECT_FALSE(form->DataMemo->document()->isUndoAvailable());
}

TEST_F(VideoImportTest, TheLimitsAreCheckedBeforeDecoding) {
  const std::string clip = MovingClip("mkv");
  auto form = Start();
  // A text of 3,950 frames takes 50 more: 3 s at 30 a second is 90.
  form->DataMemo->setPlainText(QString((QString(288, '0') + "\n").repeated(6 * 3950)));
  const QString before = form->DataMemo->toPlainText();
  fake.fileToOpen = QString::fromStdString(clip);
  onImport = [](TVideoImportDialog& d) {
    d.RateEdit->setValue(30);
    EXPECT_FALSE(d.OkButton->isEnabled());
    EXPECT_EQ(d.MessageLabel->text(),
              QStringLiteral(u"0:03 を毎秒 30 フレームで読み込むと 90 フレームになりますが、"
                             u"文字列に入るのは 50 フレームまでです。レートを下げるか範囲を短く"
                             u"してください"));
    d.RateEdit->setValue(10);
    EXPECT_TRUE(d.OkButton->isEnabled());
    d.CancelButton->click();
  };
  form->I1->trigger();
  EXPECT_EQ(form->DataMemo->toPlainText(), before);
}

TEST_F(VideoImportTest, AFaultIsSaidAndNothingChanges) {
  const std::string bytes = ReadAll(MovingClip("mkv"));
  WriteAll(dir / "cut.mkv", bytes.substr(0, bytes.size() / 2));
  auto form = Start();
  form->DataMemo->setPlainText("01");
  fake.fileToOpen = QString::fromStdString(dir / "cut.mkv");
  QString said;
  onImport = [&](TVideoImportDialog& d) {
    d.OkButton->click();
    while (d.busy()) QApplication::processEvents(QEventLoop::AllEvents, 20);
    said = d.MessageLabel->text();
    d.CancelButton->click();
  };
  form->I1->trigger();
  EXPECT_NE(
      said.indexOf(QStringLiteral(u"video ファイルが壊れています：ファイルが途中で切れています")),
      -1)
      << said.toStdString();
  EXPECT_NE(said.indexOf(QStringLiteral(u"フレーム目")), -1) << said.toStdString();
  EXPECT_EQ(form->DataMemo->toPlainText(), "01");
  // Sound alone never opens the dialog.
  fake.fileToOpen = QString::fromStdString(SoundClip());
  form->I1->trigger();
  ASSERT_FALSE(fake.errors.isEmpty());
  EXPECT_NE(fake.errors.back().indexOf(QStringLiteral(u"動画のストリームがありません")), -1);
}

// The levels as the picture import dialog offers them, the preview in the
// window's colours and scale, and the choices kept where they differ from
// their defaults; the steady switch is kept too, the rate is not.
TEST_F(VideoImportTest, TheLevelsAndColoursAreThePictureDialogs) {
  const std::string clip = MovingClip("mkv");
  ASSERT_FALSE(clip.empty());
  {
    auto form = Start();
    fake.fileToOpen = QString::fromStdString(clip);
    onImport = [](TVideoImportDialog& d) {
      EXPECT_EQ(d.PreviewImage->Surface.width, 288);  // the window's scale
      EXPECT_EQ(d.PreviewImage->Surface.height, 96);
      ASSERT_TRUE(QTest::qWaitFor([&] {
        return std::count(d.PreviewImage->Surface.pixels.begin(),
                          d.PreviewImage->Surface.pixels.end(), kWord) > 0;
      }));
      for (screen::Pixel p : d.PreviewImage->Surface.pixels) {
        if (p != kBack && p != kWord) {
          ADD_FAILURE() << std::hex << p;
          break;
        }
      }
      const auto dots = [&] {
        return std::count(d.PreviewImage->Surface.pixels.begin(),
                          d.PreviewImage->Surface.pixels.end(), kWord);
      };
      // Each control moves the dots; 自動 shows its value in the number.
      const auto before = dots();
      d.BrightnessEdit->setValue(60);
      EXPECT_LT(dots(), before);
      d.ContrastEdit->setValue(30);
      d.GammaEdit->setValue(1.5);
      d.AutoThresholdCheck->setChecked(true);
      EXPECT_FALSE(d.ThresholdEdit->isEnabled());
      EXPECT_TRUE(d.AutoValueLabel->text().startsWith(QStringLiteral(u"自動の値：")));
      EXPECT_EQ(d.AutoValueLabel->text(),
                QStringLiteral(u"自動の値：%1").arg(d.ThresholdEdit->value()));
      d.SteadyCheck->setChecked(true);
      d.RateEdit->setValue(5);
      d.OkButton->click();
    };
    form->I1->trigger();
    const choices::ImportChoices& kept = form->workspace()->ImportSetting;
    EXPECT_EQ(kept.brightness, 60);
    EXPECT_EQ(kept.contrast, 30);
    EXPECT_EQ(kept.gamma, 150);
    EXPECT_TRUE(kept.autoThreshold);
    EXPECT_TRUE(kept.videoSteady);
    form->close();
  }
  const std::string ini = Ini();
  for (const char* line : {"brightness=60\r\n", "contrast=30\r\n", "gamma_percent=150\r\n",
                           "auto_threshold=1\r\n", "video_steady=1\r\n"}) {
    EXPECT_NE(ini.find(line), std::string::npos) << line;
  }
  const std::size_t import = ini.find("[import]");
  ASSERT_NE(import, std::string::npos);
  EXPECT_EQ(ini.substr(import, ini.find("\r\n[", import) - import).find("rate"), std::string::npos);
  {
    // The next video opens with them.
    auto form = Start();
    fake.fileToOpen = QString::fromStdString(clip);
    onImport = [](TVideoImportDialog& d) {
      EXPECT_EQ(d.BrightnessEdit->value(), 60);
      EXPECT_EQ(d.GammaEdit->value(), 1.5);
      EXPECT_TRUE(d.AutoThresholdCheck->isChecked());
      EXPECT_TRUE(d.SteadyCheck->isChecked());
      EXPECT_EQ(d.RateEdit->value(), 10);  // the clip's own
      d.CancelButton->click();
    };
    form->I1->trigger();
    EXPECT_EQ(fake.runs, 2);
  }
}

// Files no camera makes, chosen in the window: each is refused with its
// reason before any dialog opens (a pipe or device is never read, so never
// waited on), and the text stays as it was; a link to a clip opens it.
TEST_F(VideoImportTest, SpecialAndHostileFilesAreRefused) {
  const std::string clip = MovingClip("mp4");
  const std::string huge = HugeClip();
  ASSERT_FALSE(clip.empty() || huge.empty());
  const std::string bytes = ReadAll(clip);
  WriteAll(dir / "empty.mp4", "");
  WriteAll(dir / "header.mp4", bytes.substr(0, 100));
  WriteAll(dir / "half.mp4", bytes.substr(0, bytes.size() / 2));
  std::filesystem::create_symlink(clip, dir / "link.mp4");
  ::mkfifo((dir / "fifo.mp4").c_str(), 0600);
  const struct {
    std::string path;
    const char16_t* said;  // in the message; null: the dialog opens
  } kCases[] = {
      {dir / "fifo.mp4", u"名前付きパイプです（通常のファイルではありません）"},
      {"/dev/zero", u"デバイスです（通常のファイルではありません）"},
      {"/dev/urandom", u"デバイスです（通常のファイルではありません）"},
      {dir / "empty.mp4",
       u"読み込める画像ではありません（PNG、BMP、GIF、JPEG、WebP、PNM、video、TGA）"},
      {dir / "header.mp4", u"動画を読み込めませんでした。"},
      {dir / "half.mp4", u"video ファイルが壊れています：ヘッダーの値が正しくありません"},
      {SoundClip(), u"動画のストリームがありません"},
      {huge, u"画像が大きすぎます（8,000 × 8,000 ピクセル。3,600 万ピクセルまで）"},
      {dir / "link.mp4", nullptr},
  };
  auto form = Start();
  form->DataMemo->setPlainText("01");
  onImport = [](TVideoImportDialog& d) { d.CancelButton->click(); };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    const int runs = fake.runs;
    const qsizetype errors = fake.errors.size();
    fake.fileToOpen = QString::fromStdString(c.path);
    form->I1->trigger();
    if (c.said == nullptr) {
      EXPECT_EQ(fake.runs, runs + 1);
      EXPECT_EQ(fake.errors.size(), errors);
    } else {
      EXPECT_EQ(fake.runs, runs);
      ASSERT_EQ(fake.errors.size(), errors + 1);
      EXPECT_NE(fake.errors.back().indexOf(QString::fromUtf16(c.said)), -1)
          << fake.errors.back().toStdString();
    }
    EXPECT_EQ(form->DataMemo->toPlainText(), "01");
  }
}

}  // namespace
