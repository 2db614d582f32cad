// The dot editor's view and drawing aids, driven by real events offscreen:
// zoom about the pointer, a status line that follows, a kept size fitted to
// the screen, patterns, mirror drawing, turns and sizes of the selection,
// wrapping shifts, opaque text and the tracing picture.
#include <QInputDialog>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "common/file_io.h"
#include "drawing/bitmap_font.h"
#include "drawing/font_sheet.h"
#include "drawing/operations.h"
#include "drawing/paint.h"
#include "editor_host.h"
#include "forms/support/ui_support.h"

namespace {

using editor_host::EditorTest;
using editor_host::Host;
using screen::DotPoint;
using screen::DotRect;
using screen::DotScreen;

void Wheel(TDotEditor& editor, QPoint at, int steps) {
  QWheelEvent wheel(at, editor.Canvas->mapToGlobal(at), {}, {0, 120 * steps}, Qt::NoButton,
                    Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(editor.Canvas, &wheel);
}

// The dot under a place of the view.
DotPoint DotInView(TDotEditor& editor, QPoint inView) {
  return editor.Canvas->DotAt(editor.Canvas->mapFrom(editor.Scroller->viewport(), inView));
}

TEST_F(EditorTest, ZoomKeepsTheDotUnderThePointerOrInTheMiddle) {
  auto form = Start();
  TDotEditor* editor = Open(*form);
  editor->resize(500, 350);  // the screen does not fit: the view scrolls
  QApplication::processEvents();
  const QPoint at = At(*editor, {100, 30});
  editor->Scroller->ensureVisible(at.x(), at.y());
  const QPoint inView = editor->Canvas->mapTo(editor->Scroller->viewport(), at);
  Wheel(*editor, at, 3);
  EXPECT_EQ(editor->zoom(), 11);
  EXPECT_EQ(DotInView(*editor, inView), (DotPoint{100, 30}));
  // (Out only as far as the view can still scroll the dot back under it.)
  Wheel(*editor, editor->Canvas->mapFrom(editor->Scroller->viewport(), inView), -2);
  EXPECT_EQ(editor->zoom(), 9);
  EXPECT_EQ(DotInView(*editor, inView), (DotPoint{100, 30}));

  const QPoint middle = editor->Scroller->viewport()->rect().center();
  editor->setZoom(16);
  const DotPoint centre = DotInView(*editor, middle);
  Key(*editor, Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_EQ(DotInView(*editor, middle), centre);

  // Ctrl+0: the largest zoom at which the whole screen shows.
  editor->resize(1000, 500);
  QApplication::processEvents();
  Key(*editor, Qt::Key_0, Qt::ControlModifier);
  const QSize room = editor->Scroller->maximumViewportSize();
  EXPECT_LE(editor->Canvas->width(), room.width());
  EXPECT_LE(editor->Canvas->height(), room.height());
  EXPECT_TRUE(144 * (editor->zoom() + 1) + 12 > room.width() ||
              48 * (editor->zoom() + 1) + 12 > room.height());
}

TEST_F(EditorTest, TheStatusLineFollowsEveryZoomScrollAndChange) {
  auto form = Start();
  form->DataMemo->setPlainText("00\n" + QString("00").repeated(37) + "1C");
  TDotEditor* editor = Open(*form);
  editor->resize(500, 350);
  QApplication::processEvents();
  Hover(*editor, {37, 12});
  const QString named = QStringLiteral(u"x=37 y=12　行 2　文字 75　値 $1C");
  EXPECT_EQ(editor->PositionText->text(), named);
  form->document()->Clear();
  EXPECT_EQ(editor->PositionText->text(), QStringLiteral(u"x=37 y=12　行 2　文字 75　値 $00"));
  QTest::keyClick(form->DataMemo, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(editor->PositionText->text(), named);
  Wheel(*editor, At(*editor, {37, 12}), 2);
  EXPECT_EQ(editor->PositionText->text(), named);
  // A scroll moves other dots under the pointer, and the line says which.
  QScrollBar* bar = editor->Scroller->horizontalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  bar->setValue(bar->value() + 10 * editor->zoom());
  EXPECT_TRUE(editor->PositionText->text().startsWith(QStringLiteral("x=47 y=12")))
      << editor->PositionText->text().toStdString();
}

TEST_F(EditorTest, AKeptSizeIsFittedToTheScreenItOpensOn) {
  auto form = Start();
  TDotEditor* editor = Open(*form);
  const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_LE(editor->width(), room.width());
  EXPECT_LE(editor->height(), room.height());
  choices::EditorChoices kept;
  kept.left = 3000;
  kept.top = 2000;
  kept.width = 3800;
  kept.height = 2000;
  editor->ApplyChoices(kept);
  EXPECT_LE(editor->width(), room.width());
  EXPECT_LE(editor->height(), room.height());
}

// With a pattern, every painting tool sets the pattern's dots of its shape,
// and the right button clears those very dots.
TEST_F(EditorTest, ThePatternPaintsAndTheRightButtonClearsTheSameDots) {
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::vector<DotPoint> path;
    std::function<void(DotScreen&)> shape;
  } tools[] = {
      {Qt::Key_P,
       {},
       {{2, 2}, {40, 20}},
       [](DotScreen& d) {
         drawing::DrawLine(d, {2, 2}, {40, 20}, true);
       }},
      {Qt::Key_R,
       Qt::ShiftModifier,
       {{3, 3}, {50, 40}},
       [](DotScreen& d) {
         drawing::FillRectangle(d, {3, 3}, {50, 40}, true);
       }},
      {Qt::Key_O,
       Qt::ShiftModifier,
       {{60, 4}, {120, 44}},
       [](DotScreen& d) {
         drawing::FillEllipse(d, {60, 4}, {120, 44}, true);
       }},
      {Qt::Key_F,
       {},
       {{70, 20}},
       [](DotScreen& d) {
         drawing::FillRectangle(d, {0, 0}, {143, 47}, true);
       }},
  };
  const drawing::Pattern patterns[] = {{drawing::Pattern::kLevel, 8},
                                       {drawing::Pattern::kChecks, 0},
                                       {drawing::Pattern::kDiagonal, 0}};
  auto form = Start();
  TDotEditor* editor = Open(*form);
  for (const drawing::Pattern& pattern : patterns) {
    editor->setPattern(pattern);
    for (const auto& tool : tools) {
      SCOPED_TRACE(testing::Message() << "pattern " << pattern.kind << " key " << tool.key);
      form->document()->Clear();
      Key(*editor, tool.key, tool.modifiers);
      Drag(*editor, tool.path);
      DotScreen mask{}, expected{};
      tool.shape(mask);
      drawing::PaintMask(expected, mask, pattern, true);
      EXPECT_EQ(Dots(*form), expected);
      if (tool.key == Qt::Key_F) continue;  // the region under a set dot differs
      Drag(*editor, tool.path, Qt::RightButton);
      EXPECT_EQ(Dots(*form), DotScreen{});
    }
  }
}

TEST_F(EditorTest, EveryToolMirrorsWhatItDraws) {
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::vector<DotPoint> path;
  } tools[] = {
      {Qt::Key_P, {}, {{2, 2}, {40, 20}}},  {Qt::Key_L, {}, {{5, 30}, {60, 9}}},
      {Qt::Key_R, {}, {{3, 3}, {20, 10}}},  {Qt::Key_R, Qt::ShiftModifier, {{3, 3}, {20, 10}}},
      {Qt::Key_O, {}, {{10, 4}, {50, 20}}}, {Qt::Key_O, Qt::ShiftModifier, {{10, 4}, {50, 20}}},
  };
  auto form = Start();
  TDotEditor* editor = Open(*form);
  Key(*editor, Qt::Key_M);
  Key(*editor, Qt::Key_M, Qt::ShiftModifier);
  const drawing::Mirror mirror = editor->mirror();
  ASSERT_TRUE(mirror.vertical && mirror.horizontal);
  for (const auto& tool : tools) {
    SCOPED_TRACE(testing::Message() << "key " << tool.key << " " << tool.modifiers);
    // Drawn without the mirror, then with it: the second is the first mirrored.
    editor->setMirror({});
    form->document()->Clear();
    Key(*editor, tool.key, tool.modifiers);
    Drag(*editor, tool.path);
    const DotScreen plain = Dots(*form);
    editor->setMirror(mirror);
    form->document()->Clear();
    Drag(*editor, tool.path);
    EXPECT_EQ(Dots(*form), drawing::Mirrored(plain, mirror));
  }
  // Near a dot's edge the axes go on the line between two dots: a sprite
  // 16 dots wide mirrors about its own middle.
  const auto pointAt = [editor](QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, editor->Canvas->mapToGlobal(at), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(editor->Canvas, &move);
  };
  const int z = editor->zoom(), m = TDotCanvas::kMargin;
  pointAt({m + 7 * z + z - 1, m + 3 * z + 1});  // the right edge of (7, 3), its top edge
  Key(*editor, Qt::Key_M, Qt::ControlModifier);
  EXPECT_EQ(editor->mirror().axis2x, 15);
  EXPECT_EQ(editor->mirror().axis2y, 5);
  // At the keyboard's cursor: through its dot, then on its far edges.
  Key(*editor, Qt::Key_Left);
  Key(*editor, Qt::Key_M, Qt::ControlModifier);
  EXPECT_EQ(editor->mirror().axis2x, 12);
  Key(*editor, Qt::Key_M, Qt::ControlModifier);
  EXPECT_EQ(editor->mirror().axis2x, 13);
  EXPECT_EQ(editor->mirror().axis2y, 7);

  // The axes go through the dot under the pointer.
  form->document()->Clear();
  Key(*editor, Qt::Key_P);
  Hover(*editor, {20, 10});
  Key(*editor, Qt::Key_M, Qt::ControlModifier);
  EXPECT_EQ(editor->mirror().axis2x, 40);
  EXPECT_EQ(editor->mirror().axis2y, 20);
  Drag(*editor, {{25, 12}});
  DotScreen expected{};
  for (DotPoint p : {DotPoint{25, 12}, DotPoint{15, 12}, DotPoint{25, 8}, DotPoint{15, 8}}) {
    screen::SetDot(expected, p.x, p.y, true);
  }
  EXPECT_EQ(Dots(*form), expected);

  // With no mirror on, the axis is not drawn: the status line says how to
  // mirror, so that the key does not seem to do nothing.
  EXPECT_FALSE(editor->StatusText->text().contains(u'M'));
  editor->setMirror({});
  Key(*editor, Qt::Key_M, Qt::ControlModifier);
  EXPECT_TRUE(editor->StatusText->text().contains(QStringLiteral(u"Shift+M で上下")))
      << editor->StatusText->text().toStdString();
}

TEST_F(EditorTest, TheSelectionTurnsAndScalesAndShiftsWrap) {
  auto form = Start();
  TDotEditor* editor = Open(*form);
  Key(*editor, Qt::Key_R, Qt::ShiftModifier);
  Drag(*editor, {{10, 5}, {14, 6}});  // 5 x 2
  const DotScreen start = Dots(*form);
  Key(*editor, Qt::Key_S);
  Drag(*editor, {{10, 5}, {14, 6}});
  Key(*editor, Qt::Key_BracketRight);
  DotScreen expected = start;
  const DotRect turned = drawing::Rotate90(expected, {10, 5, 14, 6}, true);
  EXPECT_EQ(Dots(*form), expected);
  EXPECT_EQ(editor->selection(), turned);
  Key(*editor, Qt::Key_BracketLeft);
  EXPECT_EQ(Dots(*form), start);
  Key(*editor, Qt::Key_Asterisk);
  EXPECT_EQ(editor->selection(), (DotRect{10, 5, 19, 8}));
  Key(*editor, Qt::Key_Slash);
  EXPECT_EQ(Dots(*form), start);
  // Without a selection a turn is refused and says so.
  Key(*editor, Qt::Key_Escape);
  Key(*editor, Qt::Key_BracketRight);
  EXPECT_EQ(Dots(*form), start);
  EXPECT_FALSE(editor->StatusText->text().isEmpty());

  form->document()->Clear();
  Key(*editor, Qt::Key_P);
  Drag(*editor, {{0, 47}});
  editor->WrapAction->setChecked(true);
  Key(*editor, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
  Key(*editor, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
  DotScreen wrapped{};
  screen::SetDot(wrapped, 143, 0, true);
  EXPECT_EQ(Dots(*form), wrapped);
}

TEST_F(EditorTest, OpaqueTextPaintsItsCellsWhole) {
  const std::string fontPath = drawing::FindMisakiFont();
  if (fontPath.empty()) GTEST_SKIP() << "no Misaki font";
  const drawing::DotBitmap glyph = drawing::BitmapFont::Open(fontPath)->RenderText(U"A");
  auto form = Start();
  TDotEditor* editor = Open(*form);
  Key(*editor, Qt::Key_R, Qt::ShiftModifier);
  Drag(*editor, {{0, 0}, {143, 47}});
  Key(*editor, Qt::Key_T);
  editor->OpaqueTextAction->setChecked(true);
  Drag(*editor, {{8, 8}}, Qt::RightButton);  // the right button writes clear on set dots
  QTest::keyClicks(editor->Canvas, "A");
  Key(*editor, Qt::Key_Return);
  const DotScreen dots = Dots(*form);
  for (int y = 0; y < glyph.height; ++y) {
    for (int x = 0; x < glyph.width; ++x) {
      EXPECT_EQ(screen::GetDot(dots, 8 + x, 8 + y), !glyph.At(x, y)) << x << "," << y;
    }
  }
  EXPECT_TRUE(screen::GetDot(dots, 8 + glyph.width, 8));  // outside the cell: as it was
}

TEST_F(EditorTest, TheTracingPictureShowsUnderTheDotsAndNeverInTheText) {
  const std::string picture = std::string(TEST_DATA_DIR) + "/colours-3x2.png";
  auto form = Start();
  TDotEditor* editor = Open(*form);
  const int m = TDotCanvas::kMargin, z = editor->zoom();
  auto pixel = [&](DotPoint d) {
    return editor->Canvas->grab().toImage().pixel(m + d.x * z + z / 2, m + d.y * z + z / 2);
  };
  const QRgb back = pixel({70, 20});
  TracingView view;
  view.opacity = 100;
  ASSERT_TRUE(editor->SetTracingFile(picture, view));
  editor->TracingShowAction->setChecked(true);
  EXPECT_NE(pixel({70, 20}), back);  // the picture fills the screen's middle
  Drag(*editor, {{70, 20}});
  EXPECT_EQ(pixel({70, 20}), ColorOfValue(form->settings.WordColor).rgb());  // a dot on top
  EXPECT_EQ(Text(*form), "\n\n" + QString("00").repeated(70) + "10");        // the dot alone
  Key(*editor, Qt::Key_U);
  EXPECT_EQ(pixel({71, 20}), back);
  Key(*editor, Qt::Key_U);
  EXPECT_NE(pixel({71, 20}), back);

  // As the import's dots: what the import gives with its present choices.
  editor->TracingDotsAction->setChecked(true);
  picture::DotOptions options;
  options.threshold = form->workspace.ImportSetting.threshold;
  EXPECT_EQ(editor->tracing().GuideDots(editor->tracingView(), options),
            *screen::DotsOfText(*form->workspace
                                     .ImportPicture(editor,
                                                    [&] {
                                                      std::string bytes;
                                                      std::ifstream in(picture, std::ios::binary);
                                                      bytes.assign(
                                                          std::istreambuf_iterator<char>(in), {});
                                                      return bytes;
                                                    }())
                                     .text));

  // Even at full strength a guide's dot never passes for a drawn one: a tint
  // of its own, and smaller than the dot.
  const screen::DotScreen guide = editor->tracing().GuideDots(editor->tracingView(), options);
  const QImage shown = editor->Canvas->grab().toImage();
  const QRgb word = ColorOfValue(form->settings.WordColor).rgb();
  int guideDots = 0;
  for (int y = 0; y < screen::kScreenRows; ++y) {
    for (int x = 0; x < screen::kScreenColumns; ++x) {
      if (!screen::GetDot(guide, x, y) || screen::GetDot(Dots(*form), x, y)) continue;
      ++guideDots;
      const QPoint at(m + x * z, m + y * z);
      EXPECT_NE(shown.pixel(at + QPoint(z / 2, z / 2)), word) << x << "," << y;
      EXPECT_EQ(shown.pixel(at + QPoint(z - 1, z / 2)), back) << x << "," << y;
    }
  }
  EXPECT_GT(guideDots, 0);

  // Kept with the window's state, and back in a new window.
  const choices::EditorChoices kept = editor->Choices();
  EXPECT_EQ(kept.tracing, picture);
  EXPECT_TRUE(kept.tracingDots);
  TDotEditor again(&form->workspace, nullptr);
  again.ApplyChoices(kept);
  EXPECT_EQ(again.tracing().path(), picture);
  EXPECT_EQ(again.tracingView(), editor->tracingView());

  // A picture that cannot be read changes nothing and says why.
  ASSERT_FALSE(editor->SetTracingFile(dir / "missing.png", view));
  EXPECT_EQ(fake.errors.size(), 1);
  EXPECT_EQ(editor->tracing().path(), picture);
  editor->DropTracing();
  EXPECT_EQ(pixel({71, 20}), back);
}

}  // namespace

int main(int argc, char** argv) { return editor_host::RunTests(argc, argv); }

TEST_F(EditorTest, CellsAreShownNumberedAndNamedOnTheStatusLine) {
  auto form = Start();
  TDotEditor* editor = Open(*form);
  editor->resize(500, 350);
  QApplication::processEvents();
  EXPECT_FALSE(editor->CellsAction->isChecked());
  Hover(*editor, {37, 12});
  EXPECT_FALSE(editor->PositionText->text().contains(QStringLiteral(u"セル")));
  const struct {
    const char* size;  // the menu item's object name
    QString says;      // for the dot (37, 12)
  } cases[] = {
      {"CellSize8x8", QStringLiteral(u"　セル 22 (4, 1)")},
      {"CellSize4x6", QStringLiteral(u"　セル 81 (9, 2)")},
      {"CellSize32x32", QStringLiteral(u"　セル 1 (1, 0)")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    QAction* size = editor->findChild<QAction*>(c.size);
    ASSERT_NE(size, nullptr);
    size->trigger();
    EXPECT_TRUE(editor->CellsAction->isChecked());
    Hover(*editor, {37, 12});
    EXPECT_TRUE(editor->PositionText->text().endsWith(c.says))
        << editor->PositionText->text().toStdString();
  }
  EXPECT_EQ(editor->Choices().cellWidth, 32);
  EXPECT_TRUE(editor->Choices().cells);
  // A size kept that is none of the menu's is shown and checks none of them.
  choices::EditorChoices kept = editor->Choices();
  kept.cellWidth = 7;
  kept.cellHeight = 9;
  editor->ApplyChoices(kept);
  EXPECT_EQ(editor->cellSize(), QSize(7, 9));
  for (QAction* a : editor->CellSizeActions) EXPECT_FALSE(a->isChecked());
  editor->CellsAction->setChecked(false);
  EXPECT_FALSE(editor->Choices().cells);
}

TEST_F(EditorTest, WhileTheCellsShowSelectionsAndShiftArrowsSnapToThem) {
  auto form = Start();
  form->DataMemo->setPlainText("FF\n");
  TDotEditor* editor = Open(*form);
  editor->resize(900, 500);
  QApplication::processEvents();
  editor->setTool(kSelect);
  // Without cells a selection is the dots dragged over, and Shift+Right moves 8.
  Drag(*editor, {{5, 7}, {10, 8}});
  ASSERT_TRUE(editor->selection());
  EXPECT_EQ(*editor->selection(), (screen::DotRect{5, 7, 10, 8}));
  Key(*editor, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(editor->selection()->left, 13);
  Key(*editor, Qt::Key_Escape);  // the part carried goes back
  Key(*editor, Qt::Key_Escape);  // and the selection goes
  ASSERT_FALSE(editor->selection());
  editor->findChild<QAction*>("CellSize4x6")->trigger();
  Drag(*editor, {{5, 7}, {10, 8}});
  ASSERT_TRUE(editor->selection());
  EXPECT_EQ(*editor->selection(), (screen::DotRect{4, 6, 11, 11}));
  Key(*editor, Qt::Key_Right, Qt::ShiftModifier);
  Key(*editor, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(*editor->selection(), (screen::DotRect{8, 12, 15, 17}));
  // Carried by the pointer, it moves by whole cells: 5 dots is one cell of 4.
  Drag(*editor, {{9, 13}, {12, 14}, {14, 13}});
  EXPECT_EQ(*editor->selection(), (screen::DotRect{12, 12, 19, 17}));
}

TEST_F(EditorTest, TheTextToolDrawsWithABdfFontOpened) {
  TempDir dir;
  WriteAll(dir / "broken.bdf", "STARTFONT 2.1\nFONT x\nCHARS 1\nSTARTCHAR A\nBBX q\n");
  auto form = Start();
  TDotEditor* editor = Open(*form);
  editor->resize(900, 500);
  QApplication::processEvents();
  EXPECT_FALSE(editor->MisakiFontAction->isEnabled());
  // A broken font is refused with its line, and the text tool keeps its font.
  fake.fileToOpen = QString::fromStdString(dir / "broken.bdf");
  editor->TextFontAction->trigger();
  ASSERT_EQ(fake.errors.size(), 1);
  EXPECT_TRUE(fake.errors[0].contains(QStringLiteral(u"4 行目"))) << fake.errors[0].toStdString();
  EXPECT_FALSE(editor->MisakiFontAction->isEnabled());

  fake.fileToOpen = TEST_DATA_DIR "/glyphs-6x12.bdf";
  editor->TextFontAction->trigger();
  EXPECT_EQ(fake.errors.size(), 1);
  EXPECT_TRUE(editor->ToolActions[TDotEditor::kText]->isEnabled());
  EXPECT_TRUE(editor->ToolActions[TDotEditor::kText]->toolTip().contains("glyphs-6x12.bdf"));
  Key(*editor, Qt::Key_T);
  QTest::mouseClick(editor->Canvas, Qt::LeftButton, {}, At(*editor, {10, 8}));
  QTest::keyClicks(editor->Canvas, "Ag");
  QTest::keyClick(editor->Canvas, Qt::Key_Return);
  const common::ReadResult read =
      common::ReadRegularFile(TEST_DATA_DIR "/glyphs-6x12.bdf", 1 << 20);
  const drawing::BdfRead font = drawing::BdfFont::Read(read.bytes);
  ASSERT_TRUE(font.font);
  DotScreen expected{};
  drawing::PasteBitmap(expected, drawing::RenderBdfText(*font.font, U"Ag"), 10, 8, true, false);
  EXPECT_EQ(Dots(*form), expected);
  EXPECT_EQ(drawing::RenderBdfText(*font.font, U"Ag").width, 12);
  if (!drawing::FindMisakiFont().empty()) {
    EXPECT_TRUE(editor->MisakiFontAction->isEnabled());
    editor->MisakiFontAction->trigger();
    EXPECT_FALSE(editor->MisakiFontAction->isEnabled());
  }
}

TEST_F(EditorTest, AFontSheetsCellsNameTheirCharacters) {
  auto form = Start();
  TDotEditor* editor = Open(*form);
  editor->resize(900, 500);
  QApplication::processEvents();
  editor->findChild<QAction*>("CellSize4x6")->trigger();
  QString answer;
  fake.onExec = [&answer](QDialog& d) {
    auto& ask = static_cast<QInputDialog&>(d);
    ask.setTextValue(answer);
    ask.accept();
    return int(QDialog::Accepted);
  };
  const struct {
    QString characters;
    DotPoint dot;
    QString ends;  // the status line's end
  } cases[] = {
      {QStringLiteral(" "), {37, 12}, QStringLiteral(u"セル 81 (9, 2)　「q」U+0071")},
      {QStringLiteral(" "), {0, 0}, QStringLiteral(u"セル 0 (0, 0)　「 」U+0020")},
      {QStringLiteral(u"ABあ"), {9, 0}, QStringLiteral(u"セル 2 (2, 0)　「あ」U+3042")},
      {QStringLiteral(u"ABあ"), {13, 0}, QStringLiteral(u"セル 3 (3, 0)")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ends.toStdString());
    answer = c.characters;
    editor->CellCharactersAction->trigger();
    EXPECT_EQ(editor->cellCharacters(), c.characters.toStdU32String());
    Hover(*editor, c.dot);
    EXPECT_TRUE(editor->PositionText->text().endsWith(c.ends))
        << editor->PositionText->text().toStdString();
  }
}

TEST_F(EditorTest, TheTextToolDrawsWithTheFontSheetShown) {
  auto form = Start();
  // A 4 x 6 sheet of A and B: A a bar down its first column, B one dot.
  form->DataMemo->setPlainText("3F00000001\n");
  TDotEditor* editor = Open(*form);
  editor->resize(900, 500);
  QApplication::processEvents();
  EXPECT_FALSE(editor->SheetFontAction->isEnabled());
  editor->findChild<QAction*>("CellSize4x6")->trigger();
  fake.onExec = [](QDialog& d) {
    static_cast<QInputDialog&>(d).setTextValue("AB");
    return int(QDialog::Accepted);
  };
  editor->CellCharactersAction->trigger();
  ASSERT_TRUE(editor->SheetFontAction->isEnabled());
  editor->SheetFontAction->trigger();
  Key(*editor, Qt::Key_T);
  QTest::mouseClick(editor->Canvas, Qt::LeftButton, {}, At(*editor, {20, 20}));
  QTest::keyClicks(editor->Canvas, "BAC");  // no C on the sheet: it takes no room
  QTest::keyClick(editor->Canvas, Qt::Key_Return);
  DotScreen expected = *screen::DotsOfText("3F00000001\r\n");
  screen::SetDot(expected, 20, 20, true);
  for (int y = 20; y < 26; ++y) screen::SetDot(expected, 24, y, true);
  EXPECT_EQ(Dots(*form), expected);
}
