// ファイル → 前回の内容を復元 with more than one kept text: which one to bring
// back, newest first, each named by when it was kept, its size and its first
// pairs.
#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <string>
#include <vector>

class TRecoveryDialog : public QDialog {
 public:
  // paths are the kept files, newest first; the newest is chosen at first.
  TRecoveryDialog(const std::vector<std::string>& paths, QWidget* parent);

  QListWidget* RecoveryList;
  QDialogButtonBox* Buttons;

  // The chosen file's path, or the empty text when none is.
  std::string chosen() const;

 private:
  std::vector<std::string> paths_;
};

// One kept text as the list names it: "2026/12/15 15:46:21　1,234 バイト　0102040810…"
// (local time). A kept text is small and read whole; one that cannot be
// read says why instead of its pairs.
QString RecoveryLabel(const std::string& path);
