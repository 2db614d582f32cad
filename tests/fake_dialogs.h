// A dialog seam that records what the windows ask and answers from scripted
// replies, so that no test waits on a modal dialog or a message box.
#pragma once

#include <QColor>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "forms/support/dialog_seam.h"

struct FakeDialogs {
  // The answers: the file and folder choosers give these (empty: cancelled).
  QString fileToOpen, fileToSave, folder;
  std::optional<QColor> color;
  // A modal dialog is shown and made active first; rejected unless a test says otherwise.
  std::function<int(QDialog&)> onExec = [](QDialog&) { return int(QDialog::Rejected); };

  // What was asked.
  int opens = 0, saves = 0, runs = 0;         // file opens, file saves, modal dialogs run
  QString lastStart, lastFilter, lastSuffix;  // the last file chooser's folder and filter
  QStringList captions, infos;                // the information boxes
  QStringList errors;                         // the error boxes' texts

  // The seam the windows get; it refers to this object, which must outlive them.
  DialogSeam Seam();
};
