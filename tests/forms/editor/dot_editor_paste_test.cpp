// The dot editor's floating part, driven by real events offscreen: a paste
// or a dragged selection floats at any row and column until Enter, a click
// outside, another tool or another command puts it down as one undo step;
// Esc drops it; its clear dots cover or let through what is under them.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <functional>

#include "common/ini_store.h"
#include "drawing/clip_text.h"
#include "drawing/operations.h"
#include "editor_host.h"
#include "forms/support/ui_support.h"

namespace {

using editor_host::EditorTest;
using editor_host::Host;
using screen::DotPoint;
using screen::DotRect;
using screen::DotScreen;

QString Pairs(const char* pair, int count) { return QString(pair).repeated(count); }

// The text's lines, with the empty ones at the end left off as the editor leaves them.
QString Lines(QStringList lines) {
  while (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
  return lines.join('\n');
}

// Copies rect of the editor's dots with Ctrl+C, as the selection.
void CopyRect(TDotEditor& editor, DotRect rect) {
  editor.Select(rect);
  QTest::keyClick(editor.Canvas, Qt::Key_C, Qt::ControlModifier);
}

// A part two columns wide and one band high whose top four rows are set
// ("0F0F"), pasted with its top-left at column 10 of a band row (16) or
// between bands (20), over clear dots or over columns 0..11 of bands 2 and
// 3 set, with its clear dots opaque or transparent.
TEST_F(EditorTest, APasteLandsAtItsRowOpaqueOrTransparent) {
  const QString full = Pairs("FF", 12);
  const struct {
    bool transparent, overSet;
    int row;
    QString band2, band3;  // the text's lines 3 and 4 after the paste
  } cases[] = {
      {false, false, 16, Pairs("00", 10) + "0F0F", ""},
      {false, false, 20, Pairs("00", 10) + "F0F0", ""},
      {true, false, 16, Pairs("00", 10) + "0F0F", ""},
      {true, false, 20, Pairs("00", 10) + "F0F0", ""},
      {false, true, 16, Pairs("FF", 10) + "0F0F", full},
      {false, true, 20, full, Pairs("FF", 10) + "F0F0"},
      {true, true, 16, full, full},
      {true, true, 20, full, full},
  };
  auto form = Start();
  TDotEditor* editor = Open(*form);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "transparent " << c.transparent << " over set " << c.overSet
                                    << " row " << c.row);
    const QString before = Lines({"0F0F", "", c.overSet ? full : "", c.overSet ? full : ""});
    form->DataMemo->setPlainText(before);
    editor->PasteTransparentAction->setChecked(c.transparent);
    CopyRect(*editor, {0, 0, 1, 7});
    Hover(*editor, {10, c.row});
    Key(*editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(editor->floating());
    EXPECT_EQ(Text(*form), before);  // shown, not yet in the text
    const DotScreen shown = editor->Canvas->dots();
    Key(*editor, Qt::Key_Return);
    EXPECT_FALSE(editor->floating());
    EXPECT_EQ(Text(*form), Lines({"0F0F", "", c.band2, c.band3}));
    EXPECT_EQ(editor->Canvas->dots(), shown);
    EXPECT_EQ(editor->selection(), (DotRect{10, c.row, 11, c.row + 7}));
  }
}

// A 16 x 16 face copied from rows 4..19 lands at row 20 as those 16 rows
// alone: the word beside it keeps its rows above, and its clear dots clear
// only when the paste is opaque.
TEST_F(EditorTest, ACopiedPartKeepsItsOwnRows) {
  for (const bool transparent : {false, true}) {
    SCOPED_TRACE(transparent);
    auto form = Start();
    TDotEditor* editor = Open(*form);
    editor->PasteTransparentAction->setChecked(transparent);
    Key(*editor, Qt::Key_R);
    Drag(*editor, {{0, 4}, {15, 19}});  // the face: an outline
    Key(*editor, Qt::Key_R, Qt::ShiftModifier);
    Drag(*editor, {{60, 16}, {90, 31}});  // the word: solid
    DotScreen expected = Dots(*form);
    CopyRect(*editor, {0, 4, 15, 19});
    Hover(*editor, {50, 20});
    Key(*editor, Qt::Key_V, Qt::ControlModifier);
    Key(*editor, Qt::Key_Return);
    if (!transparent) drawing::FillRectangle(expected, {50, 20}, {65, 35}, false);
    drawing::DrawRectangle(expected, {50, 20}, {65, 35}, true);
    EXPECT_EQ(Dots(*form), expected);
  }
}

// Enter, a click outside, another tool or another command put the part
// down; each is one undo step, and the arrows move it a dot (Shift: 8).
TEST_F(EditorTest, APastedPartIsPutDownAsOneUndoStep) {
  const struct {
    const char* name;
    std::function<void(TDotEditor&)> place;
  } ways[] = {
      {"Enter", [](TDotEditor& e) { Key(e, Qt::Key_Enter); }},
      {"click outside",
       [](TDotEditor& e) {
         QTest::mouseClick(e.Canvas, Qt::LeftButton, {}, At(e, {100, 40}));
       }},
      {"another tool", [](TDotEditor& e) { Key(e, Qt::Key_P); }},
      {"select all", [](TDotEditor& e) { Key(e, Qt::Key_A, Qt::ControlModifier); }},
  };
  auto form = Start();
  TDotEditor* editor = Open(*form);
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    form->DataMemo->setPlainText("0F0F");
    CopyRect(*editor, {0, 0, 1, 7});
    Hover(*editor, {10, 7});
    Key(*editor, Qt::Key_V, Qt::ControlModifier);
    Key(*editor, Qt::Key_Right);
    Key(*editor, Qt::Key_Left);
    Key(*editor, Qt::Key_Right);
    Key(*editor, Qt::Key_Down);
    Key(*editor, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(editor->PositionText->text(), QStringLiteral(u"x=11 y=16　2 × 8"));
    EXPECT_EQ(Text(*form), "0F0F");
    way.place(*editor);
    EXPECT_FALSE(editor->floating());
    const QString placed = "0F0F\n\n" + Pairs("00", 11) + "0F0F";
    EXPECT_EQ(Text(*form), placed);
    Key(*editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Text(*form), "0F0F");
    Key(*editor, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Text(*form), placed);
  }
}

TEST_F(EditorTest, EscDropsAPasteAndPutsAMovedSelectionBack) {
  auto form = Start();
  TDotEditor* editor = Open(*form);
  form->DataMemo->setPlainText("0F0F");
  CopyRect(*editor, {0, 0, 1, 7});
  Hover(*editor, {30, 30});
  Key(*editor, Qt::Key_V, Qt::ControlModifier);
  ASSERT_TRUE(editor->floating());
  // The right button inside it neither carries nor puts it down.
  QTest::mouseClick(editor->Canvas, Qt::RightButton, {}, At(*editor, {31, 31}));
  EXPECT_TRUE(editor->floating());
  Key(*editor, Qt::Key_Escape);
  EXPECT_FALSE(editor->floating());
  EXPECT_FALSE(editor->selection());
  EXPECT_EQ(editor->Canvas->dots(), Dots(*form));
  // Ctrl+Z takes a floating part back as Esc does, and nothing else.
  Key(*editor, Qt::Key_V, Qt::ControlModifier);
  Key(*editor, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_FALSE(editor->floating());
  EXPECT_EQ(Text(*form), "0F0F");

  editor->Select({0, 0, 1, 7});
  Drag(*editor, {{0, 0}, {9, 22}});
  ASSERT_TRUE(editor->floating());
  EXPECT_EQ(editor->selection(), (DotRect{9, 22, 10, 29}));
  Key(*editor, Qt::Key_Escape);
  EXPECT_FALSE(editor->floating());
  EXPECT_EQ(editor->selection(), (DotRect{0, 0, 1, 7}));
  EXPECT_EQ(Text(*form), "0F0F");
  EXPECT_EQ(editor->Canvas->dots(), Dots(*form));
}

// A drag inside the selection lifts its dots; they float, named on the
// status line, and land (their old place cleared) in one undo step.
TEST_F(EditorTest, ADraggedSelectionFloatsUntilPutDown) {
  auto form = Start();
  TDotEditor* editor = Open(*form);
  Key(*editor, Qt::Key_R, Qt::ShiftModifier);
  Drag(*editor, {{2, 2}, {5, 5}});
  const QString before = Text(*form);
  DotScreen expected = Dots(*form);
  Key(*editor, Qt::Key_S);
  QTest::mousePress(editor->Canvas, Qt::LeftButton, {}, At(*editor, {0, 0}));
  QTest::mouseMove(editor->Canvas, At(*editor, {7, 17}));
  EXPECT_EQ(editor->PositionText->text(), QStringLiteral(u"x=0 y=0　8 × 18"));
  QTest::mouseMove(editor->Canvas, At(*editor, {7, 7}));
  QTest::mouseRelease(editor->Canvas, Qt::LeftButton, {}, At(*editor, {7, 7}));
  QTest::mouseClick(editor->Canvas, Qt::LeftButton, {}, At(*editor, {3, 3}));
  EXPECT_FALSE(editor->floating());  // a click inside lifts nothing
  Drag(*editor, {{3, 3}, {10, 10}, {23, 13}});
  EXPECT_EQ(editor->PositionText->text(), QStringLiteral(u"x=20 y=10　8 × 8"));
  EXPECT_EQ(Text(*form), before);
  drawing::MoveDots(expected, {0, 0, 7, 7}, 20, 10);
  EXPECT_EQ(editor->Canvas->dots(), expected);
  Drag(*editor, {{21, 11}, {22, 11}});  // taken again where it floats
  drawing::MoveDots(expected, {20, 10, 27, 17}, 1, 0);
  Key(*editor, Qt::Key_Return);
  EXPECT_EQ(Dots(*form), expected);
  Key(*editor, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Text(*form), before);
}

// Turns, flips and sizes work on the floating part before it lands; a copy
// takes it as it floats and a cut leaves its old place clear.
TEST_F(EditorTest, TheFloatingPartTurnsFlipsCopiesAndCuts) {
  auto form = Start();
  TDotEditor* editor = Open(*form);
  form->DataMemo->setPlainText("0103");
  editor->Select({0, 0, 1, 1});
  Key(*editor, Qt::Key_Right);
  Key(*editor, Qt::Key_BracketRight);
  Key(*editor, Qt::Key_Asterisk);
  Key(*editor, Qt::Key_H);
  EXPECT_EQ(Text(*form), "0103");
  EXPECT_EQ(editor->selection(), (DotRect{1, 0, 4, 3}));
  DotScreen part{};
  for (DotPoint d : {DotPoint{0, 0}, DotPoint{1, 0}, DotPoint{1, 1}}) {
    screen::SetDot(part, d.x, d.y, true);
  }
  drawing::Rotate90(part, {0, 0, 1, 1}, true);
  drawing::ScaleDots(part, {0, 0, 1, 1}, true);
  drawing::FlipHorizontal(part, {0, 0, 3, 3});
  Key(*editor, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
            drawing::CopyAsText(part, {0, 0, 3, 3}));
  DotScreen expected = part;
  drawing::MoveDots(expected, {0, 0, 3, 3}, 1, 0);
  EXPECT_EQ(editor->Canvas->dots(), expected);
  Key(*editor, Qt::Key_Return);
  EXPECT_EQ(Dots(*form), expected);

  editor->Select({1, 0, 4, 3});
  Key(*editor, Qt::Key_Down);
  Key(*editor, Qt::Key_X, Qt::ControlModifier);
  EXPECT_FALSE(editor->floating());
  EXPECT_EQ(Dots(*form), DotScreen{});
  Key(*editor, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Dots(*form), expected);
}

TEST_F(EditorTest, TheTransparentSwitchIsKeptOnlyOnceSet) {
  auto form = Start();
  TDotEditor* editor = Open(*form);
  EXPECT_FALSE(editor->PasteTransparentAction->isChecked());
  common::IniStore ini;
  ini.Load("[editor]\nzoom=8\n");
  choices::WriteEditorChoices(ini, choices::EditorChoices{});
  EXPECT_EQ(ini.Serialize().find("paste_transparent"), std::string::npos);
  editor->PasteTransparentAction->trigger();
  const choices::EditorChoices kept = editor->Choices();
  EXPECT_TRUE(kept.pasteTransparent);
  choices::WriteEditorChoices(ini, kept);
  EXPECT_NE(ini.Serialize().find("paste_transparent=1\r\n"), std::string::npos);
  EXPECT_TRUE(choices::ReadEditorChoices(ini).pasteTransparent);
  TDotEditor again(&form->workspace, nullptr);
  again.ApplyChoices(kept);
  EXPECT_TRUE(again.PasteTransparentAction->isChecked());
}

// A picture pasted into a 16 x 16 selection at (20, 8) is placed in that
// rectangle: 1:1 at its corner, fitted or filled to it; the dots around it
// stay, and the dialog's preview shows the screen around it dimmed.
TEST_F(EditorTest, APicturePastedIntoASelectionIsPlacedInItsRectangle) {
  // An L along the top and left edges and a dot at (5, 9): any shift shows.
  QImage square(16, 16, QImage::Format_RGB32);
  square.fill(Qt::white);
  for (int i = 0; i < 16; ++i) {
    square.setPixel(i, 0, qRgb(0, 0, 0));
    square.setPixel(0, i, qRgb(0, 0, 0));
  }
  square.setPixel(5, 9, qRgb(0, 0, 0));
  // 32 x 16, dark where x < 12.
  QImage wide(32, 16, QImage::Format_RGB32);
  wide.fill(Qt::white);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 12; ++x) wide.setPixel(x, y, qRgb(0, 0, 0));
  }
  // 16 x 16 of two greys: 40 where x < 4, 150 beyond; the screen's white
  // around it would split 150 from white instead.
  QImage greys(16, 16, QImage::Format_RGB32);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      greys.setPixel(x, y, x < 4 ? qRgb(40, 40, 40) : qRgb(150, 150, 150));
    }
  }
  const DotRect selected{20, 8, 35, 23};
  auto squareDots = [&](int x, int y) {
    return x - 20 == 0 || y - 8 == 0 || (x - 20 == 5 && y - 8 == 9);
  };
  const struct {
    const char* name;
    const QImage* picture;
    void (*choose)(TImportDialog&);
    QRect sourcePart;                     // the picture's part the dialog outlines
    std::function<bool(int, int)> isDot;  // inside the selection
  } cases[] = {
      {"1:1 square",
       &square,
       [](TImportDialog& d) { d.PlaceCrop->click(); },
       {0, 0, 16, 16},
       squareDots},
      {"fit square",
       &square,
       [](TImportDialog& d) { d.PlaceFit->click(); },
       {0, 0, 16, 16},
       squareDots},
      {"fill square",
       &square,
       [](TImportDialog& d) { d.PlaceFill->click(); },
       {0, 0, 16, 16},
       squareDots},
      {"1:1 wide",
       &wide,
       [](TImportDialog& d) { d.PlaceCrop->click(); },
       {0, 0, 16, 16},
       [](int x, int) { return x - 20 < 12; }},
      // Halved to 16 x 8, centred from row 4 of the selection.
      {"fit wide",
       &wide,
       [](TImportDialog& d) { d.PlaceFit->click(); },
       {0, 0, 32, 16},
       [](int x, int y) { return x - 20 < 6 && y - 8 >= 4 && y - 8 < 12; }},
      // The centred 16 x 16 part, columns 8..23.
      {"fill wide",
       &wide,
       [](TImportDialog& d) { d.PlaceFill->click(); },
       {8, 0, 16, 16},
       [](int x, int) { return x - 20 < 4; }},
      // The automatic threshold splits the selection's levels, not the
      // white screen around them.
      {"automatic threshold",
       &greys,
       [](TImportDialog& d) {
         d.PlaceCrop->click();
         d.AutoThresholdCheck->setChecked(true);
       },
       {0, 0, 16, 16},
       [](int x, int) { return x - 20 < 4; }},
  };
  auto form = Start();
  TDotEditor* editor = Open(*form);
  const QString before = Lines({Pairs("FF", 144), Pairs("FF", 144), Pairs("FF", 144)});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    form->DataMemo->setPlainText(before);
    const DotScreen under = Dots(*form);
    editor->Select(selected);
    QRect outlined;
    QString size;
    screen::Pixel inside = 0, outside = 0, back = 0;
    fake.onExec = [&](QDialog& d) {
      auto& dialog = static_cast<TImportDialog&>(d);
      c.choose(dialog);
      outlined = dialog.SourceView->Part();
      size = dialog.SizeLabel->text();
      const screen::Raster& shown = dialog.PreviewImage->Surface;
      const int scale = shown.width / screen::kScreenColumns;
      // A clear dot inside the selection and one below it.
      inside = shown.at(34 * scale, 22 * scale);
      outside = shown.at(100 * scale, 40 * scale);
      back = screen::ToPixel(form->settings.BackColor);
      dialog.OkButton->click();
      return d.result();
    };
    QApplication::clipboard()->setImage(*c.picture);
    Key(*editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(outlined, c.sourcePart);
    EXPECT_TRUE(size.endsWith(QStringLiteral(u" → 選択範囲 16 × 16 ドット"))) << size.toStdString();
    EXPECT_NE(outside, back);
    EXPECT_EQ(inside, back);
    DotScreen expected = under;
    drawing::Clear(expected, selected);
    for (int y = selected.top; y <= selected.bottom; ++y) {
      for (int x = selected.left; x <= selected.right; ++x) {
        if (c.isDot(x, y)) screen::SetDot(expected, x, y, true);
      }
    }
    EXPECT_EQ(Dots(*form), expected);
  }
}

}  // namespace

int main(int argc, char** argv) { return editor_host::RunTests(argc, argv); }
