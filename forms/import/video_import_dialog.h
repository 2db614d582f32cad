// The video import dialog: a time slider under the preview (the preview
// shows the frame at the slider), a start and an end mark, the rate, the
// placement and dots (the threshold and level adjustments as the picture
// import dialog has them, the preview in the main window's colours and
// scale), and the frames and text size that will result. 読み込み
// decodes the range off the window's thread with a progress bar; 中止 stops
// it and the text stays as it was. The frame and text limits are checked
// before decoding starts.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "choices/import_settings.h"
#include "common/common.h"
#include "forms/document/display_view.h"
#include "forms/import/levels_panel.h"
#include "picture/video.h"
#include "screen/dot_screen.h"
#include "screen/raster.h"

class TVideoImportDialog : public QDialog {
 public:
  // path is the video's (a file system name), already opened as video to
  // tell its length; room is the frames the text can still take and
  // textBytes the text's size now; setting gives the preview's scale and
  // colours.
  TVideoImportDialog(QWidget* parent, const std::string& path, const picture::VideoFile& video,
                     const choices::ImportChoices& choices, const QLVXSetting& setting, int room,
                     std::size_t textBytes);
  ~TVideoImportDialog() override;

  choices::ImportChoices Choices;         // what the controls show
  std::vector<screen::DotScreen> Frames;  // once accepted: every tick's dots
  bool busy() const { return worker_.joinable(); }

  TDisplay* PreviewImage;  // 144 x 48 dots at a whole number of pixels each
  QSlider* TimeSlider;     // milliseconds
  QLabel* TimeLabel;
  QPushButton* StartMarkButton;
  QPushButton* EndMarkButton;
  QLabel* RangeLabel;
  QSpinBox* RateEdit;
  QRadioButton* PlaceFit;
  QRadioButton* PlaceFill;
  QGroupBox* ThresholdGroupBox;
  QSlider* ThresholdBar;
  QSpinBox* ThresholdEdit;
  QCheckBox* AutoThresholdCheck;
  QLabel* AutoValueLabel;
  QGroupBox* AdjustGroupBox;
  QSpinBox* BrightnessEdit;
  QSpinBox* ContrastEdit;
  QDoubleSpinBox* GammaEdit;
  QComboBox* DitherSelect;
  QCheckBox* InvertCheck;
  QCheckBox* SteadyCheck;
  QLabel* CountLabel;    // "30 フレーム、52 KB"
  QLabel* MessageLabel;  // a limit passed, a fault, 中止
  QProgressBar* Progress;
  QPushButton* OkButton;    // 読み込み
  QPushButton* StopButton;  // 中止: shown while decoding
  QPushButton* CancelButton;

  void reject() override;

 private:
  picture::VideoRange Range() const;
  picture::PlaceOptions Place() const;
  picture::DotOptions Dots() const;
  // The range's frames checked against the limits: the reason when over.
  QString LimitReason() const;
  void ShowCount();
  // The frame under the slider is decoded on a thread of its own; the
  // latest wish wins, and the dots are made here from its levels.
  void ShowPreview();
  void AskPreview();
  void PreviewLoop();
  void DrawPreview();
  // A threshold, level, dither or invert change: new dots from the levels.
  void DotsChange();
  void Start();
  void Poll();
  void Stop();
  void Finish();

  TLevelsPanel levels_;
  screen::Raster pallet_;
  screen::ColorValue back_;
  std::string path_;
  picture::VideoFile preview_;
  picture::VideoInfo info_;
  long long startMs_ = 0, endMs_ = 0;
  int room_;
  std::size_t textBytes_;
  QTimer previewLater_;  // a slider drag decodes once per turn of the event loop
  std::thread previewThread_;
  std::mutex previewMutex_;
  std::condition_variable previewWake_;
  long long previewWanted_ = -1;  // guarded by previewMutex_
  picture::PlaceOptions previewPlace_;
  bool previewQuit_ = false;
  picture::GreyScreen previewGrey_{};
  bool previewShown_ = false;
  QTimer poll_;
  std::thread worker_;
  std::atomic<bool> cancel_{false};
  std::atomic<int> done_{0};
  std::atomic<bool> finished_{false};
  int total_ = 0;
  picture::VideoDots result_;
};
