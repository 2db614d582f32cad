// ファイル → 前回の内容を復元 with more than one kept text: which one to bring
// back, newest first, each shown by a small picture of its first frame and
// named by when it was kept, its frames, the file it came from and its size.
#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QImage>
#include <QListWidget>
#include <string>
#include <vector>

class TRecoveryDialog : public QDialog {
 public:
  // paths are the kept files, newest first; the newest is chosen at first.
  // The pictures are drawn in the two colours given (0xRRGGBB).
  TRecoveryDialog(const std::vector<std::string>& paths, QWidget* parent, QRgb back = 0x58C177,
                  QRgb word = 0x315800);

  QListWidget* RecoveryList;
  QDialogButtonBox* Buttons;

  // The chosen file's path, or the empty text when none is.
  std::string chosen() const;

 private:
  std::vector<std::string> paths_;
};

// One kept text as the list names it:
// "2026/12/15 15:46:21　3 フレーム　walk.lxv　1,234 バイト" (local time;
// 「保存していないテキスト」 for one that came from no file). A kept text is
// read whole; one that cannot be read says why instead.
QString RecoveryLabel(const std::string& path);

// Its first frame, one pixel a dot, in the two colours; a null image when it
// cannot be read.
QImage RecoveryPicture(const std::string& path, QRgb back, QRgb word);
