/*
 * Lets the user choose a range, rate and dot settings for a video and turns that range into dot
 * frames. Three threads share the work: the window's thread owns the controls, a preview thread
 * decodes the grey frame under the slider, and a worker started by Start converts the range. The
 * preview thread posts its grey levels back, and dots are made from them on the window's thread,
 * so a level change needs no new decoding. The worker reports through atomics that the poll timer
 * reads, and Finish joins it before touching the result. Both threads must be joined before the
 * dialog's members go.
 */
#include "forms/import/video_import_dialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "forms/import/import_views.h"
#include "forms/support/error_text.h"
#include "screen/data_file.h"
#include "screen/frames.h"
#include "screen/renderer.h"

namespace {

// A frame as the text holds it: six lines of 288 characters and CR LF.
constexpr std::size_t kFrameTextBytes = 6 * (288 + 2);

QString TimeText(long long ms) { return QString::fromStdString(picture::VideoTimeText(ms)); }

// Exact below 10 KB, whole KB rounded to the nearest below 10 MB, then MB with one decimal. Ten
// frames are 17,400 bytes: (17,400 + 512) / 1024 gives 17 KB.
QString SizeText(std::size_t bytes) {
  if (bytes < 10 * 1024) return GroupedNumber(bytes) + QStringLiteral(u" バイト");
  if (bytes < 10 * 1024 * 1024) return GroupedNumber((bytes + 512) / 1024) + " KB";
  return QString::number(bytes / (1024.0 * 1024.0), 'f', 1) + " MB";
}

}  // namespace

TVideoImportDialog::TVideoImportDialog(QWidget* parent, const std::string& path,
                                       const picture::VideoFile& video,
                                       const choices::ImportChoices& choices,
                                       const QLVXSetting& setting, int room, std::size_t textBytes)
    : QDialog(parent),
      Choices(choices),
      back_(setting.BackColor),
      path_(path),
      info_(video.info()),
      room_(room),
      textBytes_(textBytes) {
  setObjectName("VideoImportDialog");
  setWindowTitle(QStringLiteral(u"動画の読み込み"));
  // A length the container does not give is taken as a minute: the marks
  // still reach what the slider shows.
  endMs_ = info_.durationMs > 0 ? info_.durationMs : 60'000;
  // The preview decodes through a VideoFile of its own; the one passed in serves just to fill
  // info_.
  preview_.Open(path_);

  screen::CreateBmpPallet(pallet_, setting.BackColor, setting.WordColor);
  // At the window's scale until the dialog is laid out, then as large as
  // its room allows, as the picture import dialog's preview.
  const int factor = std::clamp(setting.ViewSize, kMinScaleIndex, kMaxScaleIndex) + 1;
  auto* preview = NewPreviewFrame(factor, this, [this] { DrawPreview(); });
  PreviewImage = preview->Display;
  TimeSlider = new QSlider(Qt::Horizontal, this);
  TimeSlider->setObjectName("TimeSlider");
  // The last position lies one millisecond before the end: a length of 60,000 gives 0 to 59,999.
  TimeSlider->setRange(0, static_cast<int>(std::max(0LL, endMs_ - 1)));
  TimeSlider->setSingleStep(100);
  TimeSlider->setPageStep(1000);
  TimeLabel = new QLabel(this);
  TimeLabel->setObjectName("TimeLabel");
  StartMarkButton = new QPushButton(QStringLiteral(u"ここから(&S)"), this);
  StartMarkButton->setObjectName("StartMarkButton");
  StartMarkButton->setToolTip(QStringLiteral(u"スライダーの位置を範囲の始まりにします"));
  EndMarkButton = new QPushButton(QStringLiteral(u"ここまで(&E)"), this);
  EndMarkButton->setObjectName("EndMarkButton");
  EndMarkButton->setToolTip(QStringLiteral(u"スライダーの位置を範囲の終わりにします"));
  RangeLabel = new QLabel(this);
  RangeLabel->setObjectName("RangeLabel");
  auto* marks = new QHBoxLayout;
  marks->addWidget(TimeLabel);
  marks->addStretch();
  marks->addWidget(StartMarkButton);
  marks->addWidget(EndMarkButton);

  auto* choicesBox = new QGroupBox(QStringLiteral(u"読み込み方"), this);
  auto* form = new QFormLayout(choicesBox);
  RateEdit = new QSpinBox(choicesBox);
  RateEdit->setObjectName("RateEdit");
  RateEdit->setRange(picture::kMinVideoRate, picture::kMaxVideoRate);
  RateEdit->setValue(picture::DefaultVideoRate(info_.fps));
  RateEdit->setSuffix(QStringLiteral(u" フレーム/秒"));
  form->addRow(QStringLiteral(u"レート(&R)"), RateEdit);
  PlaceFit = new QRadioButton(QStringLiteral(u"全体を収める(&F)"), choicesBox);
  PlaceFit->setObjectName("PlaceFit");
  PlaceFill = new QRadioButton(QStringLiteral(u"画面を埋める(&L)"), choicesBox);
  PlaceFill->setObjectName("PlaceFill");
  (Choices.placement == picture::Placement::kFill ? PlaceFill : PlaceFit)->setChecked(true);
  auto* places = new QHBoxLayout;
  places->addWidget(PlaceFit);
  places->addWidget(PlaceFill);
  form->addRow(QStringLiteral(u"配置"), places);
  DitherSelect = NewDitherSelect(choicesBox);
  // The list's order has to match the values of picture::Dither, since the index is cast from the
  // enum here and back to it in DotsChange.
  DitherSelect->setCurrentIndex(static_cast<int>(Choices.dither));
  form->addRow(QStringLiteral(u"ディザ(&D)"), DitherSelect);
  InvertCheck = new QCheckBox(QStringLiteral(u"白黒を反転(&I)"), choicesBox);
  InvertCheck->setObjectName("InvertCheck");
  InvertCheck->setChecked(Choices.invert);
  SteadyCheck = new QCheckBox(QStringLiteral(u"止まっている部分のドットを保つ(&K)"), choicesBox);
  SteadyCheck->setObjectName("SteadyCheck");
  SteadyCheck->setToolTip(QStringLiteral(
      u"明るさがはっきり変わらないドットは前のフレームのままにし、ちらつきを抑えます"));
  SteadyCheck->setChecked(Choices.videoSteady);
  form->addRow(InvertCheck);
  form->addRow(SteadyCheck);

  CountLabel = new QLabel(this);
  CountLabel->setObjectName("CountLabel");
  MessageLabel = new QLabel(this);
  MessageLabel->setObjectName("MessageLabel");
  MessageLabel->setWordWrap(true);
  Progress = new QProgressBar(this);
  Progress->setObjectName("Progress");
  Progress->hide();
  OkButton = new QPushButton(QStringLiteral(u"読み込み(&O)"), this);
  OkButton->setObjectName("OkButton");
  OkButton->setDefault(true);
  StopButton = new QPushButton(QStringLiteral(u"中止"), this);
  StopButton->setObjectName("StopButton");
  StopButton->hide();
  CancelButton = new QPushButton(QStringLiteral(u"キャンセル"), this);
  CancelButton->setObjectName("CancelButton");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Progress, 1);
  buttons->addStretch();
  buttons->addWidget(OkButton);
  buttons->addWidget(StopButton);
  buttons->addWidget(CancelButton);

  // 読み込み (Alt+O) keeps its key: コントラスト takes N here.
  levels_.Create(
      this, [this] { DotsChange(); }, u"コントラスト(&N)");
  // Fills this dialog's own pointers to the panel's controls, so it has to come before the
  // blockers and the layout below use them.
  levels_.Lend(*this);
  {
    // Create has already tied the controls to DotsChange. Unblocked, the first value set would
    // make it read the half-filled panel back into Choices.
    const QSignalBlocker q1(ThresholdBar), q2(ThresholdEdit), q3(AutoThresholdCheck),
        q4(BrightnessEdit), q5(ContrastEdit), q6(GammaEdit);
    levels_.Show(Choices);
  }
  auto* groups = new QHBoxLayout;
  groups->addWidget(choicesBox);
  groups->addWidget(ThresholdGroupBox);
  groups->addWidget(AdjustGroupBox);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(preview, 1);
  layout->addWidget(TimeSlider);
  layout->addLayout(marks);
  layout->addWidget(RangeLabel);
  layout->addLayout(groups);
  layout->addWidget(CountLabel);
  layout->addWidget(MessageLabel);
  layout->addLayout(buttons);

  previewLater_.setSingleShot(true);
  previewLater_.setInterval(0);
  connect(&previewLater_, &QTimer::timeout, this, &TVideoImportDialog::ShowPreview);
  poll_.setInterval(50);
  connect(&poll_, &QTimer::timeout, this, &TVideoImportDialog::Poll);
  // The time label follows at once, while the decoding request waits for the timer, which each
  // further move restarts.
  connect(TimeSlider, &QSlider::valueChanged, this, [this](int ms) {
    TimeLabel->setText(TimeText(ms));
    previewLater_.start();
  });
  // A start at or past the end moves the end to the video's end, or to a second after the start
  // when the length is unknown. With 2,000 to 5,000 marked in a 10,000 ms video, a start at 7,000
  // gives 7,000 to 10,000.
  connect(StartMarkButton, &QPushButton::clicked, this, [this] {
    startMs_ = TimeSlider->value();
    if (endMs_ <= startMs_) endMs_ = info_.durationMs > 0 ? info_.durationMs : startMs_ + 1000;
    ShowCount();
  });
  // The end is at least 1, so the range is not empty even with the slider at 0. A start at or past
  // the new end goes back to 0: 7,000 with an end marked at 3,000 gives 0 to 3,000.
  connect(EndMarkButton, &QPushButton::clicked, this, [this] {
    endMs_ = std::max<long long>(TimeSlider->value(), 1);
    if (startMs_ >= endMs_) startMs_ = 0;
    ShowCount();
  });
  connect(RateEdit, &QSpinBox::valueChanged, this, [this](int) { ShowCount(); });
  // Switching toggles both buttons, so two requests go out; the later one replaces the earlier if
  // that is still waiting. Placement shapes the grey frame itself and so needs a new decode,
  // unlike dither or invert.
  connect(PlaceFit, &QRadioButton::toggled, this, [this](bool on) {
    if (on) Choices.placement = picture::Placement::kFit;
    AskPreview();
  });
  connect(PlaceFill, &QRadioButton::toggled, this, [this](bool on) {
    if (on) Choices.placement = picture::Placement::kFill;
    AskPreview();
  });
  connect(DitherSelect, &QComboBox::currentIndexChanged, this, &TVideoImportDialog::DotsChange);
  connect(InvertCheck, &QCheckBox::toggled, this, &TVideoImportDialog::DotsChange);
  // No redraw: this setting compares a frame with the one before, and the preview shows a single
  // frame.
  connect(SteadyCheck, &QCheckBox::toggled, this, [this](bool on) { Choices.videoSteady = on; });
  connect(OkButton, &QPushButton::clicked, this, &TVideoImportDialog::Start);
  connect(StopButton, &QPushButton::clicked, this, &TVideoImportDialog::Stop);
  connect(CancelButton, &QPushButton::clicked, this, &TVideoImportDialog::reject);
  // Started once the members it uses are ready. It sleeps until ShowPreview below leaves the first
  // request.
  previewThread_ = std::thread([this] { PreviewLoop(); });
  ShowCount();
  DotsChange();
  ShowPreview();
}

// Destroying a std::thread that is still joinable ends the program, and both threads use members
// of this object, so both are joined here. The quit flag is set under the mutex so that the
// wake-up cannot slip in between the thread's check and its wait.
TVideoImportDialog::~TVideoImportDialog() {
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
  {
    const std::lock_guard<std::mutex> lock(previewMutex_);
    previewQuit_ = true;
  }
  previewWake_.notify_one();
  previewThread_.join();
}

picture::VideoRange TVideoImportDialog::Range() const {
  picture::VideoRange range;
  range.startMs = startMs_;
  // With the length unknown and the end still at the assumed minute, -1 is passed instead, so that
  // the assumption is not handed on as a mark.
  range.endMs = info_.durationMs > 0 || endMs_ != 60'000 ? endMs_ : -1;
  range.rate = RateEdit->value();
  return range;
}

picture::PlaceOptions TVideoImportDialog::Place() const { return choices::PlaceOptionsOf(Choices); }
picture::DotOptions TVideoImportDialog::Dots() const { return choices::DotOptionsOf(Choices); }

// Checks the frame room first, then the size the text would reach; an empty string means both
// hold. An unknown, negative count adds nothing to the size. A text of 1,000,000 bytes and 100
// frames come to 1,174,000.
QString TVideoImportDialog::LimitReason() const {
  const picture::VideoTicks ticks = preview_.Plan(Range(), room_);
  if (ticks.error) return JapaneseReason(ticks.error);
  const std::size_t bytes =
      textBytes_ + static_cast<std::size_t>(std::max(ticks.count, 0)) * kFrameTextBytes;
  if (bytes > screen::kMaxDataFileBytes) {
    common::Error error{common::ErrorKind::kTooLarge};
    error.value = bytes;
    error.limit = screen::kMaxDataFileBytes;
    return JapaneseReason(error);
  }
  return {};
}

void TVideoImportDialog::ShowCount() {
  RangeLabel->setText(QStringLiteral(u"範囲：%1 ～ %2").arg(TimeText(startMs_), TimeText(endMs_)));
  // Planned against a cap far above room_, so that the label can give the count of a range too
  // long for the text, while LimitReason below supplies the reason.
  const picture::VideoTicks ticks = preview_.Plan(Range(), screen::kMaxFrames * 1000LL);
  if (ticks.count >= 0) {
    CountLabel->setText(
        QStringLiteral(u"%1 フレーム、%2")
            .arg(GroupedNumber(static_cast<std::uint64_t>(ticks.count)),
                 SizeText(static_cast<std::size_t>(ticks.count) * kFrameTextBytes)));
  } else {
    CountLabel->setText(QString::fromUtf16(kVideoCountUnknown));
  }
  const QString limit = LimitReason();
  MessageLabel->setText(limit);
  OkButton->setEnabled(limit.isEmpty() && !busy());
}

void TVideoImportDialog::ShowPreview() {
  TimeLabel->setText(TimeText(TimeSlider->value()));
  AskPreview();
}

// There is one slot and no queue: a new request overwrites one not yet taken. The placement is
// copied in under the lock so that the preview thread need not read Choices, which the window's
// thread changes.
void TVideoImportDialog::AskPreview() {
  {
    const std::lock_guard<std::mutex> lock(previewMutex_);
    previewWanted_ = TimeSlider->value();
    previewPlace_ = Place();
  }
  previewWake_.notify_one();
}

void TVideoImportDialog::PreviewLoop() {
  for (;;) {
    long long ms = 0;
    picture::PlaceOptions place;
    {
      std::unique_lock<std::mutex> lock(previewMutex_);
      // The condition is checked before sleeping, so a request made during a decode is found at
      // once, and a spurious wake-up goes back to waiting.
      previewWake_.wait(lock, [this] { return previewQuit_ || previewWanted_ >= 0; });
      if (previewQuit_) return;
      ms = previewWanted_;
      place = previewPlace_;
      // Empties the slot before decoding; a request arriving meanwhile sets it to 0 or more again
      // and is served next.
      previewWanted_ = -1;
    }
    picture::GreyScreen grey;
    // Decoded without the lock, so AskPreview never waits for a frame.
    const bool ok = !preview_.GreyAt(ms, place, grey);
    // Widgets and the preview's grey levels belong to the window's thread, so the result travels
    // there as a copied, queued call.
    QMetaObject::invokeMethod(
        this,
        [this, grey, ok] {
          previewGrey_ = grey;
          previewShown_ = ok;
          DotsChange();
        },
        Qt::QueuedConnection);
  }
}

// Runs for control changes and for each newly decoded frame. The controls must be read first,
// since Dots() is built from Choices.
void TVideoImportDialog::DotsChange() {
  levels_.Read(Choices);
  // A combo box without a selection has index -1, which becomes 0.
  Choices.dither = static_cast<picture::Dither>(std::clamp(DitherSelect->currentIndex(), 0, 3));
  Choices.invert = InvertCheck->isChecked();
  // The automatic value of the frame under the slider; each frame takes
  // its own as it comes in.
  const int automatic = previewShown_
                            ? picture::OtsuThreshold(picture::AdjustLevels(previewGrey_, Dots()))
                            : Choices.threshold;
  levels_.ShowThreshold(Choices, automatic);
  DrawPreview();
  ShowCount();
}

void TVideoImportDialog::DrawPreview() {
  screen::Raster& surface = PreviewImage->Surface;
  if (surface.pixels.empty()) return;  // not yet given its size
  // Cleared first, so a frame that failed to decode leaves the plain background and not the
  // previous picture.
  screen::DobleScreenClear(surface, back_);
  if (previewShown_) {
    const std::string text = screen::DotsToText(picture::ToDots(previewGrey_, Dots()));
    screen::DrawDotPattern(text, pallet_, back_, surface);
  }
  PreviewImage->update();
}

void TVideoImportDialog::Start() {
  // Assigning to worker_ while it is joinable would end the program.
  if (busy()) return;
  const QString limit = LimitReason();
  if (!limit.isEmpty()) {
    MessageLabel->setText(limit);
    return;
  }
  // A count that is unknown leaves total_ at 0, and a bar with the range 0 to 0 shows activity
  // without a percentage.
  const picture::VideoTicks planned = preview_.Plan(Range(), room_);
  total_ = std::max(planned.count, 0);
  cancel_ = false;
  done_ = 0;
  finished_ = false;
  result_ = {};
  MessageLabel->clear();
  Progress->setRange(0, total_ > 0 ? total_ : 0);
  Progress->setValue(0);
  Progress->show();
  OkButton->hide();
  StopButton->show();
  // The settings are copied before the thread starts, so the worker reads no controls, and changes
  // made while it runs do not reach it.
  const picture::PlaceOptions place = Place();
  const picture::DotOptions dots = Dots();
  const bool steady = SteadyCheck->isChecked();
  const picture::VideoRange range = Range();
  worker_ = std::thread([this, place, dots, steady, range] {
    // The worker opens the file again for itself because preview_ is in use by the preview thread.
    picture::VideoFile video;
    if (common::Error e = video.Open(path_)) {
      result_.error = std::move(e);
    } else {
      result_ = picture::VideoToDots(
          video, video.Plan(range, room_), place, dots, steady,
          [this](int done) {
            done_ = done;
            return !cancel_.load();
          },
          &cancel_);
    }
    // Set last, after result_ is complete, since Poll takes it as leave to finish.
    finished_ = true;
  });
  poll_.start();
}

void TVideoImportDialog::Poll() {
  // QProgressBar ignores a value above its maximum, so the count is capped: 301 done of 300
  // planned shows 300.
  Progress->setValue(std::min(done_.load(), total_ > 0 ? total_ : done_.load()));
  if (finished_) Finish();
}

// Raises the flag without waiting; the worker winds up, and the next Poll to see finished_ calls
// Finish.
void TVideoImportDialog::Stop() { cancel_ = true; }

void TVideoImportDialog::Finish() {
  poll_.stop();
  // Joining also makes busy() false, which ShowCount below needs to enable the import button
  // again.
  if (worker_.joinable()) worker_.join();
  Progress->hide();
  StopButton->hide();
  OkButton->show();
  // A stop pressed just as the last frame came in still counts: the finished result is not taken.
  if (result_.stopped || cancel_) {
    ShowCount();
    // Written after ShowCount, which puts the limit's text, often empty, into the same label.
    MessageLabel->setText(QString::fromUtf16(kVideoStopped));
    return;
  }
  if (result_.error) {
    MessageLabel->setText(QString::fromUtf16(kVideoFailed) + JapaneseReason(result_.error));
    return;
  }
  // Handed over before accept() so that the frames are in place when the caller's exec returns.
  Frames = std::move(result_.frames);
  accept();
}

// Escape and closing the window end here as well. The poll timer stops first so that Finish cannot
// run later, and the join holds the window until the worker has noticed cancel_.
void TVideoImportDialog::reject() {
  cancel_ = true;
  poll_.stop();
  if (worker_.joinable()) worker_.join();
  Frames.clear();
  QDialog::reject();
}
