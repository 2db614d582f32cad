#include "forms/export/export_dialog.h"

#include <QClipboard>
#include <QFile>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/file_io.h"
#include "forms/support/error_text.h"

namespace {

const char* const kExtensions[] = {".c", ".s", ".bas", ".lxv"};

}  // namespace

screen::CodeOptions ToCodeOptions(const choices::ExportChoices& c) {
  screen::CodeOptions o;
  o.format = static_cast<screen::CodeFormat>(c.format);
  o.dialect = static_cast<screen::AsmDialect>(c.dialect);
  o.name = c.name;
  o.bytesPerLine = c.bytesPerLine;
  o.basicFirstLine = c.basicFirstLine;
  o.basicStep = c.basicStep;
  o.basicDecimal = c.basicDecimal;
  o.bitOrder = static_cast<screen::BitOrder>(c.bitOrder);
  o.invert = c.invert;
  return o;
}

TExportDialog::TExportDialog(QWidget* parent, const screen::DotScreen& dots,
                             std::optional<screen::CodeRegion> selection,
                             const choices::ExportChoices& choices, SaveFileFn saveFile)
    : QDialog(parent),
      Choices(choices),
      Region(selection.value_or(screen::CodeRegion())),
      dots_(dots),
      selection_(selection),
      saveFile_(std::move(saveFile)) {
  setWindowTitle("コードとして書き出す");
  auto* top = new QHBoxLayout;
  top->addWidget(createFormatGroup());
  top->addWidget(createRegionGroup());

  PreviewMemo = new QPlainTextEdit(this);
  PreviewMemo->setReadOnly(true);
  PreviewMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  PreviewMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  PreviewMemo->setMinimumSize(560, 200);
  StatusLabel = new QLabel(this);

  CopyButton = new QPushButton("コピー", this);
  SaveButton = new QPushButton("保存", this);
  CloseButton = new QPushButton("閉じる", this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(StatusLabel, 1);
  buttons->addWidget(CopyButton);
  buttons->addWidget(SaveButton);
  buttons->addWidget(CloseButton);
  connect(CopyButton, &QPushButton::clicked, this, &TExportDialog::CopyButtonClick);
  connect(SaveButton, &QPushButton::clicked, this, &TExportDialog::SaveButtonClick);
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(PreviewMemo, 1);
  layout->addLayout(buttons);
  ShowChoices();
  ChoicesChange();
}

QWidget* TExportDialog::createFormatGroup() {
  auto* group = new QGroupBox("形式", this);
  auto* form = new QFormLayout(group);
  FormatSelect = new QComboBox(group);
  FormatSelect->addItems({"C の配列", "アセンブラ", "BASIC の DATA 文", "ドットパターン文字列"});
  DialectSelect = new QComboBox(group);
  DialectSelect->addItems({".byte 0x3C (GNU as)", "DB 03CH", "DB $3C", "DEFB &3C"});
  NameEdit = new QLineEdit(group);
  BytesPerLineEdit = new QSpinBox(group);
  BytesPerLineEdit->setRange(1, screen::kMaxBytesPerLine);
  FirstLineEdit = new QSpinBox(group);
  FirstLineEdit->setRange(0, screen::kMaxBasicLine);
  StepEdit = new QSpinBox(group);
  StepEdit->setRange(1, screen::kMaxBasicLine);
  DecimalCheck = new QCheckBox("10 進で書く", group);
  MsbTopCheck = new QCheckBox("最上位ビットを上にする", group);
  InvertCheck = new QCheckBox("白黒を反転する", group);
  form->addRow("形式:", FormatSelect);
  form->addRow("書き方:", DialectSelect);
  form->addRow("名前:", NameEdit);
  form->addRow("1 行のバイト数:", BytesPerLineEdit);
  form->addRow("最初の行番号:", FirstLineEdit);
  form->addRow("行番号の増分:", StepEdit);
  form->addRow(DecimalCheck);
  form->addRow(MsbTopCheck);
  form->addRow(InvertCheck);
  connect(FormatSelect, &QComboBox::currentIndexChanged, this, &TExportDialog::ChoicesChange);
  connect(DialectSelect, &QComboBox::currentIndexChanged, this, &TExportDialog::ChoicesChange);
  connect(NameEdit, &QLineEdit::textChanged, this, &TExportDialog::ChoicesChange);
  for (QSpinBox* edit : {BytesPerLineEdit, FirstLineEdit, StepEdit}) {
    connect(edit, &QSpinBox::valueChanged, this, &TExportDialog::ChoicesChange);
  }
  for (QCheckBox* check : {DecimalCheck, MsbTopCheck, InvertCheck}) {
    connect(check, &QCheckBox::toggled, this, &TExportDialog::ChoicesChange);
  }
  return group;
}

QWidget* TExportDialog::createRegionGroup() {
  auto* group = new QGroupBox("範囲", this);
  auto* form = new QFormLayout(group);
  WholeRadio = new QRadioButton("画面全体", group);
  SelectionRadio = new QRadioButton("選択範囲", group);
  SelectionRadio->setEnabled(selection_.has_value());
  NumbersRadio = new QRadioButton("数値で指定（ドット）", group);
  form->addRow(WholeRadio);
  form->addRow(SelectionRadio);
  form->addRow(NumbersRadio);
  const struct {
    QSpinBox** edit;
    const char* label;
    int high;
  } edits[] = {{&X0Edit, "左 X0:", 143},
               {&Y0Edit, "上 Y0:", 47},
               {&X1Edit, "右 X1:", 143},
               {&Y1Edit, "下 Y1:", 47}};
  for (const auto& e : edits) {
    *e.edit = new QSpinBox(group);
    (*e.edit)->setRange(0, e.high);
    form->addRow(e.label, *e.edit);
    connect(*e.edit, &QSpinBox::valueChanged, this, &TExportDialog::ChoicesChange);
  }
  for (QRadioButton* radio : {WholeRadio, SelectionRadio, NumbersRadio}) {
    connect(radio, &QRadioButton::toggled, this, [this](bool on) {
      if (on) ChoicesChange();
    });
  }
  return group;
}

void TExportDialog::ShowChoices() {
  showing_ = true;
  FormatSelect->setCurrentIndex(Choices.format);
  DialectSelect->setCurrentIndex(Choices.dialect);
  NameEdit->setText(QString::fromStdString(Choices.name));
  BytesPerLineEdit->setValue(Choices.bytesPerLine);
  FirstLineEdit->setValue(Choices.basicFirstLine);
  StepEdit->setValue(Choices.basicStep);
  DecimalCheck->setChecked(Choices.basicDecimal);
  MsbTopCheck->setChecked(Choices.bitOrder == choices::ExportChoices::kMsbTop);
  InvertCheck->setChecked(Choices.invert);
  (selection_ ? SelectionRadio : WholeRadio)->setChecked(true);
  X0Edit->setValue(Region.x0);
  Y0Edit->setValue(Region.y0);
  X1Edit->setValue(Region.x1);
  Y1Edit->setValue(Region.y1);
  showing_ = false;
}

void TExportDialog::ChoicesChange() {
  if (showing_) return;
  Choices.format = static_cast<choices::ExportChoices::Format>(FormatSelect->currentIndex());
  Choices.dialect = static_cast<choices::ExportChoices::Dialect>(DialectSelect->currentIndex());
  Choices.name = NameEdit->text().toStdString();
  Choices.bytesPerLine = BytesPerLineEdit->value();
  Choices.basicFirstLine = FirstLineEdit->value();
  Choices.basicStep = StepEdit->value();
  Choices.basicDecimal = DecimalCheck->isChecked();
  Choices.bitOrder =
      MsbTopCheck->isChecked() ? choices::ExportChoices::kMsbTop : choices::ExportChoices::kLsbTop;
  Choices.invert = InvertCheck->isChecked();
  const bool numbers = NumbersRadio->isChecked();
  if (numbers) {
    Region = {X0Edit->value(), Y0Edit->value(), X1Edit->value(), Y1Edit->value()};
  } else {
    Region = SelectionRadio->isChecked() && selection_ ? *selection_ : screen::CodeRegion();
  }
  for (QSpinBox* edit : {X0Edit, Y0Edit, X1Edit, Y1Edit}) edit->setEnabled(numbers);
  const bool asm_ = Choices.format == choices::ExportChoices::kAsm;
  const bool basic = Choices.format == choices::ExportChoices::kBasic;
  const bool text = Choices.format == choices::ExportChoices::kDotText;
  DialectSelect->setEnabled(asm_);
  NameEdit->setEnabled(Choices.format == choices::ExportChoices::kC || asm_);
  BytesPerLineEdit->setEnabled(!text);
  for (QWidget* w : std::initializer_list<QWidget*>{FirstLineEdit, StepEdit, DecimalCheck}) {
    w->setEnabled(basic);
  }
  MsbTopCheck->setEnabled(!text);

  const screen::CodeExport out = screen::ExportCode(dots_, Region, ToCodeOptions(Choices));
  Text = QString::fromStdString(out.text);
  PreviewMemo->setPlainText(Text);
  StatusLabel->setText(out.fault ? CodeFaultText(out.fault)
                                 : QString("%1 × %2 ドット、%3 バイト")
                                       .arg(Region.Columns())
                                       .arg(8 * Region.BandCount())
                                       .arg(Region.Columns() * Region.BandCount()));
  CopyButton->setEnabled(!out.fault);
  SaveButton->setEnabled(!out.fault);
}

void TExportDialog::CopyButtonClick() {
  if (!Text.isEmpty()) QGuiApplication::clipboard()->setText(Text);
}

void TExportDialog::SaveButtonClick() {
  if (Text.isEmpty()) return;
  const QString base =
      Choices.name.empty() ? QString("dots") : QString::fromStdString(Choices.name);
  const QString path = saveFile_(this, base + kExtensions[Choices.format]);
  if (path.isEmpty()) return;
  const common::Error error =
      common::WriteFileAtomically(QFile::encodeName(path).toStdString(), Text.toStdString());
  StatusLabel->setText(error ? QString("保存できませんでした: %1").arg(JapaneseReason(error))
                             : QString("%1 に保存しました").arg(path));
}
