// What the text's frames are saved as: an animated GIF at the dot editor's
// rate, or a sprite sheet of a number of frames to a row; either the whole
// screen or only the part where any frame has a dot. The file is chosen
// after it.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "choices/frames_picture_settings.h"

class TFramesSaveDialog : public QDialog {
 public:
  // frames is how many are saved of the textFrames the text holds (only
  // the first 4,000 are read), rate the editor's frames a second; the
  // controls start from choices.
  TFramesSaveDialog(QWidget* parent, int frames, int textFrames, int rate,
                    const choices::FramesPictureChoices& choices);

  // What the controls show.
  choices::FramesPictureChoices Choices() const;

  QLabel* FramesText;  // how many frames are saved
  QRadioButton* GifRadio;
  QRadioButton* SheetRadio;
  QSpinBox* ColumnsEdit;  // frames to a row of the sheet
  QCheckBox* CropCheck;
  QPushButton* OkButton;
  QPushButton* CancelButton;
};
