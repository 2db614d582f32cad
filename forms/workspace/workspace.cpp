#include "forms/workspace/workspace.h"

#include <QBuffer>
#include <QImage>

#include "forms/document/dot_document.h"
#include "forms/import/import_dialog.h"
#include "picture/picture.h"

Workspace::Workspace(const QLVXSetting& settings, DialogSeam dialogs, QObject* parent)
    : QObject(parent),
      settings_(settings),
      dialogs_(std::move(dialogs)),
      document_(new DotDocument(this)) {}

Workspace::PictureImport Workspace::ImportPicture(QWidget* parent, std::string_view bytes) {
  // The dialog opens only on a picture that can be read; a stored crop
  // outside this picture is the dialog's to show.
  const screen::PlaceResult placed = screen::PlaceFile(bytes, PlaceOptionsOf(ImportSetting));
  if (placed.error && placed.error.kind != common::ErrorKind::kCropOutside) {
    return {placed.error, std::nullopt};
  }
  TImportDialog dialog(parent, bytes, placed, ImportSetting, settings_);
  if (dialogs_.exec(dialog) != QDialog::Accepted) return {};
  ImportSetting = dialog.Choices;
  return {{}, std::move(dialog.Text)};
}

Workspace::PictureImport Workspace::ImportPicture(QWidget* parent, const QImage& image) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return ImportPicture(parent,
                       std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
}
