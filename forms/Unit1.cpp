#include "Unit1.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLayout>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>

#include "Unit2.h"
#include "Unit3.h"
#include "data_file.h"
#include "dot_pattern.h"
#include "file_io.h"
#include "geometry.h"
#include "image_file.h"
#include "renderer.h"
#include "settings_io.h"
#include "ui_support.h"

namespace {

constexpr int kStatusHeight = 19;
constexpr std::size_t kMaxDataFileBytes = 16 * 1024 * 1024;
const QString kDataFilter = QStringLiteral(u"ＬＸデータファイル (*.lxv);;テキストファイル (*.txt)");
const QString kImageFilter = QStringLiteral(u"windows ビットマップ (*.bmp);;すべてのファイル (*)");

std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

// The error box of a file command: what failed, the file and the reason.
void ReportFileError(const DialogSeam& dialogs, QWidget* parent, const QString& what,
                     const QString& name, const std::string& reason) {
  dialogs.error(parent, "Q_LVX",
                QStringLiteral("%1\n%2\n%3").arg(what, name, QString::fromStdString(reason)));
}

TDisplay::TDisplay(const screen::Raster& surface, QWidget* parent)
    : QWidget(parent), surface_(surface) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TDisplay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  if (surface_.pixels.empty()) return;
  const QImage image(reinterpret_cast<const uchar*>(surface_.pixels.data()), surface_.width,
                     surface_.height, surface_.width * 4, QImage::Format_RGB32);
  // Without smoothing a HiDPI screen enlarges each dot by nearest neighbour.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(QRect(0, 0, surface_.width, surface_.height), image);
}

TMainForm::TMainForm(QString settingsPath, QString versionSource, DialogSeam seam, QWidget* parent)
    : QMainWindow(parent),
      dialogs(std::move(seam)),
      settingsPath_(std::move(settingsPath)),
      versionSource_(std::move(versionSource)) {
  createComponents();
  createActions();
  connectPictureCommands();
  FormCreate();
}

void TMainForm::createComponents() {
  setObjectName("MainForm");
  setWindowTitle("Q_LVX");
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFont(PixelFont(kPGothic, 12));

  client_ = new QWidget(this);
  setCentralWidget(client_);
  Display2 = new TDisplay(Surface, client_);
  Display2->setObjectName("Display2");
  DataMemo = new QPlainTextEdit(client_);
  DataMemo->setObjectName("DataMemo");
  DataMemo->setFont(PixelFont(kGothic, 12));
  DataMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  DataMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  ViewButton = new QPushButton(QStringLiteral(u"描画"), client_);
  ViewButton->setObjectName("ViewButton");
  ClearButton = new QPushButton(QStringLiteral(u"クリア"), client_);
  ClearButton->setObjectName("ClearButton");
  SaveButton = new QPushButton(QStringLiteral(u"画像を保存"), client_);
  SaveButton->setObjectName("SaveButton");

  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName("StatusBar");
  StatusBar->setFixedHeight(kStatusHeight);
  StatusBar->setSizeGripEnabled(false);
  StatusText = new QLabel(StatusBar);
  StatusText->setObjectName("StatusText");
  StatusBar->addWidget(StatusText, 1);
  setStatusBar(StatusBar);

  setTabOrder(ViewButton, DataMemo);
  setTabOrder(DataMemo, SaveButton);
  setTabOrder(SaveButton, ClearButton);
  ViewButton->setFocus();
  // The window takes exactly the size of its contents and cannot be resized.
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  connect(ViewButton, &QPushButton::clicked, this, &TMainForm::ViewButtonClick);
  connect(ClearButton, &QPushButton::clicked, this, &TMainForm::ClearButtonClick);
  connect(SaveButton, &QPushButton::clicked, this, &TMainForm::SaveButtonClick);
}

void TMainForm::createActions() {
  auto add = [this](QMenu* menu, const QString& name, const QString& text, const QKeySequence& key,
                    void (TMainForm::*slot)()) {
    auto* action = menu->addAction(text);
    action->setObjectName(name);
    action->setShortcut(key);
    if (slot != nullptr) connect(action, &QAction::triggered, this, slot);
    return action;
  };
  QMenu* File1 = menuBar()->addMenu(QStringLiteral(u"ファイル(&F)"));
  File1->setObjectName("File1");
  LVX1 = add(File1, "LVX1", QStringLiteral(u"ＬＸＶファイルを開く(&O)"), QKeySequence("Ctrl+O"),
             &TMainForm::LVX1Click);
  I1 = add(File1, "I1", QStringLiteral(u"画像を読み込む(&I)..."), QKeySequence("Ctrl+I"),
           &TMainForm::I1Click);
  File1->addSeparator()->setObjectName("N3");
  S1 = add(File1, "S1", QStringLiteral(u"ＬＶＸファイルを保存(&S)"), QKeySequence("Ctrl+S"),
           &TMainForm::S1Click);
  N2 = add(File1, "N2", QStringLiteral(u"画像を保存(&P)"), QKeySequence("Alt+S"),
           &TMainForm::SaveButtonClick);
  File1->addSeparator()->setObjectName("N1");
  Exit1 = add(File1, "Exit1", QStringLiteral(u"終了(&X)"), QKeySequence("Ctrl+X"),
              &TMainForm::Exit1Click);

  QMenu* Edit1 = menuBar()->addMenu(QStringLiteral(u"編集(&E)"));
  Edit1->setObjectName("Edit1");
  C1 = add(Edit1, "C1", QStringLiteral(u"画面のクリア(&C)"), QKeySequence("Ctrl+N"),
           &TMainForm::ClearButtonClick);
  Y1 = add(Edit1, "Y1", QStringLiteral(u"画像をコピー(&Y)"), QKeySequence("Ctrl+Shift+C"),
           &TMainForm::Y1Click);
  V1 = add(Edit1, "V1", QStringLiteral(u"画像を貼り付け(&V)"), QKeySequence("Ctrl+Shift+V"),
           &TMainForm::V1Click);
  Edit1->addSeparator()->setObjectName("N5");
  // No shortcut: Ctrl+O belongs to LVX1.
  N6 = add(Edit1, "N6", QStringLiteral(u"設定(&S)"), QKeySequence(), &TMainForm::N6Click);

  QMenu* H1 = menuBar()->addMenu(QStringLiteral(u"ヘルプ(&H)"));
  H1->setObjectName("H1");
  About = add(H1, "About", QStringLiteral(u"バージョン情報(&A)"), QKeySequence(),
              &TMainForm::AboutClick);
}

void TMainForm::FormCreate() {
  Setting.Version = ReadFileVersionText(LocalPath(versionSource_));
  common::SettingsFile store(LocalPath(settingsPath_));
  PalletBitmap.resize(screen::kPalletWidth, screen::kPalletHeight);
  common::ReadSettings(store.store(), Setting);
  ImportSetting = common::ReadImportChoices(store.store());
  ViewSizeChange();
  move(192, 106);
  if (Setting.PositionFlg) {
    const common::WindowPlace place = common::ReadWindowPlace(store.store());
    move(x(), place.top);
    move(place.left, y());
  }
  DobleScreenClear();
  CreateBmpPallet();
}

void TMainForm::closeEvent(QCloseEvent* event) {
  FormClose();
  event->accept();
}

void TMainForm::FormClose() {
  common::SettingsFile store(LocalPath(settingsPath_));
  common::WriteSettings(store.store(), Setting, {y(), x()});
  common::WriteImportChoices(store.store(), ImportSetting);
  const std::string error = store.Save();
  if (!error.empty()) {
    dialogs.error(
        this, "Q_LVX",
        QStringLiteral(u"設定を保存できませんでした。\n") + QString::fromStdString(error));
  }
}

void TMainForm::ViewSizeChange() {
  const screen::ScaleGeometry g = screen::GeometryForScale(Setting.ViewSize);
  const int dw = g.clientWidth - 307;
  const int dh = g.clientHeight - 301;
  client_->setFixedSize(g.clientWidth, g.clientHeight - kStatusHeight);
  Display2->setGeometry(8, 8, g.displayWidth, g.displayHeight);
  DataMemo->setGeometry(8, 114 + dh, 289 + dw, 129);
  ViewButton->setGeometry(8, 250 + dh, 129, 25);
  ClearButton->setGeometry(144, 250 + dh, 75, 25);
  SaveButton->setGeometry(224, 250 + dh, 75, 25);
  Surface.resize(g.displayWidth, g.displayHeight);
  Display2->update();
}

void TMainForm::CreateBmpPallet() {
  screen::CreateBmpPallet(PalletBitmap, Setting.BackColor, Setting.WordColor);
}

void TMainForm::DobleScreenClear() {
  screen::DobleScreenClear(Surface, Setting.BackColor);
  dotsShown_ = false;
  Display2->update();
}

void TMainForm::ViewButtonClick() {
  const QString text = DataMemo->toPlainText();
  if (text.isEmpty()) {
    dialogs.information(this, QString::fromUtf8(screen::kEmptyTextCaption),
                        QString::fromUtf8(screen::kEmptyTextMessage));
    return;
  }
  ViewButton->setEnabled(false);
  StatusText->clear();
  DobleScreenClear();
  const screen::ReadOutcome outcome = screen::DrawDotPattern(
      screen::ToDotBytes(text.toStdU16String()), PalletBitmap, Setting.BackColor, Surface);
  if (outcome.kind == screen::ReadOutcome::kFault) {
    StatusText->setText(QString::fromStdString(screen::FaultMessage(outcome)));
    ShowFault(outcome.line, outcome.character);
  }
  dotsShown_ = outcome.kind == screen::ReadOutcome::kComplete;
  Display2->update();
  ViewButton->setEnabled(true);
}

void TMainForm::ShowFault(int line, int character) {
  DataMemo->setFocus();
  QScrollBar* bar = DataMemo->verticalScrollBar();
  bar->setValue(bar->value() + line - DataMemo->textCursor().blockNumber());

  const QTextBlock block = DataMemo->document()->findBlockByNumber(line - 1);
  const std::u16string lineText = block.text().toStdU16String();
  const auto first =
      static_cast<int>(screen::UnitIndexOfByte(lineText, static_cast<std::size_t>(character - 1)));
  const auto last =
      static_cast<int>(screen::UnitIndexOfByte(lineText, static_cast<std::size_t>(character)));
  QTextCursor cursor(DataMemo->document());
  cursor.setPosition(block.position() + first);
  cursor.setPosition(block.position() + std::min<int>(last + 1, lineText.size()),
                     QTextCursor::KeepAnchor);
  DataMemo->setTextCursor(cursor);
}

void TMainForm::ClearButtonClick() {
  DobleScreenClear();
  DataMemo->clear();
}

QString TMainForm::StartFolder(const std::string& folder) const {
  if (!Setting.FilePathFlg || folder.empty()) return {};
  const QString path = QString::fromStdString(folder);
  return QDir(path).exists() ? path : QString();
}

void TMainForm::LVX1Click() {
  const QString name = dialogs.openFile(this, StartFolder(Setting.LvxPath), kDataFilter, "lxv");
  if (name.isEmpty()) return;
  OpenDataFile(name);
}

bool TMainForm::OpenDataFile(const QString& name) {
  const common::ReadResult read = common::ReadRegularFile(LocalPath(name), kMaxDataFileBytes);
  if (!read.error.empty()) {
    ReportFileError(dialogs, this, QStringLiteral(u"ファイルを開けませんでした。"), name,
                    read.error);
    return false;
  }
  DataMemo->setPlainText(QString::fromStdU16String(screen::DataFileToText(read.bytes)));
  return true;
}

void TMainForm::S1Click() {
  const QString name = dialogs.saveFile(this, StartFolder(Setting.LvxPath), kDataFilter, "lxv");
  if (name.isEmpty()) return;
  const std::string error = common::WriteFileAtomically(
      LocalPath(name), screen::TextToDataFile(DataMemo->toPlainText().toStdU16String()));
  if (!error.empty()) {
    ReportFileError(dialogs, this, QStringLiteral(u"ファイルを保存できませんでした。"), name,
                    error);
  }
}

void TMainForm::SaveButtonClick() {
  const QString name = dialogs.saveFile(this, StartFolder(Setting.BmpPath), kImageFilter, "bmp");
  if (name.isEmpty()) return;
  const std::string error = screen::SaveImageFile(LocalPath(name), Surface);
  if (!error.empty()) {
    ReportFileError(dialogs, this, QStringLiteral(u"画像を保存できませんでした。"), name, error);
  }
}

void TMainForm::Exit1Click() { close(); }

void TMainForm::N6Click() {
  TSettigDialog dialog(this, dialogs);
  dialog.Setting = Setting;
  if (dialogs.exec(dialog) == QDialog::Accepted) {
    Setting = dialog.Setting;
    ViewSizeChange();
    CreateBmpPallet();
    DobleScreenClear();
  }
}

void TMainForm::AboutClick() {
  TVersionDialog dialog(this);
  dialog.Setting = Setting;
  dialogs.exec(dialog);
}
