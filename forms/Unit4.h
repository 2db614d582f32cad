// The picture import dialog: how a decoded picture is placed on the screen and
// turned into dots, with a preview at the main window's scale and colours. OK
// leaves the dots as dot-pattern text for the main window to take.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <string>

#include "Unit1.h"
#include "common.h"
#include "import_settings.h"
#include "picture.h"
#include "raster.h"

class TImportDialog : public QDialog {
 public:
  // picture must outlive the dialog; choices are the ones to start from and
  // setting gives the preview's scale and colours.
  TImportDialog(QWidget* parent, const screen::Picture& picture,
                const common::ImportChoices& choices, const QLVXSetting& setting);

  common::ImportChoices Choices;  // what the controls show
  std::string Text;               // the previewed dots as dot-pattern text, CR LF lines

  TDisplay* PreviewImage;
  QGroupBox* PlaceGroupBox;
  QRadioButton* PlaceFit;
  QRadioButton* PlaceFill;
  QRadioButton* PlaceCrop;
  QSpinBox* CropXEdit;
  QSpinBox* CropYEdit;
  QGroupBox* ThresholdGroupBox;
  QSlider* ThresholdBar;
  QSpinBox* ThresholdEdit;
  QCheckBox* AutoThresholdCheck;
  QLabel* AutoValueLabel;
  QGroupBox* FinishGroupBox;
  QComboBox* DitherSelect;
  QCheckBox* InvertCheck;
  QLabel* SizeLabel;
  QPushButton* OkButton;
  QPushButton* CancelButton;

  // A placement change places the picture again; every other change only
  // makes new dots from the placed levels.
  void PlacementChange();
  void DotsChange();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void createPlaceGroup(int top);
  void createThresholdGroup(int top);
  void createFinishGroup(int top);
  void ShowChoices();

  const screen::Picture& picture_;
  screen::GreyScreen grey_{};
  screen::Raster pallet_;
  screen::ColorValue back_;
};
