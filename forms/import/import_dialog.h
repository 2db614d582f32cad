// The picture import dialog: how a picture file is placed on the screen and
// turned into dots, with a preview at the main window's scale and colours. OK
// leaves the dots as dot-pattern text for the main window to take. Each
// placement decodes the file only as far and as finely as it needs, once.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "choices/import_settings.h"
#include "common/common.h"
#include "forms/document/display_view.h"
#include "picture/picture.h"
#include "screen/raster.h"

// Where choices place a picture, as PlaceFile takes it.
screen::PlaceOptions PlaceOptionsOf(const choices::ImportChoices& choices);

class TImportDialog : public QDialog {
 public:
  // bytes (a picture file's) must outlive the dialog; placed is what
  // PlaceFile gave for choices' placement (a crop outside the picture
  // included); choices are the ones to start from and setting gives the
  // preview's scale and colours.
  TImportDialog(QWidget* parent, std::string_view bytes, const screen::PlaceResult& placed,
                const choices::ImportChoices& choices, const QLVXSetting& setting);

  choices::ImportChoices Choices;  // what the controls show
  std::string Text;                // the previewed dots as dot-pattern text, CR LF lines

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
  QGroupBox* AdjustGroupBox;
  QSpinBox* BrightnessEdit;
  QSpinBox* ContrastEdit;
  QDoubleSpinBox* GammaEdit;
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
  void createAdjustGroup(int top);
  void ShowChoices();
  // The levels for the chosen placement: fit and fill are kept once made.
  const screen::PlaceResult& Placed();

  std::string_view bytes_;
  int pictureWidth_, pictureHeight_;
  std::optional<screen::PlaceResult> fit_, fill_, crop_;
  screen::GreyScreen grey_{};
  std::pair<int, int> cropAt_{-1, -1};  // where crop_ was taken from
  bool placedOk_ = true;
  screen::Raster pallet_;
  screen::ColorValue back_;
};
