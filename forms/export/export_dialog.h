// The export dialog: the screen's dots, or a part of them, as C, assembler,
// BASIC or dot-pattern text, with a live preview; copies it to the clipboard
// or saves it through the save-file chooser it is given.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <functional>
#include <optional>

#include "choices/export_settings.h"
#include "code/export.h"

class TExportDialog : public QDialog {
 public:
  // Returns the file name chosen for suggestedName, or the empty text when
  // the user cancels.
  using SaveFileFn = std::function<QString(QWidget* parent, const QString& suggestedName)>;

  // dots must outlive the dialog; selection, when given, is offered as the
  // region and chosen at the start.
  TExportDialog(QWidget* parent, const screen::DotScreen& dots,
                std::optional<screen::DotRect> selection, const choices::ExportChoices& choices,
                SaveFileFn saveFile);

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
  void ShowChoices();
  // The preview, the status line and the buttons for Choices and Region.
  void ShowExport();
  // "144 × 48 ドット、864 バイト" for Region.
  QString SizeText() const;

  const screen::DotScreen& dots_;
  std::optional<screen::DotRect> selection_;
  SaveFileFn saveFile_;
  bool showing_ = false;  // the controls are being filled, not changed by the user
};
