// The About dialog: the program's icon, name and version.
#pragma once

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "common/common.h"

class TVersionDialog : public QDialog {
 public:
  explicit TVersionDialog(QWidget* parent);

  // Has to hold the version text before the dialog is shown, because FormShow reads it then.
  QLVXSetting Setting;

  // Qt deletes these with the dialog, their direct or indirect parent.
  QFrame* Panel1;
  QLabel* SoftIcon;
  QLabel* SoftNameLabel;
  QLabel* VersionLabel;
  QLabel* CopyRightLabel;
  QPushButton* OkButton;

  void FormShow();
  void OkButtonClick();

 protected:
  void showEvent(QShowEvent* event) override;
};
