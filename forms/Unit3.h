// The settings dialog: a tree of pages over the dialog's own copy of the
// settings record; OK hands the copy back to the main window.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

#include "common/common.h"
#include "forms/support/dialog_seam.h"

// Gathers the settings controls on stacked pages and keeps the record they edit. Each page has a
// private create method, while the public Click and Change methods are plain functions, callable
// without simulating a mouse. The constructor takes a DialogSeam, so the dialogs a page opens can
// be replaced by the caller.
class TSettigDialog : public QDialog {
 public:
  TSettigDialog(QWidget* parent, const DialogSeam& dialogs);

  // Held by value: a change made here reaches no other record until someone copies it out.
  QLVXSetting Setting;

  QTreeWidget* TreeMenu;
  QLabel* MenuTitle;
  QStackedWidget* SettingPage;
  QPushButton* OkButton;
  QPushButton* CancelButton;
  QWidget* TabSheet1;
  QCheckBox* BasicPositionFlg;
  QWidget* TabSheet2;
  QGroupBox* SetingColorGroupBox;
  QLabel* ColorBackLabel;
  QLabel* ColorWordLabel;
  QLabel* ColorBackNameLabel;
  QLineEdit* ColorBackPre;
  QPushButton* ColorBackButton;
  QLabel* ColorWordNameLabel;
  QLineEdit* ColorWordPre;
  QPushButton* ColorWordButton;
  QPushButton* ColorReset;
  QLabel* SizeLabel;
  QComboBox* SizeSelect;
  QWidget* TabSheet5;
  QGroupBox* FilePathGroupBox;
  QCheckBox* FilePathSettingFlg;
  QLabel* FileLVXPathLabel;
  QLineEdit* FileLVXPathEdit;
  QPushButton* FileLVXPathButton;
  QLabel* FileBMPPathLabel;
  QLineEdit* FileBMPPathEdit;
  QPushButton* FileBMPPathButton;

  void FormShow();
  void TreeMenuChange();
  void BasicPositionFlgClick();
  void ColorBackButtonClick();
  void ColorWordButtonClick();
  void ColorResetClick();
  void SizeSelectChange();
  void FilePathSettingFlgClick();
  void FileLVXPathButtonClick();
  void FileBMPPathButtonClick();

 protected:
  void showEvent(QShowEvent* event) override;
  // QDialog's own handler makes Escape reject the dialog and Enter press the default button, so a
  // key not passed on to it loses that.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void createBasicPage();
  void createViewPage();
  void createFilePage();
  void ShowColors();

  // A reference, not a copy: the seam it is bound to must outlive the dialog.
  const DialogSeam& dialogs_;
};
