// The text tool's font: the Misaki font the editor starts with, or a BDF
// font the user opens (a font sheet written as BDF by lvx2code, or any
// other), read by the project's own BDF reader, which trusts nothing in it.
#include <QFileInfo>
#include <QMenu>

#include "common/file_io.h"
#include "drawing/font_sheet.h"
#include "forms/editor/dot_editor.h"
#include "forms/support/error_text.h"
#include "forms/workspace/workspace.h"

void TDotEditor::createTextFontActions(QMenu* tools) {
  tools->addSeparator();
  TextFontAction =
      AddAction(tools, "TextFont", QStringLiteral(u"文字のフォントを開く (BDF)(&B)..."), {},
                &TDotEditor::OpenTextFont);
  MisakiFontAction = AddAction(tools, "MisakiFont", QStringLiteral(u"文字を美咲フォントで書く(&M)"),
                               {}, &TDotEditor::UseMisakiFont);
  ShowTextFont();
}

drawing::DotBitmap TDotEditor::RenderTyped(std::u32string_view text) const {
  if (bdfFont_) return drawing::RenderBdfText(*bdfFont_, text);
  return font_->RenderText(text);
}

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
  CommitText();
  bdfFont_ = std::move(font);
  bdfFontName_ = name;
  ShowTextFont();
}

void TDotEditor::UseMisakiFont() {
  CommitText();
  bdfFont_.reset();
  bdfFontName_.clear();
  ShowTextFont();
}

void TDotEditor::ShowTextFont() {
  QAction* text = ToolActions[kText];
  MisakiFontAction->setEnabled(bdfFont_ && font_);
  if (bdfFont_) {
    text->setEnabled(true);
    text->setToolTip(QStringLiteral(u"文字 (T): %1").arg(QFileInfo(bdfFontName_).fileName()));
  } else if (font_) {
    text->setEnabled(true);
    text->setToolTip(QStringLiteral(u"文字 (T)"));
  }
}
