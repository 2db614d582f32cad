// Pictures into a text of frames through the real window, offscreen: a
// picture goes into the current frame alone, an animation's frames come in
// as frames, each as one undo step, and an animation that cannot come in
// whole changes nothing and says why in Japanese.
#include <gtest/gtest.h>

// clang-format off
// Before Qt, whose emit keyword it uses as a name.
#include "gif_bytes.h"
// clang-format on

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include "forms/editor/dot_editor.h"
#include "forms/import/import_dialog.h"
#include "forms/support/error_text.h"
#include "forms/support/ui_support.h"
#include "main_form_fixture.h"
#include "screen/dot_pattern.h"
#include "screen/frames.h"

namespace {

using screen::DotScreen;

QString Repeat(const char* pair, int times) { return QString(pair).repeated(times); }

// Six lines of the same pairs.
QString Screen(const QString& line) { return (line + "\n").repeated(6); }
const QString kLeftHalf = Screen(Repeat("FF", 72) + Repeat("00", 72));
const QString kRightHalf = Screen(Repeat("00", 72) + Repeat("FF", 72));
const QString kTopHalf =
    (Repeat("FF", 144) + "\n").repeated(3) + (Repeat("00", 144) + "\n").repeated(3);

// Three frames told apart by their first pairs, typed as a person might
// (lower case, short lines, the last frame short and unended): bytes no
// import into another frame may touch.
const QString kThree = QStringLiteral(
    "0a\n\n\n\n\n\n"
    "0b 0c\n\n\n\n\n\n"
    "0d");

DotScreen DotsOf(const QString& text) {
  return screen::DotsOfText(screen::ToDotBytes(text.toStdU16String())).value();
}

screen::FramesRead Frames(const QString& text) {
  return screen::ReadFrames(screen::ToDotBytes(text.toStdU16String()));
}

// Frame k's lines of text, breaks included.
QString FrameText(const QString& text, int frame) {
  const std::u16string units = text.toStdU16String();
  const screen::FrameSpan span = screen::FrameSpanOf(screen::ToDotBytes(units), frame);
  return text.mid(static_cast<qsizetype>(span.begin),
                  static_cast<qsizetype>(span.end - span.begin));
}

class FramesImportTest : public MainFormTest {
 protected:
  void SetUp() override {
    MainFormTest::SetUp();
    fake.onExec = [this](QDialog& d) {
      if (auto* box = qobject_cast<QMessageBox*>(&d)) {
        asked = box->text();
        box->findChild<QPushButton*>(takeComplete ? "TakeButton" : "CancelButton")->click();
        return 0;
      }
      auto& dialog = dynamic_cast<TImportDialog&>(d);
      shownLabel =
          dialog.AllFramesCheck->isVisibleTo(&dialog) ? dialog.AllFramesCheck->text() : QString();
      shownTip = dialog.AllFramesCheck->toolTip();
      dialog.AllFramesCheck->setChecked(allFrames);
      rateShown = dialog.FrameRateEdit->isVisibleTo(&dialog) && dialog.FrameRateEdit->isEnabled();
      // Beside an animation's choices the picture's size is still shown whole.
      dialog.show();
      EXPECT_GE(dialog.SizeLabel->width(),
                dialog.SizeLabel->fontMetrics().horizontalAdvance(dialog.SizeLabel->text()))
          << dialog.SizeLabel->text().toStdString();
      if (frameRate > 0) dialog.FrameRateEdit->setValue(frameRate);
      dialog.OkButton->click();
      return dialog.result();
    };
  }

  QString Save(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return QString::fromStdString(dir / name);
  }

  // A 144 x 48 picture, dark on its left half.
  QString HalfDarkPicture() {
    QImage image(144, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 72; ++x) image.setPixel(x, y, 0xFF000000);
    }
    const QString name = QString::fromStdString(dir / "half.png");
    image.save(name);
    return name;
  }

  // Three frames of the screen's size on white, each gone before the next:
  // the left half dark, then the right half, then the top half.
  QString Animation() {
    std::vector<gif_bytes::Frame> frames = {gif_bytes::Filled(0, 0, 72, 48, 0),
                                            gif_bytes::Filled(72, 0, 72, 48, 0),
                                            gif_bytes::Filled(0, 0, 144, 24, 0)};
    for (gif_bytes::Frame& f : frames) {
      f.delayCs = 10;
      f.disposal = 2;
    }
    return Save("three.gif", gif_bytes::Make(144, 48, frames, 1));
  }

  // Opens text, opens the dot editor on frame `editorFrame` when it is not
  // negative, and imports file through the dialog.
  std::unique_ptr<TMainForm> Import(const QString& text, int editorFrame, const QString& file) {
    auto form = Start();
    form->DataMemo->setPlainText(text);
    if (editorFrame >= 0) {
      form->D1->trigger();
      form->Editor->GoToFrame(editorFrame);
    }
    EXPECT_TRUE(form->ImportPictureFile(file));
    return form;
  }

  // One Ctrl+Z in the text area brings the text back exactly.
  void ExpectOneUndo(TMainForm& form, const QString& before) {
    QTest::keyClick(form.DataMemo, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Text(form), before);
  }

  bool allFrames = false;
  bool takeComplete = false;  // the answer to the offer of a cut animation's whole frames
  QString asked;              // that offer's words
  QString shownTip;           // the all-frames choice's tool tip
  int frameRate = 0;          // the rate the frames come in at; 0: as the dialog has it
  QString shownLabel;         // the all-frames choice as the dialog showed it; empty when hidden
  bool rateShown = false;     // the rate could be chosen
};

TEST_F(FramesImportTest, APictureGoesIntoTheCurrentFrameAlone) {
  struct Case {
    const char* name;
    QString text;
    int editorFrame;  // -1: the editor not open
    bool hideEditor;
    int changed;  // the frame that takes the picture; -1: the whole text is replaced
  };
  const QString faulty = QStringLiteral("0a\n\n\n\n\n\nZZ\n\n\n\n\n\n0d\n");
  const Case cases[] = {
      {"one frame, replaced as ever", "0102", -1, false, -1},
      {"one frame, the editor open", "0102", 0, false, -1},
      {"empty text", "", -1, false, -1},
      {"the editor on frame 2", kThree, 1, false, 1},
      {"the editor on the short last frame", kThree, 2, false, 2},
      {"no editor: frame 1", kThree, -1, false, 0},
      {"the editor hidden: frame 1", kThree, 2, true, 0},
      {"a faulty frame written anew", faulty, 1, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto form = Start();
    form->DataMemo->setPlainText(c.text);
    if (c.editorFrame >= 0) {
      form->D1->trigger();
      form->Editor->GoToFrame(c.editorFrame);
      if (c.hideEditor) form->Editor->hide();
    }
    ASSERT_TRUE(form->ImportPictureFile(HalfDarkPicture()));
    EXPECT_TRUE(shownLabel.isEmpty());  // no choice of frames for a still picture
    const QString after = Text(*form);
    if (c.changed < 0) {
      EXPECT_EQ(after, kLeftHalf);
    } else {
      const screen::FramesRead read = Frames(after);
      ASSERT_EQ(read.frameCount, Frames(c.text).frameCount);
      EXPECT_EQ(read.frames[static_cast<std::size_t>(c.changed)], DotsOf(kLeftHalf));
      for (int k = 0; k < read.frameCount; ++k) {
        if (k != c.changed) {
          EXPECT_EQ(FrameText(after, k), FrameText(c.text, k)) << k;
        }
      }
      EXPECT_TRUE(
          form->StatusText->text().contains(QStringLiteral(u"フレーム %1、").arg(c.changed + 1)));
    }
    ExpectOneUndo(*form, c.text);
  }
}

TEST_F(FramesImportTest, AnAnimationComesInAsFramesInOneUndoStep) {
  const QString animation = Animation();
  const QString kPadded = QStringLiteral("0102\n\n\n\n\n\n");
  struct Case {
    const char* name;
    QString text;
    int editorFrame;
    bool allFrames;
    QString before, after;  // the bytes kept before and after the new frames
    QStringList frames;     // the frames that come in
  };
  const Case cases[] = {
      {"empty text: the frames are the text",
       "",
       -1,
       true,
       "",
       "",
       {kLeftHalf, kRightHalf, kTopHalf}},
      {"after the one frame, padded",
       "0102",
       -1,
       true,
       kPadded,
       "",
       {kLeftHalf, kRightHalf, kTopHalf}},
      {"after the editor's frame 2",
       kThree,
       1,
       true,
       FrameText(kThree, 0) + FrameText(kThree, 1),
       FrameText(kThree, 2),
       {kLeftHalf, kRightHalf, kTopHalf}},
      {"after the last frame, padded",
       kThree,
       2,
       true,
       kThree + "\n\n\n\n\n\n",
       "",
       {kLeftHalf, kRightHalf, kTopHalf}},
      {"the choice off: the first frame as a picture", "0102", -1, false, "", "", {kLeftHalf}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    allFrames = c.allFrames;
    auto form = Import(c.text, c.editorFrame, animation);
    EXPECT_EQ(shownLabel, QStringLiteral(u"すべてのフレームを読み込む（3 フレーム）(&A)"));
    const QString after = Text(*form);
    ASSERT_TRUE(after.startsWith(c.before));
    ASSERT_TRUE(after.endsWith(c.after));
    const QString added =
        after.mid(c.before.size(), after.size() - c.before.size() - c.after.size());
    EXPECT_EQ(added, c.frames.join(QString()));
    if (c.editorFrame >= 0) {
      EXPECT_EQ(form->Editor->frame(), c.editorFrame + 1);
    }
    ExpectOneUndo(*form, c.text);
  }
}

// A text is read to its 4,000th frame: an animation takes the room left
// and says what it left out; with no room, nothing changes.
TEST_F(FramesImportTest, AnAnimationTakesTheRoomLeftInTheText) {
  const QString animation = Animation();
  allFrames = true;
  const QString full = QString("01\n\n\n\n\n\n").repeated(screen::kMaxFrames - 1);
  {
    auto form = Import(full, -1, animation);
    EXPECT_EQ(form->document()->frameCount(), screen::kMaxFrames);
    EXPECT_EQ(FrameText(Text(*form), 1), kLeftHalf);  // after the first frame, the current one
    EXPECT_TRUE(form->StatusText->text().endsWith(QStringLiteral(
        u"読めるのは 4,000 フレームまでなので、残りの 2 フレームは読み込んでいません）")))
        << form->StatusText->text().toStdString();
    ExpectOneUndo(*form, full);
  }
  auto form = Start();
  const QString fuller = full + "01\n\n\n\n\n\n";
  form->DataMemo->setPlainText(fuller);
  EXPECT_TRUE(form->ImportPictureFile(animation));
  EXPECT_EQ(Text(*form), fuller);
  ASSERT_EQ(fake.errors.size(), 1);
  EXPECT_TRUE(fake.errors[0].contains(QStringLiteral(u"読めるのは 4,000 フレームまで")));
}

TEST_F(FramesImportTest, AnAnimationThatCannotComeInChangesNothing) {
  std::vector<gif_bytes::Frame> many(screen::kMaxFrames + 1, gif_bytes::Filled(0, 0, 1, 1, 0));
  for (gif_bytes::Frame& f : many) f.delayCs = 1;
  std::vector<gif_bytes::Frame> three(3, gif_bytes::Filled(0, 0, 144, 48, 0));
  for (gif_bytes::Frame& f : three) f.delayCs = 10;
  std::vector<gif_bytes::Frame> slow(2, gif_bytes::Filled(0, 0, 144, 48, 0));
  slow[1].delayCs = 65535;  // 6,554 frames at 10 a second
  struct Case {
    const char* name;
    std::string bytes;
    QString label, words;
  };
  const Case cases[] = {
      {"too many frames", gif_bytes::Make(1, 1, many),
       QStringLiteral(u"すべてのフレームを読み込む(&A)"),
       QStringLiteral(u"GIF ファイルのフレームが多すぎます（4,000 フレームまで）")},
      {"held past the frames a text holds", gif_bytes::Make(144, 48, slow),
       QStringLiteral(u"すべてのフレームを読み込む（2 フレーム）(&A)"),
       QStringLiteral(u"GIF ファイルのフレームが多すぎます（4,000 フレームまで）")},
  };
  allFrames = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.errors.clear();
    auto form = Start();
    form->DataMemo->setPlainText(kThree);
    EXPECT_FALSE(form->ImportPictureFile(Save("refused.gif", c.bytes)));
    EXPECT_EQ(shownLabel, c.label);
    ASSERT_EQ(fake.errors.size(), 1);
    EXPECT_TRUE(fake.errors[0].contains(c.words)) << fake.errors[0].toStdString();
    EXPECT_EQ(Text(*form), kThree);
    EXPECT_FALSE(form->DataMemo->document()->isUndoAvailable());
  }
}

// A GIF cut in its third frame: the window says which frame was cut and
// offers the two whole ones before it; declined, the text is as it was and
// nothing more is said; taken, they come in as frames, the cut one left out.
TEST_F(FramesImportTest, ACutAnimationOffersItsWholeFrames) {
  std::ifstream in(Animation().toStdString(), std::ios::binary);
  const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const struct {
    const char* name;
    std::size_t size;
    bool toldBefore;  // the cut shows before any frame is decoded, in the tool tip
  } cuts[] = {
      {"in the last frame's codes", whole.size() - 8, false},
      {"in the last frame's descriptor", whole.rfind("\x21\xF9") + 8 + 4, true},
  };
  allFrames = true;
  for (const auto& c : cuts) {
    const QString file = Save("cut.gif", whole.substr(0, c.size));
    for (const bool take : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (take ? ", taken" : ", declined"));
      takeComplete = take;
      asked.clear();
      fake.errors.clear();
      auto form = Start();
      EXPECT_EQ(form->ImportPictureFile(file), take);
      EXPECT_EQ(shownTip.contains(QStringLiteral(u"切れる前の 2 フレームを読み込むかたずねます")),
                c.toldBefore)
          << shownTip.toStdString();
      EXPECT_TRUE(asked.contains(QStringLiteral(u"3 フレーム目の途中で切れています")))
          << asked.toStdString();
      EXPECT_TRUE(asked.contains(QStringLiteral(u"切れる前の 2 フレームだけ")));
      EXPECT_TRUE(fake.errors.isEmpty());
      EXPECT_EQ(Text(*form), take ? kLeftHalf + kRightHalf : QString());
    }
  }
}

// Each GIF frame shows 100 ms: at the rate chosen it comes in as many times
// as it lasts frames, and the rate is kept as a choice.
TEST_F(FramesImportTest, AnAnimationsDelaysComeInAsRepeatsAtTheRateChosen) {
  const QString animation = Animation();
  const struct {
    int rate;
    int times;
  } cases[] = {{10, 1}, {25, 3}, {4, 1}};
  allFrames = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    frameRate = c.rate;
    auto form = Start();
    ASSERT_TRUE(form->ImportPictureFile(animation));
    EXPECT_TRUE(rateShown);
    EXPECT_EQ(Text(*form), kLeftHalf.repeated(c.times) + kRightHalf.repeated(c.times) +
                               kTopHalf.repeated(c.times));
    EXPECT_TRUE(
        form->StatusText->text().contains(QStringLiteral(u"%1 フレーム、").arg(3 * c.times)));
    EXPECT_EQ(form->workspace()->ImportSetting.frameRate, c.rate);
  }
}

TEST(AnimationWords, TheLimitsAndTheFaultyFrameAreSaidInJapanese) {
  struct Case {
    common::ErrorKind kind;
    common::PictureFormat format;
    const char* detail;
    const char16_t* expected;
  };
  using common::ErrorKind;
  using common::PictureFormat;
  const Case cases[] = {
      {ErrorKind::kUnsupported, PictureFormat::kWebp, "more than 4000 frames",
       u"WebP ファイルのフレームが多すぎます（4,000 フレームまで）"},
      {ErrorKind::kUnsupported, PictureFormat::kGif,
       "3000 frames of 300 x 300 pixels, over 250 megapixels in all",
       u"GIF ファイルのフレームが大きすぎます（3,000 フレーム × 300 × 300 ピクセル。合わせて "
       u"25,000 "
       u"万ピクセルまで）"},
      {ErrorKind::kUnsupported, PictureFormat::kWebp, "animation canvas over 16 megapixels",
       u"WebP アニメーションの画面が大きすぎます（1,600 万ピクセルまで）"},
      {ErrorKind::kUnsupported, PictureFormat::kBmp, "RLE compression",
       u"この種類の BMP ファイルには対応していません（RLE compression）"},
      {ErrorKind::kBrokenPicture, PictureFormat::kWebp, "frame 12",
       u"WebP ファイルが壊れています：画像データが壊れています（12 フレーム目）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.detail);
    common::Error error{c.kind};
    error.format = c.format;
    error.detail = c.detail;
    if (c.kind == ErrorKind::kBrokenPicture) error.fault = common::PictureFault::kCorruptData;
    EXPECT_EQ(JapaneseReason(error), QString::fromUtf16(c.expected));
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  Q_INIT_RESOURCE(q_lvx);
  QApplication app(argc, argv);
  RegisterFontSubstitutions();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
