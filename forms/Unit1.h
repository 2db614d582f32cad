// The main window: the display, the text area for dot-pattern text, the
// buttons, the status line and the menu. It owns the live settings record,
// the palette and the display surface.
#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QWidget>

#include "common.h"
#include "dialog_seam.h"
#include "raster.h"

// Shows the display surface at its top left, pixel for pixel.
class TDisplay : public QWidget {
 public:
  TDisplay(const screen::Raster& surface, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const screen::Raster& surface_;
};

class TMainForm : public QMainWindow {
 public:
  // settingsPath is the settings file; versionSource the executable whose
  // version note gives the version text.
  TMainForm(QString settingsPath, QString versionSource, DialogSeam dialogs = DialogSeam::Real(),
            QWidget* parent = nullptr);

  QLVXSetting Setting;
  screen::Raster PalletBitmap;
  screen::Raster Surface;  // what Display2 shows and the save command writes

  TDisplay* Display2;
  QPlainTextEdit* DataMemo;
  QPushButton* ViewButton;
  QPushButton* ClearButton;
  QPushButton* SaveButton;
  QStatusBar* StatusBar;
  QLabel* StatusText;  // the status line's one text field

  QAction* LVX1;
  QAction* S1;
  QAction* N2;
  QAction* Exit1;
  QAction* C1;
  QAction* N6;
  QAction* About;

  DialogSeam dialogs;

  void ViewButtonClick();
  void ClearButtonClick();
  void LVX1Click();
  void S1Click();
  void SaveButtonClick();
  void Exit1Click();
  void N6Click();
  void AboutClick();

  // Loads a data file into the text area as the open command does, with the
  // same checks and error box; false when it was refused.
  bool OpenDataFile(const QString& name);

  void ViewSizeChange();
  void CreateBmpPallet();
  void DobleScreenClear();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  void FormClose();
  void createComponents();
  void createActions();
  void ShowFault(int line, int character);
  QString StartFolder(const std::string& folder) const;

  QString settingsPath_;
  QString versionSource_;
  QWidget* client_;
};
