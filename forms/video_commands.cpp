// A video into frames of the text, through the video import dialog.

#include <QFileInfo>
#include <algorithm>

#include "forms/Unit1.h"
#include "forms/import/video_import_dialog.h"
#include "forms/support/error_text.h"
#include "picture/video.h"
#include "screen/dot_pattern.h"
#include "screen/frames.h"

// Brings a video into the text as frames: IsVideoFile tests a file, and ImportVideoFile opens it,
// works out how much the text can still take, runs the dialog and hands the resulting frames to
// TakePicture. The choices taken in the dialog are kept in the workspace.
bool TMainForm::IsVideoFile(const QString& name) {
  return picture::FileLooksLikeVideo(LocalPath(name));
}

bool TMainForm::ImportVideoFile(const QString& name) {
  const QString cannot = QString::fromUtf16(kVideoCannotImport);
  const std::string path = LocalPath(name);
  picture::VideoFile video;
  if (const common::Error error = video.Open(path)) {
    ReportFileError(dialogs(), this, cannot, name, error);
    return false;
  }
  // The frames the text can still take and its size, for the limits the
  // dialog checks before it decodes.
  document_->FinishLoad();
  const QString text = document_->textDocument()->toPlainText();
  const bool blank = document_->frameCount() == 1 && text.trimmed().isEmpty();
  // A text of one blank frame counts as empty, leaving the full kMaxFrames.
  const int room =
      blank ? screen::kMaxFrames : std::max(screen::kMaxFrames - document_->frameCount(), 0);
  // Each line break counts as two bytes: two lines of two letters with one break between them give
  // 5 + 1 = 6.
  const std::size_t bytes =
      blank ? 0 : static_cast<std::size_t>(text.toUtf8().size() + text.count(u'\n'));
  TVideoImportDialog dialog(this, path, video, workspace_->ImportSetting, workspace_->settings(),
                            room, bytes);
  if (dialogs().exec(dialog) != QDialog::Accepted || dialog.Frames.empty()) return false;
  const std::string folder = QFileInfo(name).absolutePath().toStdString();
  workspace_->ImportSetting = dialog.Choices;
  // Members are initialised in order, so front() is read before the frames are moved out.
  Workspace::PictureImport imported{
      {}, screen::DotsToText(dialog.Frames.front()), std::move(dialog.Frames)};
  TakePicture(imported, QString::fromUtf16(kVideoImported));
  // Set after the assignment from Choices, which would overwrite it.
  workspace_->ImportSetting.folder = folder;
  return true;
}
