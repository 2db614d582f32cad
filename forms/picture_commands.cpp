// The main window's way from pictures to dots: the import command, the
// picture on the clipboard both ways, and files dropped on the window.
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTextCursor>
#include <algorithm>
#include <span>

#include "common/file_io.h"
#include "common/lines.h"
#include "drawing/frame_edits.h"
#include "forms/Unit1.h"
#include "forms/editor/dot_editor.h"
#include "forms/frames_save_dialog.h"
#include "forms/support/error_text.h"
#include "picture/formats.h"
#include "picture/frames_picture.h"
#include "picture/gif_writer.h"
#include "picture/picture.h"
#include "picture/video.h"
#include "screen/data_file.h"
#include "screen/dot_pattern.h"
#include "screen/frames.h"

namespace {

const QString kPictureFilter = QStringLiteral(u"画像ファイル(%1);;すべてのファイル(*)")
                                   .arg(QString::fromStdString(picture::PictureFilePatterns()));
const QString kCannotImport = QStringLiteral(u"画像を読み込めませんでした。");

// The first local file among the dragged URLs, or the empty text.
QString DraggedFile(const QMimeData* mime) {
  if (mime == nullptr || !mime->hasUrls()) return {};
  for (const QUrl& url : mime->urls()) {
    if (url.isLocalFile()) return url.toLocalFile();
  }
  return {};
}

// Takes the drags and drops of files from the window and from the text
// area, which would otherwise insert a dropped file's name as text.
class FileDropFilter : public QObject {
 public:
  explicit FileDropFilter(TMainForm* form) : QObject(form), form_(form) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (DraggedFile(drag->mimeData()).isEmpty()) return false;
        drag->acceptProposedAction();
        return true;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString name = DraggedFile(drop->mimeData());
        if (name.isEmpty()) return false;
        drop->acceptProposedAction();
        // The dialog that may follow must not run inside the drag's own event.
        QMetaObject::invokeMethod(
            form_, [form = form_, name] { form->DropFile(name); }, Qt::QueuedConnection);
        return true;
      }
      default:
        return false;
    }
  }

 private:
  TMainForm* form_;
};

}  // namespace

void TMainForm::connectPictureCommands() {
  setAcceptDrops(true);
  auto* drops = new FileDropFilter(this);
  installEventFilter(drops);
  DataMemo->viewport()->installEventFilter(drops);
}

void TMainForm::I1Click() {
  // Pictures come from where the last one came from, not from where images
  // are saved.
  const QString last = QString::fromStdString(workspace_->ImportSetting.folder);
  const QString start = !last.isEmpty() && QDir(last).exists() ? last : QString();
  const QString name = dialogs().openFile(this, start, kPictureFilter, "");
  if (name.isEmpty()) return;
  ImportPictureFile(name);
}

bool TMainForm::ImportPictureFile(const QString& name) {
  if (IsVideoFile(name)) return ImportVideoFile(name);
  const common::ReadResult read =
      common::ReadRegularFile(LocalPath(name), picture::kMaxPictureFileBytes);
  if (read.error) {
    ReportFileError(dialogs(), this, kCannotImport, name, read.error);
    return false;
  }
  const Workspace::PictureImport imported = workspace_->ImportPicture(this, read.bytes);
  if (imported.error) {
    ReportFileError(dialogs(), this, kCannotImport, name, imported.error);
    return false;
  }
  if (!imported.text) return false;
  TakePicture(imported, QStringLiteral(u"画像を読み込みました"));
  workspace_->ImportSetting.folder = QFileInfo(name).absolutePath().toStdString();
  return true;
}

void TMainForm::TakePicture(const Workspace::PictureImport& imported, const QString& done) {
  const choices::ImportChoices& chosen = workspace_->ImportSetting;
  const QString threshold =
      chosen.autoThreshold ? QStringLiteral(u"自動") : QString::number(chosen.threshold);
  document_->FinishLoad();  // the frames are counted in the whole text
  const int frames = document_->frameCount();
  const bool blank = frames == 1 && document_->textDocument()->toPlainText().trimmed().isEmpty();
  QString detail = QStringLiteral(u"しきい値 %1").arg(threshold);
  if (!imported.frames.empty()) {
    const int frame = workspace_->currentFrame();
    // A text is read to its 4,000th frame and no further: frames that would
    // land past it are not taken, and the status line says so.
    const int room = blank ? screen::kMaxFrames : std::max(screen::kMaxFrames - frames, 0);
    const std::span<const screen::DotScreen> taken =
        std::span(imported.frames)
            .first(std::min(imported.frames.size(), static_cast<std::size_t>(room)));
    if (taken.empty()) {
      dialogs().error(this, "Q_LVX",
                      QStringLiteral(u"フレームを読み込めませんでした。テキストはすでに %L1 "
                                     u"フレームあり、読めるのは %L2 フレームまでです。")
                          .arg(frames)
                          .arg(screen::kMaxFrames));
      return;
    }
    if (blank) {
      document_->ReplaceAll(
          QString::fromStdU16String(screen::DataFileToText(screen::FramesToText(taken))));
    } else {
      document_->EditFrames(
          [&](std::string_view text) { return drawing::InsertFrames(text, frame, taken); });
      if (Editor != nullptr && Editor->isVisible()) Editor->GoToFrame(frame + 1);
    }
    detail = QStringLiteral(u"%1 フレーム、").arg(taken.size()) + detail;
    if (taken.size() < imported.frames.size()) {
      detail += QStringLiteral(
                    u"。読めるのは %L1 フレームまでなので、残りの %L2 フレームは読み込んでいません")
                    .arg(screen::kMaxFrames)
                    .arg(imported.frames.size() - taken.size());
    }
  } else if (frames > 1) {
    const int frame = workspace_->currentFrame();
    const screen::DotScreen dots = screen::DotsOfText(*imported.text).value_or(screen::DotScreen{});
    // Only this frame's lines change; a frame whose pairs cannot be read is
    // written anew.
    if (document_->SetFrameDots(frame, dots, false).kind == screen::ReadOutcome::kFault) {
      document_->EditFrames(
          [&](std::string_view text) { return drawing::ReplaceFrame(text, frame, dots); });
    }
    detail = QStringLiteral(u"フレーム %1、").arg(frame + 1) + detail;
  } else {
    // One undo step: Ctrl+Z in the text area brings the old text back whole.
    document_->ReplaceAll(QString::fromStdU16String(screen::DataFileToText(*imported.text)));
  }
  ViewButtonClick();
  StatusText->setText(QStringLiteral(u"%1（%2）").arg(done, detail));
}

void TMainForm::Y1Click() {
  const screen::Raster& surface = Display2->Surface;
  const QImage shown(reinterpret_cast<const uchar*>(surface.pixels.data()), surface.width,
                     surface.height, surface.width * 4, QImage::Format_RGB32);
  QGuiApplication::clipboard()->setImage(shown.copy());
  StatusText->setText(QStringLiteral(u"画像をコピーしました"));
}

void TMainForm::V1Click() {
  const QImage image = QGuiApplication::clipboard()->image();
  if (image.isNull()) {
    // Code a program holds (C, assembler, BASIC, dot-pattern text) comes as dots.
    const QString text = QGuiApplication::clipboard()->text();
    if (!text.trimmed().isEmpty()) {
      PasteCode(text);
      return;
    }
    dialogs().information(this, "Q_LVX",
                          QStringLiteral(u"クリップボードに画像もコードもありません。"));
    return;
  }
  const Workspace::PictureImport imported = workspace_->ImportPicture(this, image);
  if (imported.error) {
    dialogs().error(this, "Q_LVX", kCannotImport + "\n" + JapaneseReason(imported.error));
    return;
  }
  if (imported.text) TakePicture(imported, QStringLiteral(u"画像を貼り付けました"));
}

void TMainForm::SaveFrames1Click() {
  ForgetStatus();
  const screen::FramesRead read = document_->ReadAllFrames();
  if (!read.faults.empty()) {
    const screen::FrameFault& fault = read.faults.front();
    dialogs().error(this, "Q_LVX",
                    QStringLiteral(u"%L1 フレーム目の %L2 行目 %L3 文字目に不正な文字列があるので、"
                                   u"フレームを画像に保存できません。")
                        .arg(fault.frame + 1)
                        .arg(fault.line)
                        .arg(fault.character));
    return;
  }
  // The rate the frames play at in the dot editor, as it stands.
  const int rate =
      Editor != nullptr ? Editor->RateBox->value() : workspace_->EditorSetting.playRate;
  const int count = static_cast<int>(read.frames.size());
  const int textFrames = std::max(count, document_->frameCount());
  TFramesSaveDialog choice(this, count, textFrames, rate, FramesPictureSetting);
  if (dialogs().exec(choice) != QDialog::Accepted) return;
  FramesPictureSetting = choice.Choices();
  const bool gif = !FramesPictureSetting.sheet;
  const QString name =
      dialogs().saveFile(this, StartFolder(Setting.BmpPath, lastImageFolder_),
                         gif ? QStringLiteral(u"GIF アニメーション(*.gif);;すべてのファイル(*)")
                             : QStringLiteral(u"PNG 画像(*.png);;windows ビットマップ(*.bmp);;"
                                              u"すべてのファイル(*)"),
                         gif ? "gif" : "png");
  if (name.isEmpty()) return;
  lastImageFolder_ = QFileInfo(name).absolutePath();
  const std::string path = LocalPath(name);
  picture::FramesPictureOptions options;
  options.gif = gif;
  options.sheetColumns = FramesPictureSetting.columns;
  options.cropToDots = FramesPictureSetting.cropToDots;
  // At the display's scale, as 画像を保存 writes the one frame it shows.
  options.factor = Setting.ViewSize + 1;
  options.image = screen::ImageOptionsForName(path, Setting.BackColor, Setting.WordColor);
  options.time = {1000, rate};
  // 4,000 frames of noise take about half a second.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const picture::FramesPicture written = picture::EncodeFrames(read.frames, options);
  QGuiApplication::restoreOverrideCursor();
  common::Error error = written.error;
  if (!error) error = common::WriteFileAtomically(path, written.bytes);
  ReportSaved(name, error);
  if (!error || error.kind == common::ErrorKind::kNotDurable) {
    // As the tools warn: what was left out of the file, and a rate the
    // GIF could not keep.
    QString detail = textFrames > count
                         ? QStringLiteral(u"%L1 フレームのうち最初の %L2 フレームだけ")
                               .arg(textFrames)
                               .arg(count)
                         : QStringLiteral(u"%L1 フレーム").arg(count);
    if (!gif) {
      detail += QStringLiteral(u"、1 行に %1").arg(std::min(options.sheetColumns, count));
    } else if (rate > picture::kMaxGifRate) {
      detail += QStringLiteral(u"、%1 コマ/秒は GIF では書けないので %2 コマ/秒")
                    .arg(rate)
                    .arg(picture::kMaxGifRate);
    } else {
      detail += QStringLiteral(u"、%1 コマ/秒").arg(rate);
    }
    if (options.cropToDots) {
      detail += QStringLiteral(u"、%1 × %2 ドットの範囲")
                    .arg(written.part.Width())
                    .arg(written.part.Height());
    }
    StatusText->setText(StatusText->text() + QStringLiteral(u"（%1）").arg(detail));
  }
  if (error) {
    ReportFileError(dialogs(), this, QStringLiteral(u"画像を保存できませんでした。"), name, error);
  }
}

void TMainForm::DropFile(const QString& name) {
  const QString suffix = QFileInfo(name).suffix().toLower();
  if (suffix == "lxv" || suffix == "txt") {
    OpenDataFile(name);
  } else {
    ImportPictureFile(name);
  }
}
