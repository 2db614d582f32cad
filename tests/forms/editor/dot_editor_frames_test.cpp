// The dot editor's frames: frame k is lines 6k+1..6k+6 of the text. Stepping,
// the frame commands (each one undo step that leaves the other frames'
// bytes alone), a faulty later frame, onion skin, playback and the strip;
// equal frames in a row as one picture held, stepped over, played and
// edited as one.
#include <QImage>
#include <QInputDialog>
#include <QTextDocument>

#include "dot_rows.h"
#include "editor_host.h"
#include "screen/frames.h"

namespace {

using editor_host::EditorTest;
using editor_host::Host;
using screen::DotPoint;
using screen::DotScreen;

using editor_host::kHeld;
using editor_host::kThree;

// Waits for the event loop to bring cond about; false when it never does.
// (QTRY_ macros report to QtTest, not to GoogleTest: a failing one would end
// the test silently, passed.)
template <class Cond>
bool Soon(Cond cond) {
  return QTest::qWaitFor(cond);
}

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
  const auto trigger = [](QAction* TDotEditor::*action) {
    return [action](TDotEditor& e) { (e.*action)->trigger(); };
  };
  const auto drag = [](int from, int to) {
    return [from, to](TDotEditor& e) { e.FrameStrip->model()->moveRow({}, from, {}, to); };
  };
  const struct {
    const char* name;
    const QString& text;
    int frame;  // the frame shown when the command is given
    std::function<void(TDotEditor&)> command;
    std::vector<std::string> frames;
    int shown;
    int held;        // the frames the picture shown is held for from there
    int cells, row;  // the strip's cells and the current one
  } cases[] = {
      {"add",
       kThree,
       0,
       trigger(&TDotEditor::FrameAddAction),
       {"01", "00", "02", "03"},
       1,
       1,
       4,
       1},
      {"add after the last",
       kThree,
       2,
       trigger(&TDotEditor::FrameAddAction),
       {"01", "02", "03", "00"},
       3,
       1,
       4,
       3},
      // A copy joins the picture in the strip but is shown on its own, so
      // that drawing on it makes the next picture.
      {"duplicate",
       kThree,
       1,
       trigger(&TDotEditor::FrameDuplicateAction),
       {"01", "02", "02", "03"},
       2,
       1,
       3,
       1},
      {"delete", kThree, 1, trigger(&TDotEditor::FrameDeleteAction), {"01", "03"}, 1, 1, 2, 1},
      {"delete the last",
       kThree,
       2,
       trigger(&TDotEditor::FrameDeleteAction),
       {"01", "02"},
       1,
       1,
       2,
       1},
      {"move later",
       kThree,
       0,
       trigger(&TDotEditor::FrameLaterAction),
       {"02", "01", "03"},
       1,
       1,
       3,
       1},
      {"move earlier",
       kThree,
       2,
       trigger(&TDotEditor::FrameEarlierAction),
       {"01", "03", "02"},
       1,
       1,
       3,
       1},
      {"dragged in the strip", kThree, 0, drag(0, 3), {"02", "03", "01"}, 2, 1, 3, 2},
      {"held longer",
       kThree,
       1,
       [](TDotEditor& e) { Key(e, Qt::Key_Plus, Qt::AltModifier); },
       {"01", "02", "02", "03"},
       1,
       2,
       3,
       1},
      {"held shorter",
       kHeld,
       1,
       [](TDotEditor& e) { Key(e, Qt::Key_Minus, Qt::AltModifier); },
       {"01", "02", "02", "03"},
       1,
       2,
       3,
       1},
      {"a held picture deleted whole",
       kHeld,
       1,
       trigger(&TDotEditor::FrameDeleteAction),
       {"01", "03"},
       1,
       1,
       2,
       1},
      {"a held picture moved past the next",
       kHeld,
       1,
       trigger(&TDotEditor::FrameLaterAction),
       {"01", "03", "02", "02", "02"},
       2,
       3,
       3,
       2},
      {"a held picture dragged to the front",
       kHeld,
       4,
       drag(1, 0),
       {"02", "02", "02", "01", "03"},
       0,
       3,
       3,
       0},
      {"a frame moved before a held picture",
       kHeld,
       4,
       trigger(&TDotEditor::FrameEarlierAction),
       {"01", "03", "02", "02", "02"},
       1,
       1,
       3,
       1},
      {"a held picture copied after itself",
       kHeld,
       1,
       trigger(&TDotEditor::FrameDuplicateAction),
       {"01", "02", "02", "02", "02", "03"},
       4,
       1,
       3,
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto host = Start();
    TDotEditor* editor = OpenAt(*host, c.text, c.frame);
    const int before = static_cast<int>(FirstPairs(c.text).size());
    ASSERT_TRUE(Soon([&] { return editor->FrameStrip->frames() == before; }));
    c.command(*editor);
    EXPECT_EQ(FirstPairs(Text(*host)), c.frames);
    EXPECT_EQ(editor->frame(), c.shown);
    QString label = QStringLiteral(u"フレーム %1 / %2").arg(c.shown + 1).arg(c.frames.size());
    if (c.held > 1) label += QStringLiteral(u" (×%1)").arg(c.held);
    EXPECT_EQ(editor->FrameText->text(), label);
    // The strip catches up with the text.
    EXPECT_TRUE(Soon([&] {
      const TFrameStrip& strip = *editor->FrameStrip;
      return strip.frames() == static_cast<int>(c.frames.size()) && strip.count() == c.cells &&
             strip.currentRow() == c.row;
    }));
    editor->Undo();
    EXPECT_EQ(Text(*host), c.text);
    EXPECT_LT(editor->frame(), before);
  }
}

// A drag in the strip marks the gap the cell will land in, the one nearest
// the pointer, and takes the mark away when it ends.
TEST_F(EditorTest, ADragInTheStripMarksWhereTheFramesWillLand) {
  auto host = Start();
  host->document()->Load(kThree);
  TDotEditor* editor = Open(*host);
  TFrameStrip& strip = *editor->FrameStrip;
  ASSERT_TRUE(Soon([&] { return strip.count() == 3; }));
  const QRect second = strip.visualRect(strip.model()->index(1, 0));
  const struct {
    QPoint at;
    int gap;
  } cases[] = {
      {second.topLeft() + QPoint(2, 10), 1},
      {second.topRight() + QPoint(-2, 10), 2},
      {second.center() + QPoint(second.width() * 3, 0), 3},  // past the last cell
  };
  for (const auto& c : cases) EXPECT_EQ(strip.GapAt(c.at), c.gap) << c.at.x();
  const QColor mark = strip.palette().color(QPalette::Highlight);
  const auto shown = [&] {
    return strip.viewport()->grab().toImage().pixelColor(second.right() + 1, second.center().y());
  };
  EXPECT_NE(shown(), mark);
  strip.SetDropGap(2);
  EXPECT_EQ(shown(), mark);
  strip.SetDropGap(-1);
  EXPECT_NE(shown(), mark);
}

TEST_F(EditorTest, AHeldPictureIsOneCellSteppedAndPlayedAsOneFrame) {
  auto host = Start();
  host->document()->Load(kHeld);
  TDotEditor* editor = Open(*host);
  ASSERT_TRUE(Soon([&] { return editor->FrameStrip->frames() == 5; }));
  ASSERT_EQ(editor->FrameStrip->count(), 3);
  EXPECT_EQ(editor->FrameStrip->Label(0), QStringLiteral(u"1"));
  EXPECT_EQ(editor->FrameStrip->Label(1), QStringLiteral(u"2 ×3"));
  EXPECT_EQ(editor->FrameStrip->Label(2), QStringLiteral(u"5"));
  EXPECT_EQ(editor->FrameStrip->Run(1), (screen::FrameRun{1, 3}));

  // Each step lands on the first frame of a picture, whichever way it comes.
  const struct {
    const char* name;
    std::function<void()> step;
    int shown;
    QString label;
  } steps[] = {
      {"next", [&] { Key(*editor, Qt::Key_PageDown, Qt::ControlModifier); }, 1,
       QStringLiteral(u"フレーム 2 / 5 (×3)")},
      {"next over the held ones", [&] { Key(*editor, Qt::Key_Period); }, 4,
       QStringLiteral(u"フレーム 5 / 5")},
      {"previous", [&] { Key(*editor, Qt::Key_PageUp, Qt::ControlModifier); }, 1,
       QStringLiteral(u"フレーム 2 / 5 (×3)")},
      {"the last", [&] { Key(*editor, Qt::Key_End, Qt::ControlModifier); }, 4,
       QStringLiteral(u"フレーム 5 / 5")},
      {"the held cell clicked", [&] { editor->FrameStrip->setCurrentRow(1); }, 1,
       QStringLiteral(u"フレーム 2 / 5 (×3)")},
      {"a frame inside the run asked for", [&] { editor->GoToFrame(3); }, 1,
       QStringLiteral(u"フレーム 2 / 5 (×3)")},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    s.step();
    EXPECT_EQ(editor->frame(), s.shown);
    EXPECT_EQ(editor->FrameText->text(), s.label);
    EXPECT_EQ(editor->FrameStrip->currentRow(), s.shown == 1 ? 1 : 2);
  }
  EXPECT_TRUE(editor->HoldShorterAction->isEnabled());
  editor->GoToFrame(4);
  EXPECT_FALSE(editor->HoldShorterAction->isEnabled());  // never below one
  Key(*editor, Qt::Key_Minus, Qt::AltModifier);
  EXPECT_EQ(Text(*host), kHeld);

  // Playback holds the picture for its three ticks, then goes on.
  editor->GoToFrame(0);
  std::vector<int> played;
  for (int tick = 0; tick < 7; ++tick) {
    editor->PlayTick();
    played.push_back(editor->frame());
  }
  EXPECT_EQ(played, (std::vector<int>{1, 1, 1, 4, 0, 1, 1}));
}

TEST_F(EditorTest, AnEditOfAHeldPictureChangesEveryFrameThatHoldsItInOneStep) {
  const struct {
    const char* name;
    QString text;
    int frame;
    bool duplicateFirst;  // a copy made and shown before the stroke
    std::vector<DotPoint> stroke;
    std::vector<std::string> frames;
  } cases[] = {
      {"the whole run", kHeld, 1, false, {{0, 2}}, {"01", "06", "06", "06", "03"}},
      {"a copy alone", kHeld, 1, true, {{0, 2}}, {"01", "02", "02", "02", "06", "03"}},
      // Halfway the stroke makes the run look like the frame after it; the
      // rest of the stroke still keeps to the run's own frames.
      {"a stroke that meets the next picture",
       QStringLiteral("\n\n\n\n\n\n\n\n\n\n\n\n01\n"),
       0,
       false,
       {{0, 0}, {0, 1}},
       {"03", "03", "01"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto host = Start();
    TDotEditor* editor = OpenAt(*host, c.text, c.frame);
    if (c.duplicateFirst) editor->FrameDuplicateAction->trigger();
    const QString before = Text(*host);
    Drag(*editor, c.stroke);
    EXPECT_EQ(FirstPairs(Text(*host)), c.frames);
    editor->Undo();
    EXPECT_EQ(Text(*host), before);
  }
}

TEST_F(EditorTest, AFaultyLaterFrameIsShownAsFarAsItReadsAndNotEdited) {
  auto host = Start();
  const QString text = QStringLiteral("FF\n\n\n\n\n\n0F\n0G\n");
  TDotEditor* editor = OpenAt(*host, text, 1);
  EXPECT_TRUE(editor->Canvas->dimmed());
  EXPECT_EQ(editor->Canvas->dots()[0], 0x0F);  // its own dots, not frame 1's
  EXPECT_EQ(editor->StatusText->text(),
            QStringLiteral(u"テキストの 8 行目 1 文字目に不正な文字列があります（フレーム 2）"));
  Drag(*editor, {{30, 30}});
  EXPECT_EQ(Text(*host), text);
  editor->GoToFrame(0);
  EXPECT_FALSE(editor->Canvas->dimmed());
  Drag(*editor, {{30, 30}});
  EXPECT_NE(Text(*host), text);
  EXPECT_TRUE(Soon([&] { return editor->FrameStrip->count() == 2; }));
}

TEST_F(EditorTest, OnionSkinShowsTheNeighboursFaintlyUnderClearDots) {
  auto host = Start();
  // Frame 1 has the dot at (0,0), frame 3 the one at (1,0), frame 2 neither.
  TDotEditor* editor = OpenAt(*host, QStringLiteral("01\n\n\n\n\n\n00\n\n\n\n\n\n0001\n"), 1);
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
  ASSERT_TRUE(Soon([&] { return editor->frame() != 0; }));
  ASSERT_TRUE(Soon([&] { return editor->frame() == 0; }));  // round again after the last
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
  const struct {
    const char* name;
    bool apart;  // each frame its own picture, else one picture held for all
    QString label;
    int cells, last;
  } cases[] = {
      {"frames told apart by their first pairs", true, QStringLiteral(u"フレーム 1 / 1000"), 1000,
       999},
      // Its run is read once all of it is in.
      {"one picture held", false, QStringLiteral(u"フレーム 1 / 1000 (×1000)"), 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto host = Start();
    TDotEditor* editor = Open(*host);
    QString text;
    for (int k = 0; k < 1000; ++k) {
      text += QStringLiteral("%1").arg(c.apart ? k : 7, 4, 16, QChar(u'0')) + QString(284, u'0') +
              u'\n';
      for (int line = 1; line < screen::kFrameLines; ++line) text += QString(288, u'0') + u'\n';
    }
    host->document()->Load(text);
    ASSERT_TRUE(host->document()->loading());  // it goes in over several turns
    ASSERT_TRUE(Soon([&] { return !host->document()->loading(); }));
    EXPECT_EQ(editor->FrameText->text(), c.label);
    EXPECT_TRUE(Soon([&] { return editor->FrameStrip->frames() == 1000; }));
    EXPECT_EQ(editor->FrameStrip->count(), c.cells);
    Key(*editor, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(editor->frame(), c.last);
  }
}

// Past the 4,000 frames a text is read to, the editor goes no further, as
// every other reader of the text, and its label says so.
TEST_F(EditorTest, FramesPastTheFourThousandthAreNotReached) {
  auto host = Start();
  TDotEditor* editor = Open(*host);
  QString text;
  for (int k = 0; k <= screen::kMaxFrames; ++k) {
    text += QStringLiteral("%1\n\n\n\n\n\n").arg(k % 256, 2, 16, QChar(u'0'));
  }
  host->document()->Load(text);
  ASSERT_TRUE(Soon([&] { return !host->document()->loading(); }));
  editor->GoToFrame(screen::kMaxFrames);
  EXPECT_EQ(editor->frame(), screen::kMaxFrames - 1);
  Key(*editor, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(editor->frame(), screen::kMaxFrames - 1);
  EXPECT_FALSE(editor->FrameNextAction->isEnabled());
  EXPECT_EQ(
      editor->FrameText->text(),
      QStringLiteral(u"フレーム 4000 / 4000（4,001 フレームのうち、読めるのは最初の 4,000 まで）"));
}

// Ctrl+G asks for a frame by its number, offering the first that cannot be
// read, and goes there; cancelled, it stays.
TEST_F(EditorTest, CtrlGGoesToAFrameByItsNumber) {
  auto host = Start();
  host->document()->Load("01\n\n\n\n\n\n02\n\n\n\n\n\n0G\n\n\n\n\n\n04");
  TDotEditor* editor = Open(*host);
  int offered = 0;
  int answer = 0;
  fake.onExec = [&](QDialog& d) {
    auto& ask = dynamic_cast<QInputDialog&>(d);
    offered = ask.intValue();
    if (answer == 0) return int(QDialog::Rejected);
    ask.setIntValue(answer);
    return int(QDialog::Accepted);
  };
  Key(*editor, Qt::Key_G, Qt::ControlModifier);
  EXPECT_EQ(offered, 3);
  EXPECT_EQ(editor->frame(), 0);
  answer = 4;
  editor->FrameGoToAction->trigger();
  EXPECT_EQ(editor->frame(), 3);
}

// An undo or a redo that changes another frame takes the editor there and
// says so; one in the frame shown stays where it is.
TEST_F(EditorTest, AnUndoOfAnotherFrameGoesThere) {
  auto host = Start();
  host->document()->Load("01\n\n\n\n\n\n02\n\n\n\n\n\n03");
  TDotEditor* editor = Open(*host);
  Drag(*editor, {{40, 30}});  // a dot on frame 1
  editor->GoToFrame(2);
  Key(*editor, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(editor->frame(), 0);
  EXPECT_EQ(editor->StatusText->text(), QStringLiteral(u"元に戻しました（フレーム 1）"));
  EXPECT_FALSE(screen::GetDot(editor->Canvas->dots(), 40, 30));
  Key(*editor, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(editor->frame(), 0);
  EXPECT_TRUE(screen::GetDot(editor->Canvas->dots(), 40, 30));
}

// Every undo and redo of a frame command says what it did for the frame it
// leaves shown, whether it went to another frame or stayed: never the words
// of the step before, which name a frame they no longer concern.
TEST_F(EditorTest, EachUndoAndRedoOfFramesSaysWhatItDid) {
  const auto trigger = [](QAction* TDotEditor::*action) {
    return [action](Host& h) { (h.editor.get()->*action)->trigger(); };
  };
  const struct {
    const char* name;
    const QString& text;
    int frame;  // the frame shown when the command is given
    std::function<void(Host&)> command;
    int undone;  // the frame shown after Ctrl+Z, and what the status line says
    const char16_t* undoWords;
    int redone;  // the same after Ctrl+Y
    const char16_t* redoWords;
  } cases[] = {
      {"add after the last", kThree, 2, trigger(&TDotEditor::FrameAddAction), 2,
       u"元に戻しました（フレーム 3、フレーム数 4 → 3）", 3,
       u"やり直しました（フレーム 4、フレーム数 3 → 4）"},
      {"add in the middle", kThree, 0, trigger(&TDotEditor::FrameAddAction), 1,
       u"元に戻しました（フレーム 2、フレーム数 4 → 3）", 1,
       u"やり直しました（フレーム 2、フレーム数 3 → 4）"},
      {"delete the last", kThree, 2, trigger(&TDotEditor::FrameDeleteAction), 2,
       u"元に戻しました（フレーム 3、フレーム数 2 → 3）", 1,
       u"やり直しました（フレーム 2、フレーム数 3 → 2）"},
      {"delete the first", kThree, 0, trigger(&TDotEditor::FrameDeleteAction), 0,
       u"元に戻しました（フレーム 1、フレーム数 2 → 3）", 0,
       u"やり直しました（フレーム 1、フレーム数 3 → 2）"},
      {"move later", kThree, 0, trigger(&TDotEditor::FrameLaterAction), 0,
       u"元に戻しました（フレーム 1）", 0, u"やり直しました（フレーム 1）"},
      {"hold longer", kThree, 1, trigger(&TDotEditor::HoldLongerAction), 1,
       u"元に戻しました（フレーム 2、フレーム数 4 → 3）", 1,
       u"やり直しました（フレーム 2、フレーム数 3 → 4）"},
      {"hold shorter", kHeld, 1, trigger(&TDotEditor::HoldShorterAction), 1,
       u"元に戻しました（フレーム 2、フレーム数 4 → 5）", 1,
       u"やり直しました（フレーム 2、フレーム数 5 → 4）"},
      {"clear of every frame", kThree, 2, [](Host& h) { h.document()->Clear(); }, 0,
       u"元に戻しました（フレーム 1、フレーム数 1 → 3）", 0,
       u"やり直しました（フレーム 1、フレーム数 3 → 1）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto host = Start();
    TDotEditor* editor = OpenAt(*host, c.text, c.frame);
    c.command(*host);
    Key(*editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor->frame(), c.undone);
    EXPECT_EQ(editor->StatusText->text(), QString::fromUtf16(c.undoWords));
    Key(*editor, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(editor->frame(), c.redone);
    EXPECT_EQ(editor->StatusText->text(), QString::fromUtf16(c.redoWords));
  }
}

// A selection made on frames that go, by a deletion or by an undo, is no
// longer outlined on the frame shown after; a paste floating over a frame
// deleted is carried to it, not put down in the frame that went.
TEST_F(EditorTest, FramesThatGoTakeTheirSelectionAndCarryTheirPaste) {
  auto host = Start();
  TDotEditor* editor = OpenAt(*host, kThree, 2);
  editor->Select({0, 0, 7, 7});
  editor->FrameDeleteAction->trigger();
  EXPECT_EQ(editor->frame(), 1);
  EXPECT_FALSE(editor->selection());
  EXPECT_FALSE(editor->Canvas->selection());

  editor->FrameAddAction->trigger();
  editor->Select({0, 0, 7, 7});
  Key(*editor, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(editor->frame(), 1);
  EXPECT_FALSE(editor->Canvas->selection());

  editor->Select({0, 0, 7, 7});
  Key(*editor, Qt::Key_C, Qt::ControlModifier);
  editor->FrameAddAction->trigger();
  Key(*editor, Qt::Key_V, Qt::ControlModifier);
  ASSERT_TRUE(editor->floating());
  editor->FrameDeleteAction->trigger();
  EXPECT_EQ(editor->frame(), 1);
  EXPECT_TRUE(editor->floating());
  EXPECT_TRUE(editor->Canvas->selection());
  EXPECT_EQ(FirstPairs(Text(*host)), (std::vector<std::string>{"01", "02"}));
  Key(*editor, Qt::Key_Z, Qt::ControlModifier);  // the paste is taken back first
  EXPECT_FALSE(editor->floating());
  EXPECT_FALSE(editor->Canvas->selection());
  EXPECT_EQ(FirstPairs(Text(*host)), (std::vector<std::string>{"01", "02"}));
  Key(*editor, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(FirstPairs(Text(*host)), (std::vector<std::string>{"01", "02", "00"}));
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
