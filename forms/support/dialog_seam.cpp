#include "forms/support/dialog_seam.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QMessageBox>
#include <algorithm>

#include "forms/support/file_types.h"

namespace {

// Qt's file model writes dates and sizes in the system locale, whatever
// language the program speaks; these columns are written in the program's
// own (Japanese) locale instead.
class LocalisedFileColumns : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || files == nullptr) return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    switch (index.column()) {
      case 1:
        if (files->isDir(source)) break;
        return QLocale().formattedDataSize(files->size(source), 1,
                                           QLocale::DataSizeTraditionalFormat);
      case 3:
        return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
      default:
        break;
    }
    return QIdentityProxyModel::data(index, role);
  }
};

// Qt gives every typed name without an extension the default one, so a file
// named so could not be opened by typing its name. To open, a typed name that
// is an existing file is taken as it is; the default extension is added only
// to names that are not there.
class FileDialog : public QFileDialog {
 public:
  FileDialog(QWidget* parent, const QString& startDir, const QString& filter,
             const QString& defaultSuffix)
      : QFileDialog(parent, QString(), startDir, filter), suffix_(defaultSuffix) {
    setDefaultSuffix(suffix_);
    // The image filters are named bare, as the save dialog has always named
    // them; the data filters' names carry their pattern as part of the name.
    if (defaultSuffix == "bmp") setOption(QFileDialog::HideNameFilterDetails);
    // A name typed without an extension takes the chosen filter's (".bmp"
    // under "all files").
    connect(this, &QFileDialog::filterSelected, this, [this](const QString& chosen) {
      if (chosen.contains("*.png")) {
        suffix_ = "png";
      } else if (chosen.contains("*.bmp")) {
        suffix_ = "bmp";
      }
      if (!suffix_.isEmpty()) setDefaultSuffix(suffix_);
    });
  }

  void accept() override {
    if (acceptMode() == AcceptOpen && !suffix_.isEmpty()) {
      setDefaultSuffix(QString());
      const QStringList typed = selectedFiles();
      const bool exist = !typed.isEmpty() &&
                         std::all_of(typed.begin(), typed.end(),
                                     [](const QString& name) { return QFileInfo(name).isFile(); });
      if (!exist) setDefaultSuffix(suffix_);
    }
    QFileDialog::accept();
  }

 private:
  QString suffix_;
};

QString Run(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

}  // namespace

std::unique_ptr<QFileDialog> NewFileDialog(QWidget* parent, QFileDialog::AcceptMode mode,
                                           const QString& startDir, const QString& filter,
                                           const QString& defaultSuffix) {
  auto dialog = std::make_unique<FileDialog>(parent, startDir, filter, defaultSuffix);
  UseNameOnlyFileTypes(*dialog);
  dialog->setProxyModel(new LocalisedFileColumns(dialog.get()));
  dialog->setAcceptMode(mode);
  dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                      : QFileDialog::AnyFile);
  return dialog;
}

std::unique_ptr<QFileDialog> NewFolderDialog(QWidget* parent, const QString& start) {
  // Titled in the program's own words: Qt's says 「ディレクトリの検索」.
  auto dialog = std::make_unique<QFileDialog>(parent, QStringLiteral(u"フォルダーの選択"), start);
  UseNameOnlyFileTypes(*dialog);
  dialog->setProxyModel(new LocalisedFileColumns(dialog.get()));
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly);
  return dialog;
}

DialogSeam DialogSeam::Real() {
  DialogSeam seam;
  seam.openFile = [](QWidget* parent, const QString& dir, const QString& filter,
                     const QString& suffix) {
    return Run(*NewFileDialog(parent, QFileDialog::AcceptOpen, dir, filter, suffix));
  };
  seam.saveFile = [](QWidget* parent, const QString& dir, const QString& filter,
                     const QString& suffix) {
    return Run(*NewFileDialog(parent, QFileDialog::AcceptSave, dir, filter, suffix));
  };
  seam.chooseFolder = [](QWidget* parent, const QString& start) {
    return Run(*NewFolderDialog(parent, start));
  };
  seam.chooseColor = [](QWidget* parent, const QColor& initial) -> std::optional<QColor> {
    QColor chosen = QColorDialog::getColor(initial, parent);
    if (!chosen.isValid()) return std::nullopt;
    return chosen;
  };
  seam.information = [](QWidget* parent, const QString& caption, const QString& text) {
    QMessageBox::information(parent, caption, text, QMessageBox::Ok);
  };
  seam.error = [](QWidget* parent, const QString& caption, const QString& text) {
    QMessageBox::critical(parent, caption, text, QMessageBox::Ok);
  };
  seam.exec = [](QDialog& dialog) { return dialog.exec(); };
  return seam;
}
