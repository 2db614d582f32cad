// The main window's way from dots to a program's data and back: the export
// dialog, and code on the clipboard pasted as dots.
#include <QDir>
#include <QFileInfo>

#include "code/import.h"
#include "forms/Unit1.h"
#include "forms/editor/dot_editor.h"
#include "forms/export/export_dialog.h"
#include "forms/support/error_text.h"
#include "screen/frames.h"

// Moves dots out to the export dialog and pasted code back into the document. The export reads the
// current frame first, so a fault there reaches the status line and no dialog opens; the whole
// text is read only when it has more than one frame. The paste parses the code, then reads the
// present dots, and changes the document only once both have succeeded.
void TMainForm::X1Click() {
  const int current = workspace_->currentFrame();
  screen::DotScreen dots;
  const screen::ReadOutcome outcome = document_->ReadFrameDots(current, dots);
  if (outcome.kind == screen::ReadOutcome::kFault) {
    ShowFault(outcome);
    return;
  }
  // A text of one frame is exported from this list as it stands, with no faults to pass on.
  std::vector<screen::DotScreen> frames{dots};
  std::vector<screen::FrameFault> faults;
  if (document_->frameCount() > 1) {
    screen::FramesRead read = document_->ReadAllFrames();
    // This only informs: after the message the export goes on with the frames the read returned.
    if (read.TooMany()) {
      dialogs().error(this, "Q_LVX",
                      QStringLiteral(u"フレームが %L1 あります。書き出せるのは最初の %L2 "
                                     u"フレームまでです。")
                          .arg(read.frameCount)
                          .arg(screen::kMaxFrames));
    }
    frames = std::move(read.frames);
    faults = std::move(read.faults);
  }
  const int shown = frames.size() > 1 ? current : 0;
  // The dot editor's selection is offered as the part to write.
  const std::optional<screen::DotRect> selection = editorSelection_;
  // frames and faults are moved from here, so shown has to be worked out before this call.
  TExportDialog dialog(
      this, std::move(frames), shown, std::move(faults), selection, workspace_->ExportSetting,
      [this](QWidget* parent, const QString& suggested) {
        const QString folder = StartFolder(Setting.LvxPath, lastCodeFolder_);
        const QString start = folder.isEmpty() ? suggested : QDir(folder).filePath(suggested);
        const QString name = dialogs().saveFile(
            parent, start, QStringLiteral(u"すべてのファイル(*)"), QFileInfo(suggested).suffix());
        // A cancelled dialog gives an empty name and leaves the remembered folder as it was.
        if (!name.isEmpty()) lastCodeFolder_ = QFileInfo(name).absolutePath();
        return name;
      },
      // Packed frames play as the editor plays them: its rate, the window's colours.
      {Setting.BackColor, Setting.WordColor,
       Editor != nullptr && Editor->isVisible() ? Editor->Choices().playRate
                                                : workspace_->EditorSetting.playRate});
  dialog.OpenTemplate = [this](QWidget* parent) {
    return dialogs().openFile(
        parent, StartFolder(Setting.LvxPath, lastCodeFolder_),
        QStringLiteral(u"テンプレート(*.tmpl *.template);;すべてのファイル(*)"), QString());
  };
  dialog.TemplateButton->setEnabled(true);
  dialogs().exec(dialog);
  // Copied back however the dialog was closed, since the result of exec is not looked at.
  workspace_->ExportSetting = dialog.Choices;
}

bool TMainForm::PasteCode(const QString& text) {
  const code::CodeRead read = code::ReadCode(screen::ToDotBytes(text.toStdU16String()));
  if (read.fault) {
    dialogs().error(
        this, "Q_LVX",
        QStringLiteral(u"コードを貼り付けられませんでした。\n") + CodeFaultText(read.fault));
    return false;
  }
  screen::DotScreen dots;
  const screen::ReadOutcome outcome = document_->ReadDots(dots);
  // The pasted dots go over the existing ones, so a text that cannot be read refuses the paste
  // unchanged.
  if (outcome.kind == screen::ReadOutcome::kFault) {
    ShowFault(outcome);
    return false;
  }
  // At the screen's top left, over what is there: one step Ctrl+Z undoes.
  code::PlaceCode(dots, read, 0, 0);
  document_->SetDots(dots, false);
  if (!document_->isEmpty()) ViewButtonClick();
  // A band is 8 dots high: 20 columns in 2 bands are reported as 20 × 16.
  StatusText->setText(QStringLiteral(u"コードを貼り付けました（%1 × %2 ドット）")
                          .arg(read.columns)
                          .arg(8 * read.bands));
  return true;
}
