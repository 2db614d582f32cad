// The file dialogs' type column and icons come from names alone: a listed
// pipe with no writer and a file whose name gives no type are never opened,
// so a folder such as /proc cannot stop the window.
#include "forms/support/file_types.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QFileSystemModel>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <atomic>
#include <chrono>
#include <thread>

#include "forms/support/dialog_seam.h"
#include "temp_dir.h"

namespace {

// A pipe with no writer stands in for a file whose read never returns: opening
// it to read waits until a writer comes. The watchdog comes as that writer
// after a while, so that a test that opened it fails instead of hanging.
class PipeWatchdog {
 public:
  explicit PipeWatchdog(std::string fifo) : fifo_(std::move(fifo)) {
    thread_ = std::thread([this] {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!done_ && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      if (done_) return;
      // Opens only while a reader waits, which lets that reader go on.
      const int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        opened_ = true;
        ::close(fd);
      }
    });
  }
  ~PipeWatchdog() {
    done_ = true;
    thread_.join();
  }
  // Someone had the pipe open to read when the watchdog came.
  bool sawAReader() const { return opened_; }

 private:
  std::string fifo_;
  std::atomic<bool> done_{false}, opened_{false};
  std::thread thread_;
};

struct Folder {
  TempDir dir;
  Folder() {
    EXPECT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    // PNG bytes under names that say otherwise: read, they would say PNG.
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.save(QString::fromStdString(dir / "picture-without-extension"), "PNG");
    image.save(QString::fromStdString(dir / "notes.txt"), "PNG");
    WriteAll(dir / "drawing.png", "not a picture");
    std::filesystem::create_directory(dir / "folder");
  }
};

TEST(FileTypes, NamesComeFromTheNameAndTheKindAlone) {
  Folder folder;
  PipeWatchdog watchdog(folder.dir / "pipe");
  const NameOnlyFileTypes types;
  auto typeOf = [&](const char* name) {
    return types.type(QFileInfo(QString::fromStdString(folder.dir / name)));
  };
  const QString png = typeOf("drawing.png");
  const QString text = typeOf("notes.txt");
  EXPECT_NE(png, text);
  EXPECT_TRUE(png.contains("PNG")) << png.toStdString();
  EXPECT_FALSE(text.contains("PNG")) << text.toStdString();
  EXPECT_EQ(typeOf("picture-without-extension"), QStringLiteral(u"ファイル"));
  const QString pipe = typeOf("pipe");
  EXPECT_FALSE(pipe.isEmpty());
  EXPECT_NE(pipe, QStringLiteral(u"ファイル"));
  EXPECT_NE(typeOf("folder"), QStringLiteral(u"ファイル"));
  for (const char* name : {"pipe", "picture-without-extension", "folder"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(types.icon(QFileInfo(QString::fromStdString(folder.dir / name))).isNull());
  }
  EXPECT_FALSE(watchdog.sawAReader());
}

TEST(FileTypes, EveryFileDialogListsAFolderWithoutOpeningItsFiles) {
  Folder folder;
  PipeWatchdog watchdog(folder.dir / "pipe");
  const QString path = QString::fromStdString(folder.dir.path().string());
  std::unique_ptr<QFileDialog> dialogs[] = {
      NewFileDialog(nullptr, QFileDialog::AcceptOpen, path, "*", ""),
      NewFileDialog(nullptr, QFileDialog::AcceptSave, path, "*", "bmp"),
      NewFolderDialog(nullptr, path)};
  for (auto& dialog : dialogs) {
    SCOPED_TRACE(dialog->acceptMode());
    EXPECT_NE(dynamic_cast<const NameOnlyFileTypes*>(dialog->iconProvider()), nullptr);
    auto* model = dialog->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    // The listing as the dialog's view asks for it, types and icons included,
    // on this thread: a read of the pipe would stop right here.
    const QModelIndex root = model->index(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) >= 1; }));
    for (int row = 0; row < model->rowCount(root); ++row) {
      for (int column = 0; column < model->columnCount(root); ++column) {
        model->data(model->index(row, column, root), Qt::DisplayRole);
        model->data(model->index(row, column, root), Qt::DecorationRole);
      }
    }
    if (dialog->fileMode() == QFileDialog::Directory) continue;
    const QModelIndex bare =
        model->index(QString::fromStdString(folder.dir / "picture-without-extension"));
    EXPECT_EQ(model->type(bare), QStringLiteral(u"ファイル"));
    // A name typed into the dialog is looked up as it is typed, the pipe too.
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    dialog->show();
    name->setText(QString::fromStdString(folder.dir / "pipe"));
    QTest::qWait(300);
    dialog->hide();
  }
  EXPECT_FALSE(watchdog.sawAReader());
}

}  // namespace
