/*
 * Builds a modal-style form that asks how a run of frames is to be saved as pictures, either one
 * animated GIF or a sprite sheet with a set number of frames to a row. The constructor fills the
 * controls from the choices passed in, and Choices reads them back into the same kind of value. No
 * picture is written here: the buttons only end the dialog as accepted or rejected, and the caller
 * acts on the result.
 */
#include "forms/frames_save_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "forms/support/ui_support.h"
#include "picture/gif_writer.h"
#include "screen/frames.h"

TFramesSaveDialog::TFramesSaveDialog(QWidget* parent, int frames, int textFrames, int rate,
                                     const choices::FramesPictureChoices& choices)
    : QDialog(parent) {
  setObjectName("FramesSaveDialog");
  setWindowTitle(QStringLiteral(u"フレームを画像に保存"));
  setFont(PixelFont(kPGothic, 12));
  auto* layout = new QVBoxLayout(this);
  // With textFrames 300 and frames 256 the label says that the first 256 of 300 are saved; when
  // the two are equal it gives the one count.
  FramesText = new QLabel(
      textFrames > frames ? QStringLiteral(u"%L1 フレームのうち、最初の %L2 フレームを保存します。")
                                .arg(textFrames)
                                .arg(frames)
                          : QStringLiteral(u"%L1 フレームを保存します。").arg(frames),
      this);
  FramesText->setObjectName("FramesText");
  layout->addWidget(FramesText);
  // A rate a GIF cannot show is said where the rate shows, not found later.
  GifRadio = new QRadioButton(
      rate > picture::kMaxGifRate
          ? QStringLiteral(u"GIF アニメーション（%1 コマ/秒 → GIF は %2 コマ/秒まで）(&G)")
                .arg(rate)
                .arg(picture::kMaxGifRate)
          : QStringLiteral(u"GIF アニメーション（%1 コマ/秒）(&G)").arg(rate),
      this);
  GifRadio->setObjectName("GifRadio");
  // The editor plays up to 60 a second; a GIF's delays are whole hundredths,
  // and browsers show the shortest as a tenth.
  GifRadio->setToolTip(
      QStringLiteral(u"ドットエディタの再生の速さで書き出します。GIF は 50 コマ/秒までです"));
  // Both radio buttons have the dialog as parent, so Qt makes them exclusive without a button
  // group.
  SheetRadio = new QRadioButton(QStringLiteral(u"スプライトシート（BMP・PNG）(&S)"), this);
  SheetRadio->setObjectName("SheetRadio");
  (choices.sheet ? SheetRadio : GifRadio)->setChecked(true);
  ColumnsEdit = new QSpinBox(this);
  ColumnsEdit->setObjectName("ColumnsEdit");
  // A row never holds more frames than the text has; the number is kept
  // as chosen for the next text.
  ColumnsEdit->setRange(1, screen::kMaxFrames);
  // Set after the range, since a spin box clamps to its range and starts with a maximum of 99.
  ColumnsEdit->setValue(choices.columns);
  ColumnsEdit->setSuffix(QStringLiteral(u" フレーム"));
  // The radio was checked before the connection below exists, so the first state has to be set by
  // hand.
  ColumnsEdit->setEnabled(choices.sheet);
  connect(SheetRadio, &QRadioButton::toggled, ColumnsEdit, &QSpinBox::setEnabled);
  auto* columns = new QFormLayout;
  columns->setContentsMargins(24, 0, 0, 0);
  // The form layout makes the label the spin box's buddy, so Alt+R moves the focus there.
  columns->addRow(QStringLiteral(u"1 行に(&R)"), ColumnsEdit);
  CropCheck = new QCheckBox(QStringLiteral(u"描いたドットの範囲だけにする(&D)"), this);
  CropCheck->setObjectName("CropCheck");
  CropCheck->setChecked(choices.cropToDots);
  CropCheck->setToolTip(QStringLiteral(
      u"どれかのフレームにドットのある範囲を、すべてのフレームで同じに切り抜きます"));
  OkButton = new QPushButton(QStringLiteral(u"保存..."), this);
  OkButton->setObjectName("OkButton");
  OkButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral(u"キャンセル"), this);
  CancelButton->setObjectName("CancelButton");
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelButton);
  layout->addWidget(GifRadio);
  layout->addWidget(SheetRadio);
  layout->addLayout(columns);
  layout->addWidget(CropCheck);
  layout->addLayout(buttons);
}

// The column count is returned even when GIF is chosen and its box is disabled, so it is not lost.
// The values are positional and two are bool, so a swapped order would still compile.
choices::FramesPictureChoices TFramesSaveDialog::Choices() const {
  return {SheetRadio->isChecked(), ColumnsEdit->value(), CropCheck->isChecked()};
}
