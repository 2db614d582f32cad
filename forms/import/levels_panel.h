// The threshold and the level adjustments as both import dialogs offer them:
// the same controls, captions and object names, read into and shown from the
// same import choices.
#pragma once

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <functional>

#include "choices/import_settings.h"

struct TLevelsPanel {
  QGroupBox* ThresholdGroupBox = nullptr;
  QSlider* ThresholdBar = nullptr;
  QSpinBox* ThresholdEdit = nullptr;
  QCheckBox* AutoThresholdCheck = nullptr;
  QLabel* AutoValueLabel = nullptr;
  QGroupBox* AdjustGroupBox = nullptr;
  QSpinBox* BrightnessEdit = nullptr;
  QSpinBox* ContrastEdit = nullptr;
  QDoubleSpinBox* GammaEdit = nullptr;

  // Both groups in parent; changed is called on every change the user makes
  // (the bar moves the number, which calls it). contrastCaption lets a
  // dialog whose own buttons take コントラスト's mnemonic give another.
  void Create(QWidget* parent, const std::function<void()>& changed,
              const char16_t* contrastCaption = u"コントラスト(&O)");
  // The choices into the controls; the caller keeps the signals quiet.
  void Show(const choices::ImportChoices& c);
  // The controls into the choices. The threshold is the user's own only
  // while it can be changed: with 自動 on the number shows the automatic
  // value, and the own one is kept for later.
  void Read(choices::ImportChoices& c) const;
  // The number and bar as the choices make them (the automatic value while
  // 自動 is on), with the words telling which side becomes dots.
  void ShowThreshold(const choices::ImportChoices& c, int automatic);
  // The controls under the same names in a dialog that shows them.
  template <class Dialog>
  void Lend(Dialog& dialog) const {
    dialog.ThresholdGroupBox = ThresholdGroupBox;
    dialog.ThresholdBar = ThresholdBar;
    dialog.ThresholdEdit = ThresholdEdit;
    dialog.AutoThresholdCheck = AutoThresholdCheck;
    dialog.AutoValueLabel = AutoValueLabel;
    dialog.AdjustGroupBox = AdjustGroupBox;
    dialog.BrightnessEdit = BrightnessEdit;
    dialog.ContrastEdit = ContrastEdit;
    dialog.GammaEdit = GammaEdit;
  }
};
