/*
 * Builds the dialog that turns the dots of one or more frames into source code, previews it, and
 * copies or saves it. The controls, the Choices member and Region form one loop: ShowChoices fills
 * the controls from Choices, and a change to a control runs ChoicesChange, which stores the
 * controls in Choices, works out Region, enables what applies and ends in ShowExport. Plain, tiled
 * and template exports are made at once. A packed export is made by a thread pool task, started
 * after a short delay and matched to the current choices by its PackKey; until it arrives, copying
 * and saving are off. A finished pack is also decoded again and played in the small player.
 */
#include "forms/export/export_dialog.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QPixmap>
#include <QPromise>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QThreadPool>
#include <QVBoxLayout>
#include <algorithm>

#include "code/byte_layout.h"
#include "code/declarations.h"
#include "code/import.h"
#include "code/pack_code.h"
#include "code/template_export.h"
#include "code/tiles.h"
#include "common/file_io.h"
#include "forms/support/error_text.h"
#include "forms/support/screen_fit.h"
#include "screen/raster.h"

namespace {

// The format and dialect lists' entries, in the order the lists show them.
constexpr code::CodeFormat kFormats[] = {code::CodeFormat::kC, code::CodeFormat::kAsm,
                                         code::CodeFormat::kBasic, code::CodeFormat::kDotText,
                                         code::CodeFormat::kXbm};
// Each of these lists runs parallel to the items added to its combo box, since ShowChoices and
// ChoicesChange convert between them by index. A new entry must go into both at the same place.
constexpr code::ElementType kTypes[] = {code::ElementType::kUnsignedChar,
                                        code::ElementType::kUint8};
constexpr code::AsmLinkage kLinkages[] = {code::AsmLinkage::kNone, code::AsmLinkage::kElf,
                                          code::AsmLinkage::kCoff};
// Four entries for the four items of DialectSelect. Only the first, GNU as, can have linkage
// directives; the other three can have an ORG (see the end of ChoicesChange).
constexpr code::AsmDialect kDialects[] = {code::AsmDialect::kGnu, code::AsmDialect::kDbH,
                                          code::AsmDialect::kDbDollar, code::AsmDialect::kDefb};

// Finds the value by linear search and gives its index, which is also its row in the combo box. A
// value that is not in the list gives N, one past the last row.
template <class E, std::size_t N>
int IndexIn(const E (&list)[N], E value) {
  return static_cast<int>(std::find(list, list + N, value) - list);
}
// What a copy holds, by format; packed, for the three with a decoder.
const char16_t* const kCopiedWhat[] = {u"C の配列", u"アセンブラのデータ", u"BASIC の DATA 文",
                                       u"ドットパターン文字列", u"XBM"};
// Indexed by the format's row like kCopiedWhat, so the last two stay as empty places: PackChosen
// is false for dot-pattern text and XBM.
const char16_t* const kPackedWhat[] = {u"圧縮した C の配列とデコーダー",
                                       u"圧縮したアセンブラのデータとデコーダー",
                                       u"圧縮した BASIC の DATA 文とデコーダー", u"", u""};

// The player's box: the whole screen at twice its size. A smaller region is
// shown at the largest whole scale that fits, up to the editor's usual 8.
constexpr int kPlayerWidth = 2 * screen::kScreenColumns;
// With the 144 x 48 screen the box is 288 x 96 pixels.
constexpr int kPlayerHeight = 2 * screen::kScreenRows;
constexpr int kMaxPlayerScale = 8;
// Long enough to take a number typed at a normal pace as one change.
constexpr int kPackDelayMs = 250;

// How the packed stream came out, after its size: the ratio, what each frame
// became and, with a budget, what was given up to fit it.
QString PackFigures(const code::PackStats& s, std::optional<std::size_t> budget) {
  // Both divisions are guarded, so a stream without bytes or frames shows 0.0. For example 1000
  // raw bytes packed into 250 over 10 frames read as 4.0 : 1 and 25.0 bytes a frame. Keys and raws
  // are added up and shown as key frames.
  QString words =
      QStringLiteral(u"（%1 : 1、1 フレーム %2 バイト）：キーフレーム %3、変化 %4、静止 %5")
          .arg(s.packedBytes > 0 ? double(s.rawBytes) / double(s.packedBytes) : 0.0, 0, 'f', 1)
          .arg(s.frames > 0 ? double(s.packedBytes) / s.frames : 0.0, 0, 'f', 1)
          .arg(s.keys + s.raws)
          .arg(s.changes)
          .arg(s.holds);
  // Mentioned only when it happens, as most of the line is needed for the figures that are always
  // there.
  if (s.replays > 0) words += QStringLiteral(u"、初めから繰り返し %1").arg(s.replays);
  if (!budget) return words;
  // Nothing was given up, so the stream met the budget as it was. ShowPacked calls this only when
  // stats.fits is true, so a stream over its budget never gets these words.
  if (s.flickersDropped + s.dotsDropped + s.framesHeld == 0) {
    return words + QStringLiteral(u"。上限 %1 バイトにそのまま収まります").arg(*budget);
  }
  return words + QStringLiteral(
                     u"。上限に合わせて、ちらつくドット %1、孤立したドット %2、止めたフレーム %3")
                     .arg(s.flickersDropped)
                     .arg(s.dotsDropped)
                     .arg(s.framesHeld);
}

// The exporter's options for a packed stream: its bytes are columns of 8
// dots, whatever the layout chosen for code that is not packed.
code::CodeOptions PackedOptions(const choices::ExportChoices& c) {
  // Only the row-wise packing is replaced; the other packings are kept as chosen. Choices itself
  // is not changed, so the layout comes back when packing is turned off.
  code::CodeOptions o = ToCodeOptions(c);
  if (o.packing == code::RowPacking::kAcross) o.packing = code::RowPacking::kBands;
  return o;
}

// The exporter's options for tiles: their bytes are a tile's columns of 8
// dots, and no header of a pair declares their parts.
code::CodeOptions TiledOptions(const choices::ExportChoices& c) {
  code::CodeOptions o = PackedOptions(c);
  o.headerName.clear();
  return o;
}

// A range typed back to front: said so, as the exporter would only say that
// it is off the screen. Empty when the range runs the right way.
QString ReversedRange(const screen::DotRect& r) {
  // Equal sides are in order, since the range includes both ends: X0 = X1 is one column. With X0 =
  // 20 and X1 = 10 the left side is named, and when both directions are reversed the two are
  // joined into one sentence.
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
  // Counts the values of each written line from the text itself: the commas after " DATA ", plus
  // one. "100 DATA 1,2,3" has two commas and so three values. Lines without DATA are passed over.
  QList<int> counts;
  for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
    const qsizetype data = line.indexOf(QStringLiteral(" DATA "));
    if (data >= 0) counts << static_cast<int>(line.mid(data).count(u',')) + 1;
  }
  // A single data line is also the last one, and it may be short only because the data ran out, so
  // it tells nothing about the limit.
  if (counts.size() < 2) return {};
  counts.removeLast();  // the last line holds what is left
  // At least one count is left here, so both iterators point at a value.
  const auto [fewest, most] = std::minmax_element(counts.begin(), counts.end());
  // Asked for 16 with lines of 14, 13, 14 and 5 values, the 5 is already dropped, 13 is below 16,
  // and the note says 13〜14. With 14 on all full lines it says just 14.
  if (*fewest >= asked) return {};
  const QString written =
      *fewest == *most ? QString::number(*most) : QStringLiteral(u"%1〜%2").arg(*fewest).arg(*most);
  return QStringLiteral(u"BASIC の 1 行は %1 文字までなので、1 行 %2 バイトずつ書きます")
      .arg(code::kMaxBasicLineLength)
      .arg(written);
}

}  // namespace

// Asks for the widget's own size hint plus the frame on both sides, and for the width of a
// vertical scroll bar, so that the bar does not cover part of the widget's width when it has to
// appear.
QSize WholeScrollArea::sizeHint() const {
  // A scroll area's own hint stops at a few lines of text; this one asks
  // for all of its widget, and scrolls only where the screen says no.
  if (widget() == nullptr) return QScrollArea::sizeHint();
  const int frame = 2 * frameWidth();
  return widget()->sizeHint() + QSize(frame + verticalScrollBar()->sizeHint().width(), frame);
}

// The form for a single picture: it is wrapped as a list of one frame with no faults, so the rest
// of the dialog deals with lists only. The group of frame controls then stays hidden.
TExportDialog::TExportDialog(QWidget* parent, const screen::DotScreen& dots,
                             std::optional<screen::DotRect> selection,
                             const choices::ExportChoices& choices, SaveFileFn saveFile)
    : TExportDialog(parent, std::vector<screen::DotScreen>{dots}, 0, {}, selection, choices,
                    std::move(saveFile)) {}

// Sets up the timer and the watcher, builds the groups, the preview and the buttons, and only then
// loads the choices. ChoicesChange reaches into every group and ShowExport into the preview, the
// status and the buttons, so all of them must exist before it first runs.
TExportDialog::TExportDialog(QWidget* parent, std::vector<screen::DotScreen> frames, int current,
                             std::vector<screen::FrameFault> faults,
                             std::optional<screen::DotRect> selection,
                             const choices::ExportChoices& choices, SaveFileFn saveFile,
                             ExportPlayback playback)
    : QDialog(parent),
      Choices(choices),
      Region(selection.value_or(screen::kWholeScreen)),
      frames_(std::move(frames)),
      current_(current),
      faults_(std::move(faults)),
      selection_(selection),
      saveFile_(std::move(saveFile)),
      playback_(playback) {
  // An empty list becomes one default screen. The clamp below needs an upper bound of at least 0,
  // and the exports take the first of the chosen frames without asking.
  if (frames_.empty()) frames_.emplace_back();
  // An index outside the list moves to the nearest frame: 9 in a list of 4 becomes 3.
  current_ = std::clamp(current_, 0, static_cast<int>(frames_.size()) - 1);
  setWindowTitle("コードとして書き出す");
  PackTimer = new QTimer(this);
  // Single shot: starting it again while it waits begins the wait anew, so a run of quick changes
  // leads to one pack, after the last of them.
  PackTimer->setSingleShot(true);
  PackTimer->setInterval(kPackDelayMs);
  connect(PackTimer, &QTimer::timeout, this, &TExportDialog::StartPack);
  packWatcher_ = new QFutureWatcher<SharedPack>(this);
  // Connected once, before any future is set, so that a pack ending very quickly cannot finish
  // unnoticed.
  connect(packWatcher_, &QFutureWatcherBase::finished, this, &TExportDialog::PackFinished);
  auto* top = new QHBoxLayout;
  // The details on a page of their own beside the format: below it they
  // would make the dialog too tall for a 1024 x 600 screen.
  auto* pages = new QTabWidget(this);
  // createFormatGroup returns a QWidget pointer, but what it makes is a QGroupBox; the two casts
  // below depend on that.
  QWidget* format = createFormatGroup();
  // The tab names the page; the box's own title would take a line of its height.
  static_cast<QGroupBox*>(format)->setTitle(QString());
  static_cast<QGroupBox*>(format)->setFlat(true);
  pages->addTab(format, QStringLiteral(u"形式"));
  pages->addTab(createDetailsGroup(), QStringLiteral(u"並べ方・宣言・行末"));
  top->addWidget(pages);
  auto* right = new QVBoxLayout;
  right->addWidget(createRegionGroup());
  right->addStretch(1);
  top->addLayout(right);
  // The frames in a column of their own: under the region they would make
  // the dialog too tall for a 1024 x 600 screen.
  auto* third = new QVBoxLayout;
  third->addWidget(createFramesGroup());
  third->addStretch(1);
  top->addLayout(third);

  PreviewMemo = new QPlainTextEdit(this);
  PreviewMemo->setReadOnly(true);
  PreviewMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  PreviewMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // Low enough that the dialog fits a 1024 x 600 screen; it opens taller
  // where the screen has room (below).
  PreviewMemo->setMinimumSize(320, 80);
  StatusLabel = new QLabel(this);
  // Two lines kept for what the label says, however long: the dialog keeps
  // its size whatever the choices make it say.
  StatusLabel->setWordWrap(true);
  // The width hint is ignored, so a long message cannot widen the dialog; it wraps within the
  // width that the buttons leave.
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
  // Closing accepts the dialog. The choices need no button of their own, as ChoicesChange has
  // already stored each change in Choices.
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);

  // The choices scroll where the screen is too small for them (1024 x 600,
  // or 1920 x 1080 at 200 %): the preview and the buttons stay in view.
  ChoicesArea = new WholeScrollArea(this);
  ChoicesArea->setObjectName("ChoicesArea");
  ChoicesArea->setFrameShape(QFrame::NoFrame);
  // The panel follows the width and height of the area and keeps its minimum size; scrolling
  // starts only below that.
  ChoicesArea->setWidgetResizable(true);
  auto* choicesPanel = new QWidget(ChoicesArea);
  top->setContentsMargins(0, 0, 0, 0);
  choicesPanel->setLayout(top);
  ChoicesArea->setWidget(choicesPanel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ChoicesArea);
  layout->addWidget(PreviewMemo, 1);
  layout->addLayout(buttons);
  // The two calls belong together in this order: ShowChoices fills the controls with their signals
  // muted, then ChoicesChange reads them back once, sets what is enabled and shows the first
  // export.
  ShowChoices();
  ChoicesChange();
  // Some room for the preview beyond its least, as far as the screen goes
  // (the window manager's frame kept free).
  const QScreen* on = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
  // Takes the hint with 120 pixels more for the preview and cuts it to the free part of the
  // screen. The minimum size hint is applied last and so wins over the screen's size.
  resize(FitOntoScreen(QRect(QPoint(), sizeHint() + QSize(0, 120)), on->availableGeometry())
             .size()
             .expandedTo(minimumSizeHint()));
}

// Builds the controls for the format, the name, the line layout and how values are written. It
// only creates and connects them; their values come from ShowChoices and their enabled state from
// ChoicesChange.
QWidget* TExportDialog::createFormatGroup() {
  auto* group = new QGroupBox("形式", this);
  auto* form = new QFormLayout(group);
  FormatSelect = new QComboBox(group);
  // Same order as kFormats, kCopiedWhat and kPackedWhat, all of which are indexed by this box's
  // row.
  FormatSelect->addItems(
      {"C の配列", "アセンブラ", "BASIC の DATA 文", "ドットパターン文字列", "XBM"});
  DialectSelect = new QComboBox(group);
  // Same order as kDialects.
  DialectSelect->addItems({".byte 0x3C (GNU as)", "DB 03CH", "DB $3C", "DEFB &3C"});
  NameEdit = new QLineEdit(group);
  BytesPerLineEdit = new QSpinBox(group);
  BytesPerLineEdit->setRange(1, code::kMaxBytesPerLine);
  FirstLineEdit = new QSpinBox(group);
  FirstLineEdit->setRange(0, code::kMaxBasicLine);
  StepEdit = new QSpinBox(group);
  // At least 1, since BASIC lines must have rising numbers.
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
  // Signals are connected only after the items and ranges are set. Adding the first item already
  // changes the current index, and ChoicesChange would then run while the controls of the other
  // groups do not exist.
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

// Builds the page with the byte layout, the C declaration, the linkage, the origin, the line ends
// and the template. Many of these apply to one format only; ChoicesChange greys out the others but
// keeps their values.
QWidget* TExportDialog::createDetailsGroup() {
  auto* page = new QWidget(this);
  auto* form = new QFormLayout(page);
  LayoutSelect = new QComboBox(page);
  // Row 1 is the row-wise layout: ChoicesChange stores across as true for that row, and
  // ShowChoices selects it from the same flag.
  LayoutSelect->addItems(
      {QStringLiteral(u"縦 8 ドット（画面のとおり）"), QStringLiteral(u"横 8 ドット（XBM など）")});
  TypeSelect = new QComboBox(page);
  TypeSelect->addItems({"unsigned char", "uint8_t"});
  StaticCheck = new QCheckBox("static", page);
  ConstCheck = new QCheckBox("const", page);
  QualifierEdit = new QLineEdit(page);
  QualifierEdit->setPlaceholderText("PROGMEM");
  QualifierEdit->setToolTip(QStringLiteral(
      u"配列の宣言子の後ろに置く語（PROGMEM、__attribute__((section(\".rodata.gfx\"))) など）"));
  HeaderCheck = new QCheckBox(QStringLiteral(u"ヘッダー（名前.h）も保存する"), page);
  LinkSelect = new QComboBox(page);
  LinkSelect->addItems({QStringLiteral(u"なし"), "ELF (.globl .type .size)", "COFF (.globl)"});
  OrgEdit = new QSpinBox(page);
  // The lowest value, -1, is displayed as the special text for none, which leaves 0 usable as a
  // real origin. Other values are shown and typed in hexadecimal.
  OrgEdit->setRange(-1, code::kMaxOrg);
  OrgEdit->setDisplayIntegerBase(16);
  OrgEdit->setSpecialValueText(QStringLiteral(u"なし"));
  LineEndSelect = new QComboBox(page);
  LineEndSelect->addItems({"LF", "CR LF"});
  TemplateEdit = new QLineEdit(page);
  TemplateEdit->setPlaceholderText(QStringLiteral(u"なし"));
  TemplateEdit->setMinimumWidth(80);
  QualifierEdit->setMinimumWidth(80);
  TemplateButton = new QPushButton(QStringLiteral(u"参照…"), page);
  auto* storage = new QHBoxLayout;
  storage->addWidget(StaticCheck);
  storage->addWidget(ConstCheck);
  storage->addStretch(1);
  auto* file = new QHBoxLayout;
  file->addWidget(TemplateEdit, 1);
  file->addWidget(TemplateButton);
  form->addRow(QStringLiteral(u"並べ方:"), LayoutSelect);
  form->addRow(QStringLiteral(u"C の型:"), TypeSelect);
  form->addRow(QString(), storage);
  form->addRow(QStringLiteral(u"C の修飾子:"), QualifierEdit);
  form->addRow(HeaderCheck);
  form->addRow(QStringLiteral(u"リンク:"), LinkSelect);
  form->addRow(QStringLiteral(u"ORG:"), OrgEdit);
  form->addRow(QStringLiteral(u"行末:"), LineEndSelect);
  form->addRow(QStringLiteral(u"テンプレート:"), file);
  for (QComboBox* select : {LayoutSelect, TypeSelect, LinkSelect, LineEndSelect}) {
    connect(select, &QComboBox::currentIndexChanged, this, &TExportDialog::ChoicesChange);
  }
  for (QCheckBox* check : {StaticCheck, ConstCheck, HeaderCheck}) {
    connect(check, &QCheckBox::toggled, this, &TExportDialog::ChoicesChange);
  }
  for (QLineEdit* edit : {QualifierEdit, TemplateEdit}) {
    connect(edit, &QLineEdit::textChanged, this, &TExportDialog::ChoicesChange);
  }
  connect(OrgEdit, &QSpinBox::valueChanged, this, &TExportDialog::ChoicesChange);
  // OpenTemplate is a callback that may be unset, and then the button does nothing. An empty path
  // leaves the field as it is; any other path goes through setText, whose textChanged signal
  // refreshes the export.
  connect(TemplateButton, &QPushButton::clicked, this, [this] {
    if (!OpenTemplate) return;
    const QString path = OpenTemplate(this);
    if (!path.isEmpty()) TemplateEdit->setText(path);
  });
  return page;
}

// Builds the choice of the part to write, its four coordinates, and the options for sprites and
// tiles. Radio buttons under one parent exclude each other, so these four are a set apart from the
// three in the frames group.
QWidget* TExportDialog::createRegionGroup() {
  auto* group = new QGroupBox("範囲", this);
  auto* form = new QFormLayout(group);
  WholeRadio = new QRadioButton("画面全体", group);
  SelectionRadio = new QRadioButton("選択範囲", group);
  // Without a selection this choice cannot be made by hand, and ShowChoices does not make it
  // either.
  SelectionRadio->setEnabled(selection_.has_value());
  NumbersRadio = new QRadioButton("数値で指定（ドット）", group);
  DrawnRadio = new QRadioButton("描かれたドットを囲む最小の範囲(&W)", group);
  form->addRow(WholeRadio);
  form->addRow(SelectionRadio);
  form->addRow(DrawnRadio);
  form->addRow(NumbersRadio);
  // Holds the addresses of the member pointers, so that one loop can create each spin box and
  // store it in its member. The highest values are the last column and row of the 144 x 48 screen,
  // as a range includes both its ends.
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
  TilesCheck = new QCheckBox(QStringLiteral(u"タイルとマップで書き出す"), group);
  TilesCheck->setToolTip(QStringLiteral(
      u"範囲をセルに切り、同じセルは 1 つのタイルにして、タイルの表と各セルのタイル番号の"
      u"マップ（名前_tiles、名前_map）を書きます"));
  TileSizeSelect = new QComboBox(group);
  TileSizeSelect->setToolTip(QStringLiteral(u"セルの大きさ（ドット）"));
  // The size travels as the item's data and TilesExport reads it from there, so sizes can be added
  // or reordered without a matching list elsewhere.
  for (const int size : {4, 6, 8, 16, 32}) {
    TileSizeSelect->addItem(QStringLiteral(u"%1 × %1").arg(size), size);
  }
  // Cells of 8 dots are the starting choice, found by its data and not by row. The tile controls
  // are neither loaded from nor stored in Choices, so this holds for each new dialog.
  TileSizeSelect->setCurrentIndex(TileSizeSelect->findData(8));
  TileFlipsCheck = new QCheckBox(QStringLiteral(u"反転も同じ"), group);
  TileFlipsCheck->setToolTip(QStringLiteral(
      u"左右・上下に反転したセル、白黒を反転したセルも同じタイルにし、反転を項目の上位ビットに"
      u"入れます"));
  // Two rows, so that the dialog still fits a small screen.
  auto* tilesRow = new QHBoxLayout;
  tilesRow->addWidget(TileSizeSelect);
  tilesRow->addWidget(TileFlipsCheck);
  tilesRow->addStretch();
  form->addRow(TilesCheck);
  form->addRow(tilesRow);
  connect(TilesCheck, &QCheckBox::toggled, this, &TExportDialog::ChoicesChange);
  connect(TileFlipsCheck, &QCheckBox::toggled, this, &TExportDialog::ChoicesChange);
  connect(TileSizeSelect, &QComboBox::currentIndexChanged, this, &TExportDialog::ChoicesChange);
  // A change of radio button toggles two of them, one off and one on. Answering only the one
  // turned on makes the export once for each change.
  for (QRadioButton* radio : {WholeRadio, SelectionRadio, DrawnRadio, NumbersRadio}) {
    connect(radio, &QRadioButton::toggled, this, [this](bool on) {
      if (on) ChoicesChange();
    });
  }
  return group;
}

// Builds the choice of frames, the packing options and the player. For a single frame the group is
// hidden but still made, since Choice, ChoicesChange and ShowPlayer use its controls in any case;
// the first radio button stays checked and gives that one frame.
QGroupBox* TExportDialog::createFramesGroup() {
  FramesGroup = new QGroupBox("フレーム", this);
  auto* form = new QFormLayout(FramesGroup);
  const int count = static_cast<int>(frames_.size());
  // Frames are numbered from 1 wherever they are shown or typed, while current_ counts from 0.
  ThisFrameRadio =
      new QRadioButton(QStringLiteral(u"このフレーム（%1）(&T)").arg(current_ + 1), FramesGroup);
  AllFramesRadio =
      new QRadioButton(QStringLiteral(u"すべて（%1 フレーム）(&A)").arg(count), FramesGroup);
  FrameRangeRadio = new QRadioButton("範囲(&G):", FramesGroup);
  FirstFrameEdit = new QSpinBox(FramesGroup);
  LastFrameEdit = new QSpinBox(FramesGroup);
  // The range keeps typed numbers and those restored by ShowChoices within the frames there are.
  // It does not keep the first below the last; FramesRefusal reports that.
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
  PackCheck = new QCheckBox(QStringLiteral(u"圧縮して書き出す（デコーダー付き）"), FramesGroup);
  PackCheck->setToolTip(QStringLiteral(
      u"フレームを前のフレームとの違いで詰めた 1 本のデータにし、1 フレームずつ戻すデコーダー"
      u"（C、Z80 アセンブラ、BASIC）と一緒に書きます"));
  KeyEveryEdit = new QSpinBox(FramesGroup);
  // 0 is shown as only the first frame, so no interval is a value of its own in the same box.
  KeyEveryEdit->setRange(0, code::kMaxPackFrames);
  KeyEveryEdit->setSpecialValueText(QStringLiteral(u"最初だけ"));
  KeyEveryEdit->setToolTip(
      QStringLiteral(u"このフレーム数ごとに、前のフレームなしで戻せるフレームを置きます"
                     u"（途中から再生するため）"));
  BudgetEdit = new QSpinBox(FramesGroup);
  // 0 means no budget and is shown as such. The upper end is the largest stream the code can hold,
  // the same limit that ShowPacked checks.
  BudgetEdit->setRange(0, static_cast<int>(code::kMaxPackedCodeBytes));
  BudgetEdit->setSpecialValueText(QStringLiteral(u"なし（そのまま）"));
  BudgetEdit->setToolTip(QStringLiteral(
      u"データをこのバイト数に収めるため、必要なだけ細部をあきらめます：1 フレームだけ"
      u"ちらつくドット、孤立した変化、変化の少ないフレームの順に"));
  form->addRow(PackCheck);
  form->addRow(QStringLiteral(u"キーフレームの間隔:"), KeyEveryEdit);
  form->addRow(QStringLiteral(u"上限（バイト）:"), BudgetEdit);
  connect(PackCheck, &QCheckBox::toggled, this, &TExportDialog::ChoicesChange);
  for (QSpinBox* edit : {KeyEveryEdit, BudgetEdit}) {
    connect(edit, &QSpinBox::valueChanged, this, &TExportDialog::ChoicesChange);
  }
  // The player's widgets have FramesGroup as their parent, so it is built after the group and
  // hidden along with it.
  form->addRow(createPlayer());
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

// Builds the player that shows the decoded frames of a finished pack. It starts switched on, so
// playback begins by itself as soon as ShowPlayer gets a pack with more than one frame.
QWidget* TExportDialog::createPlayer() {
  PlayerBox = new QWidget(FramesGroup);
  auto* column = new QVBoxLayout(PlayerBox);
  column->setContentsMargins(0, 0, 0, 0);
  PlayButton = new QToolButton(PlayerBox);
  PlayButton->setCheckable(true);
  PlayButton->setChecked(true);
  PlayButton->setText(QStringLiteral(u"停止"));
  PlayButton->setToolTip(QStringLiteral(u"圧縮したデータをデコーダーが戻すとおりに再生します"));
  PlayerFrameLabel = new QLabel(PlayerBox);
  PlayerView = new QLabel(PlayerBox);
  PlayerView->setFixedSize(kPlayerWidth, kPlayerHeight);
  PlayerView->setAlignment(Qt::AlignCenter);
  auto* row = new QHBoxLayout;
  row->addWidget(PlayButton);
  row->addWidget(PlayerFrameLabel, 1);
  column->addLayout(row);
  column->addWidget(PlayerView);
  PlayTimer = new QTimer(this);
  PlayTimer->setTimerType(Qt::PreciseTimer);
  // Whole milliseconds for each frame: a rate of 30 a second gives 33. The clamp keeps a rate from
  // outside within the limits before it is used as a divisor.
  PlayTimer->setInterval(1000 /
                         std::clamp(playback_.rate, choices::kMinPlayRate, choices::kMaxPlayRate));
  connect(PlayTimer, &QTimer::timeout, this, &TExportDialog::PlayerTick);
  // Connected after the button was checked, so building it does not call this. Passing playing_
  // back to ShowPlayer starts or stops the timer for the same pack and keeps the frame reached.
  connect(PlayButton, &QToolButton::toggled, this, [this](bool on) {
    PlayButton->setText(on ? QStringLiteral(u"停止") : QStringLiteral(u"再生"));
    ShowPlayer(playing_);
  });
  // Brings the player into its empty state. It needs the button, the labels and the timer, so it
  // comes last.
  ShowPlayer(nullptr);
  return PlayerBox;
}

// Reads the radio buttons directly, not Choices, and gives frame numbers counted from 1. It says
// what was asked for; whether those frames exist is settled by Taken.
screen::FrameChoice TExportDialog::Choice() const {
  if (AllFramesRadio->isChecked()) return screen::FrameChoice::All();
  if (FrameRangeRadio->isChecked()) {
    return screen::FrameChoice::Range(FirstFrameEdit->value(), LastFrameEdit->value());
  }
  return screen::FrameChoice::One(current_ + 1);
}

// Resolves the choice against the number of frames. On success first counts from 0 and count is
// the length, ready for subspan; on failure the result tests false and must not be used to cut the
// list.
screen::ChosenFrames TExportDialog::Taken() const {
  return screen::ChooseFrames(Choice(), static_cast<int>(frames_.size()));
}

// Copies Choices into the controls. While showing_ is set ChoicesChange returns at once; otherwise
// the first setter would store all the controls, most of them not filled yet, over the choices
// still to be shown.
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
  PackCheck->setChecked(Choices.pack);
  KeyEveryEdit->setValue(Choices.keyEvery);
  BudgetEdit->setValue(Choices.budget);
  LayoutSelect->setCurrentIndex(Choices.across ? 1 : 0);
  TypeSelect->setCurrentIndex(IndexIn(kTypes, Choices.elementType));
  StaticCheck->setChecked(Choices.staticStorage);
  ConstCheck->setChecked(Choices.constant);
  QualifierEdit->setText(QString::fromStdString(Choices.qualifier));
  HeaderCheck->setChecked(Choices.headerPair);
  LinkSelect->setCurrentIndex(IndexIn(kLinkages, Choices.linkage));
  OrgEdit->setValue(Choices.org);
  LineEndSelect->setCurrentIndex(Choices.crlf ? 1 : 0);
  TemplateEdit->setText(QString::fromStdString(Choices.templatePath));
  // The part and the frames last written, where this text and selection
  // still offer them.
  using Part = choices::ExportPart;
  // Starts from what the dialog offers by itself, the selection or else the whole screen, and
  // replaces it only for a stored part that can be used here. A stored kSelection without a
  // selection therefore ends as the whole screen.
  QRadioButton* part = selection_ ? SelectionRadio : WholeRadio;
  if (Choices.part == Part::kWhole) part = WholeRadio;
  if (Choices.part == Part::kSelection && selection_) part = SelectionRadio;
  if (Choices.part == Part::kDrawn) part = DrawnRadio;
  if (Choices.part == Part::kNumbers) {
    part = NumbersRadio;
    // Only stored numbers replace the region; in the other cases the boxes below start from the
    // region set in the constructor.
    Region = {Choices.left, Choices.top, Choices.right, Choices.bottom};
  }
  part->setChecked(true);
  X0Edit->setValue(Region.left);
  Y0Edit->setValue(Region.top);
  X1Edit->setValue(Region.right);
  Y1Edit->setValue(Region.bottom);
  // For a single frame the stored frame choice is neither shown nor, in ChoicesChange,
  // overwritten. The radio button for this frame is already checked, so kThis needs no case.
  if (frames_.size() > 1) {
    using Frames = choices::ExportFrames;
    if (Choices.frames == Frames::kAll) AllFramesRadio->setChecked(true);
    if (Choices.frames == Frames::kRange) {
      FrameRangeRadio->setChecked(true);
      // The boxes clamp to the frames there are: a stored range of 5 to 40 in a text of 12 frames
      // becomes 5 to 12.
      FirstFrameEdit->setValue(Choices.firstFrame);
      LastFrameEdit->setValue(Choices.lastFrame);
    }
  }
  showing_ = false;
}

// Answers every change of a control. The order matters: Choices first, as PackChosen reads it;
// then Region, which may depend on the frames chosen; then the enabled states, as TilesChosen
// reads one of them; and the export last, as it uses all three.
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
  Choices.pack = PackCheck->isChecked();
  Choices.keyEvery = KeyEveryEdit->value();
  Choices.budget = BudgetEdit->value();
  Choices.across = LayoutSelect->currentIndex() == 1;
  Choices.elementType = kTypes[TypeSelect->currentIndex()];
  Choices.staticStorage = StaticCheck->isChecked();
  Choices.constant = ConstCheck->isChecked();
  Choices.qualifier = QualifierEdit->text().toStdString();
  Choices.headerPair = HeaderCheck->isChecked();
  Choices.linkage = kLinkages[LinkSelect->currentIndex()];
  Choices.org = OrgEdit->value();
  Choices.crlf = LineEndSelect->currentIndex() == 1;
  Choices.templatePath = TemplateEdit->text().toStdString();
  const bool numbers = NumbersRadio->isChecked();
  // What was first offered is kept as such: a dialog opened and closed
  // leaves the settings file as it was.
  using Part = choices::ExportPart;
  // With a selection on offer, the whole screen is a deliberate choice and stored as kWhole.
  // Without one, the whole screen is what was offered, so it is stored as kOffered, unless kWhole
  // was stored before, which then stays. The selection itself is stored as kOffered too.
  if (numbers) {
    Choices.part = Part::kNumbers;
  } else if (DrawnRadio->isChecked()) {
    Choices.part = Part::kDrawn;
  } else if (WholeRadio->isChecked() && selection_) {
    Choices.part = Part::kWhole;  // chosen over the selection offered
  } else if (!(WholeRadio->isChecked() && Choices.part == Part::kWhole)) {
    Choices.part = Part::kOffered;  // the selection, or the whole screen when there is none
  }
  // The numbers are stored only while they are in use, so the last ones typed survive an export of
  // another part.
  if (numbers) {
    Choices.left = X0Edit->value(), Choices.top = Y0Edit->value();
    Choices.right = X1Edit->value(), Choices.bottom = Y1Edit->value();
  }
  // A text of one frame leaves the stored choice of frames alone, to be used again with a longer
  // one.
  if (frames_.size() > 1) {
    using Frames = choices::ExportFrames;
    Choices.frames = AllFramesRadio->isChecked()    ? Frames::kAll
                     : FrameRangeRadio->isChecked() ? Frames::kRange
                                                    : Frames::kThis;
    if (Choices.frames == Frames::kRange) {
      Choices.firstFrame = FirstFrameEdit->value();
      Choices.lastFrame = LastFrameEdit->value();
    }
  }
  FirstFrameEdit->setEnabled(FrameRangeRadio->isChecked());
  LastFrameEdit->setEnabled(FrameRangeRadio->isChecked());
  if (numbers) {
    Region = {X0Edit->value(), Y0Edit->value(), X1Edit->value(), Y1Edit->value()};
  } else if (DrawnRadio->isChecked()) {
    // Of every frame written, so that they share one rectangle.
    const screen::ChosenFrames taken = Taken();
    // When the choice of frames itself fails there is nothing to measure, and this is empty just
    // as for frames without a dot.
    const std::optional<screen::DotRect> drawn =
        taken ? code::DrawnBounds(std::span(frames_).subspan(static_cast<std::size_t>(taken.first),
                                                             static_cast<std::size_t>(taken.count)))
              : std::nullopt;
    // The whole screen only stands in so that Region stays valid; drawnEmpty_ makes FramesRefusal
    // stop the export. If the frames were at fault, FramesRefusal reports that first.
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
  // The name goes into C, assembler and XBM code. With a template it can be edited whatever the
  // format.
  NameEdit->setEnabled(Choices.format == choices::ExportChoices::kC || asm_ ||
                       Choices.format == choices::ExportChoices::kXbm ||
                       !Choices.templatePath.empty());
  BytesPerLineEdit->setEnabled(!text);
  for (QWidget* w : std::initializer_list<QWidget*>{FirstLineEdit, StepEdit, DecimalCheck}) {
    w->setEnabled(basic);
  }
  MsbTopCheck->setEnabled(!text);
  // Dot-pattern text is whole bands by nature, and has no place for constants.
  // Packed code has constants of its own, holds a picture by itself, and has
  // no readable form: its bytes are not the dots.
  const bool table = Choice().Table();
  // Taken from Choices as stored above, so packing that was ticked before counts only while the
  // format, the frames and the template allow it.
  const bool packed = PackChosen();
  // Packing needs a table of frames in a format with a decoder. A tick for tiles blocks it, and
  // packing in use blocks tiles below, so the two are never written together.
  PackCheck->setEnabled(!text && Choices.format != choices::ExportChoices::kXbm && table &&
                        Choices.templatePath.empty() && !TilesCheck->isChecked());
  // Must be set before TilesChosen is asked below, because a tick there counts only while the box
  // is enabled.
  TilesCheck->setEnabled(!text && Choices.format != choices::ExportChoices::kXbm && !packed &&
                         Choices.templatePath.empty());
  TileSizeSelect->setEnabled(TilesCheck->isEnabled() && TilesCheck->isChecked());
  TileFlipsCheck->setEnabled(TileSizeSelect->isEnabled());
  // Tiles have a layout of their own, and no template or header knows their parts.
  const bool tiled = TilesChosen();
  KeyEveryEdit->setEnabled(packed);
  BudgetEdit->setEnabled(packed);
  PackRowsCheck->setEnabled(!text);
  ConstantsCheck->setEnabled(!text && !packed);
  // Dot-pattern text holds a picture shown longer as its frames repeated.
  FrameCountsCheck->setEnabled(!text && table && !packed);
  // Dot-pattern text has no comments; BASIC has no binary constants, and its
  // strings are hexadecimal whatever the decimal choice.
  PictureCheck->setEnabled(!text && !packed);
  BinaryCheck->setEnabled(!text && !basic && !packed);
  StringsCheck->setEnabled(basic && !packed);
  // Replaces the state the loop above gave this box. Hexadecimal strings leave no use for decimal,
  // but packed code ignores the choice of strings, so decimal is open again there.
  DecimalCheck->setEnabled(basic && (!Choices.basicStrings || packed));
  const bool templated = !Choices.templatePath.empty();
  const bool c = Choices.format == choices::ExportChoices::kC && !templated;
  const bool xbm = Choices.format == choices::ExportChoices::kXbm;
  // XBM and dot-pattern text have layouts of their own; a sprite's rows go down.
  LayoutSelect->setEnabled(!text && !xbm && !Choices.packRows && !packed && !tiled);
  for (QWidget* w :
       std::initializer_list<QWidget*>{TypeSelect, StaticCheck, ConstCheck, QualifierEdit}) {
    w->setEnabled(c && !packed);
  }
  HeaderCheck->setEnabled(c && !packed && !tiled);
  // Linkage directives are for GNU as only, and the next control, ORG, for the other dialects
  // only, so at most one of the two is enabled.
  LinkSelect->setEnabled(asm_ && Choices.dialect == choices::ExportChoices::kGnu && !packed &&
                         !templated);
  OrgEdit->setEnabled(asm_ && Choices.dialect != choices::ExportChoices::kGnu && !packed &&
                      !templated);
  // Dot-pattern text has no choice of line ends by itself, but a template written around it does.
  LineEndSelect->setEnabled(!text || templated);
  TemplateEdit->setEnabled(!packed && !tiled);
  TemplateButton->setEnabled(!packed && !tiled && OpenTemplate != nullptr);

  ShowExport();
}

// Says why the frames or the drawn region cannot be exported, or returns an empty text when they
// can. The checks run from the choice to its content, so the later ones can rely on a valid range
// of frames.
QString TExportDialog::FramesRefusal() const {
  const screen::FrameChoice choice = Choice();
  const screen::ChosenFrames taken = Taken();
  if (taken.fault == screen::ChosenFrames::kReversed) {
    return QStringLiteral(u"フレームの範囲が逆です：%1 が %2 より後です")
        .arg(choice.first)
        .arg(choice.last);
  }
  // The choice reaches past the frames that can be written; wanted is the number of the frame that
  // failed and readable how many there are.
  if (!taken) {
    return QStringLiteral(
               u"フレーム %1 は書き出せません：書き出せるのは最初の %L2 フレームまでです")
        .arg(taken.wanted)
        .arg(taken.readable);
  }
  for (const screen::FrameFault& fault : faults_) {
    // Frame faults count from 0, and the end of the range is not part of it. With first 2 and
    // count 3 the faults of frames 2, 3 and 4 stop the export, shown as 3, 4 and 5; faults
    // elsewhere do not matter.
    if (fault.frame < taken.first || fault.frame >= taken.first + taken.count) continue;
    return QStringLiteral(u"フレーム %1 は書き出せません：").arg(fault.frame + 1) +
           FaultMessage({screen::ReadOutcome::kFault, fault.line, fault.character});
  }
  // drawnEmpty_ keeps its last value while another part is chosen, so the radio button is asked as
  // well.
  if (drawnEmpty_ && DrawnRadio->isChecked()) {
    return QStringLiteral(u"描かれたドットがないので、範囲を決められません");
  }
  return {};
}

// Makes the export for the current choices and shows it with its status. A refusal or fault leaves
// Text empty or the buttons off, with the reason in the status line. Packed exports branch off to
// ShowPacked, which sets the same controls.
void TExportDialog::ShowExport() {
  const QString refusal =
      !ReversedRange(Region).isEmpty() ? ReversedRange(Region) : FramesRefusal();
  // A refusal goes the plain way even when packing is chosen: no pack is started for frames that
  // cannot be taken, and the code below clears the preview and stops the player.
  if (refusal.isEmpty() && PackChosen()) {
    ShowPacked();
    return;
  }
  // A pack still running finishes unseen; its result is kept for a return.
  wanted_.reset();
  // With wanted_ cleared, neither this timer nor PackFinished starts another pack.
  PackTimer->stop();
  ShowPlayer(nullptr);
  // A choice of frames is a table of frames, even of one, so that the
  // program reading it finds the frame count it expects.
  const bool several = Choice().Table();
  code::CodeExport out;
  QString tileFigures;
  if (refusal.isEmpty()) {
    const screen::ChosenFrames taken = Taken();
    const std::span<const screen::DotScreen> chosen = std::span(frames_).subspan(
        static_cast<std::size_t>(taken.first), static_cast<std::size_t>(taken.count));
    // Cleared here too, as the way through TilesExport does not pass Exported, and the fault of an
    // earlier template would otherwise still refuse the export.
    templateFault_.clear();
    out = TilesChosen() ? TilesExport(chosen, tileFigures) : Exported(chosen, several);
  }
  Text = QString::fromStdString(out.text);
  PreviewMemo->setPlainText(Text);
  const bool refused = !refusal.isEmpty() || !templateFault_.isEmpty() || out.fault;
  // The first reason that applies is shown. The tile figures come before the general fault because
  // TilesExport puts its own explanation there when it fails.
  QString status = !refusal.isEmpty()          ? refusal
                   : !templateFault_.isEmpty() ? templateFault_
                   : !tileFigures.isEmpty()    ? tileFigures
                   : out.fault                 ? CodeFaultText(out.fault)
                                               : SizeText();
  // Tiles are left out because TiledOptions clears the header's name, so nothing would be saved
  // beside them.
  if (!refused && !TilesChosen() && !ToCodeOptions(Choices).headerName.empty()) {
    status += QStringLiteral(u"。ヘッダー %1 も一緒に保存します")
                  .arg(QString::fromStdString(ToCodeOptions(Choices).headerName));
  }
  // Strings hold a band each, whatever the bytes a line: no note for them.
  if (!refused && ToCodeOptions(Choices).format == code::CodeFormat::kBasic &&
      !Choices.basicStrings && Choices.templatePath.empty()) {
    const QString note = BasicLineNote(Text, Choices.bytesPerLine);
    if (!note.isEmpty()) status += QStringLiteral(u"。") + note;
  }
  StatusLabel->setText(status);
  // Copying and saving are allowed under the same condition, so what can be copied can also be
  // saved.
  CopyButton->setEnabled(!refused);
  SaveButton->setEnabled(!refused);
}

// Makes the code without packing or tiles, either directly or through a template. The frames must
// not be empty, as the form for one picture takes the first. An unreadable template or a bad
// placeholder is left in templateFault_, which the caller checks.
code::CodeExport TExportDialog::Exported(std::span<const screen::DotScreen> chosen, bool table) {
  templateFault_.clear();
  const code::CodeOptions options = ToCodeOptions(Choices);
  if (Choices.templatePath.empty()) {
    return table ? code::ExportFrames(chosen, Region, options)
                 : code::ExportCode(chosen.front(), Region, options);
  }
  const QString path = QString::fromStdString(Choices.templatePath);
  // The template is read again for each export, so an edit to it on disk shows at the next change
  // of a choice. The size limit also holds the read down if the path names something else.
  const common::ReadResult read =
      common::ReadInputFile(QFile::encodeName(path).toStdString(), code::kMaxTemplateBytes);
  if (read.error) {
    templateFault_ =
        QStringLiteral(u"テンプレート %1 を読めません: %2").arg(path, JapaneseReason(read.error));
    // The result is empty and carries no fault of its own; templateFault_ alone makes ShowExport
    // refuse it.
    return {};
  }
  const code::CodeExport out = code::ExportTemplate(read.bytes, chosen, Region, options);
  // Only a bad placeholder is a fault of the template and gets its path in front. Other faults
  // concern the dots or the options and stay in the result for the caller.
  if (out.fault.kind == code::CodeFaultKind::kBadPlaceholder) {
    templateFault_ = QStringLiteral(u"テンプレート %1: ").arg(path) + CodeFaultText(out.fault);
  }
  return out;
}

// Describes the size of what is written. The packing must be the one the export uses, since the
// height and the byte count follow from it and packed code may replace the layout chosen.
QString TExportDialog::SizeText() const {
  const code::RowPacking packing =
      PackChosen() ? PackedOptions(Choices).packing : ToCodeOptions(Choices).packing;
  const int height = code::CodeHeight(Region, packing);
  const int bytes = code::CodeBytes(Region, packing);
  const screen::ChosenFrames taken = Taken();
  // One picture that is not written as a table: its size and bytes, without a count of frames.
  if (frames_.size() < 2 || !Choice().Table()) {
    return QStringLiteral(u"%1 × %2 ドット、%3 バイト").arg(Region.Width()).arg(height).arg(bytes);
  }
  const bool packed = PackChosen();
  // The packed size is given only if the pack at hand was made for the current choices; the
  // figures of another would describe a different stream.
  if (packed && packed_ && packed_->key == CurrentPackKey() && packed_->packed.stats.fits) {
    const code::PackStats& stats = packed_->packed.stats;
    return QStringLiteral(u"%1 × %2 ドット × %3 フレーム、%4 バイトを %5 バイトに圧縮")
        .arg(Region.Width())
        .arg(height)
        .arg(stats.frames)
        .arg(stats.rawBytes)
        .arg(stats.packedBytes);
  }
  const code::CodeOptions options = ToCodeOptions(Choices);
  int frames = taken.count;
  QString ticks;
  // Repeats written once make the number of frames in the table smaller than the number chosen.
  // Ten frames in three runs read as 3 frames with 10 ticks behind them; without repeats the ticks
  // are left out.
  if (options.frameCounts && taken && !packed) {
    frames = static_cast<int>(
        code::WrittenRuns(std::span(frames_).subspan(static_cast<std::size_t>(taken.first),
                                                     static_cast<std::size_t>(taken.count)),
                          Region, options)
            .size());
    if (frames != taken.count) ticks = QStringLiteral(u"（%1 コマ）").arg(taken.count);
  }
  // The total is multiplied as long long, so that many frames cannot overflow an int. It covers
  // the frames written and not the table of counts.
  return QStringLiteral(u"%1 × %2 ドット × %3 フレーム%4、%5 バイト")
      .arg(Region.Width())
      .arg(height)
      .arg(frames)
      .arg(ticks)
      .arg(static_cast<long long>(bytes) * frames);
}

// Puts Text on the clipboard, not the preview's content: while a pack is awaited the preview still
// shows the previous code and Text is empty.
void TExportDialog::CopyButtonClick() {
  if (Text.isEmpty()) return;
  QGuiApplication::clipboard()->setText(Text);
  // Both tables have a place for every row of the format box, so the row can be used as it is.
  const char16_t* const* what = PackChosen() ? kPackedWhat : kCopiedWhat;
  StatusLabel->setText(QStringLiteral(u"%1をクリップボードにコピーしました（%2、%3 行）")
                           .arg(QString::fromUtf16(what[FormatSelect->currentIndex()]), SizeText())
                           .arg(Text.count(u'\n')));
}

// Asks for a path through saveFile_ and writes Text there, then the header of a pair beside it.
// The status line tells how it went, and the dialog stays open.
void TExportDialog::SaveButtonClick() {
  if (Text.isEmpty()) return;
  const QString base =
      Choices.name.empty() ? QString("dots") : QString::fromStdString(Choices.name);
  // With a template the extension comes from the template's path, as the template and not the
  // format decides what kind of file results.
  const QString extension = QString::fromStdString(
      Choices.templatePath.empty() ? std::string(code::ExtensionOf(Choices.format))
                                   : code::TemplateExtension(Choices.templatePath));
  // An empty path means that no file was chosen; nothing is written and the status stays.
  const QString path = saveFile_(this, base + extension);
  if (path.isEmpty()) return;
  common::Error error =
      common::WriteFileAtomically(QFile::encodeName(path).toStdString(), Text.toStdString());
  // The pair's header beside the source, under the name the source includes.
  const code::CodeOptions options = ToCodeOptions(Choices);
  // The header follows only when the source was written, so a failed save leaves no new header
  // behind. The conditions match those under which ShowExport announces it; packed code has its
  // header left out by the name being empty.
  if (!error && !options.headerName.empty() && Choices.templatePath.empty() && !TilesChosen()) {
    const screen::ChosenFrames taken = Taken();
    const std::span<const screen::DotScreen> chosen = std::span(frames_).subspan(
        static_cast<std::size_t>(taken.first), static_cast<std::size_t>(taken.count));
    // The header must declare what the source defines, so the choice between a table and one
    // picture is made in the same way as in ShowExport.
    const code::CodeExport header = Choice().Table()
                                        ? code::ExportFramesHeader(chosen, Region, options)
                                        : code::ExportCodeHeader(chosen.front(), Region, options);
    // The header goes into the folder of the saved file but keeps the name from the options, even
    // if the source was saved under another one, because that is the name the source includes.
    const QString headerPath =
        QFileInfo(path).dir().filePath(QString::fromStdString(options.headerName));
    error = common::WriteFileAtomically(QFile::encodeName(headerPath).toStdString(), header.text);
  }
  StatusLabel->setText(error ? QString("保存できませんでした: %1").arg(JapaneseReason(error))
                             : QString("%1 に保存しました").arg(path));
}

// A tick stays visible in a disabled box but does not count there. The answer is therefore right
// only after ChoicesChange has set the enabled state.
bool TExportDialog::TilesChosen() const {
  return TilesCheck->isChecked() && TilesCheck->isEnabled();
}

// Decided from Choices and the frame radio buttons, not from whether PackCheck is enabled, so it
// can be asked before the controls are updated. One picture that is not a table is never packed.
bool TExportDialog::PackChosen() const {
  return Choices.pack && Choice().Table() && Choices.format != choices::ExportChoices::kDotText &&
         Choices.format != choices::ExportChoices::kXbm && Choices.templatePath.empty();
}

// Gathers what the packed stream depends on: the region, the frames, the bit order, inversion, the
// packing, the key interval and the budget. The name, the format and the number base are not in
// it, so changing those rewrites the code from the same pack. Any new option that alters the
// stream must be added here, or an old pack would be taken for a match.
TExportDialog::PackKey TExportDialog::CurrentPackKey() const {
  const screen::ChosenFrames taken = Taken();
  const code::CodeOptions code = PackedOptions(Choices);
  const code::PackOptions pack = ToPackOptions(Choices, Region.Width());
  return {Region,      taken.first,  taken.count,   code.bitOrder,
          code.invert, code.packing, pack.keyEvery, pack.budget};
}

// Shows the packed code if the pack at hand matches the current choices, and otherwise asks for
// one and returns. PackFinished comes back here through ShowExport when the pack is ready.
void TExportDialog::ShowPacked() {
  const PackKey key = CurrentPackKey();
  if (!packed_ || !(packed_->key == key)) {
    // The timer is started only for a new key. Changes that leave the stream alone, such as the
    // name, neither put the pack off nor ask for it twice.
    if (wanted_ != key) {
      wanted_ = key;
      PackTimer->start();
    }
    // The preview and the player keep what they show, so that they do not flicker during each
    // pack. Clearing Text and disabling the buttons keeps that older code from being copied or
    // saved as the current one.
    Text.clear();
    StatusLabel->setText(QStringLiteral(u"圧縮しています…"));
    CopyButton->setEnabled(false);
    SaveButton->setEnabled(false);
    return;
  }
  // The pack at hand is the one needed, so a request still waiting, such as for a choice since
  // taken back, is dropped.
  wanted_.reset();
  PackTimer->stop();
  const code::Packed& packed = packed_->packed;
  code::CodeExport out;
  QString status;
  // This case and the next leave out empty; that alone turns the buttons off and clears the
  // preview and the player below. Here packedBytes is the smallest size reached, which is still
  // above the budget.
  if (!packed.stats.fits) {
    status = QStringLiteral(
                 u"%1 × %2 ドット × %3 フレーム、%4 バイト：上限 %5 バイトには"
                 u"収まりません（最小 %6 バイト）")
                 .arg(Region.Width())
                 .arg(code::CodeHeight(Region, key.packing))
                 .arg(packed.stats.frames)
                 .arg(packed.stats.rawBytes)
                 .arg(key.budget.value_or(0))
                 .arg(packed.stats.packedBytes);
  } else if (packed.stream.size() > code::kMaxPackedCodeBytes) {
    // A key frame's place in the stream is a 16-bit number in the code.
    status = SizeText() +
             QStringLiteral(u"：コードに書けるのは %1 バイトまでです（上限で小さくできます）")
                 .arg(code::kMaxPackedCodeBytes);
  } else {
    // Only the text is made here, from the finished stream, which is quick enough to do at every
    // change.
    code::PackCodeOptions write;
    write.code = PackedOptions(Choices);
    write.summary = code::PackSummary(key.region, write.code, key.count);
    out = code::ExportPacked(packed, write);
    out.text = code::WithLineEnds(std::move(out.text), write.code.crlf);
    status =
        out.fault ? CodeFaultText(out.fault) : SizeText() + PackFigures(packed.stats, key.budget);
  }
  Text = QString::fromStdString(out.text);
  PreviewMemo->setPlainText(Text);
  StatusLabel->setText(status);
  CopyButton->setEnabled(!Text.isEmpty());
  SaveButton->setEnabled(!Text.isEmpty());
  // What cannot be written is not played either: the player shows what the
  // program will show.
  ShowPlayer(Text.isEmpty() ? nullptr : packed_);
}

// Skips the delay and starts a pack that is waiting. With nothing wanted, or with a pack already
// running, StartPack does nothing.
void TExportDialog::PackNow() {
  PackTimer->stop();
  StartPack();
}

// Counts the delay before a pack as well as the pack itself, so it does not turn false between a
// change and the start of its pack.
bool TExportDialog::Packing() const { return running_ || PackTimer->isActive(); }

// Starts packing the wanted frames on the thread pool. The task gets copies of the key and the
// frames and does not touch the dialog, so the choices can change, or the dialog close, while it
// runs. wanted_ stays set; ShowPacked clears it once the matching pack is shown.
void TExportDialog::StartPack() {
  if (running_ || !wanted_) return;  // a pack running starts the next when it ends
  const PackKey key = *wanted_;
  std::vector<screen::DotScreen> frames(frames_.begin() + key.first,
                                        frames_.begin() + key.first + key.count);
  // Shared, since the pool's task must be copyable; the dialog may be gone
  // when it ends, and then its result is dropped with the promise.
  auto promise = std::make_shared<QPromise<SharedPack>>();
  // The watcher gets the future before the task is queued, and running_ is set in the same step,
  // so PackFinished finds both in order however fast the task ends.
  packWatcher_->setFuture(promise->future());
  running_ = true;
  QThreadPool::globalInstance()->start([promise, key, frames = std::move(frames)] {
    promise->start();
    auto result = std::make_shared<PackResult>();
    result->key = key;
    code::CodeOptions layout;
    layout.bitOrder = key.order;
    layout.invert = key.invert;
    layout.packing = key.packing;
    // Works from the key alone, so that the stored result is what its key says.
    result->packed = code::PackRegion(frames, key.region, layout,
                                      code::PackOptions{0, key.keyEvery, key.budget});
    // Read back from the code it makes by the reader that trusts nothing, so
    // that what plays is what the stream holds, not what the packer meant.
    code::PackCodeOptions write;
    // Reading back needs the data only, not the program that decodes it.
    write.decoder = false;
    write.summary = code::PackSummary(key.region, layout, key.count);
    // A stream over its budget is not written, so decoded stays empty and there is nothing to
    // play. The same holds when the reading back fails.
    const code::CodeExport text =
        result->packed.stats.fits ? code::ExportPacked(result->packed, write) : code::CodeExport{};
    if (!text.text.empty()) {
      code::CodeFramesRead read = code::ReadCodeFrames(text.text);
      if (!read.fault) result->decoded = std::move(read.frames);
    }
    // The result is added before finish, since finish leads to PackFinished, which takes the
    // result at once.
    promise->addResult(SharedPack(std::move(result)));
    promise->finish();
  });
}

// Runs in the dialog's thread when the watcher reports the end. Only the latest pack is kept,
// whether or not it is still the one wanted.
void TExportDialog::PackFinished() {
  if (!running_) return;
  // Cleared before StartPack is called below, as that returns at once while a pack is marked as
  // running.
  running_ = false;
  packed_ = packWatcher_->result();
  // If the choices moved from A to B while A was packed, the timer's call for B found a pack
  // running and did nothing, so B is started here. If the timer is still waiting it will start B
  // itself, after the changes have settled.
  if (wanted_ && !(*wanted_ == packed_->key) && !PackTimer->isActive()) StartPack();
  // Shows the pack if it matches; if not, ShowPacked goes on waiting for the next one.
  if (PackChosen()) ShowExport();
}

// Takes the pack by value, so that the call with playing_ itself is sound and the frames stay
// alive while they are shown. A pack without decoded frames counts as none.
void TExportDialog::ShowPlayer(SharedPack from) {
  playing_ = from && !from->decoded.empty() ? std::move(from) : nullptr;
  const int count = playing_ ? static_cast<int>(playing_->decoded.size()) : 1;
  // Keeps the place in the animation when a new pack arrives, wrapped to its length: place 7 goes
  // to 3 in a pack of 4 frames. With nothing to play the count of 1 makes it 0.
  playerFrame_ %= count;
  PlayerBox->setEnabled(playing_ != nullptr);
  if (PlayButton->isChecked() && count > 1) {
    // A timer already running is left alone, so repeated refreshes do not hold back the next
    // frame.
    if (!PlayTimer->isActive()) PlayTimer->start();
  } else {
    PlayTimer->stop();
  }
  ShowPlayerFrame();
}

// Draws the current decoded frame, or clears the view when nothing is playing. It relies on
// playerFrame_ being below the number of frames, which ShowPlayer and PlayerTick see to.
void TExportDialog::ShowPlayerFrame() {
  if (!playing_) {
    PlayerView->setPixmap(QPixmap());
    PlayerFrameLabel->clear();
    return;
  }
  const screen::DotScreen& dots = playing_->decoded[static_cast<std::size_t>(playerFrame_)];
  const int width = playing_->key.region.Width();
  // The height comes from the region and packing of the pack being played, not from the current
  // choices, which may already differ while the next pack is made.
  const int height = code::CodeHeight(playing_->key.region, playing_->key.packing);
  QImage image(width, height, QImage::Format_RGB32);
  const screen::Pixel back = screen::ToPixel(playback_.back);
  const screen::Pixel word = screen::ToPixel(playback_.word);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    // The decoded frames hold the region moved to the top left corner, so the dots are read from
    // 0, 0 and not from the region's own position.
    for (int x = 0; x < width; ++x) row[x] = screen::GetDot(dots, x, y) ? word : back;
  }
  // Whole division gives the largest scale that fits both ways. The whole screen gets 2; a 16 x 16
  // region gets the lesser of 18 and 6, so 6; an 8 x 8 region would get 12 and is held to 8.
  const int scale =
      std::clamp(std::min(kPlayerWidth / width, kPlayerHeight / height), 1, kMaxPlayerScale);
  // The fast transformation repeats pixels without smoothing, so each dot stays a sharp square.
  PlayerView->setPixmap(QPixmap::fromImage(
      image.scaled(width * scale, height * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
  PlayerFrameLabel->setText(
      QStringLiteral(u"フレーム %1 / %2").arg(playerFrame_ + 1).arg(playing_->decoded.size()));
}

// Moves on one frame and starts over after the last, so the animation runs in a loop.
void TExportDialog::PlayerTick() {
  if (!playing_) return;
  playerFrame_ = (playerFrame_ + 1) % static_cast<int>(playing_->decoded.size());
  ShowPlayerFrame();
}

// Cuts the chosen frames into cells and writes the table of tiles and the map. On success figures
// holds the sizes for the status line, and on failure the reason, so ShowExport can show it either
// way.
code::CodeExport TExportDialog::TilesExport(std::span<const screen::DotScreen> chosen,
                                            QString& figures) const {
  const int size = TileSizeSelect->currentData().toInt();
  const bool flips = TileFlipsCheck->isChecked();
  // Cells are square, and the one tick for flips sets both options, mirrored cells and inverted
  // ones.
  const code::TileOptions tiles{size, size, flips, flips};
  const code::TileSet set = code::CutTiles(chosen, Region, tiles);
  if (set.tooMany) {
    figures = QStringLiteral(u"異なるセルが %L1 個を超え、マップの項目で表せません")
                  .arg(code::MaxTiles(tiles));
    // The fault only marks the export as refused, so that the buttons go off; the user reads the
    // text in figures, not the words for this kind of fault.
    return {"", {code::CodeFaultKind::kEmpty, 0, "", 0}};
  }
  code::CodeExport out = code::ExportTiles(set, TiledOptions(Choices));
  if (out.fault) {
    figures = CodeFaultText(out.fault);
    return out;
  }
  const code::TileFigures f = code::FiguresOf(set);
  // The sum of tiles and map stands beside the bytes of the plain export, so it can be seen
  // whether tiles are worth it. They are not when few cells repeat, as the map is then added to
  // almost the same data.
  figures = QStringLiteral(
                u"タイル %L1 個（セル %L2 個）：タイル %L3 + マップ %L4 = %L5 バイト、"
                u"そのままなら %L6 バイト")
                .arg(f.tiles)
                .arg(f.cells)
                .arg(f.tileBytes)
                .arg(f.mapBytes)
                .arg(f.tileBytes + f.mapBytes)
                .arg(f.plainBytes);
  return out;
}
