/*
 * Edits the program settings on three stacked pages, chosen from a tree at the left. When the
 * dialog is shown, FormShow copies Setting into the widgets, so Setting has to be filled before
 * that. From then on each handler writes its change into Setting at once. OK and Cancel just end
 * the dialog with a different result, and Cancel does not put the old values back, so the result
 * decides whether Setting may be taken over.
 */
#include "forms/Unit3.h"

#include <QKeyEvent>

#include "forms/support/ui_support.h"
#include "screen/raster.h"

namespace {

// Where page buttons would be: MenuTitle covers it, and the pages start below.
constexpr int kPageTop = 24;

// The largest bold fixed-pitch font in which "AB" fits whole into box. The
// 107-pixel raster face the preview was drawn for is rarely installed, and an
// outline face that tall would cut the B off.
QFont PreviewFont(const QSize& box) {
  QFont font;
  font.setFamilies({"Terminal", "DejaVu Sans Mono", "Liberation Mono", "Monospace"});
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setBold(true);
  // Counts down from the box height, so the first size that fits is the largest. For a box 89
  // pixels high, a face whose lines are 1.2 times its pixel size stops at about 74, if the width
  // allows it. When nothing fits, the font is left at 2 pixels, the last size tried.
  for (int pixels = box.height(); pixels > 1; --pixels) {
    font.setPixelSize(pixels);
    const QFontMetrics metrics(font);
    const QRect ink = metrics.boundingRect(QStringLiteral("AB"));
    // The advance alone is not enough, since a bold glyph's ink can reach past it. QRect::right()
    // is the last column inside the rectangle, hence the strict comparison: in a box 97 wide,
    // column 96 is the last that fits.
    if (metrics.horizontalAdvance(QStringLiteral("AB")) <= box.width() &&
        ink.right() < box.width() && metrics.height() <= box.height()) {
      break;
    }
  }
  return font;
}

// A style sheet fixes the background even though the field is disabled, where the style could
// otherwise grey it. The colour goes in as #rrggbb, so pure red gives #ff0000.
QString Swatch(int value) {
  return QStringLiteral("QLineEdit { background-color: %1; border: none; }")
      .arg(ColorOfValue(value).name());
}

}  // namespace

TSettigDialog::TSettigDialog(QWidget* parent, const DialogSeam& dialogs)
    : QDialog(parent), dialogs_(dialogs) {
  SetUpDialog(this, "SettigDialog", QStringLiteral(u"プログラム設定"), 517, 262);

  TreeMenu = new QTreeWidget(this);
  TreeMenu->setObjectName("TreeMenu");
  TreeMenu->setGeometry(8, 8, 129, 217);
  TreeMenu->setHeaderHidden(true);
  TreeMenu->setIndentation(19);
  TreeMenu->setFrameShape(QFrame::NoFrame);
  TreeMenu->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The page number is stored with each row, so TreeMenuChange does not depend on the row's
  // position. It has to match both the order in which the pages are added to SettingPage and the
  // titles in TreeMenuChange.
  const struct {
    const char16_t* text;
    int page;
  } entries[] = {{u"基本設定", 0}, {u"表示設定", 1}, {u"ファイル設定", 2}};
  for (const auto& entry : entries) {
    auto* item = new QTreeWidgetItem(TreeMenu, {QString::fromUtf16(entry.text)});
    item->setData(0, Qt::UserRole, entry.page);
  }

  SettingPage = new QStackedWidget(this);
  SettingPage->setObjectName("SettingPage");
  SettingPage->setGeometry(144, 8, 369, 217);
  // MenuTitle lies over the top 23 pixels of this widget, so the pages are pushed down by 24 and
  // keep 193 of the 217 pixels of height.
  SettingPage->setContentsMargins(0, kPageTop, 0, 0);
  // The order of these three calls gives the pages their indices 0, 1 and 2.
  createBasicPage();
  createViewPage();
  createFilePage();

  MenuTitle = new QLabel("MenuTitle", this);
  MenuTitle->setObjectName("MenuTitle");
  MenuTitle->setGeometry(144, 8, 369, 23);
  MenuTitle->setFrameStyle(QFrame::Box | QFrame::Plain);
  // Dark text on the white bar whatever the style's own colours are.
  QPalette bar = MenuTitle->palette();
  for (const QPalette::ColorGroup group :
       {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    bar.setColor(group, QPalette::Window, Qt::white);
    bar.setColor(group, QPalette::WindowText, Qt::black);
  }
  MenuTitle->setPalette(bar);
  MenuTitle->setAutoFillBackground(true);
  MenuTitle->setFont(PixelFont(kPGothic, 16));
  MenuTitle->raise();

  OkButton = new QPushButton("OK", this);
  OkButton->setObjectName("OkButton");
  OkButton->setGeometry(344, 232, 75, 25);
  CancelButton = new QPushButton(QStringLiteral(u"キャンセル"), this);
  CancelButton->setObjectName("CancelButton");
  CancelButton->setGeometry(432, 232, 75, 25);
  // Neither button answers Enter.
  for (QPushButton* button : {OkButton, CancelButton}) {
    // In a QDialog push buttons are auto-default from the start, and Enter would press one even
    // with no default set. Both flags therefore have to be cleared, and the buttons on the pages
    // clear auto-default for the same reason.
    button->setAutoDefault(false);
    button->setDefault(false);
  }

  setTabOrder(TreeMenu, OkButton);
  setTabOrder(OkButton, CancelButton);
  setTabOrder(CancelButton, SettingPage);

  connect(TreeMenu, &QTreeWidget::currentItemChanged, this, &TSettigDialog::TreeMenuChange);
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TSettigDialog::createBasicPage() {
  TabSheet1 = new QWidget(SettingPage);
  TabSheet1->setObjectName("TabSheet1");
  BasicPositionFlg = new QCheckBox(QStringLiteral(u"終了時の位置を保存する"), TabSheet1);
  BasicPositionFlg->setObjectName("BasicPositionFlg");
  BasicPositionFlg->setGeometry(16, 16, 153, 17);
  // clicked, unlike toggled, is not sent by setChecked, so filling the box in FormShow does not
  // run the handler.
  connect(BasicPositionFlg, &QCheckBox::clicked, this, &TSettigDialog::BasicPositionFlgClick);
  SettingPage->addWidget(TabSheet1);
}

void TSettigDialog::createViewPage() {
  TabSheet2 = new QWidget(SettingPage);
  TabSheet2->setObjectName("TabSheet2");
  SetingColorGroupBox = new QGroupBox(QStringLiteral(u"プレビュー"), TabSheet2);
  SetingColorGroupBox->setObjectName("SetingColorGroupBox");
  SetingColorGroupBox->setGeometry(16, 0, 137, 129);
  ColorBackLabel = new QLabel(SetingColorGroupBox);
  ColorBackLabel->setObjectName("ColorBackLabel");
  ColorBackLabel->setGeometry(8, 16, 113, 105);
  // ShowColors sets the colour through the palette's Window role, which a label paints only with
  // this switched on.
  ColorBackLabel->setAutoFillBackground(true);
  ColorWordLabel = new QLabel("AB", SetingColorGroupBox);
  ColorWordLabel->setObjectName("ColorWordLabel");
  // Sits inside ColorBackLabel with 8 pixels of it showing on every side, and is made later so
  // that it lies on top.
  ColorWordLabel->setGeometry(16, 24, 97, 89);
  ColorWordLabel->setFont(PreviewFont(ColorWordLabel->size()));
  ColorWordLabel->setAttribute(Qt::WA_TranslucentBackground);

  // These three helpers parent their widgets to TabSheet2, so it has to exist before they are
  // called.
  auto label = [this](const char* name, const char16_t* text, int x, int y) {
    auto* l = new QLabel(QString::fromUtf16(text), TabSheet2);
    l->setObjectName(name);
    l->move(x, y);
    return l;
  };
  auto swatch = [this](const char* name, int x, int y) {
    auto* edit = new QLineEdit(TabSheet2);
    edit->setObjectName(name);
    edit->setGeometry(x, y, 57, 25);
    edit->setFrame(false);
    edit->setEnabled(false);
    return edit;
  };
  auto button = [this](const char* name, const char16_t* text, int x, int y, int w) {
    auto* b = new QPushButton(QString::fromUtf16(text), TabSheet2);
    b->setObjectName(name);
    b->setGeometry(x, y, w, 25);
    b->setAutoDefault(false);
    return b;
  };
  ColorBackNameLabel = label("ColorBackNameLabel", u"背景色", 160, 24);
  ColorBackPre = swatch("ColorBackPre", 208, 24);
  ColorBackButton = button("ColorBackButton", u"設定", 288, 24, 59);
  ColorWordNameLabel = label("ColorWordNameLabel", u"表示色", 160, 72);
  ColorWordPre = swatch("ColorWordPre", 208, 64);
  ColorWordButton = button("ColorWordButton", u"設定", 288, 64, 59);
  ColorReset = button("ColorReset", u"初期値を設定", 208, 104, 137);
  SizeLabel = label("SizeLabel", u"画面の大きさ", 72, 152);
  SizeSelect = new QComboBox(TabSheet2);
  SizeSelect->setObjectName("SizeSelect");
  SizeSelect->setGeometry(176, 144, 145, 20);
  // Labelled by their real enlargement: the index is the scale index, 1x to 4x.
  SizeSelect->addItems({QStringLiteral(u"実物サイズ"), QStringLiteral(u"２倍サイズ"),
                        QStringLiteral(u"３倍サイズ"), QStringLiteral(u"４倍サイズ")});

  connect(ColorBackButton, &QPushButton::clicked, this, &TSettigDialog::ColorBackButtonClick);
  connect(ColorWordButton, &QPushButton::clicked, this, &TSettigDialog::ColorWordButtonClick);
  connect(ColorReset, &QPushButton::clicked, this, &TSettigDialog::ColorResetClick);
  // activated is sent for the user's choice alone, so setCurrentIndex in FormShow does not write
  // back into Setting.
  connect(SizeSelect, &QComboBox::activated, this, &TSettigDialog::SizeSelectChange);
  SettingPage->addWidget(TabSheet2);
}

void TSettigDialog::createFilePage() {
  TabSheet5 = new QWidget(SettingPage);
  TabSheet5->setObjectName("TabSheet5");
  // The title is just two wide spaces, because FilePathSettingFlg is laid over the frame's top
  // edge and serves as the heading.
  FilePathGroupBox = new QGroupBox(QStringLiteral(u"\u3000\u3000"), TabSheet5);
  FilePathGroupBox->setObjectName("FilePathGroupBox");
  FilePathGroupBox->setGeometry(8, 8, 345, 177);
  FilePathSettingFlg =
      new QCheckBox(QStringLiteral(u"デフォルトの保存先、読み込み先を設定する"), TabSheet5);
  FilePathSettingFlg->setObjectName("FilePathSettingFlg");
  FilePathSettingFlg->setGeometry(24, 8, 249, 17);
  FilePathSettingFlg->raise();

  // Builds one path row and stores its widgets in the members passed by reference. The field and
  // button sit 16 pixels below the label, so the row at 24 has them at 40 and the row at 88 at
  // 104.
  auto row = [this](const char16_t* text, int y, QLabel*& label, QLineEdit*& edit,
                    QPushButton*& button, const char* prefix) {
    label = new QLabel(QString::fromUtf16(text), FilePathGroupBox);
    label->setObjectName(QString(prefix) + "Label");
    label->move(8, y);
    edit = new QLineEdit(FilePathGroupBox);
    edit->setObjectName(QString(prefix) + "Edit");
    edit->setGeometry(8, y + 16, 249, 20);
    // The path changes through the folder dialog alone, which keeps the field and Setting the
    // same.
    edit->setReadOnly(true);
    button = new QPushButton(QStringLiteral(u"設定"), FilePathGroupBox);
    button->setObjectName(QString(prefix) + "Button");
    button->setGeometry(264, y + 16, 75, 25);
    button->setAutoDefault(false);
  };
  row(u"LVXデータファイル読み込み先パス", 24, FileLVXPathLabel, FileLVXPathEdit, FileLVXPathButton,
      "FileLVXPath");
  row(u"BMPデータ保存先のパス", 88, FileBMPPathLabel, FileBMPPathEdit, FileBMPPathButton,
      "FileBMPPath");

  connect(FilePathSettingFlg, &QCheckBox::clicked, this, &TSettigDialog::FilePathSettingFlgClick);
  connect(FileLVXPathButton, &QPushButton::clicked, this, &TSettigDialog::FileLVXPathButtonClick);
  connect(FileBMPPathButton, &QPushButton::clicked, this, &TSettigDialog::FileBMPPathButtonClick);
  SettingPage->addWidget(TabSheet5);
}

void TSettigDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TSettigDialog::keyPressEvent(QKeyEvent* event) {
  // Escape does not cancel: only the Cancel button and the close box do.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TSettigDialog::FormShow() {
  CentreOnParent(this);
  BasicPositionFlg->setChecked(Setting.PositionFlg);
  ShowColors();
  // ViewSize is used directly as the list index: 0 is actual size and 2 is three times. A value
  // outside 0 to 3 would leave no entry selected.
  SizeSelect->setCurrentIndex(Setting.ViewSize);
  FileLVXPathEdit->setText(QString::fromStdString(Setting.LvxPath));
  FileBMPPathEdit->setText(QString::fromStdString(Setting.BmpPath));
  FilePathSettingFlg->setChecked(Setting.FilePathFlg);
  // setChecked does not send clicked, so the handler is called by hand to enable or disable the
  // path rows. It writes back the value just read.
  FilePathSettingFlgClick();
  TreeMenu->setFocus();
  // Making the first row current sends currentItemChanged, which runs TreeMenuChange. When a row
  // is already current no signal comes, so the title and page are brought up to date directly.
  if (TreeMenu->currentItem() == nullptr) {
    TreeMenu->setCurrentItem(TreeMenu->topLevelItem(0));
  } else {
    TreeMenuChange();
  }
}

// Paints both the preview and the two swatches from Setting. Whatever changes a colour there has
// to call this afterwards, or the page goes on showing the old one.
void TSettigDialog::ShowColors() {
  QPalette back = ColorBackLabel->palette();
  back.setColor(QPalette::Window, ColorOfValue(Setting.BackColor));
  ColorBackLabel->setPalette(back);
  ColorBackPre->setStyleSheet(Swatch(Setting.BackColor));
  QPalette word = ColorWordLabel->palette();
  word.setColor(QPalette::WindowText, ColorOfValue(Setting.WordColor));
  ColorWordLabel->setPalette(word);
  ColorWordPre->setStyleSheet(Swatch(Setting.WordColor));
}

void TSettigDialog::TreeMenuChange() {
  const QTreeWidgetItem* item = TreeMenu->currentItem();
  const int page = item ? item->data(0, Qt::UserRole).toInt() : -1;
  static const char16_t* const titles[] = {u"基本設定：プログラムの設定を行います",
                                           u"表示設定：表示の設定を行います",
                                           u"ファイル設定：ファイルの設定を行います"};
  // With no current row the page is -1 and ends here, showing the error title and no page.
  if (page < 0 || page > 2) {
    MenuTitle->setText(QStringLiteral(u"エラー"));
    SettingPage->currentWidget()->hide();
    return;
  }
  MenuTitle->setText(QString::fromUtf16(titles[page]));
  SettingPage->setCurrentIndex(page);
  // Needed after the error branch has hidden the page: setCurrentIndex does nothing when the index
  // stays the same, so the page would remain hidden.
  SettingPage->currentWidget()->show();
}

void TSettigDialog::BasicPositionFlgClick() { Setting.PositionFlg = BasicPositionFlg->isChecked(); }

void TSettigDialog::ColorBackButtonClick() {
  // An empty result means no colour was chosen, and then Setting and the preview stay as they
  // were.
  if (auto chosen = dialogs_.chooseColor(this, ColorOfValue(Setting.BackColor))) {
    Setting.BackColor = ValueOfColor(*chosen);
    ShowColors();
  }
}

void TSettigDialog::ColorWordButtonClick() {
  if (auto chosen = dialogs_.chooseColor(this, ColorOfValue(Setting.WordColor))) {
    Setting.WordColor = ValueOfColor(*chosen);
    ShowColors();
  }
}

// Resets the two colours and leaves the display size on the same page alone. Like the other
// changes, it counts only once the dialog is accepted.
void TSettigDialog::ColorResetClick() {
  Setting.BackColor = kDefaultBackColor;
  Setting.WordColor = kDefaultWordColor;
  ShowColors();
}

void TSettigDialog::SizeSelectChange() { Setting.ViewSize = SizeSelect->currentIndex(); }

// Runs on a click and also from FormShow. Switching the option off greys out both rows but keeps
// their paths in Setting, so switching it on again brings them back unchanged.
void TSettigDialog::FilePathSettingFlgClick() {
  const bool on = FilePathSettingFlg->isChecked();
  Setting.FilePathFlg = on;
  for (QWidget* w :
       std::initializer_list<QWidget*>{FileLVXPathLabel, FileLVXPathEdit, FileLVXPathButton,
                                       FileBMPPathLabel, FileBMPPathEdit, FileBMPPathButton}) {
    w->setEnabled(on);
  }
}

void TSettigDialog::FileLVXPathButtonClick() {
  const QString folder = dialogs_.chooseFolder(this, QString::fromStdString(Setting.LvxPath));
  // An empty name means no folder was chosen, so the old path is kept rather than cleared.
  if (folder.isEmpty()) return;
  Setting.LvxPath = folder.toStdString();
  FileLVXPathEdit->setText(folder);
}

void TSettigDialog::FileBMPPathButtonClick() {
  const QString folder = dialogs_.chooseFolder(this, QString::fromStdString(Setting.BmpPath));
  if (folder.isEmpty()) return;
  // toStdString stores the path as UTF-8, which fromStdString in FormShow turns back into the same
  // text.
  Setting.BmpPath = folder.toStdString();
  FileBMPPathEdit->setText(folder);
}
