/*
 * Builds the list from which one of several kept texts is picked, and names and draws its rows.
 * The constructor asks RecoveryLabel and RecoveryPicture about each path, and both go through
 * KeptBytes, which turns a file into the bytes the frame functions work on. Each call reads the
 * file afresh. A file that cannot be read still gets a row, with the reason in its label and no
 * picture.
 */
#include "forms/support/recovery_dialog.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

#include "common/file_io.h"
#include "common/recovery.h"
#include "forms/support/error_text.h"
#include "screen/data_file.h"
#include "screen/dot_pattern.h"
#include "screen/frames.h"

namespace {

// The kept text as the dot-pattern reader takes it: UTF-16 units to the
// single bytes the reader counts.
std::optional<std::string> KeptBytes(const std::string& path, common::Error* error = nullptr) {
  // A kept text is UTF-8 and may be a little over a data file's limit.
  const common::ReadResult read = common::ReadRegularFile(path, 4 * screen::kMaxDataFileBytes);
  if (read.error) {
    if (error != nullptr) *error = read.error;
    return std::nullopt;
  }
  // Bytes that are not valid UTF-8 become replacement characters here instead of an error, so only
  // a failed read yields nullopt.
  const QString text =
      QString::fromUtf8(read.bytes.data(), static_cast<qsizetype>(read.bytes.size()));
  return screen::ToDotBytes(text.toStdU16String());
}

}  // namespace

TRecoveryDialog::TRecoveryDialog(const std::vector<std::string>& paths, QWidget* parent, QRgb back,
                                 QRgb word)
    : QDialog(parent), paths_(paths) {
  setObjectName("RecoveryDialog");
  setWindowTitle(QStringLiteral(u"前回の内容を復元"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral(u"復元する内容を選んでください（新しい順）"), this));
  RecoveryList = new QListWidget(this);
  RecoveryList->setObjectName("RecoveryList");
  // A sprite's first pairs are all 00: the picture tells the texts apart.
  RecoveryList->setIconSize(QSize(2 * screen::kScreenColumns, 2 * screen::kScreenRows));
  // One row for each path, in order, unreadable ones included: chosen() uses the row number as the
  // index into paths_, so skipping or sorting rows would return the wrong file.
  for (const std::string& path : paths_) {
    auto* item = new QListWidgetItem(RecoveryLabel(path), RecoveryList);
    const QImage picture = RecoveryPicture(path, back, word);
    if (!picture.isNull())
      item->setIcon(QPixmap::fromImage(picture.scaled(RecoveryList->iconSize())));
  }
  RecoveryList->setCurrentRow(0);
  RecoveryList->setMinimumWidth(RecoveryList->sizeHintForColumn(0) + 40);
  layout->addWidget(RecoveryList);
  Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(Buttons);
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(RecoveryList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

std::string TRecoveryDialog::chosen() const {
  const int row = RecoveryList->currentRow();
  // Without a current row, as with an empty list, Qt gives -1 and the result is the empty string.
  return row >= 0 && row < static_cast<int>(paths_.size()) ? paths_[static_cast<std::size_t>(row)]
                                                           : std::string();
}

QString RecoveryLabel(const std::string& path) {
  const long long written = common::RecoveryTime(path);
  const QString when = written < 0 ? QStringLiteral("?")
                                   : QDateTime::fromSecsSinceEpoch(written).toLocalTime().toString(
                                         QStringLiteral("yyyy/MM/dd HH:mm:ss"));
  common::Error error;
  const std::optional<std::string> bytes = KeptBytes(path, &error);
  if (!bytes) return QStringLiteral(u"%1　読めません（%2）").arg(when, JapaneseReason(error));
  const std::string source = common::RecoverySource(path);
  const QString from = source.empty() ? QStringLiteral(u"保存していないテキスト")
                                      : QFileInfo(QString::fromStdString(source)).fileName();
  // All four values go into one arg() call, which substitutes in a single pass: a file name
  // containing %4 stays as it is. The size is that of the stored file, not of the converted bytes.
  return QStringLiteral(u"%1　%2 フレーム　%3　%4 バイト")
      .arg(
          when, GroupedNumber(static_cast<std::uint64_t>(screen::FrameCountOf(*bytes))), from,
          GroupedNumber(common::ReadRegularFile(path, 4 * screen::kMaxDataFileBytes).bytes.size()));
}

QImage RecoveryPicture(const std::string& path, QRgb back, QRgb word) {
  const std::optional<std::string> bytes = KeptBytes(path);
  if (!bytes) return {};
  const screen::FrameSpan first = screen::FrameSpanOf(*bytes, 0);
  // Starts with no dots, so whatever the reader does not reach is drawn in back.
  screen::DotScreen dots{};
  // A faulty pair ends the picture where the reader stops, as the display would.
  (void)screen::ReadDotPattern(
      std::string_view(*bytes).substr(first.begin, first.end - first.begin),
      [&](int band, int column, std::uint8_t value) {
        // Values beyond the last column are dropped, since they have no place in dots.
        if (column < screen::kScreenColumns) dots[screen::ByteIndex(band, column)] = value;
      });
  // RGB32 ignores the alpha byte, so colours given as plain 0xRRGGBB come out opaque.
  QImage image(screen::kScreenColumns, screen::kScreenRows, QImage::Format_RGB32);
  for (int y = 0; y < screen::kScreenRows; ++y) {
    for (int x = 0; x < screen::kScreenColumns; ++x) {
      image.setPixel(x, y, screen::GetDot(dots, x, y) ? word : back);
    }
  }
  return image;
}
