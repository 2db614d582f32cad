#include "forms/Unit1.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QWindow>

#include "common/file_io.h"
#include "common/recovery.h"
#include "common/settings_io.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/editor/dot_editor.h"
#include "forms/import/picture_offer.h"
#include "forms/support/error_text.h"
#include "forms/support/recovery_dialog.h"
#include "forms/support/ui_support.h"
#include "screen/data_file.h"
#include "screen/dot_pattern.h"
#include "screen/frames.h"
#include "screen/geometry.h"
#include "screen/image_file.h"
#include "screen/renderer.h"

namespace {

constexpr int kStatusHeight = 19;
// The names as the dialogs show them. Every file is "*", not "*.*": Qt's "*.*"
// would leave out names without a dot and turn a typed ".bmp" into ".*".
const QString kDataFilter = QStringLiteral(u"ＬＸデータファイル(*.lxv);;テキストファイル(*.txt)");
const QString kImageFilter =
    QStringLiteral(u"windows ビットマップ(*.bmp);;すべてのファイル(*);;PNG 画像(*.png)");
const QPoint kFirstPlace(192, 106);

}  // namespace

std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The error box of a file command: what failed, the file and the reason.
void ReportFileError(const DialogSeam& dialogs, QWidget* parent, const QString& what,
                     const QString& name, const common::Error& error) {
  dialogs.error(parent, "Q_LVX",
                QStringLiteral("%1\n%2\n%3").arg(what, name, JapaneseReason(error)));
}

TMainForm::TMainForm(QString settingsPath, QString versionSource, DialogSeam seam, QWidget* parent)
    : QMainWindow(parent),
      workspace_(new Workspace(Setting, std::move(seam), this)),
      document_(workspace_->document()),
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
  Display2 = new TDisplay(document_, client_);
  Display2->setObjectName("Display2");
  DataMemo = new QPlainTextEdit(client_);
  DataMemo->setObjectName("DataMemo");
  // Before the font: the text area gives its font to the document it shows.
  DataMemo->setDocument(document_->textDocument());
  document_->setCaretView(DataMemo);
  QFont memoFont = PixelFont(kGothic, 12);
  // Hex digits in a fixed-pitch face need no shaping, and a byte the face has
  // no glyph for (the C1 controls of a binary file) is better a box than a
  // search through every installed font for each character: a long line of
  // such bytes is laid out four times faster.
  memoFont.setStyleStrategy(QFont::StyleStrategy(QFont::PreferNoShaping | QFont::NoFontMerging));
  DataMemo->setFont(memoFont);
  DataMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  DataMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Tab moves on to the next control: a typed tab would only make the text faulty.
  DataMemo->setTabChangesFocus(true);
  connect(document_, &DotDocument::loadingChanged, DataMemo, &QPlainTextEdit::setReadOnly);
  connect(document_, &DotDocument::redrawWanted, this, &TMainForm::Redraw);
  Display2->OnStale = [this] { Display2Stale(); };
  Display2->OnFault = [this](const screen::ReadOutcome& fault) { ShowFault(fault); };
  Display2->OnEdited = [this] {
    StatusText->setText(QStringLiteral(u"ドットを編集しました（Ctrl+Z で元に戻せます）"));
  };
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

  ViewButton->setToolTip(
      QStringLiteral(u"テキストのドットを描きます（F5、テキスト欄では Ctrl+Enter）"));
  ClearButton->setToolTip(
      QStringLiteral(u"画面とテキストを消します（Ctrl+N。テキスト欄の Ctrl+Z で元に戻せます）"));
  SaveButton->setToolTip(QStringLiteral(u"表示中の画像を BMP または PNG で保存します（Alt+S）"));
  Display2->setToolTip(QStringLiteral(
      u"描画後はここでドットを編集できます：クリックで反転、左ドラッグで描く、右ドラッグで消す。"
      u"テキストを変えたら F5 で描き直します"));
  // The pointer shows that the display takes clicks.
  Display2->setCursor(Qt::CrossCursor);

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
    // First, so that the command's own words come after.
    connect(action, &QAction::triggered, this, &TMainForm::ForgetStatus);
    if (slot != nullptr) connect(action, &QAction::triggered, this, slot);
    return action;
  };
  QMenu* File1 = menuBar()->addMenu(QStringLiteral(u"ファイル(&F)"));
  File1->setObjectName("File1");
  LVX1 = add(File1, "LVX1", QStringLiteral(u"ＬＸＶファイルを開く(&O)"), QKeySequence("Ctrl+O"),
             &TMainForm::LVX1Click);
  I1 = add(File1, "I1", QStringLiteral(u"画像を読み込む(&I)..."), QKeySequence("Ctrl+I"),
           &TMainForm::I1Click);
  R1 = add(File1, "R1", QStringLiteral(u"前回の内容を復元(&R)"), QKeySequence(),
           &TMainForm::R1Click);
  // Whether there is a kept text is asked each time the menu opens: another
  // copy of the program may have closed since.
  R1->setEnabled(!DotDocument::NewestRecovery().empty());
  connect(File1, &QMenu::aboutToShow, this,
          [this] { R1->setEnabled(!DotDocument::NewestRecovery().empty()); });
  File1->addSeparator()->setObjectName("N3");
  S1 = add(File1, "S1", QStringLiteral(u"ＬＶＸファイルを保存(&S)"), QKeySequence("Ctrl+S"),
           &TMainForm::S1Click);
  A1 = add(File1, "A1", QStringLiteral(u"名前を付けて保存(&A)..."), QKeySequence("Ctrl+Shift+S"),
           &TMainForm::A1Click);
  N2 = add(File1, "N2", QStringLiteral(u"画像を保存(&P)"), QKeySequence("Alt+S"),
           &TMainForm::SaveButtonClick);
  SaveFrames1 = add(File1, "SaveFrames1", QStringLiteral(u"フレームを画像に保存(&G)..."),
                    QKeySequence(), &TMainForm::SaveFrames1Click);
  X1 = add(File1, "X1", QStringLiteral(u"コードとして書き出す(&E)..."), QKeySequence(),
           &TMainForm::X1Click);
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
  D1 = add(Edit1, "D1", QStringLiteral(u"ドットエディタ(&D)"), QKeySequence("Ctrl+E"),
           &TMainForm::D1Click);
  Edit1->addSeparator()->setObjectName("N5");
  // Ctrl+O shows beside the caption, but the key belongs to LVX1: the item
  // takes it only while its own menu is open.
  N6 = add(Edit1, "N6", QStringLiteral(u"設定(&S)"), QKeySequence("Ctrl+O"), &TMainForm::N6Click);
  N6->setShortcutContext(Qt::WidgetShortcut);

  QMenu* H1 = menuBar()->addMenu(QStringLiteral(u"ヘルプ(&H)"));
  H1->setObjectName("H1");
  About = add(H1, "About", QStringLiteral(u"バージョン情報(&A)"), QKeySequence(),
              &TMainForm::AboutClick);

  // Drawing from the keyboard, with no menu item of its own: F5 anywhere in
  // the window, Ctrl+Return where the text is typed.
  auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
  connect(f5, &QShortcut::activated, this, &TMainForm::ViewButtonClick);
  for (const QKeyCombination key : {Qt::CTRL | Qt::Key_Return, Qt::CTRL | Qt::Key_Enter}) {
    auto* shortcut = new QShortcut(QKeySequence(key), DataMemo);
    shortcut->setContext(Qt::WidgetShortcut);
    connect(shortcut, &QShortcut::activated, this, &TMainForm::ViewButtonClick);
  }
  // Redo as the dot editor has it: Ctrl+Y beside the desktop's Ctrl+Shift+Z.
  auto* redo = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y), DataMemo);
  redo->setContext(Qt::WidgetShortcut);
  connect(redo, &QShortcut::activated, DataMemo, &QPlainTextEdit::redo);
}

void TMainForm::FormCreate() {
  Setting.Version = ReadFileVersionText(LocalPath(versionSource_));
  common::SettingsFile store(LocalPath(settingsPath_));
  PalletBitmap.resize(screen::kPalletWidth, screen::kPalletHeight);
  common::ReadSettings(store.store(), Setting);
  workspace_->ImportSetting = choices::ReadImportChoices(store.store());
  workspace_->EditorSetting = choices::ReadEditorChoices(store.store());
  workspace_->ExportSetting = choices::ReadExportChoices(store.store());
  FramesPictureSetting = choices::ReadFramesPictureChoices(store.store());
  // Open again once the window itself shows, as it was when the program ended.
  if (workspace_->EditorSetting.open)
    QMetaObject::invokeMethod(this, &TMainForm::D1Click, Qt::QueuedConnection);
  ViewSizeChange();
  QPoint place = kFirstPlace;
  if (Setting.PositionFlg) {
    const common::WindowPlace stored = common::ReadWindowPlace(store.store());
    place = {stored.left, stored.top};
  }
  PlaceWindowFrame(place);
  DobleScreenClear();
  CreateBmpPallet();
}

void TMainForm::PlaceWindowFrame(QPoint place) {
  layout()->activate();  // the window takes its fixed size here, not at its first showing
  QList<QRect> screens;
  for (const QScreen* screen : QGuiApplication::screens()) screens << screen->availableGeometry();
  // The frame is not known before the window manager has put one on; a
  // generous guess keeps a window brought back onto a screen whole.
  const QSize frame = size().grownBy(QMargins(8, 32, 8, 8));
  place = PlaceOnScreens(QRect(place, frame), screens);
  // The place is the outer frame's corner, as the settings file keeps it. Qt
  // forgets that a position includes the frame when the window is created
  // before the window manager has framed it, and the client area would land
  // there instead; a frame position on the native window survives to the
  // first showing, where X puts the frame's corner at it.
  move(place);
  create();
  windowHandle()->setFramePosition(place);
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // However the window closes, a text not saved is kept first, without a
  // question: the close itself stays as it always was. A paste still
  // floating in the dot editor, or a word being typed there, is part of it.
  if (Editor != nullptr && Editor->isVisible()) Editor->PutDown();
  if (const common::Error error = document_->KeepForRecovery()) {
    ReportFileError(dialogs(), this, QStringLiteral(u"編集中の内容を保存できませんでした。"),
                    QString::fromStdString(common::RecoveryFolder()), error);
  }
  FormClose();
  event->accept();
}

void TMainForm::FormClose() {
  common::SettingsFile store(LocalPath(settingsPath_));
  common::WriteSettings(store.store(), Setting, {y(), x()});
  choices::WriteImportChoices(store.store(), workspace_->ImportSetting);
  if (Editor != nullptr && Editor->isVisible()) workspace_->EditorSetting = Editor->Choices();
  choices::WriteEditorChoices(store.store(), workspace_->EditorSetting);
  choices::WriteExportChoices(store.store(), workspace_->ExportSetting);
  choices::WriteFramesPictureChoices(store.store(), FramesPictureSetting);
  if (const common::Error error = store.Save()) {
    ReportFileError(dialogs(), this, QStringLiteral(u"設定を保存できませんでした。"), settingsPath_,
                    error);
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
  Display2->Surface.resize(g.displayWidth, g.displayHeight);
  Display2->factor = Setting.ViewSize + 1;
  Display2->update();
}

void TMainForm::CreateBmpPallet() {
  screen::CreateBmpPallet(PalletBitmap, Setting.BackColor, Setting.WordColor);
}

void TMainForm::DobleScreenClear() {
  screen::DobleScreenClear(Display2->Surface, Setting.BackColor);
  document_->setDisplayDrawn(false);
  Display2->update();
}

void TMainForm::ViewButtonClick() {
  if (document_->isEmpty()) {
    StatusText->clear();  // nothing older stays behind the box
    dialogs().information(this, QString::fromUtf16(kEmptyTextCaption),
                          QString::fromUtf16(kEmptyTextMessage));
    return;
  }
  // Disabling the focused button would hand the focus on to the text area,
  // which then lays out and paints its whole view again; meanwhile the focus
  // rests on the buttons' plain parent, where it shows nothing.
  const bool buttonHadFocus = focusWidget() == ViewButton;
  if (buttonHadFocus) client_->setFocus();
  ViewButton->setEnabled(false);
  StatusText->clear();
  // Clear and draw in one pass: the surface ends up as a clear followed by
  // the draw would leave it, without filling it twice.
  const screen::ReadOutcome outcome =
      screen::DrawScreen(screen::ToDotBytes(document_->DrawnLines().toStdU16String()), PalletBitmap,
                         Setting.BackColor, Display2->Surface);
  document_->setDisplayDrawn(outcome.kind == screen::ReadOutcome::kComplete);
  if (outcome.kind == screen::ReadOutcome::kFault) ShowFault(outcome);
  Display2->update();
  ViewButton->setEnabled(true);
  if (buttonHadFocus && outcome.kind != screen::ReadOutcome::kFault) ViewButton->setFocus();
}

void TMainForm::Redraw() {
  if (document_->isEmpty()) {
    StatusText->clear();
    DobleScreenClear();
  } else {
    ViewButtonClick();
  }
}

void TMainForm::Display2Stale() {
  ViewButtonClick();
  if (document_->displayCurrent()) {
    StatusText->setText(QStringLiteral(
        u"テキストが変わっていたので描き直しました。もう一度クリックすると編集できます"));
  }
}

void TMainForm::ShowFault(const screen::ReadOutcome& fault) {
  shownFault_ = FaultMessage(fault);
  StatusText->setText(shownFault_);
  ShowFault(fault.line, fault.character);
}

void TMainForm::ShowFault(int line, int character) {
  DataMemo->setFocus();
  QScrollBar* bar = DataMemo->verticalScrollBar();
  const int scrolled = bar->value() + line - DataMemo->textCursor().blockNumber();
  bar->setValue(scrolled);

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
  // The scroll above is the whole move: selecting the pair must not undo it.
  bar->setValue(scrolled);
}

void TMainForm::ShowPairInText(int line, int pair) {
  QTextCursor cursor(DataMemo->document());
  const QTextBlock block = DataMemo->document()->findBlockByNumber(line);
  if (!block.isValid()) {
    // Fewer lines than that: the end of the text, where the line would start.
    cursor.movePosition(QTextCursor::End);
  } else {
    // Pair k is bytes 2k and 2k+1 of its line; a short line has it at its end.
    const std::u16string text = block.text().toStdU16String();
    const auto first = static_cast<int>(screen::UnitIndexOfByte(text, 2 * std::size_t(pair)));
    const auto end = static_cast<int>(screen::UnitIndexOfByte(text, 2 * std::size_t(pair) + 2));
    cursor.setPosition(block.position() + first);
    cursor.setPosition(block.position() + end, QTextCursor::KeepAnchor);
  }
  DataMemo->setTextCursor(cursor);
  DataMemo->ensureCursorVisible();
  raise();
  activateWindow();
  DataMemo->setFocus();
}

void TMainForm::ClearButtonClick() {
  ForgetStatus();
  DobleScreenClear();
  // With the dot editor open the clear takes every frame it shows, which
  // the display alone would not let one see.
  const int frames = document_->frameCount();
  document_->Clear();
  if (frames > 1 && Editor != nullptr && Editor->isVisible()) {
    StatusText->setText(
        QStringLiteral(u"%1 フレームをすべて消しました（Ctrl+Z で元に戻せます）").arg(frames));
  }
}

QString TMainForm::StartFolder(const std::string& folder, const QString& last) const {
  if (Setting.FilePathFlg && !folder.empty()) {
    const QString path = QString::fromStdString(folder);
    if (QDir(path).exists()) return path;
  }
  return !last.isEmpty() && QDir(last).exists() ? last : QString();
}

void TMainForm::LVX1Click() {
  const QString name =
      dialogs().openFile(this, StartFolder(Setting.LvxPath, lastDataFolder_), kDataFilter, "lxv");
  if (name.isEmpty()) return;
  lastDataFolder_ = QFileInfo(name).absolutePath();
  OpenDataFile(name);
}

bool TMainForm::OpenDataFile(const QString& name) {
  ForgetStatus();
  const std::string path = LocalPath(name);
  common::ReadResult read = common::ReadRegularFile(path, screen::kMaxDataFileBytes);
  // A picture or a binary file is no text: its bytes in the text area help
  // no one, so the picture import is offered instead.
  const FileNature nature =
      NatureOf(read.error.kind == common::ErrorKind::kTooLarge ? FileHead(path) : read.bytes);
  if (nature.kind != FileNature::kText) {
    const PictureOffer chosen = OfferPictureImport(dialogs(), this, name, nature);
    if (chosen == PictureOffer::kImportThis) ImportPictureFile(name);
    if (chosen == PictureOffer::kChoosePicture) I1Click();
    return false;
  }
  const bool byteOrderMark = screen::StartsWithByteOrderMark(read.bytes);
  const common::Error error =
      read.error ? read.error : document_->Open(std::move(read.bytes), path);
  if (error) {
    ReportFileError(dialogs(), this, QStringLiteral(u"ファイルを開けませんでした。"), name, error);
    return false;
  }
  // The mark is gone from the text, and from the file when it is saved again.
  if (byteOrderMark) {
    StatusText->setText(QStringLiteral(u"先頭の BOM（UTF-8 の印）を除いて開きました：%1")
                            .arg(QFileInfo(name).fileName()));
  }
  if (document_->loading()) {
    connect(
        document_, &DotDocument::loadingChanged, this,
        [this](bool loading) {
          if (!loading) ReportFaultyFrame();
        },
        Qt::SingleShotConnection);
  } else {
    ReportFaultyFrame();
  }
  return true;
}

void TMainForm::ReportFaultyFrame() {
  // A draw shows the first frame's fault as it always did; one in a later
  // frame would go unseen until the editor came to it.
  if (document_->frameCount() < 2 || !StatusText->text().isEmpty()) return;
  const screen::FramesRead read = document_->ReadAllFrames();
  if (read.faults.empty()) return;
  const screen::FrameFault& fault = read.faults.front();
  StatusText->setText(
      QStringLiteral(u"フレーム %1 に不正な文字列があります：").arg(fault.frame + 1) +
      FaultMessage({screen::ReadOutcome::kFault, fault.line, fault.character}) +
      (read.faults.size() > 1
           ? QStringLiteral(u"（ほかに %1 フレーム）").arg(read.faults.size() - 1)
           : QString()));
}

void TMainForm::ForgetStatus() {
  if (StatusText->text() != shownFault_) StatusText->clear();
}

void TMainForm::S1Click() {
  // The file the text came from or was last saved as takes it again, as in
  // every editor; a text from no file asks for a name.
  const std::string path = document_->path();
  if (path.empty()) {
    A1Click();
    return;
  }
  SaveDataFile(QFile::decodeName(path.c_str()));
}

void TMainForm::A1Click() {
  const std::string path = document_->path();
  const QString start = path.empty() ? StartFolder(Setting.LvxPath, lastDataFolder_)
                                     : QFile::decodeName(path.c_str());
  const QString name = dialogs().saveFile(this, start, kDataFilter, "lxv");
  if (name.isEmpty()) return;
  lastDataFolder_ = QFileInfo(name).absolutePath();
  SaveDataFile(name);
}

void TMainForm::SaveDataFile(const QString& name) {
  const common::Error error = document_->Save(LocalPath(name));
  ReportSaved(name, error);
  if (error) {
    ReportFileError(dialogs(), this, QStringLiteral(u"ファイルを保存できませんでした。"), name,
                    error);
  }
}

void TMainForm::SaveButtonClick() {
  ForgetStatus();
  const QString name =
      dialogs().saveFile(this, StartFolder(Setting.BmpPath, lastImageFolder_), kImageFilter, "bmp");
  if (name.isEmpty()) return;
  lastImageFolder_ = QFileInfo(name).absolutePath();
  const std::string path = LocalPath(name);
  const common::Error error = screen::SaveImageFile(
      path, Display2->Surface,
      screen::ImageOptionsForName(path, Setting.BackColor, Setting.WordColor));
  ReportSaved(name, error);
  if (error) {
    ReportFileError(dialogs(), this, QStringLiteral(u"画像を保存できませんでした。"), name, error);
  }
}

void TMainForm::ReportSaved(const QString& name, const common::Error& error) {
  // A file renamed into place is saved, even when the box below says it may
  // not yet survive a power cut.
  if (!error || error.kind == common::ErrorKind::kNotDurable) {
    StatusText->setText(QStringLiteral(u"保存しました：%1").arg(QFileInfo(name).fileName()));
  }
}

void TMainForm::Exit1Click() { close(); }

void TMainForm::R1Click() {
  // One kept text comes back at once; of several, the user picks one.
  const std::vector<std::string> kept = common::RecoveryFiles(common::RecoveryFolder());
  std::string path = kept.empty() ? std::string() : kept.front();
  if (kept.size() > 1) {
    TRecoveryDialog chooser(kept, this, ColorOfValue(Setting.BackColor).rgb(),
                            ColorOfValue(Setting.WordColor).rgb());
    if (dialogs().exec(chooser) != QDialog::Accepted) return;
    path = chooser.chosen();
  }
  if (const common::Error error = document_->Restore(path)) {
    ReportFileError(dialogs(), this, QStringLiteral(u"前回の内容を復元できませんでした。"),
                    QString::fromStdString(path), error);
    return;
  }
  StatusText->setText(QStringLiteral(u"前回の内容を復元しました（Ctrl+Z で元に戻せます）"));
}

void TMainForm::D1Click() {
  if (Editor == nullptr) {
    Editor = new TDotEditor(workspace_, this);
    Editor->ApplyChoices(workspace_->EditorSetting);
    connect(Editor, &TDotEditor::selectionChanged, this,
            [this](std::optional<screen::DotRect> shown) { editorSelection_ = shown; });
    connect(Editor, &TDotEditor::pairWanted, this, &TMainForm::ShowPairInText);
  }
  Editor->show();
  Editor->raise();
  Editor->activateWindow();
}

void TMainForm::N6Click() {
  TSettigDialog dialog(this, dialogs());
  dialog.Setting = Setting;
  if (dialogs().exec(dialog) == QDialog::Accepted) {
    Setting = dialog.Setting;
    ViewSizeChange();
    CreateBmpPallet();
    DobleScreenClear();
    emit workspace_->settingsChanged();
  }
}

void TMainForm::AboutClick() {
  TVersionDialog dialog(this);
  dialog.Setting = Setting;
  dialogs().exec(dialog);
}
