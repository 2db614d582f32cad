#include "forms/support/file_types.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMimeDatabase>

namespace {

// By the name alone; for a pipe, a device or a socket Qt gives its inode type
// from the file's status, which opens nothing either.
QMimeType TypeByName(const QFileInfo& info) {
  return QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
}

// Keeps the provider as long as the dialog that uses it.
class ProviderKeeper : public QObject {
 public:
  using QObject::QObject;
  NameOnlyFileTypes provider;
};

}  // namespace

QString NameOnlyFileTypes::type(const QFileInfo& info) const {
  // The words Qt's own provider uses, translated by Qt's catalogue.
  if (info.isRoot()) return QGuiApplication::translate("QAbstractFileIconProvider", "Drive");
  if (info.isDir()) {
    return QGuiApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms");
  }
  if (info.isSymLink() && !info.exists()) {
    return QGuiApplication::translate("QAbstractFileIconProvider", "Shortcut",
                                      "All other platforms");
  }
  const QMimeType mime = TypeByName(info);
  // Without a type in its name, the contents would be the only guide.
  if (mime.isDefault()) return QStringLiteral(u"ファイル");
  return mime.comment().isEmpty() ? mime.name() : mime.comment();
}

QIcon NameOnlyFileTypes::icon(const QFileInfo& info) const {
  if (info.isRoot()) return icon(Drive);
  if (info.isDir()) return icon(Folder);
  const QMimeType mime = TypeByName(info);
  const QIcon plain = icon(File);
  if (mime.isDefault()) return plain;
  return QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName(), plain));
}

void UseNameOnlyFileTypes(QFileDialog& dialog) {
  auto* keeper = new ProviderKeeper(&dialog);
  dialog.setIconProvider(&keeper->provider);
}
