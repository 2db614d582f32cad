/*
 * Supplies the Qt dialogs behind DialogSeam's callables, which forms call instead of Qt, as
 * TMainForm::X1Click does with saveFile and exec. The lambdas capture nothing, so the returned
 * seam depends on no other object's lifetime. Cancelling is an ordinary result: an empty string
 * for a path, nullopt for a colour.
 */
#include "dialog_seam.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace {

QString RunFileDialog(QWidget* parent, QFileDialog::AcceptMode mode, const QString& startDir,
                      const QString& filter, const QString& defaultSuffix) {
  QFileDialog dialog(parent, QString(), startDir, filter);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                     : QFileDialog::AnyFile);
  // Added only to a name typed without one: with suffix "bin", "logo" comes back as "logo.bin".
  dialog.setDefaultSuffix(defaultSuffix);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

}  // namespace

DialogSeam DialogSeam::Real() {
  DialogSeam seam;
  seam.openFile = [](QWidget* parent, const QString& dir, const QString& filter,
                     const QString& suffix) {
    return RunFileDialog(parent, QFileDialog::AcceptOpen, dir, filter, suffix);
  };
  seam.saveFile = [](QWidget* parent, const QString& dir, const QString& filter,
                     const QString& suffix) {
    return RunFileDialog(parent, QFileDialog::AcceptSave, dir, filter, suffix);
  };
  seam.chooseFolder = [](QWidget* parent, const QString& start) {
    return QFileDialog::getExistingDirectory(parent, QString(), start);
  };
  seam.chooseColor = [](QWidget* parent, const QColor& initial) -> std::optional<QColor> {
    // Cancelling gives an invalid QColor, turned into nullopt so that it can't pass for a chosen
    // colour.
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
  // Runs the caller's own object, so its fields can still be read afterwards, as X1Click reads
  // Choices.
  seam.exec = [](QDialog& dialog) { return dialog.exec(); };
  return seam;
}
