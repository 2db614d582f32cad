// The picture import dialog: how a picture file is placed on the screen and
// turned into dots, with the source picture and a preview in the main
// window's colours, starting at its scale and growing with the dialog. OK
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
#include <QTimer>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "choices/import_settings.h"
#include "common/common.h"
#include "forms/document/display_view.h"
#include "forms/import/import_views.h"
#include "forms/import/levels_panel.h"
#include "picture/animation.h"
#include "picture/picture.h"
#include "screen/raster.h"

class TImportDialog : public QDialog {
 public:
  // bytes (a picture file's) must outlive the dialog; placed is what
  // PlaceFile gave for choices' placement (a crop outside the picture
  // included); choices are the ones to start from and setting gives the
  // preview's scale and colours. area is the part of the screen the picture
  // goes into (a selection), the one placed was placed in; the preview
  // shows the screen around it dimmed.
  TImportDialog(QWidget* parent, std::string_view bytes, const picture::PlaceResult& placed,
                const choices::ImportChoices& choices, const QLVXSetting& setting,
                const screen::DotRect& area = screen::kWholeScreen);

  choices::ImportChoices Choices;  // what the controls show
  std::string Text;                // the previewed dots as dot-pattern text, CR LF lines
  // How many frames the picture holds (1 for a still one), as counted before
  // any frame is decoded.
  int FrameTotal() const { return frames_.frames; }

  TSourceView* SourceView;  // the picture, its part that becomes the screen outlined
  TDisplay* PreviewImage;   // 144 x 48 dots at a whole number of pixels each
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
  // Every frame of an animation as frames of the text; shown only for an
  // animated picture, and off at each opening.
  QCheckBox* AllFramesCheck;
  // The rate the frames come in at: a frame shown longer is repeated.
  // Shown with AllFramesCheck, and kept as a choice.
  QSpinBox* FrameRateEdit;
  QPushButton* DefaultsButton;  // every choice back to its default
  QPushButton* OkButton;
  QPushButton* CancelButton;

  // A placement change places the picture again; every other change only
  // makes new dots from the placed levels.
  void PlacementChange();
  void DotsChange();
  void DefaultsButtonClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The source picture beside the preview, which starts at factor pixels a dot.
  QLayout* createPictures(int factor);
  QLayout* createButtons();
  QGroupBox* createPlaceGroup();
  QGroupBox* createThresholdGroup();
  QGroupBox* createFinishGroup();
  QGroupBox* createAdjustGroup();
  void ShowSource();
  void ShowChoices();
  // The part of the picture that becomes the screen (or the area), in its pixels.
  QRect ScreenPart() const;
  // The screen around the area dimmed on the preview.
  void DimOutsideArea();
  void DrawPreview();
  // A drag on the source picture moves the crop.
  void SourcePress(QPoint at);
  void SourceDrag(QPoint moved);
  // The levels for the chosen placement: fit and fill are kept once made.
  const picture::PlaceResult& Placed();

  void createAllFramesCheck();

  TLevelsPanel levels_;
  std::string_view bytes_;
  screen::DotRect area_;
  picture::AnimationCount frames_;
  int pictureWidth_, pictureHeight_;
  std::optional<picture::PlaceResult> fit_, fill_, crop_;
  picture::GreyScreen grey_{};
  std::pair<int, int> cropAt_{-1, -1};  // where crop_ was taken from
  bool placedOk_ = true;
  QPoint pressedAt_;   // the picture pixel a drag on the source started at
  QPoint dragFrom_;    // the crop there
  QTimer placeLater_;  // a drag places the picture once per turn of the event loop
  screen::Raster pallet_;
  screen::ColorValue back_;
};
