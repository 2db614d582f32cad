// The text tool's font: the Misaki font the editor starts with, or a BDF
// font the user opens (a font sheet written as BDF by lvx2code, or any
// other), read by the project's own BDF reader, which trusts nothing in it.
#include <QFileInfo>
#include <QMenu>

#include "code/glyph_table.h"
#include "common/file_io.h"
#include "drawing/font_sheet.h"
#include "forms/document/dot_document.h"
#include "forms/editor/dot_editor.h"
#include "forms/support/error_text.h"
#include "forms/workspace/workspace.h"
#include "screen/frames.h"

// ToolActions[kText] must be set before this runs, since the closing ShowTextFont() uses it along
// with the sheet and Misaki actions made here.
void TDotEditor::createTextFontActions(QMenu* tools) {
  tools->addSeparator();
  TextFontAction =
      AddAction(tools, "TextFont", QStringLiteral(u"文字のフォントを開く (BDF)(&B)..."), {},
                &TDotEditor::OpenTextFont);
  SheetFontAction =
      AddAction(tools, "SheetFont", QStringLiteral(u"文字をこのフォント・シートで書く(&S)"), {},
                &TDotEditor::UseSheetFont);
  MisakiFontAction = AddAction(tools, "MisakiFont", QStringLiteral(u"文字を美咲フォントで書く(&M)"),
                               {}, &TDotEditor::UseMisakiFont);
  ShowTextFont();
}

// Picks the font in a fixed order: the sheet's glyphs, then the BDF font, then font_. The last
// step uses font_ unchecked, so PreviewText and CommitText ask HasTextFont() first.
drawing::DotBitmap TDotEditor::RenderTyped(std::u32string_view text) const {
  if (!sheetFont_.empty()) {
    // Each glyph its whole cell, one after the other; a character the sheet
    // lacks takes no room.
    const int w = cellSize_.width(), h = cellSize_.height();
    std::vector<const drawing::DotBitmap*> glyphs;
    for (const char32_t c : text) {
      const auto it = sheetFont_.find(c);
      // The cap bounds the bitmap's width however long the text is: with cells at least one dot
      // wide, kScreenColumns glyphs already span the screen.
      if (it != sheetFont_.end() && glyphs.size() < screen::kScreenColumns)
        glyphs.push_back(&it->second);
    }
    const int width = static_cast<int>(glyphs.size()) * w;
    drawing::DotBitmap out{width, h,
                           std::vector<std::uint8_t>(static_cast<std::size_t>(width * h), 0)};
    for (std::size_t k = 0; k < glyphs.size(); ++k) {
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          // With 8 by 8 cells and three glyphs, dot (3, 2) of the second goes from 2 * 8 + 3 = 19
          // to 2 * 24 + 8 + 3 = 59.
          out.dots[static_cast<std::size_t>(y * width + static_cast<int>(k) * w + x)] =
              glyphs[k]->dots[static_cast<std::size_t>(y * w + x)];
        }
      }
    }
    return out;
  }
  if (bdfFont_) return drawing::RenderBdfText(*bdfFont_, text);
  return font_->RenderText(text);
}

// The file is read and parsed before any member changes, so a cancelled dialog or a bad file
// leaves the current font and any text being typed as they were.
void TDotEditor::OpenTextFont() {
  const QString start = bdfFontName_.isEmpty() ? QString() : QFileInfo(bdfFontName_).absolutePath();
  const QString name = workspace_->dialogs().openFile(
      this, start, QStringLiteral(u"BDF フォント(*.bdf *.BDF);;すべてのファイル(*)"), "");
  if (name.isEmpty()) return;
  const common::ReadResult read =
      common::ReadRegularFile(QFile::encodeName(name).toStdString(), drawing::kMaxBdfBytes);
  QString why;
  std::optional<drawing::BdfFont> font;
  if (read.error) {
    why = JapaneseReason(read.error);
  } else {
    drawing::BdfRead bdf = drawing::BdfFont::Read(read.bytes);
    if (bdf.fault) why = BdfFaultText(bdf.fault);
    font = std::move(bdf.font);
  }
  if (!why.isEmpty()) {
    workspace_->dialogs().error(this, QStringLiteral(u"文字のフォント"),
                                QStringLiteral(u"BDF フォントを開けませんでした。\n") + why);
    return;
  }
  // Text still being typed goes down in the font it was previewed in, so this comes before the
  // switch.
  CommitText();
  // RenderTyped looks at the sheet first, so glyphs left here would hide the new font.
  sheetFont_.clear();
  bdfFont_ = std::move(font);
  bdfFontName_ = name;
  ShowTextFont();
}

// Pairs the frames' cells with characters and keeps the glyphs for lookup by code. They are
// copies, so later drawing on the sheet does not change them by itself.
void TDotEditor::UseSheetFont() {
  CommitText();
  code::SheetLayout layout;
  layout.cellWidth = cellSize_.width();
  layout.cellHeight = cellSize_.height();
  std::u32string& chars = layout.characters;
  if (cellCharacters_.size() == 1) {
    // A range from the one character, as far as the frames' cells go.
    const int pages = std::min(document_->frameCount(), screen::kMaxFrames);
    const long long cells = static_cast<long long>(code::CellsPerPage(layout)) * pages;
    // From 'A', with 4 cells a page and 2 pages, this gives A to H. The last test stops at the end
    // of Unicode: from 0x10FFFE at most two characters are added.
    for (long long k = 0; k < cells && k < code::kMaxSheetGlyphs &&
                          cellCharacters_.front() + static_cast<char32_t>(k) <= 0x10FFFF;
         ++k) {
      chars += static_cast<char32_t>(cellCharacters_.front() + k);
    }
  } else {
    chars = cellCharacters_.substr(0, code::kMaxSheetGlyphs);
  }
  const screen::FramesRead read = document_->ReadAllFrames();
  sheetFont_.clear();
  for (const code::Glyph& g : code::SheetGlyphs(read.frames, layout)) {
    sheetFont_.emplace(g.code, drawing::DotBitmap{g.width, g.height, g.dots});
  }
  // If the sheet gave no glyphs, sheetFont_ is empty and, with the BDF font gone too, RenderTyped
  // falls back to font_.
  bdfFont_.reset();
  bdfFontName_.clear();
  ShowTextFont();
}

void TDotEditor::UseMisakiFont() {
  CommitText();
  sheetFont_.clear();
  bdfFont_.reset();
  bdfFontName_.clear();
  ShowTextFont();
}

// Tests the fonts in RenderTyped's order, so that the tooltip names the one that will draw. It has
// to follow a change of sheetFont_, bdfFont_ or cellCharacters_, or the actions go stale.
void TDotEditor::ShowTextFont() {
  QAction* text = ToolActions[kText];
  // Going back takes both another font in use and a font_ to return to.
  MisakiFontAction->setEnabled((bdfFont_ || !sheetFont_.empty()) && font_);
  SheetFontAction->setEnabled(!cellCharacters_.empty());
  if (!sheetFont_.empty()) {
    text->setEnabled(true);
    text->setToolTip(QStringLiteral(u"文字 (T): このフォント・シート"));
  } else if (bdfFont_) {
    text->setEnabled(true);
    text->setToolTip(QStringLiteral(u"文字 (T): %1").arg(QFileInfo(bdfFontName_).fileName()));
  } else if (font_) {
    text->setEnabled(true);
    text->setToolTip(QStringLiteral(u"文字 (T)"));
  }
}
