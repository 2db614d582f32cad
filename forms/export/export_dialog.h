// The export dialog: the screen's dots, or a part of them, as C, assembler,
// BASIC or dot-pattern text, with a live preview; copies it to the clipboard
// or saves it through the save-file chooser it is given.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "choices/export_settings.h"
#include "code/export.h"
#include "screen/frames.h"

class TExportDialog : public QDialog {
 public:
  // Returns the file name chosen for suggestedName, or the empty text when
  // the user cancels.
  using SaveFileFn = std::function<QString(QWidget* parent, const QString& suggestedName)>;

  // selection, when given, is offered as the region and chosen at the start.
  TExportDialog(QWidget* parent, const screen::DotScreen& dots,
                std::optional<screen::DotRect> selection, const choices::ExportChoices& choices,
                SaveFileFn saveFile);
  // The frames of a text (screen/frames.h), the one shown being current; the
  // dialog offers this frame, all of them or a range. faults names the
  // frames that cannot be read whole, which are refused when chosen.
  TExportDialog(QWidget* parent, std::vector<screen::DotScreen> frames, int current,
                std::vector<screen::FrameFault> faults, std::optional<screen::DotRect> selection,
                const choices::ExportChoices& choices, SaveFileFn saveFile);

  choices::ExportChoices Choices;  // what the controls show
  screen::DotRect Region;          // the region the preview shows
  QString Text;                    // the preview's text; empty while a choice is refused

  QComboBox* FormatSelect;
  QComboBox* DialectSelect;
  QLineEdit* NameEdit;
  QSpinBox* BytesPerLineEdit;
  QSpinBox* FirstLineEdit;
  QSpinBox* StepEdit;
  QCheckBox* DecimalCheck;
  QCheckBox* MsbTopCheck;
  QCheckBox* InvertCheck;
  QCheckBox* PictureCheck;
  QCheckBox* BinaryCheck;
  QCheckBox* StringsCheck;
  QRadioButton* WholeRadio;
  QRadioButton* SelectionRadio;
  QRadioButton* NumbersRadio;
  QRadioButton* DrawnRadio;  // the smallest rectangle holding every set dot
  QCheckBox* PackRowsCheck;
  QCheckBox* ConstantsCheck;
  // Which frames: the current one, all, or FirstFrameEdit..LastFrameEdit
  // (from 1); shown only for a text of several frames.
  QGroupBox* FramesGroup;
  QRadioButton* ThisFrameRadio;
  QRadioButton* AllFramesRadio;
  QRadioButton* FrameRangeRadio;
  QSpinBox* FirstFrameEdit;
  QSpinBox* LastFrameEdit;
  // A table of frames with equal frames in a row written once and a table
  // of how many ticks each shows (code::CodeOptions::frameCounts).
  QCheckBox* FrameCountsCheck;
  QSpinBox* X0Edit;
  QSpinBox* Y0Edit;
  QSpinBox* X1Edit;
  QSpinBox* Y1Edit;
  QPlainTextEdit* PreviewMemo;
  QLabel* StatusLabel;
  QPushButton* CopyButton;
  QPushButton* SaveButton;
  QPushButton* CloseButton;

  // Reads every control into Choices and Region and writes the preview again.
  void ChoicesChange();
  void CopyButtonClick();
  void SaveButtonClick();

 private:
  QWidget* createFormatGroup();
  QWidget* createRegionGroup();
  QGroupBox* createFramesGroup();
  // The frames chosen, as every front end chooses them (screen/frames.h).
  screen::FrameChoice Choice() const;
  screen::ChosenFrames Taken() const;
  void ShowChoices();
  // The preview, the status line and the buttons for Choices and Region.
  void ShowExport();
  // "144 × 48 ドット、864 バイト" for Region (and "× 3 フレーム" with frames).
  QString SizeText() const;
  // Why the frames chosen cannot be written (a reversed range, a faulty
  // frame, nothing drawn to crop to); empty when they can.
  QString FramesRefusal() const;

  std::vector<screen::DotScreen> frames_;
  int current_ = 0;
  std::vector<screen::FrameFault> faults_;
  std::optional<screen::DotRect> selection_;
  SaveFileFn saveFile_;
  bool drawnEmpty_ = false;  // DrawnRadio found no set dot
  bool showing_ = false;     // the controls are being filled, not changed by the user
};
