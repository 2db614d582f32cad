/*
 * Builds the threshold and adjustment controls and carries their values to and from the import
 * choices. Create comes first, then Show fills the controls. On each change the owner is called
 * back; TImportDialog then calls Read, works out the automatic threshold and passes it to
 * ShowThreshold. Those two depend on each other: ShowThreshold enables or disables the number, and
 * Read goes by that state.
 */
#include "forms/import/levels_panel.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QSignalBlocker>
#include <cmath>

// The callback is copied into each connection, and parent is their context object, so they end
// when parent is destroyed.
void TLevelsPanel::Create(QWidget* parent, const std::function<void()>& changed,
                          const char16_t* contrastCaption) {
  ThresholdGroupBox = new QGroupBox(QStringLiteral(u"しきい値"), parent);
  ThresholdGroupBox->setObjectName("ThresholdGroupBox");
  auto* grid = new QGridLayout(ThresholdGroupBox);
  ThresholdBar = new QSlider(Qt::Horizontal, ThresholdGroupBox);
  ThresholdBar->setObjectName("ThresholdBar");
  ThresholdBar->setRange(0, 255);
  ThresholdEdit = new QSpinBox(ThresholdGroupBox);
  ThresholdEdit->setObjectName("ThresholdEdit");
  // The same range as the bar's: with a narrower one, either control would clamp the value and
  // send it back changed.
  ThresholdEdit->setRange(0, 255);
  AutoThresholdCheck = new QCheckBox(QStringLiteral(u"自動(&U)"), ThresholdGroupBox);
  AutoThresholdCheck->setObjectName("AutoThresholdCheck");
  AutoValueLabel = new QLabel(ThresholdGroupBox);
  AutoValueLabel->setObjectName("AutoValueLabel");
  grid->addWidget(ThresholdBar, 0, 0, 1, 2);
  grid->addWidget(ThresholdEdit, 1, 0);
  grid->addWidget(AutoThresholdCheck, 1, 1);
  grid->addWidget(AutoValueLabel, 2, 0, 1, 2);
  // The bar and the number move together; the number alone starts an update.
  QObject::connect(ThresholdBar, &QSlider::valueChanged, ThresholdEdit, &QSpinBox::setValue);
  // This does not go round for ever, as setValue with the value already held emits nothing.
  QObject::connect(ThresholdEdit, &QSpinBox::valueChanged, ThresholdBar, &QSlider::setValue);
  QObject::connect(ThresholdEdit, &QSpinBox::valueChanged, parent, [changed] { changed(); });
  QObject::connect(AutoThresholdCheck, &QCheckBox::toggled, parent, [changed] { changed(); });

  AdjustGroupBox = new QGroupBox(QStringLiteral(u"調整"), parent);
  AdjustGroupBox->setObjectName("AdjustGroupBox");
  auto* form = new QFormLayout(AdjustGroupBox);
  auto row = [this, form](QAbstractSpinBox* edit, const char* name, const char16_t* text) {
    edit->setObjectName(name);
    // addRow makes the label the field's buddy, so the & key in the caption moves the focus to the
    // field.
    form->addRow(QString::fromUtf16(text), edit);
  };
  BrightnessEdit = new QSpinBox(AdjustGroupBox);
  BrightnessEdit->setRange(-100, 100);
  row(BrightnessEdit, "BrightnessEdit", u"明るさ(&B)");
  ContrastEdit = new QSpinBox(AdjustGroupBox);
  ContrastEdit->setRange(-100, 100);
  row(ContrastEdit, "ContrastEdit", contrastCaption);
  GammaEdit = new QDoubleSpinBox(AdjustGroupBox);
  GammaEdit->setRange(0.1, 10.0);
  GammaEdit->setDecimals(2);
  GammaEdit->setSingleStep(0.1);
  row(GammaEdit, "GammaEdit", u"ガンマ(&G)");
  QObject::connect(BrightnessEdit, &QSpinBox::valueChanged, parent, [changed] { changed(); });
  QObject::connect(ContrastEdit, &QSpinBox::valueChanged, parent, [changed] { changed(); });
  QObject::connect(GammaEdit, &QDoubleSpinBox::valueChanged, parent, [changed] { changed(); });
}

// The caller should hold back the controls' signals, as TImportDialog::ShowChoices does; otherwise
// the first value set would call back with the rest still old. With signals held the bar and the
// number do not follow each other, so both are set.
void TLevelsPanel::Show(const choices::ImportChoices& c) {
  ThresholdBar->setValue(c.threshold);
  ThresholdEdit->setValue(c.threshold);
  AutoThresholdCheck->setChecked(c.autoThreshold);
  BrightnessEdit->setValue(c.brightness);
  ContrastEdit->setValue(c.contrast);
  GammaEdit->setValue(c.gamma / 100.0);
}

void TLevelsPanel::Read(choices::ImportChoices& c) const {
  // While the threshold is automatic the number is disabled and shows the computed value, which
  // must not replace the user's own. With 100 chosen and 137 computed, c.threshold stays 100. When
  // the check is cleared, the number is still disabled at this point, so 100 survives and
  // ShowThreshold puts it back.
  if (ThresholdEdit->isEnabled()) c.threshold = ThresholdEdit->value();
  c.autoThreshold = AutoThresholdCheck->isChecked();
  c.brightness = BrightnessEdit->value();
  c.contrast = ContrastEdit->value();
  // Gamma is kept in hundredths. Rounding matters: 1.15 * 100 comes to just under 115 in floating
  // point and would be cut to 114.
  c.gamma = static_cast<std::int32_t>(std::lround(GammaEdit->value() * 100));
}

void TLevelsPanel::ShowThreshold(const choices::ImportChoices& c, int automatic) {
  ThresholdBar->setEnabled(!c.autoThreshold);
  ThresholdEdit->setEnabled(!c.autoThreshold);
  {
    // Without the blockers, setting the value would call back into the update that is running.
    // They also stop the two from following each other, so each is set here.
    const QSignalBlocker quietEdit(ThresholdEdit), quietBar(ThresholdBar);
    const int shown = c.autoThreshold ? automatic : c.threshold;
    ThresholdEdit->setValue(shown);
    ThresholdBar->setValue(shown);
  }
  // Which side of the value becomes dots, as inverting turns it round; a
  // dither spreads the levels around the value instead.
  const bool dithered = c.dither != choices::ImportChoices::kNone;
  // Automatic comes first, whatever the dither; the hints on which way the value works are for one
  // set by hand.
  AutoValueLabel->setText(c.autoThreshold ? QStringLiteral(u"自動の値：%1").arg(automatic)
                          : dithered && c.invert ? QStringLiteral(u"値を上げるとドットが減る")
                          : dithered ? QStringLiteral(u"値を上げるとドットが増える")
                          : c.invert ? QStringLiteral(u"値より明るい所がドット")
                                     : QStringLiteral(u"値より暗い所がドット"));
  ThresholdBar->setToolTip(
      dithered ? QStringLiteral(u"ディザは濃淡をこの値のまわりに散らします。値を上げると暗く"
                                u"（白黒を反転すると明るく）なります")
               : QStringLiteral(u"この値より暗い所がドットになります（白黒を反転すると明るい所）"));
  ThresholdEdit->setToolTip(ThresholdBar->toolTip());
}
