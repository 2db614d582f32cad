// The main window: the display, the text area for dot-pattern text, the
// buttons, the status line and the menu. It owns the live settings record
// and the palette (the display owns its surface), and hands the windows
// beside it what they share through its workspace.
#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "choices/frames_picture_settings.h"
#include "common/common.h"
#include "common/error.h"
#include "drawing/text_edits.h"
#include "forms/document/display_view.h"
#include "forms/document/dot_document.h"
#include "forms/support/dialog_seam.h"
#include "forms/workspace/workspace.h"
#include "screen/dot_screen.h"
#include "screen/raster.h"

class TDotEditor;

// A file name as the core's file functions take it: the bytes the file
// system holds, whatever the name's encoding.
std::string LocalPath(const QString& path);

// The error box of a file command: what failed, the file and the reason.
void ReportFileError(const DialogSeam& dialogs, QWidget* parent, const QString& what,
                     const QString& name, const common::Error& error);

class TMainForm : public QMainWindow {
 public:
  // settingsPath is the settings file; versionSource the executable whose
  // version note gives the version text.
  TMainForm(QString settingsPath, QString versionSource, DialogSeam dialogs = DialogSeam::Real(),
            QWidget* parent = nullptr);

  QLVXSetting Setting;
  screen::Raster PalletBitmap;

  TDisplay* Display2;
  QPlainTextEdit* DataMemo;
  QPushButton* ViewButton;
  QPushButton* ClearButton;
  QPushButton* SaveButton;
  QStatusBar* StatusBar;
  QLabel* StatusText;  // the status line's one text field

  QAction* LVX1;
  QAction* S1;
  QAction* A1;  // 名前を付けて保存: S1 saves to the text's own file without asking
  QAction* N2;
  QAction* Exit1;
  QAction* C1;
  QAction* N6;
  QAction* About;
  QAction* I1;  // pictures in and out (picture_commands.cpp)
  QAction* Y1;
  QAction* V1;
  QAction* R1;           // the text kept when the window last closed unsaved
  QAction* D1;           // the dot editor window
  QAction* X1;           // the dots as code for a program
  QAction* SaveFrames1;  // every frame as an animated GIF or a sprite sheet
  choices::FramesPictureChoices FramesPictureSetting;  // its last choices

  TDotEditor* Editor = nullptr;  // made at its first opening

  void ViewButtonClick();
  void ClearButtonClick();
  void LVX1Click();
  void S1Click();
  void A1Click();
  void SaveButtonClick();
  void SaveFrames1Click();
  void Exit1Click();
  void N6Click();
  void AboutClick();
  void I1Click();
  void Y1Click();
  void V1Click();
  void R1Click();
  // Opens the dot editor, or raises it when it is open.
  void D1Click();
  void X1Click();
  // Code on the clipboard read as dots and put at the screen's top left;
  // false when it was refused.
  bool PasteCode(const QString& text);

  // The text and every change to it; DataMemo and Display2 are its views.
  DotDocument* document() const { return document_; }
  // What this window shares with the dot editor: the document, the settings,
  // the last choices, the dialogs and the picture import.
  Workspace* workspace() const { return workspace_; }
  const DialogSeam& dialogs() const { return workspace_->dialogs(); }

  // Reads and decodes a picture file and imports it through the import
  // dialog; false when the file was refused or the dialog cancelled.
  bool ImportPictureFile(const QString& name);
  // A video file through the video import dialog, as new frames.
  bool ImportVideoFile(const QString& name);
  // Whether name is a regular file that starts as a video; a FIFO or a
  // device is never opened to look.
  static bool IsVideoFile(const QString& name);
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
  void ShowFault(const screen::ReadOutcome& fault);
  void PlaceWindowFrame(QPoint place);
  // Where a file dialog starts: the settings' folder when they name one,
  // else the folder last used for that kind of file in this run (last).
  QString StartFolder(const std::string& folder, const QString& last = {}) const;
  // The folders last opened from or saved to, by kind of file.
  QString lastDataFolder_, lastImageFolder_, lastCodeFolder_;
  // Draws again after an undo or a dot edit, as the draw command does; an
  // empty text leaves the background.
  void Redraw();
  // A press on a display that no longer shows the text draws it first.
  void Display2Stale();
  // The status line's word after a save that put the file in place.
  void ReportSaved(const QString& name, const common::Error& error);
  // Writes the text as the data file name, saying how it went.
  void SaveDataFile(const QString& name);
  // Names the first faulty frame of a text of frames on the status line.
  void ReportFaultyFrame();
  // Empties the status line as a command starts: its words belong to the
  // command that made them. A draw's fault stays until the next draw, as the
  // picture it left does.
  void ForgetStatus();
  QString shownFault_;  // the fault message ShowFault last put there

  void connectPictureCommands();
  // Puts an imported picture's dots in as one undo step and draws them; done
  // names what happened on the status line: 「画像を読み込みました」. A text
  // of one frame is replaced whole; in a text of frames the picture goes
  // into the current frame alone, and an animation's frames after it.
  void TakePicture(const Workspace::PictureImport& imported, const QString& done);
  // Selects pair (0..143) of text line (0..5) in the text area and brings
  // this window forward, for the dot editor's way to a dot's pair.
  void ShowPairInText(int line, int pair);

  Workspace* workspace_;
  DotDocument* document_;
  // The dot editor's selection while it shows one, offered to the export.
  std::optional<screen::DotRect> editorSelection_;

  QString settingsPath_;
  QString versionSource_;
  QWidget* client_;
};
