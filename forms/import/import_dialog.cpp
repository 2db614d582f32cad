#include "forms/import/import_dialog.h"

#include <QGuiApplication>
#include <algorithm>
#include <cmath>

#include "forms/support/error_text.h"
#include "forms/support/ui_support.h"
#include "screen/renderer.h"

namespace {

constexpr int kGroupWidth = 145;
constexpr int kGroupHeight = 97;
constexpr int kControlsWidth = 4 * kGroupWidth + 3 * 8;

}  // namespace

screen::PlaceOptions PlaceOptionsOf(const choices::ImportChoices& c) {
  screen::PlaceOptions options;
  options.placement = c.placement;
  options.cropX = c.cropX;
  options.cropY = c.cropY;
  return options;
}

namespace {

screen::DotOptions DotOptionsOf(const choices::ImportChoices& c) {
  screen::DotOptions options;
  options.threshold = c.threshold;
  options.autoThreshold = c.autoThreshold;
  options.dither = c.dither;
  options.invert = c.invert;
  options.brightness = c.brightness;
  options.contrast = c.contrast;
  options.gamma = c.gamma / 100.0;
  return options;
}

}  // namespace

TImportDialog::TImportDialog(QWidget* parent, std::string_view bytes,
                             const screen::PlaceResult& placed,
                             const choices::ImportChoices& choices, const QLVXSetting& setting)
    : QDialog(parent),
      Choices(choices),
      bytes_(bytes),
      pictureWidth_(placed.width),
      pictureHeight_(placed.height),
      back_(setting.BackColor) {
  (choices.placement == choices::ImportChoices::kFill   ? fill_
   : choices.placement == choices::ImportChoices::kCrop ? crop_
                                                        : fit_) = placed;
  cropAt_ = {choices.cropX, choices.cropY};
  const int factor = std::clamp(setting.ViewSize, kMinScaleIndex, kMaxScaleIndex) + 1;
  const int previewWidth = screen::kScreenColumns * factor;
  const int previewHeight = screen::kScreenRows * factor;
  const int width = std::max(previewWidth, kControlsWidth) + 16;
  const int top = previewHeight + 16;
  SetUpDialog(this, "ImportDialog", QStringLiteral(u"画像の読み込み"), width,
              top + kGroupHeight + 41);

  screen::CreateBmpPallet(pallet_, setting.BackColor, setting.WordColor);
  PreviewImage = new TDisplay(nullptr, this);
  PreviewImage->Surface.resize(previewWidth, previewHeight);
  screen::DobleScreenClear(PreviewImage->Surface, back_);
  PreviewImage->setObjectName("PreviewImage");
  PreviewImage->setGeometry((width - previewWidth) / 2, 8, previewWidth, previewHeight);

  createPlaceGroup(top);
  createThresholdGroup(top);
  createFinishGroup(top);
  createAdjustGroup(top);

  SizeLabel = new QLabel(this);
  SizeLabel->setObjectName("SizeLabel");
  SizeLabel->setGeometry(8, top + kGroupHeight + 12, width - 190, 17);
  OkButton = new QPushButton("OK", this);
  OkButton->setObjectName("OkButton");
  OkButton->setGeometry(width - 166, top + kGroupHeight + 8, 75, 25);
  OkButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral(u"キャンセル"), this);
  CancelButton->setObjectName("CancelButton");
  CancelButton->setGeometry(width - 83, top + kGroupHeight + 8, 75, 25);
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

  ShowChoices();
  PlacementChange();
}

void TImportDialog::createPlaceGroup(int top) {
  PlaceGroupBox = new QGroupBox(QStringLiteral(u"配置"), this);
  PlaceGroupBox->setObjectName("PlaceGroupBox");
  PlaceGroupBox->setGeometry(8, top, kGroupWidth, kGroupHeight);
  auto radio = [this](const char* name, const char16_t* text, int y) {
    auto* button = new QRadioButton(QString::fromUtf16(text), PlaceGroupBox);
    button->setObjectName(name);
    button->setGeometry(8, y, 129, 17);
    connect(button, &QRadioButton::toggled, this, [this](bool on) {
      if (on) PlacementChange();
    });
    return button;
  };
  PlaceFit = radio("PlaceFit", u"全体を収める(&T)", 16);
  PlaceFill = radio("PlaceFill", u"画面を埋める(&L)", 34);
  PlaceCrop = radio("PlaceCrop", u"そのまま切り抜く(&C)", 52);
  auto spin = [this](const char* name, const char* label, int x, int max) {
    auto* caption = new QLabel(label, PlaceGroupBox);
    caption->setGeometry(x, 74, 12, 17);
    auto* edit = new QSpinBox(PlaceGroupBox);
    edit->setObjectName(name);
    edit->setGeometry(x + 12, 72, 52, 21);
    edit->setRange(0, std::max(0, max - 1));
    connect(edit, &QSpinBox::valueChanged, this, &TImportDialog::PlacementChange);
    return edit;
  };
  CropXEdit = spin("CropXEdit", "X", 8, pictureWidth_);
  CropYEdit = spin("CropYEdit", "Y", 76, pictureHeight_);
}

void TImportDialog::createThresholdGroup(int top) {
  ThresholdGroupBox = new QGroupBox(QStringLiteral(u"しきい値"), this);
  ThresholdGroupBox->setObjectName("ThresholdGroupBox");
  ThresholdGroupBox->setGeometry(16 + kGroupWidth, top, kGroupWidth, kGroupHeight);
  ThresholdBar = new QSlider(Qt::Horizontal, ThresholdGroupBox);
  ThresholdBar->setObjectName("ThresholdBar");
  ThresholdBar->setGeometry(8, 20, 129, 21);
  ThresholdBar->setRange(0, 255);
  ThresholdEdit = new QSpinBox(ThresholdGroupBox);
  ThresholdEdit->setObjectName("ThresholdEdit");
  ThresholdEdit->setGeometry(8, 46, 57, 21);
  ThresholdEdit->setRange(0, 255);
  AutoThresholdCheck = new QCheckBox(QStringLiteral(u"自動(&U)"), ThresholdGroupBox);
  AutoThresholdCheck->setObjectName("AutoThresholdCheck");
  AutoThresholdCheck->setGeometry(72, 48, 65, 17);
  AutoValueLabel = new QLabel(ThresholdGroupBox);
  AutoValueLabel->setObjectName("AutoValueLabel");
  AutoValueLabel->setGeometry(8, 72, 129, 17);
  // The bar and the number move together; the number alone starts an update.
  ThresholdBar->setToolTip(
      QStringLiteral(u"この値より暗い所がドットになります（白黒を反転すると明るい所）"));
  ThresholdEdit->setToolTip(ThresholdBar->toolTip());
  connect(ThresholdBar, &QSlider::valueChanged, ThresholdEdit, &QSpinBox::setValue);
  connect(ThresholdEdit, &QSpinBox::valueChanged, ThresholdBar, &QSlider::setValue);
  connect(ThresholdEdit, &QSpinBox::valueChanged, this, &TImportDialog::DotsChange);
  connect(AutoThresholdCheck, &QCheckBox::toggled, this, &TImportDialog::DotsChange);
}

void TImportDialog::createFinishGroup(int top) {
  FinishGroupBox = new QGroupBox(QStringLiteral(u"仕上げ"), this);
  FinishGroupBox->setObjectName("FinishGroupBox");
  FinishGroupBox->setGeometry(24 + 2 * kGroupWidth, top, kGroupWidth, kGroupHeight);
  auto* caption = new QLabel(QStringLiteral(u"ディザ(&D)"), FinishGroupBox);
  caption->setGeometry(8, 18, 129, 17);
  DitherSelect = new QComboBox(FinishGroupBox);
  DitherSelect->setObjectName("DitherSelect");
  DitherSelect->setGeometry(8, 36, 129, 21);
  DitherSelect->addItems({QStringLiteral(u"なし"), QStringLiteral(u"誤差拡散"),
                          QStringLiteral(u"組織的ディザ（4×4）"), QStringLiteral(u"アトキンソン")});
  caption->setBuddy(DitherSelect);
  InvertCheck = new QCheckBox(QStringLiteral(u"白黒を反転(&R)"), FinishGroupBox);
  InvertCheck->setObjectName("InvertCheck");
  InvertCheck->setGeometry(8, 68, 129, 17);
  connect(DitherSelect, &QComboBox::currentIndexChanged, this, &TImportDialog::DotsChange);
  connect(InvertCheck, &QCheckBox::toggled, this, &TImportDialog::DotsChange);
}

void TImportDialog::createAdjustGroup(int top) {
  AdjustGroupBox = new QGroupBox(QStringLiteral(u"調整"), this);
  AdjustGroupBox->setObjectName("AdjustGroupBox");
  AdjustGroupBox->setGeometry(32 + 3 * kGroupWidth, top, kGroupWidth, kGroupHeight);
  auto row = [this](QAbstractSpinBox* edit, const char* name, const char16_t* text, int y) {
    auto* caption = new QLabel(QString::fromUtf16(text), AdjustGroupBox);
    caption->setGeometry(8, y + 2, 72, 17);
    caption->setBuddy(edit);
    edit->setObjectName(name);
    edit->setGeometry(80, y, 57, 21);
  };
  BrightnessEdit = new QSpinBox(AdjustGroupBox);
  BrightnessEdit->setRange(-100, 100);
  row(BrightnessEdit, "BrightnessEdit", u"明るさ(&B)", 18);
  ContrastEdit = new QSpinBox(AdjustGroupBox);
  ContrastEdit->setRange(-100, 100);
  row(ContrastEdit, "ContrastEdit", u"コントラスト(&O)", 44);
  GammaEdit = new QDoubleSpinBox(AdjustGroupBox);
  GammaEdit->setRange(0.1, 10.0);
  GammaEdit->setDecimals(2);
  GammaEdit->setSingleStep(0.1);
  row(GammaEdit, "GammaEdit", u"ガンマ(&G)", 70);
  connect(BrightnessEdit, &QSpinBox::valueChanged, this, &TImportDialog::DotsChange);
  connect(ContrastEdit, &QSpinBox::valueChanged, this, &TImportDialog::DotsChange);
  connect(GammaEdit, &QDoubleSpinBox::valueChanged, this, &TImportDialog::DotsChange);
}

// Fills the controls without letting each one start its own update.
void TImportDialog::ShowChoices() {
  const choices::ImportChoices c = Choices;
  const QList<QWidget*> controls = findChildren<QWidget*>();
  for (QWidget* w : controls) w->blockSignals(true);
  PlaceFit->setChecked(c.placement == choices::ImportChoices::kFit);
  PlaceFill->setChecked(c.placement == choices::ImportChoices::kFill);
  PlaceCrop->setChecked(c.placement == choices::ImportChoices::kCrop);
  CropXEdit->setValue(c.cropX);
  CropYEdit->setValue(c.cropY);
  ThresholdBar->setValue(c.threshold);
  ThresholdEdit->setValue(c.threshold);
  AutoThresholdCheck->setChecked(c.autoThreshold);
  DitherSelect->setCurrentIndex(static_cast<int>(c.dither));
  InvertCheck->setChecked(c.invert);
  BrightnessEdit->setValue(c.brightness);
  ContrastEdit->setValue(c.contrast);
  GammaEdit->setValue(c.gamma / 100.0);
  for (QWidget* w : controls) w->blockSignals(false);
}

void TImportDialog::PlacementChange() {
  Choices.placement = PlaceFill->isChecked()   ? choices::ImportChoices::kFill
                      : PlaceCrop->isChecked() ? choices::ImportChoices::kCrop
                                               : choices::ImportChoices::kFit;
  Choices.cropX = CropXEdit->value();
  Choices.cropY = CropYEdit->value();
  CropXEdit->setEnabled(Choices.placement == choices::ImportChoices::kCrop);
  CropYEdit->setEnabled(Choices.placement == choices::ImportChoices::kCrop);
  const screen::PlaceResult& placed = Placed();
  grey_ = placed.grey;
  // A crop outside the picture (a stored one, larger than this picture) is
  // said so in place of the size, and cannot be taken.
  placedOk_ = !placed.error;
  SizeLabel->setText(
      placedOk_
          ? QStringLiteral(u"元の画像：%1 × %2 ピクセル").arg(pictureWidth_).arg(pictureHeight_)
          : JapaneseReason(placed.error));
  OkButton->setEnabled(placedOk_);
  DotsChange();
}

const screen::PlaceResult& TImportDialog::Placed() {
  std::optional<screen::PlaceResult>& kept =
      Choices.placement == choices::ImportChoices::kFill   ? fill_
      : Choices.placement == choices::ImportChoices::kCrop ? crop_
                                                           : fit_;
  const screen::PlaceOptions options = PlaceOptionsOf(Choices);
  const bool current = kept && (Choices.placement != choices::ImportChoices::kCrop ||
                                (kept->error.kind == common::ErrorKind::kNone &&
                                 cropAt_ == std::pair(options.cropX, options.cropY)));
  if (!current) {
    // Decoding a large file anew may take a moment.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    kept = screen::PlaceFile(bytes_, options);
    QGuiApplication::restoreOverrideCursor();
    cropAt_ = {options.cropX, options.cropY};
  }
  return *kept;
}

void TImportDialog::DotsChange() {
  Choices.threshold = ThresholdEdit->value();
  Choices.autoThreshold = AutoThresholdCheck->isChecked();
  Choices.dither = static_cast<choices::ImportChoices::Dither>(DitherSelect->currentIndex());
  Choices.invert = InvertCheck->isChecked();
  Choices.brightness = BrightnessEdit->value();
  Choices.contrast = ContrastEdit->value();
  Choices.gamma = static_cast<std::int32_t>(std::lround(GammaEdit->value() * 100));
  ThresholdBar->setEnabled(!Choices.autoThreshold);
  ThresholdEdit->setEnabled(!Choices.autoThreshold);
  AutoValueLabel->setText(
      Choices.autoThreshold
          ? QStringLiteral(u"自動の値：%1")
                .arg(screen::OtsuThreshold(screen::AdjustLevels(grey_, DotOptionsOf(Choices))))
      // Which side of the value becomes dots, as inverting turns it round.
      : Choices.invert ? QStringLiteral(u"値より明るい所がドット")
                       : QStringLiteral(u"値より暗い所がドット"));

  Text = screen::DotsToText(screen::ToDots(grey_, DotOptionsOf(Choices)));
  screen::DrawDotPattern(Text, pallet_, back_, PreviewImage->Surface);
  PreviewImage->update();
}

void TImportDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CentreOnParent(this);
}
