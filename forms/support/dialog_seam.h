// Every modal question the windows ask goes through here, so that tests can
// answer without a nested event loop.
#pragma once

#include <QColor>
#include <QDialog>
#include <QFileDialog>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

struct DialogSeam {
  // A file to open, or empty when cancelled.
  std::function<QString(QWidget* parent, const QString& startDir, const QString& filter,
                        const QString& defaultSuffix)>
      openFile;
  // A file to save to, or empty when cancelled. Asks before replacing a file.
  std::function<QString(QWidget* parent, const QString& startDir, const QString& filter,
                        const QString& defaultSuffix)>
      saveFile;
  // A folder, or empty when cancelled.
  std::function<QString(QWidget* parent, const QString& start)> chooseFolder;
  std::function<std::optional<QColor>(QWidget* parent, const QColor& initial)> chooseColor;
  // A message box with one OK button.
  std::function<void(QWidget* parent, const QString& caption, const QString& text)> information;
  std::function<void(QWidget* parent, const QString& caption, const QString& text)> error;
  // Runs a modal dialog; returns its result (QDialog::Accepted or Rejected).
  std::function<int(QDialog& dialog)> exec;

  // The platform's own dialogs.
  static DialogSeam Real();
};

// The dialogs DialogSeam::Real runs for files and folders, made but not run,
// so that a test can look at them.
std::unique_ptr<QFileDialog> NewFileDialog(QWidget* parent, QFileDialog::AcceptMode mode,
                                           const QString& startDir, const QString& filter,
                                           const QString& defaultSuffix);
std::unique_ptr<QFileDialog> NewFolderDialog(QWidget* parent, const QString& start);
