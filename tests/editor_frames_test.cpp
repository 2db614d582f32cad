// The dot editor's frames: frame k is lines 6k+1..6k+6 of the text. Stepping,
// the frame commands (each one undo step that leaves the other frames'
// bytes alone), a faulty later frame, onion skin, playback and the strip.
#include <QImage>
#include <QTextDocument>

#include "dot_rows.h"
#include "editor_host.h"
#include "screen/frames.h"

namespace {

using editor_host::EditorTest;
using screen::DotScreen;

// Three frames whose first pairs tell them apart: 01, 02 and 03.
const QString kThree = QStringLiteral(
    "01\n\n\n\n\n\n"
    "02\n\n\n\n\n\n"
    "03\n");

std::vector<std::string> FirstPairs(const QString& text) {
  std::u16string lines = text.toStdU16String();
  std::vector<std::string> pairs;
  const screen::FramesRead read = screen::ReadFrames(screen::ToDotBytes(lines));
  for (const DotScreen& dots : read.frames) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    pairs.push_back({kDigits[dots[0] >> 4], kDigits[dots[0] & 15]});
  }
  return pairs;
}

TEST_F(EditorTest, StepsThroughFramesAndEditsOnlyTheOneShown) {
  auto host = Start();
  host->document()->Load(kThree);
  TDotEditor* editor = Open(*host);
  EXPECT_EQ(editor->FrameText->text(), QStringLiteral(u"フレーム 1 / 3"));
  EXPECT_FALSE(editor->FramePreviousAction->isEnabled());

  Key(*editor, Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(editor->frame(), 1);
  EXPECT_EQ(editor->Canvas->dots()[0], 0x02);
  EXPECT_EQ(editor->FrameText->text(), QStringLiteral(u"フレーム 2 / 3"));
  Key(*editor, Qt::Key_End, Qt::ControlModifier);
  Key(*editor, Qt::Key_PageDown, Qt::ControlModifier);  // past the last: stays
  EXPECT_EQ(editor->frame(), 2);

  // A dot in the middle of frame 3: only its lines change, and the text
  // line the status line names is the whole text's.
  Drag(*editor, {{10, 20}});
  EXPECT_TRUE(Text(*host).startsWith(kThree.left(kThree.indexOf(u"03"))));
  DotScreen dots;
  host->document()->ReadFrameDots(2, dots);
  EXPECT_TRUE(screen::GetDot(dots, 10, 20));
  host->document()->ReadFrameDots(0, dots);
  EXPECT_EQ(dots, DotScreen{0x01});
  Hover(*editor, {10, 20});
  EXPECT_TRUE(editor->PositionText->text().contains(QStringLiteral(u"行 15")));
  editor->Undo();
  EXPECT_EQ(Text(*host), kThree);
}

TEST_F(EditorTest, EachFrameCommandIsOneUndoStep) {
  const struct {
    const char* name;
    int frame;  // the frame shown when the command is given
    std::function<void(TDotEditor&)> command;
    std::vector<std::string> frames;
    int shown;
  } cases[] = {
      {"add", 0, [](TDotEditor& e) { e.FrameAddAction->trigger(); }, {"01", "00", "02", "03"}, 1},
      {"add after the last",
       2,
       [](TDotEditor& e) { e.FrameAddAction->trigger(); },
       {"01", "02", "03", "00"},
       3},
      {"duplicate",
       1,
       [](TDotEditor& e) { e.FrameDuplicateAction->trigger(); },
       {"01", "02", "02", "03"},
       2},
      {"delete", 1, [](TDotEditor& e) { e.FrameDeleteAction->trigger(); }, {"01", "03"}, 1},
      {"delete the last",
       2,
       [](TDotEditor& e) { e.FrameDeleteAction->trigger(); },
       {"01", "02"},
       1},
      {"move later",
       0,
       [](TDotEditor& e) { e.FrameLaterAction->trigger(); },
       {"02", "01", "03"},
       1},
      {"move earlier",
       2,
       [](TDotEditor& e) { e.FrameEarlierAction->trigger(); },
       {"01", "03", "02"},
       1},
      {"dragged in the strip",
       0,
       [](TDotEditor& e) { e.FrameStrip->model()->moveRow({}, 0, {}, 3); },
       {"02", "03", "01"},
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto host = Start();
    host->document()->Load(kThree);
    TDotEditor* editor = Open(*host);
    editor->GoToFrame(c.frame);
    QTRY_COMPARE(editor->FrameStrip->count(), 3);
    c.command(*editor);
    EXPECT_EQ(FirstPairs(Text(*host)), c.frames);
    EXPECT_EQ(editor->frame(), c.shown);
    EXPECT_EQ(editor->FrameText->text(),
              QStringLiteral(u"フレーム %1 / %2").arg(c.shown + 1).arg(c.frames.size()));
    // The strip catches up with the text.
    QTRY_COMPARE(editor->FrameStrip->count(), static_cast<int>(c.frames.size()));
    EXPECT_EQ(editor->FrameStrip->currentRow(), c.shown);
    editor->Undo();
    EXPECT_EQ(Text(*host), kThree);
    EXPECT_LT(editor->frame(), 3);
  }
}

TEST_F(EditorTest, AFaultyLaterFrameIsShownAsFarAsItReadsAndNotEdited) {
  auto host = Start();
  const QString text = QStringLiteral("FF\n\n\n\n\n\n0F\n0G\n");
  host->document()->Load(text);
  TDotEditor* editor = Open(*host);
  editor->GoToFrame(1);
  EXPECT_TRUE(editor->Canvas->dimmed());
  EXPECT_EQ(editor->Canvas->dots()[0], 0x0F);  // its own dots, not frame 1's
  EXPECT_TRUE(editor->StatusText->text().contains(u"Line:8"));
  Drag(*editor, {{30, 30}});
  EXPECT_EQ(Text(*host), text);
  editor->GoToFrame(0);
  EXPECT_FALSE(editor->Canvas->dimmed());
  Drag(*editor, {{30, 30}});
  EXPECT_NE(Text(*host), text);
  QTRY_COMPARE(editor->FrameStrip->count(), 2);
}

TEST_F(EditorTest, OnionSkinShowsTheNeighboursFaintlyUnderClearDots) {
  auto host = Start();
  // Frame 1 has the dot at (0,0), frame 3 the one at (1,0), frame 2 neither.
  host->document()->Load(QStringLiteral("01\n\n\n\n\n\n00\n\n\n\n\n\n0001\n"));
  TDotEditor* editor = Open(*host);
  editor->GoToFrame(1);
  const auto colour = [&](int x) {
    const QImage image = editor->Canvas->grab().toImage();
    const int z = editor->zoom();
    return image.pixel(TDotCanvas::kMargin + x * z + z / 2, TDotCanvas::kMargin + z / 2);
  };
  const QRgb back = colour(0);
  EXPECT_EQ(colour(1), back);
  editor->OnionPreviousAction->trigger();
  EXPECT_NE(colour(0), back);
  EXPECT_EQ(colour(1), back);
  editor->OnionNextAction->trigger();
  EXPECT_NE(colour(1), back);
  EXPECT_NE(colour(0), colour(1));  // told apart: before and after
  EXPECT_TRUE(editor->Choices().onionPrevious);
  EXPECT_TRUE(editor->Choices().onionNext);
  // Stepping shows the new neighbours: frame 3 has none after it.
  editor->GoToFrame(2);
  EXPECT_EQ(colour(5), back);
}

TEST_F(EditorTest, PlaybackStepsFramesUntilAnEditStopsIt) {
  auto host = Start();
  host->document()->Load(kThree);
  TDotEditor* editor = Open(*host);
  editor->RateBox->setValue(50);
  editor->PlayAction->trigger();
  QTRY_VERIFY(editor->frame() != 0);
  QTRY_VERIFY(editor->frame() == 0);  // round again after the last
  Drag(*editor, {{40, 40}});
  EXPECT_FALSE(editor->PlayAction->isChecked());
  const int stopped = editor->frame();
  QTest::qWait(100);
  EXPECT_EQ(editor->frame(), stopped);
  DotScreen dots;
  host->document()->ReadFrameDots(stopped, dots);
  EXPECT_TRUE(screen::GetDot(dots, 40, 40));
}

TEST_F(EditorTest, ALargeTextOfFramesIsCountedOnceItIsAllIn) {
  auto host = Start();
  TDotEditor* editor = Open(*host);
  QString text;
  for (int k = 0; k < 1000; ++k) {
    for (int line = 0; line < screen::kFrameLines; ++line) text += QString(288, u'0') + u'\n';
  }
  host->document()->Load(text);
  ASSERT_TRUE(host->document()->loading());  // it goes in over several turns
  QTRY_VERIFY(!host->document()->loading());
  EXPECT_EQ(editor->FrameText->text(), QStringLiteral(u"フレーム 1 / 1000"));
  QTRY_COMPARE(editor->FrameStrip->count(), 1000);
  Key(*editor, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(editor->frame(), 999);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
