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
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common.h"
#include "dialog_seam.h"
#include "dot_edit.h"
#include "error.h"
#include "import_settings.h"
#include "raster.h"
#include "text_loader.h"

namespace screen {
struct PlaceResult;
}

// A file name as the core's file functions take it: the bytes the file
// system holds, whatever the name's encoding.
std::string LocalPath(const QString& path);

// The error box of a file command: what failed, the file and the reason.
void ReportFileError(const DialogSeam& dialogs, QWidget* parent, const QString& what,
                     const QString& name, const common::Error& error);

// Shows the display surface at its top left, pixel for pixel.
class TDisplay : public QWidget {
 public:
  TDisplay(const screen::Raster& surface, QWidget* parent);

  // What a press, a move with a button held and a release do; unset, nothing.
  std::function<void(QMouseEvent*)> OnMouseDown, OnMouseMove, OnMouseUp;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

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
  QAction* I1;  // pictures in and out (picture_commands.cpp)
  QAction* Y1;
  QAction* V1;

  common::ImportChoices ImportSetting;  // the import dialog's last choices

  DialogSeam dialogs;

  void ViewButtonClick();
  void ClearButtonClick();
  void LVX1Click();
  void S1Click();
  void SaveButtonClick();
  void Exit1Click();
  void N6Click();
  void AboutClick();
  void I1Click();
  void Y1Click();
  void V1Click();

  // Reads and decodes a picture file and imports it through the import
  // dialog; false when the file was refused or the dialog cancelled.
  bool ImportPictureFile(const QString& name);
  // A file dropped on the window: dot-pattern text (.lxv, .txt) is opened,
  // anything else imported as a picture.
  void DropFile(const QString& name);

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
  void PlaceFrame(QPoint place);
  QString DrawnLines() const;
  TextLoader* loader_;  // puts an opened file's text in, a piece at a time
  QString StartFolder(const std::string& folder) const;

  void connectPictureCommands();
  bool ImportPicture(std::string_view bytes, const screen::PlaceResult& placed);
  // Dot editing on the display (dot_editing.cpp).
  void Display2MouseDown(QMouseEvent* event);
  void Display2MouseMove(QMouseEvent* event);
  void Display2MouseUp(QMouseEvent* event);
  void ApplyDotChanges(const std::vector<screen::DotChange>& changes);

  struct DotStroke {
    bool active = false;
    Qt::MouseButton button = Qt::NoButton;
    QPoint start, last;    // in dots
    bool dragged = false;  // the pointer has left the first dot
    bool edited = false;   // the text has this stroke's undo step to join
  };
  DotStroke stroke_;
  bool dotsShown_ = false;  // the display shows what the text drew

  QString settingsPath_;
  QString versionSource_;
  QWidget* client_;
};
