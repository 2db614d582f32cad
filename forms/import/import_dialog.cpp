#include "forms/import/import_dialog.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "forms/support/error_text.h"
#include "forms/support/ui_support.h"
#include "screen/renderer.h"

namespace {

// The longest side the source picture is kept at for showing.
constexpr int kSourceSide = 1024;

}  // namespace

TImportDialog::TImportDialog(QWidget* parent, std::string_view bytes,
                             const picture::PlaceResult& placed,
                             const choices::ImportChoices& choices, const QLVXSetting& setting,
                             const screen::DotRect& area)
    : QDialog(parent),
      Choices(choices),
      bytes_(bytes),
      area_(area),
      frames_(picture::CountAnimationFrames(bytes)),
      pictureWidth_(placed.width),
      pictureHeight_(placed.height),
      back_(setting.BackColor) {
  (choices.placement == choices::ImportChoices::kFill   ? fill_
   : choices.placement == choices::ImportChoices::kCrop ? crop_
                                                        : fit_) = placed;
  cropAt_ = {choices.cropX, choices.cropY};
  setObjectName("ImportDialog");
  setWindowTitle(QStringLiteral(u"画像の読み込み"));
  // Resizable, and so with a maximise button: the pictures grow with it.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFont(PixelFont(kPGothic, 12));
  screen::CreateBmpPallet(pallet_, setting.BackColor, setting.WordColor);

  auto* groups = new QHBoxLayout;
  for (QGroupBox* group :
       {createPlaceGroup(), createThresholdGroup(), createFinishGroup(), createAdjustGroup()}) {
    groups->addWidget(group);
  }

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addLayout(
      createPictures(std::clamp(setting.ViewSize, kMinScaleIndex, kMaxScaleIndex) + 1), 1);
  layout->addLayout(groups);
  layout->addLayout(createButtons());

  // The source picture once the dialog is up: the first preview comes as
  // soon as it always has.
  QTimer::singleShot(0, this, &TImportDialog::ShowSource);
  ShowChoices();
  PlacementChange();
}

QLayout* TImportDialog::createPictures(int factor) {
  SourceView = new TSourceView(this);
  SourceView->setObjectName("SourceView");
  SourceView->setToolTip(
      QStringLiteral(u"枠の中が画面になります。ドラッグすると切り抜く位置を動かせます（「そのまま切"
                     u"り抜く」になります）"));
  SourceView->OnPress = [this](QPoint at) { SourcePress(at); };
  SourceView->OnDrag = [this](QPoint moved) { SourceDrag(moved); };
  SourceView->OnRelease = [this] {
    if (placeLater_.isActive()) PlacementChange();
  };
  placeLater_.setSingleShot(true);
  placeLater_.setInterval(0);
  connect(&placeLater_, &QTimer::timeout, this, &TImportDialog::PlacementChange);
  // At the window's scale until the dialog is laid out.
  auto* preview = NewPreviewFrame(factor, this, [this] { DrawPreview(); });
  PreviewImage = preview->Display;
  auto* pictures = new QHBoxLayout;
  pictures->addWidget(SourceView, 2);
  pictures->addWidget(preview, 3);

  return pictures;
}

QLayout* TImportDialog::createButtons() {
  SizeLabel = new QLabel(this);
  SizeLabel->setObjectName("SizeLabel");
  SizeLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  createAllFramesCheck();
  DefaultsButton = new QPushButton(QStringLiteral(u"既定値に戻す(&E)"), this);
  DefaultsButton->setObjectName("DefaultsButton");
  DefaultsButton->setToolTip(
      QStringLiteral(u"配置・しきい値・仕上げ・調整をすべて最初の値に戻します"));
  OkButton = new QPushButton("OK", this);
  OkButton->setObjectName("OkButton");
  OkButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral(u"キャンセル"), this);
  CancelButton->setObjectName("CancelButton");
  connect(DefaultsButton, &QPushButton::clicked, this, &TImportDialog::DefaultsButtonClick);
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(SizeLabel, 1);
  buttons->addWidget(AllFramesCheck);
  buttons->addWidget(FrameRateEdit);
  buttons->addSpacing(16);
  buttons->addWidget(DefaultsButton);
  buttons->addSpacing(16);
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelButton);

  return buttons;
}

void TImportDialog::createAllFramesCheck() {
  // An animation past the limits is still offered: taking it says why it
  // cannot come in, as any picture that cannot be read does.
  AllFramesCheck = new QCheckBox(
      frames_.error ? QStringLiteral(u"すべてのフレームを読み込む(&A)")
                    : QStringLiteral(u"すべてのフレームを読み込む（%1 フレーム）(&A)")
                          .arg(GroupedNumber(static_cast<std::uint64_t>(frames_.frames))),
      this);
  AllFramesCheck->setObjectName("AllFramesCheck");
  AllFramesCheck->setToolTip(QStringLiteral(
      u"アニメーションの各フレームを、同じ配置・しきい値・仕上げ・調整でフレームとして読"
      u"み込みます。プレビューは最初のフレームです"));
  if (frames_.error) {
    AllFramesCheck->setToolTip(QStringLiteral(u"すべてのフレームは読み込めません：") +
                               JapaneseReason(frames_.error));
  }
  if (frames_.error.kind == common::ErrorKind::kBrokenPicture &&
      frames_.error.fault == common::PictureFault::kTruncated && frames_.frames > 1) {
    // A file cut after whole frames: those can still come in.
    AllFramesCheck->setToolTip(
        QStringLiteral(u"ファイルが %L1 フレーム目の途中で切れています。読み込むときに、"
                       u"切れる前の %L2 フレームを読み込むかたずねます")
            .arg(frames_.frames + 1)
            .arg(frames_.frames));
  }
  AllFramesCheck->setVisible(frames_.frames > 1);
  FrameRateEdit = new QSpinBox(this);
  FrameRateEdit->setObjectName("FrameRateEdit");
  FrameRateEdit->setRange(choices::kMinFrameRate, choices::kMaxFrameRate);
  FrameRateEdit->setSuffix(QStringLiteral(u" コマ/秒"));
  FrameRateEdit->setToolTip(QStringLiteral(
      u"長く表示されるフレームは、この速さで同じフレームを繰り返して読み込みます（10 "
      u"コマ/秒なら 100 ms が 1 フレーム、250 ms が 3 フレーム）"));
  FrameRateEdit->setVisible(frames_.frames > 1);
  FrameRateEdit->setEnabled(false);
  connect(AllFramesCheck, &QCheckBox::toggled, FrameRateEdit, &QSpinBox::setEnabled);
  connect(FrameRateEdit, &QSpinBox::valueChanged, this,
          [this](int rate) { Choices.frameRate = rate; });
}

// The picture is reduced to kSourceSide, but its real size goes with it, because the part marked
// on it is given in pixels of the real picture.
void TImportDialog::ShowSource() {
  SourceView->SetPicture(SourcePicture(bytes_, kSourceSide), QSize(pictureWidth_, pictureHeight_));
}

QGroupBox* TImportDialog::createPlaceGroup() {
  PlaceGroupBox = new QGroupBox(QStringLiteral(u"配置"), this);
  PlaceGroupBox->setObjectName("PlaceGroupBox");
  auto* layout = new QGridLayout(PlaceGroupBox);
  auto radio = [this, layout](const char* name, const char16_t* text, int row) {
    auto* button = new QRadioButton(QString::fromUtf16(text), PlaceGroupBox);
    button->setObjectName(name);
    layout->addWidget(button, row, 0, 1, 4);
    // Picking a radio also turns another one off, which emits toggled as well; only the one coming
    // on places the picture.
    connect(button, &QRadioButton::toggled, this, [this](bool on) {
      if (on) PlacementChange();
    });
    return button;
  };
  PlaceFit = radio("PlaceFit", u"全体を収める(&T)", 0);
  PlaceFill = radio("PlaceFill", u"画面を埋める(&L)", 1);
  PlaceCrop = radio("PlaceCrop", u"そのまま切り抜く(&C)", 2);
  auto spin = [this, layout](const char* name, const char* label, int column, int max) {
    layout->addWidget(new QLabel(label, PlaceGroupBox), 3, column);
    auto* edit = new QSpinBox(PlaceGroupBox);
    edit->setObjectName(name);
    // The last position is the picture's last pixel, and a picture of no width still gets the
    // valid range 0 to 0. A stored X of 900 in a picture 640 wide is shown, and read back, as 639.
    edit->setRange(0, std::max(0, max - 1));
    layout->addWidget(edit, 3, column + 1);
    connect(edit, &QSpinBox::valueChanged, this, &TImportDialog::PlacementChange);
    return edit;
  };
  CropXEdit = spin("CropXEdit", "X", 0, pictureWidth_);
  CropYEdit = spin("CropYEdit", "Y", 2, pictureHeight_);
  return PlaceGroupBox;
}

QGroupBox* TImportDialog::createThresholdGroup() {
  levels_.Create(this, [this] { DotsChange(); });
  levels_.Lend(*this);
  return ThresholdGroupBox;
}

QGroupBox* TImportDialog::createFinishGroup() {
  FinishGroupBox = new QGroupBox(QStringLiteral(u"仕上げ"), this);
  FinishGroupBox->setObjectName("FinishGroupBox");
  auto* layout = new QVBoxLayout(FinishGroupBox);
  auto* caption = new QLabel(QStringLiteral(u"ディザ(&D)"), FinishGroupBox);
  DitherSelect = NewDitherSelect(FinishGroupBox);
  caption->setBuddy(DitherSelect);
  InvertCheck = new QCheckBox(QStringLiteral(u"白黒を反転(&R)"), FinishGroupBox);
  InvertCheck->setObjectName("InvertCheck");
  layout->addWidget(caption);
  layout->addWidget(DitherSelect);
  layout->addWidget(InvertCheck);
  layout->addStretch(1);
  connect(DitherSelect, &QComboBox::currentIndexChanged, this, &TImportDialog::DotsChange);
  connect(InvertCheck, &QCheckBox::toggled, this, &TImportDialog::DotsChange);
  return FinishGroupBox;
}

// Made with the threshold group: the two share one panel with the video
// import dialog.
QGroupBox* TImportDialog::createAdjustGroup() { return AdjustGroupBox; }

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
  levels_.Show(c);
  DitherSelect->setCurrentIndex(static_cast<int>(c.dither));
  InvertCheck->setChecked(c.invert);
  FrameRateEdit->setValue(c.frameRate);
  for (QWidget* w : controls) w->blockSignals(false);
}

void TImportDialog::PlacementChange() {
  placeLater_.stop();
  Choices.placement = PlaceFill->isChecked()   ? choices::ImportChoices::kFill
                      : PlaceCrop->isChecked() ? choices::ImportChoices::kCrop
                                               : choices::ImportChoices::kFit;
  Choices.cropX = CropXEdit->value();
  Choices.cropY = CropYEdit->value();
  CropXEdit->setEnabled(Choices.placement == choices::ImportChoices::kCrop);
  CropYEdit->setEnabled(Choices.placement == choices::ImportChoices::kCrop);
  SourceView->SetPart(ScreenPart());
  const picture::PlaceResult& placed = Placed();
  grey_ = placed.grey;
  // A crop outside the picture (a stored one, larger than this picture) is
  // said so in place of the size, and cannot be taken.
  placedOk_ = !placed.error;
  QString size =
      QStringLiteral(u"元の画像：%1 × %2 ピクセル").arg(pictureWidth_).arg(pictureHeight_);
  if (area_ != screen::kWholeScreen) {
    size += QStringLiteral(u" → 選択範囲 %1 × %2 ドット").arg(area_.Width()).arg(area_.Height());
  }
  SizeLabel->setText(placedOk_ ? size : JapaneseReason(placed.error));
  // The size is short and always wanted whole, however crowded its row is
  // (an animation's choices share it); a reason may be long and wraps.
  SizeLabel->setMinimumWidth(
      placedOk_ ? SizeLabel->fontMetrics().horizontalAdvance(SizeLabel->text()) : 0);
  OkButton->setEnabled(placedOk_);
  DotsChange();
}

QRect TImportDialog::ScreenPart() const {
  const int w = pictureWidth_, h = pictureHeight_;
  const int areaW = area_.Width(), areaH = area_.Height();
  if (Choices.placement == choices::ImportChoices::kCrop) {
    return {Choices.cropX, Choices.cropY, areaW, areaH};
  }
  if (Choices.placement == choices::ImportChoices::kFit) return {0, 0, w, h};
  // Fill takes the largest centred part of the area's shape, as the
  // placement does.
  const long long aw = areaW, ah = areaH;
  const bool wider = w * ah >= h * aw;
  const int partW =
      wider ? static_cast<int>(std::clamp<long long>((2 * h * aw + ah) / (2 * ah), 1, w)) : w;
  const int partH =
      wider ? h : static_cast<int>(std::clamp<long long>((2 * w * ah + aw) / (2 * aw), 1, h));
  return {(w - partW) / 2, (h - partH) / 2, partW, partH};
}

const picture::PlaceResult& TImportDialog::Placed() {
  std::optional<picture::PlaceResult>& kept =
      Choices.placement == choices::ImportChoices::kFill   ? fill_
      : Choices.placement == choices::ImportChoices::kCrop ? crop_
                                                           : fit_;
  const picture::PlaceOptions options = PlaceOptionsOf(Choices, area_);
  const bool current = kept && (Choices.placement != choices::ImportChoices::kCrop ||
                                (kept->error.kind == common::ErrorKind::kNone &&
                                 cropAt_ == std::pair(options.cropX, options.cropY)));
  if (!current) {
    // Decoding a large file anew may take a moment.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    kept = picture::PlaceFile(bytes_, options);
    QGuiApplication::restoreOverrideCursor();
    cropAt_ = {options.cropX, options.cropY};
  }
  return *kept;
}

void TImportDialog::DotsChange() {
  levels_.Read(Choices);
  Choices.dither = static_cast<choices::ImportChoices::Dither>(DitherSelect->currentIndex());
  Choices.invert = InvertCheck->isChecked();
  const picture::DotOptions options = DotOptionsOf(Choices, area_);
  levels_.ShowThreshold(Choices,
                        picture::OtsuThreshold(picture::AdjustLevels(grey_, options), area_));

  Text = screen::DotsToText(picture::ToDots(grey_, options));
  DrawPreview();
}

void TImportDialog::DrawPreview() {
  screen::Raster& surface = PreviewImage->Surface;
  if (surface.pixels.empty()) return;  // not yet given its size
  screen::DobleScreenClear(surface, back_);
  screen::DrawDotPattern(Text, pallet_, back_, surface);
  DimOutsideArea();
  PreviewImage->update();
}

void TImportDialog::DimOutsideArea() {
  if (area_ == screen::kWholeScreen) return;
  screen::Raster& surface = PreviewImage->Surface;
  const int scale = surface.width / screen::kScreenColumns;
  const QRect inside(area_.left * scale, area_.top * scale, area_.Width() * scale,
                     area_.Height() * scale);
  // Halfway to a mid grey, whatever the colours: the dots around still
  // show, and the area stands out as the only part at full strength.
  for (int y = 0; y < surface.height; ++y) {
    screen::Pixel* row = surface.row(y);
    for (int x = 0; x < surface.width; ++x) {
      if (inside.contains(x, y)) continue;
      const screen::Pixel p = row[x];
      auto half = [p](int shift) { return ((((p >> shift) & 0xFFu) + 0x80u) / 2) << shift; };
      row[x] = 0xFF000000u | half(16) | half(8) | half(0);
    }
  }
}

void TImportDialog::DefaultsButtonClick() {
  choices::ImportChoices defaults;
  defaults.folder = Choices.folder;        // where pictures come from is no choice of this picture
  defaults.frameRate = Choices.frameRate;  // nor is the rate of the text it goes into
  defaults.videoSteady = Choices.videoSteady;  // nor a switch this dialog does not show
  Choices = defaults;
  ShowChoices();
  PlacementChange();
}

// Keeps the crop as it was when the button went down. SourceDrag adds the whole movement to this
// start, not to the last position, so steps do not pile up.
void TImportDialog::SourcePress(QPoint at) {
  pressedAt_ = at;
  dragFrom_ = {CropXEdit->value(), CropYEdit->value()};
}

void TImportDialog::SourceDrag(QPoint moved) {
  if (Choices.placement != choices::ImportChoices::kCrop) {
    // A drag where the picture is fitted or filled crops it instead, the
    // screen's part centred where the drag started.
    dragFrom_ = pressedAt_ - QPoint(area_.Width() / 2, area_.Height() / 2);
    const QSignalBlocker quietCrop(PlaceCrop);
    PlaceCrop->setChecked(true);
  }
  // The outline follows at once; the picture is placed once the events of
  // this turn are in, so that a quick drag does not decode every step.
  const QSignalBlocker quietX(CropXEdit), quietY(CropYEdit);
  CropXEdit->setValue(dragFrom_.x() + moved.x());
  CropYEdit->setValue(dragFrom_.y() + moved.y());
  Choices.placement = choices::ImportChoices::kCrop;
  Choices.cropX = CropXEdit->value();
  Choices.cropY = CropYEdit->value();
  SourceView->SetPart(ScreenPart());
  placeLater_.start();
}

// Centred when shown and not in the constructor, as by then the layout has given the dialog its
// size.
void TImportDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CentreOnParent(this);
}
