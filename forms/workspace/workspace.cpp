#include "forms/workspace/workspace.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <algorithm>

#include "forms/document/dot_document.h"
#include "forms/import/import_dialog.h"
#include "forms/import/picture_offer.h"
#include "forms/support/error_text.h"
#include "picture/animation.h"
#include "picture/picture.h"
#include "screen/frames.h"

Workspace::Workspace(const QLVXSetting& settings, DialogSeam dialogs, QObject* parent)
    : QObject(parent),
      settings_(settings),
      dialogs_(std::move(dialogs)),
      document_(new DotDocument(this)) {}

int Workspace::currentFrame() const {
  const int last = std::min(document_->frameCount(), screen::kMaxFrames) - 1;
  return std::clamp(currentFrame_, 0, last);
}

void Workspace::setCurrentFrame(int frame) {
  const int before = currentFrame();
  currentFrame_ = std::max(frame, 0);
  if (currentFrame() != before) emit currentFrameChanged(currentFrame());
}

Workspace::PictureImport Workspace::ImportPicture(QWidget* parent, std::string_view bytes,
                                                  const screen::DotRect& area) {
  // The dialog opens only on a picture that can be read; a stored crop
  // outside this picture is the dialog's to show.
  const picture::PlaceResult placed =
      picture::PlaceFile(bytes, PlaceOptionsOf(ImportSetting, area));
  if (placed.error && placed.error.kind != common::ErrorKind::kCropOutside) {
    return {placed.error, std::nullopt, {}};
  }
  TImportDialog dialog(parent, bytes, placed, ImportSetting, settings_, area);
  if (dialogs_.exec(dialog) != QDialog::Accepted) return {};
  ImportSetting = dialog.Choices;
  if (!dialog.AllFramesCheck->isChecked()) return {{}, std::move(dialog.Text), {}};
  // Every frame is decoded now, with the choices the first one was previewed with.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  picture::AnimationDots animation = picture::AnimationToDots(
      bytes, PlaceOptionsOf(ImportSetting, area), DotOptionsOf(ImportSetting, area));
  QGuiApplication::restoreOverrideCursor();
  if (animation.cutFrame > 1) {
    // A file cut short after whole frames: those may still come in.
    if (!OfferCompleteFrames(dialogs_, parent, animation.cutFrame,
                             JapaneseReason(animation.error))) {
      return {};
    }
    animation = picture::KeepComplete(std::move(animation));
  }
  if (animation.error) return {std::move(animation.error), std::nullopt, {}};
  // A frame shown longer comes in repeated, at the rate chosen.
  picture::HeldFrames held = picture::HoldAtRate(animation, ImportSetting.frameRate);
  if (held.error) return {std::move(held.error), std::nullopt, {}};
  return {{}, std::move(dialog.Text), std::move(held.frames)};
}

Workspace::PictureImport Workspace::ImportPicture(QWidget* parent, const QImage& image,
                                                  const screen::DotRect& area) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return ImportPicture(
      parent, std::string_view(png.constData(), static_cast<std::size_t>(png.size())), area);
}
