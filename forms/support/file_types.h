// What the file dialogs show in their type column and icons: worked out from
// a file's name and its kind alone, never from its contents. Naming a file by
// its contents means reading it, and in a folder such as /proc a read can wait
// for good (kmsg waits for the kernel to log something), as can one on a hung
// network mount or a pipe; the dialog's thread, the window's, would wait with it.
#pragma once

#include <QFileIconProvider>

class QFileDialog;

class NameOnlyFileTypes : public QFileIconProvider {
 public:
  // A folder is named as Qt names it; a pipe, device or socket by its kind;
  // any other file by the type its extension gives, or 「ファイル」 when it
  // gives none.
  QString type(const QFileInfo& info) const override;
  QIcon icon(const QFileInfo& info) const override;
  using QFileIconProvider::icon;
};

// Gives dialog a NameOnlyFileTypes of its own for its file list.
void UseNameOnlyFileTypes(QFileDialog& dialog);
