#include "forms/export/export_dialog.h"

#include <QClipboard>
#include <QFile>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "common/file_io.h"
#include "forms/support/error_text.h"

namespace {

// The format and dialect lists' entries, in the order the lists show them.
constexpr code::CodeFormat kFormats[] = {code::CodeFormat::kC, code::CodeFormat::kAsm,
                                         code::CodeFormat::kBasic, code::CodeFormat::kDotText};
constexpr code::AsmDialect kDialects[] = {code::AsmDialect::kGnu, code::AsmDialect::kDbH,
                                          code::AsmDialect::kDbDollar, code::AsmDialect::kDefb};

template <class E, std::size_t N>
int IndexIn(const E (&list)[N], E value) {
  return static_cast<int>(std::find(list, list + N, value) - list);
}
// What a copy holds, by format.
const char16_t* const kCopiedWhat[] = {u"C の配列", u"アセンブラのデータ", u"BASIC の DATA 文",
                                       u"ドットパターン文字列"};

// A range typed back to front: said so, as the exporter would only say that
// it is off the screen. Empty when the range runs the right way.
QString ReversedRange(const screen::DotRect& r) {
  QStringList sides;
  if (r.left > r.right) {
    sides << QStringLiteral(u"左 X0（%1）が右 X1（%2）より右").arg(r.left).arg(r.right);
  }
  if (r.top > r.bottom) {
    sides << QStringLiteral(u"上 Y0（%1）が下 Y1（%2）より下").arg(r.top).arg(r.bottom);
  }
  if (sides.isEmpty()) return {};
  return QStringLiteral(u"範囲が逆です：%1にあります").arg(sides.join(u'、'));
}

// BASIC keeps each line within 80 characters and so may write fewer values
// a line than asked; then why, and how many it writes ("14", or "13〜14" where
// the values' lengths differ). Empty when every full line holds what was asked.
QString BasicLineNote(const QString& text, int asked) {
  QList<int> counts;
  for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
    const qsizetype data = line.indexOf(QStringLiteral(" DATA "));
    if (data >= 0) counts << static_cast<int>(line.mid(data).count(u',')) + 1;
  }
  if (counts.size() < 2) return {};
  counts.removeLast();  // the last line holds what is left
  const auto [fewest, most] = std::minmax_element(counts.begin(), counts.end());
  if (*fewest >= asked) return {};
  const QString written =
      *fewest == *most ? QString::number(*most) : QStringLiteral(u"%1〜%2").arg(*fewest).arg(*most);
  return QStringLiteral(u"BASIC の 1 行は %1 文字までなので、1 行 %2 バイトずつ書きます")
      .arg(code::kMaxBasicLineLength)
      .arg(written);
}

}  // namespace

TExportDialog::TExportDialog(QWidget* parent, const screen::DotScreen& dots,
                             std::optional<screen::DotRect> selection,
                             const choices::ExportChoices& choices, SaveFileFn saveFile)
    : TExportDialog(parent, std::vector<screen::DotScreen>{dots}, 0, {}, selection, choices,
                    std::move(saveFile)) {}

TExportDialog::TExportDialog(QWidget* parent, std::vector<screen::DotScreen> frames, int current,
                             std::vector<screen::FrameFault> faults,
                             std::optional<screen::DotRect> selection,
                             const choices::ExportChoices& choices, SaveFileFn saveFile)
    : QDialog(parent),
      Choices(choices),
      Region(selection.value_or(screen::kWholeScreen)),
      frames_(std::move(frames)),
      current_(current),
      faults_(std::move(faults)),
      selection_(selection),
      saveFile_(std::move(saveFile)) {
  if (frames_.empty()) frames_.emplace_back();
  current_ = std::clamp(current_, 0, static_cast<int>(frames_.size()) - 1);
  setWindowTitle("コードとして書き出す");
  auto* top = new QHBoxLayout;
  top->addWidget(createFormatGroup());
  auto* right = new QVBoxLayout;
  right->addWidget(createRegionGroup());
  right->addWidget(createFramesGroup());
  right->addStretch(1);
  top->addLayout(right);

  PreviewMemo = new QPlainTextEdit(this);
  PreviewMemo->setReadOnly(true);
  PreviewMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  PreviewMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // Low enough that the dialog fits a 1024 x 600 screen; it opens taller
  // where the screen has room (below).
  PreviewMemo->setMinimumSize(560, 80);
  StatusLabel = new QLabel(this);
  // Two lines kept for what the label says, however long: the dialog keeps
  // its size whatever the choices make it say.
  StatusLabel->setWordWrap(true);
  StatusLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  StatusLabel->setFixedHeight(2 * StatusLabel->fontMetrics().lineSpacing() + 2);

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
  // Some room for the preview beyond its least, as far as the screen goes
  // (the window manager's frame kept free).
  const QScreen* on = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
  const QSize room = on->availableGeometry().size() - QSize(16, 48);
  resize((sizeHint() + QSize(0, 120)).boundedTo(room).expandedTo(minimumSizeHint()));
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
  BytesPerLineEdit->setRange(1, code::kMaxBytesPerLine);
  FirstLineEdit = new QSpinBox(group);
  FirstLineEdit->setRange(0, code::kMaxBasicLine);
  StepEdit = new QSpinBox(group);
  StepEdit->setRange(1, code::kMaxBasicLine);
  DecimalCheck = new QCheckBox("10 進で書く", group);
  MsbTopCheck = new QCheckBox("最上位ビットを上にする", group);
  InvertCheck = new QCheckBox("白黒を反転する", group);
  PictureCheck = new QCheckBox("ドットの絵をコメントに書く（# と .）", group);
  BinaryCheck = new QCheckBox("2 進で書く（0b01000001、%01000001 など）", group);
  StringsCheck = new QCheckBox("16 進の文字列で書く（DATA \"3E41…\"）", group);
  form->addRow("形式:", FormatSelect);
  form->addRow("書き方:", DialectSelect);
  form->addRow("名前:", NameEdit);
  form->addRow("1 行のバイト数:", BytesPerLineEdit);
  form->addRow("最初の行番号:", FirstLineEdit);
  form->addRow("行番号の増分:", StepEdit);
  form->addRow(DecimalCheck);
  form->addRow(MsbTopCheck);
  form->addRow(InvertCheck);
  form->addRow(PictureCheck);
  form->addRow(BinaryCheck);
  form->addRow(StringsCheck);
  connect(FormatSelect, &QComboBox::currentIndexChanged, this, &TExportDialog::ChoicesChange);
  connect(DialectSelect, &QComboBox::currentIndexChanged, this, &TExportDialog::ChoicesChange);
  connect(NameEdit, &QLineEdit::textChanged, this, &TExportDialog::ChoicesChange);
  for (QSpinBox* edit : {BytesPerLineEdit, FirstLineEdit, StepEdit}) {
    connect(edit, &QSpinBox::valueChanged, this, &TExportDialog::ChoicesChange);
  }
  for (QCheckBox* check :
       {DecimalCheck, MsbTopCheck, InvertCheck, PictureCheck, BinaryCheck, StringsCheck}) {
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
  DrawnRadio = new QRadioButton("描かれたドットを囲む最小の範囲(&W)", group);
  form->addRow(WholeRadio);
  form->addRow(SelectionRadio);
  form->addRow(DrawnRadio);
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
  // A sprite drawn anywhere: its rows from its own top row, and its size
  // for the program that draws it.
  PackRowsCheck = new QCheckBox("行を範囲の上端から詰める（スプライト）", group);
  ConstantsCheck = new QCheckBox("幅・高さ・フレーム数を定数で書く", group);
  form->addRow(PackRowsCheck);
  form->addRow(ConstantsCheck);
  for (QCheckBox* check : {PackRowsCheck, ConstantsCheck}) {
    connect(check, &QCheckBox::toggled, this, &TExportDialog::ChoicesChange);
  }
  for (QRadioButton* radio : {WholeRadio, SelectionRadio, DrawnRadio, NumbersRadio}) {
    connect(radio, &QRadioButton::toggled, this, [this](bool on) {
      if (on) ChoicesChange();
    });
  }
  return group;
}

QGroupBox* TExportDialog::createFramesGroup() {
  FramesGroup = new QGroupBox("フレーム", this);
  auto* form = new QFormLayout(FramesGroup);
  const int count = static_cast<int>(frames_.size());
  ThisFrameRadio =
      new QRadioButton(QStringLiteral(u"このフレーム（%1）(&T)").arg(current_ + 1), FramesGroup);
  AllFramesRadio =
      new QRadioButton(QStringLiteral(u"すべて（%1 フレーム）(&A)").arg(count), FramesGroup);
  FrameRangeRadio = new QRadioButton("範囲(&G):", FramesGroup);
  FirstFrameEdit = new QSpinBox(FramesGroup);
  LastFrameEdit = new QSpinBox(FramesGroup);
  for (QSpinBox* edit : {FirstFrameEdit, LastFrameEdit}) edit->setRange(1, count);
  FirstFrameEdit->setValue(1);
  LastFrameEdit->setValue(count);
  for (QSpinBox* edit : {FirstFrameEdit, LastFrameEdit}) {
    connect(edit, &QSpinBox::valueChanged, this, &TExportDialog::ChoicesChange);
  }
  auto* range = new QHBoxLayout;
  range->addWidget(FirstFrameEdit);
  range->addWidget(new QLabel(QStringLiteral(u"〜"), FramesGroup));
  range->addWidget(LastFrameEdit);
  form->addRow(ThisFrameRadio);
  form->addRow(AllFramesRadio);
  form->addRow(FrameRangeRadio, range);
  FrameCountsCheck = new QCheckBox(
      QStringLiteral(u"同じフレームの続きは 1 回だけ書き、回数の表を付ける"), FramesGroup);
  FrameCountsCheck->setToolTip(QStringLiteral(
      u"長く表示するフレーム（同じフレームの続き）を 1 回だけ書き、各フレームを何コマ表示するかの表"
      u"（名前_counts）をフレームの前に付けます"));
  form->addRow(FrameCountsCheck);
  connect(FrameCountsCheck, &QCheckBox::toggled, this, &TExportDialog::ChoicesChange);
  ThisFrameRadio->setChecked(true);  // before the radios answer: nothing to show yet
  for (QRadioButton* radio : {ThisFrameRadio, AllFramesRadio, FrameRangeRadio}) {
    connect(radio, &QRadioButton::toggled, this, [this](bool on) {
      if (on) ChoicesChange();
    });
  }
  // A text of one frame has nothing to choose here.
  FramesGroup->setVisible(count > 1);
  return FramesGroup;
}

screen::FrameChoice TExportDialog::Choice() const {
  if (AllFramesRadio->isChecked()) return screen::FrameChoice::All();
  if (FrameRangeRadio->isChecked()) {
    return screen::FrameChoice::Range(FirstFrameEdit->value(), LastFrameEdit->value());
  }
  return screen::FrameChoice::One(current_ + 1);
}

screen::ChosenFrames TExportDialog::Taken() const {
  return screen::ChooseFrames(Choice(), static_cast<int>(frames_.size()));
}

void TExportDialog::ShowChoices() {
  showing_ = true;
  FormatSelect->setCurrentIndex(IndexIn(kFormats, Choices.format));
  DialectSelect->setCurrentIndex(IndexIn(kDialects, Choices.dialect));
  NameEdit->setText(QString::fromStdString(Choices.name));
  BytesPerLineEdit->setValue(Choices.bytesPerLine);
  FirstLineEdit->setValue(Choices.basicFirstLine);
  StepEdit->setValue(Choices.basicStep);
  DecimalCheck->setChecked(Choices.basicDecimal);
  MsbTopCheck->setChecked(Choices.bitOrder == choices::ExportChoices::kMsbTop);
  InvertCheck->setChecked(Choices.invert);
  PictureCheck->setChecked(Choices.pictureComment);
  BinaryCheck->setChecked(Choices.binary);
  StringsCheck->setChecked(Choices.basicStrings);
  PackRowsCheck->setChecked(Choices.packRows);
  ConstantsCheck->setChecked(Choices.sizeConstants);
  FrameCountsCheck->setChecked(Choices.frameCounts);
  (selection_ ? SelectionRadio : WholeRadio)->setChecked(true);
  X0Edit->setValue(Region.left);
  Y0Edit->setValue(Region.top);
  X1Edit->setValue(Region.right);
  Y1Edit->setValue(Region.bottom);
  showing_ = false;
}

void TExportDialog::ChoicesChange() {
  if (showing_) return;
  Choices.format = kFormats[FormatSelect->currentIndex()];
  Choices.dialect = kDialects[DialectSelect->currentIndex()];
  Choices.name = NameEdit->text().toStdString();
  Choices.bytesPerLine = BytesPerLineEdit->value();
  Choices.basicFirstLine = FirstLineEdit->value();
  Choices.basicStep = StepEdit->value();
  Choices.basicDecimal = DecimalCheck->isChecked();
  Choices.bitOrder =
      MsbTopCheck->isChecked() ? choices::ExportChoices::kMsbTop : choices::ExportChoices::kLsbTop;
  Choices.invert = InvertCheck->isChecked();
  Choices.pictureComment = PictureCheck->isChecked();
  Choices.binary = BinaryCheck->isChecked();
  Choices.basicStrings = StringsCheck->isChecked();
  Choices.packRows = PackRowsCheck->isChecked();
  Choices.sizeConstants = ConstantsCheck->isChecked();
  Choices.frameCounts = FrameCountsCheck->isChecked();
  const bool numbers = NumbersRadio->isChecked();
  FirstFrameEdit->setEnabled(FrameRangeRadio->isChecked());
  LastFrameEdit->setEnabled(FrameRangeRadio->isChecked());
  if (numbers) {
    Region = {X0Edit->value(), Y0Edit->value(), X1Edit->value(), Y1Edit->value()};
  } else if (DrawnRadio->isChecked()) {
    // Of every frame written, so that they share one rectangle.
    const screen::ChosenFrames taken = Taken();
    const std::optional<screen::DotRect> drawn =
        taken ? code::DrawnBounds(std::span(frames_).subspan(static_cast<std::size_t>(taken.first),
                                                             static_cast<std::size_t>(taken.count)))
              : std::nullopt;
    Region = drawn.value_or(screen::kWholeScreen);
    drawnEmpty_ = !drawn;
  } else {
    Region = SelectionRadio->isChecked() && selection_ ? *selection_ : screen::kWholeScreen;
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
  // Dot-pattern text is whole bands by nature, and has no place for constants.
  PackRowsCheck->setEnabled(!text);
  ConstantsCheck->setEnabled(!text);
  // Dot-pattern text holds a picture shown longer as its frames repeated.
  FrameCountsCheck->setEnabled(!text && Choice().Table());
  // Dot-pattern text has no comments; BASIC has no binary constants, and its
  // strings are hexadecimal whatever the decimal choice.
  PictureCheck->setEnabled(!text);
  BinaryCheck->setEnabled(!text && !basic);
  StringsCheck->setEnabled(basic);
  DecimalCheck->setEnabled(basic && !Choices.basicStrings);

  ShowExport();
}

QString TExportDialog::FramesRefusal() const {
  const screen::FrameChoice choice = Choice();
  const screen::ChosenFrames taken = Taken();
  if (taken.fault == screen::ChosenFrames::kReversed) {
    return QStringLiteral(u"フレームの範囲が逆です：%1 が %2 より後です")
        .arg(choice.first)
        .arg(choice.last);
  }
  if (!taken) {
    return QStringLiteral(
               u"フレーム %1 は書き出せません：書き出せるのは最初の %L2 フレームまでです")
        .arg(taken.wanted)
        .arg(taken.readable);
  }
  for (const screen::FrameFault& fault : faults_) {
    if (fault.frame < taken.first || fault.frame >= taken.first + taken.count) continue;
    return QStringLiteral(u"フレーム %1 は書き出せません：").arg(fault.frame + 1) +
           FaultMessage({screen::ReadOutcome::kFault, fault.line, fault.character});
  }
  if (drawnEmpty_ && DrawnRadio->isChecked()) {
    return QStringLiteral(u"描かれたドットがないので、範囲を決められません");
  }
  return {};
}

void TExportDialog::ShowExport() {
  const QString refusal =
      !ReversedRange(Region).isEmpty() ? ReversedRange(Region) : FramesRefusal();
  // A choice of frames is a table of frames, even of one, so that the
  // program reading it finds the frame count it expects.
  const bool several = Choice().Table();
  code::CodeExport out;
  if (refusal.isEmpty()) {
    const screen::ChosenFrames taken = Taken();
    const std::span<const screen::DotScreen> chosen = std::span(frames_).subspan(
        static_cast<std::size_t>(taken.first), static_cast<std::size_t>(taken.count));
    out = several ? code::ExportFrames(chosen, Region, ToCodeOptions(Choices))
                  : code::ExportCode(chosen.front(), Region, ToCodeOptions(Choices));
  }
  Text = QString::fromStdString(out.text);
  PreviewMemo->setPlainText(Text);
  const bool refused = !refusal.isEmpty() || out.fault;
  QString status = !refusal.isEmpty() ? refusal : out.fault ? CodeFaultText(out.fault) : SizeText();
  if (!refused && ToCodeOptions(Choices).format == code::CodeFormat::kBasic) {
    const QString note = BasicLineNote(Text, Choices.bytesPerLine);
    if (!note.isEmpty()) status += QStringLiteral(u"。") + note;
  }
  StatusLabel->setText(status);
  CopyButton->setEnabled(!refused);
  SaveButton->setEnabled(!refused);
}

QString TExportDialog::SizeText() const {
  const code::RowPacking packing = ToCodeOptions(Choices).packing;
  const int height = code::CodeHeight(Region, packing);
  const int bytes = Region.Width() * ((height + 7) / 8);
  const screen::ChosenFrames taken = Taken();
  if (frames_.size() < 2 || !Choice().Table()) {
    return QStringLiteral(u"%1 × %2 ドット、%3 バイト").arg(Region.Width()).arg(height).arg(bytes);
  }
  const code::CodeOptions options = ToCodeOptions(Choices);
  int frames = taken.count;
  QString ticks;
  if (options.frameCounts && taken) {
    frames = static_cast<int>(
        code::WrittenRuns(std::span(frames_).subspan(static_cast<std::size_t>(taken.first),
                                                     static_cast<std::size_t>(taken.count)),
                          Region, options)
            .size());
    if (frames != taken.count) ticks = QStringLiteral(u"（%1 コマ）").arg(taken.count);
  }
  return QStringLiteral(u"%1 × %2 ドット × %3 フレーム%4、%5 バイト")
      .arg(Region.Width())
      .arg(height)
      .arg(frames)
      .arg(ticks)
      .arg(static_cast<long long>(bytes) * frames);
}

void TExportDialog::CopyButtonClick() {
  if (Text.isEmpty()) return;
  QGuiApplication::clipboard()->setText(Text);
  StatusLabel->setText(
      QStringLiteral(u"%1をクリップボードにコピーしました（%2、%3 行）")
          .arg(QString::fromUtf16(kCopiedWhat[FormatSelect->currentIndex()]), SizeText())
          .arg(Text.count(u'\n')));
}

void TExportDialog::SaveButtonClick() {
  if (Text.isEmpty()) return;
  const QString base =
      Choices.name.empty() ? QString("dots") : QString::fromStdString(Choices.name);
  const QString path = saveFile_(this, base + code::ExtensionOf(Choices.format));
  if (path.isEmpty()) return;
  const common::Error error =
      common::WriteFileAtomically(QFile::encodeName(path).toStdString(), Text.toStdString());
  StatusLabel->setText(error ? QString("保存できませんでした: %1").arg(JapaneseReason(error))
                             : QString("%1 に保存しました").arg(path));
}
