// What the text's frames are saved as: an animated GIF at the dot editor's
// rate, or a sprite sheet of a number of frames to a row; either the whole
// screen or only the part where any frame has a dot. The file is chosen
// after it.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "choices/frames_picture_settings.h"

class TFramesSaveDialog : public QDialog {
 public:
  // frames is how many the text holds, rate the editor's frames a second;
  // the controls start from choices.
  TFramesSaveDialog(QWidget* parent, int frames, int rate,
                    const choices::FramesPictureChoices& choices);

  // What the controls show.
  choices::FramesPictureChoices Choices() const;

  QRadioButton* GifRadio;
  QRadioButton* SheetRadio;
  QSpinBox* ColumnsEdit;  // frames to a row of the sheet
  QCheckBox* CropCheck;
  QPushButton* OkButton;
  QPushButton* CancelButton;
};
