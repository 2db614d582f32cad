/*
 * Lists kept texts for the user to pick one, each row labelled by reading its file. Rows are added
 * in the order of the paths, and the chosen row is turned back into a path by its index, so the
 * list must never be sorted or filtered on its own.
 */
#include "forms/support/recovery_dialog.h"

#include <QDateTime>
#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "common/file_io.h"
#include "common/recovery.h"
#include "forms/support/error_text.h"
#include "screen/data_file.h"

namespace {

// Enough of a text to know it again by, and no more.
constexpr qsizetype kShownCharacters = 24;

}  // namespace

TRecoveryDialog::TRecoveryDialog(const std::vector<std::string>& paths, QWidget* parent)
    : QDialog(parent), paths_(paths) {
  setObjectName("RecoveryDialog");
  setWindowTitle(QStringLiteral(u"前回の内容を復元"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral(u"復元する内容を選んでください（新しい順）"), this));
  RecoveryList = new QListWidget(this);
  RecoveryList->setObjectName("RecoveryList");
  for (const std::string& path : paths_) RecoveryList->addItem(RecoveryLabel(path));
  // On an empty list this selects nothing, and chosen() then returns an empty path.
  RecoveryList->setCurrentRow(0);
  RecoveryList->setMinimumWidth(RecoveryList->sizeHintForColumn(0) + 40);
  layout->addWidget(RecoveryList);
  Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(Buttons);
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(RecoveryList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

// Looks only at the current row, not at how the dialog ended: after Cancel it still names a path,
// so check the dialog's result first.
std::string TRecoveryDialog::chosen() const {
  const int row = RecoveryList->currentRow();
  return row >= 0 && row < static_cast<int>(paths_.size()) ? paths_[static_cast<std::size_t>(row)]
                                                           : std::string();
}

QString RecoveryLabel(const std::string& path) {
  const long long written = common::RecoveryTime(path);
  const QString when = written < 0 ? QStringLiteral("?")
                                   : QDateTime::fromSecsSinceEpoch(written).toLocalTime().toString(
                                         QStringLiteral("yyyy/MM/dd HH:mm:ss"));
  // A kept text is UTF-8 and may be a little over a data file's limit.
  const common::ReadResult read = common::ReadRegularFile(path, 4 * screen::kMaxDataFileBytes);
  // An unreadable file keeps its row, so the row numbers still match the paths.
  if (read.error) {
    return QStringLiteral(u"%1　読めません（%2）").arg(when, JapaneseReason(read.error));
  }
  QString text = QString::fromUtf8(read.bytes.data(), static_cast<qsizetype>(read.bytes.size()));
  // Stops at the first CR or LF, so a CRLF ending leaves no stray CR in the label.
  const qsizetype lineEnd = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
  QString first = text.left(lineEnd < 0 ? text.size() : lineEnd);
  // A line of 24 characters is shown whole; one of 25 is cut to 24 plus the ellipsis.
  if (first.size() > kShownCharacters) first = first.left(kShownCharacters) + u'…';
  return QStringLiteral(u"%1　%2 バイト　%3")
      .arg(when, GroupedNumber(read.bytes.size()),
           first.isEmpty() ? QStringLiteral(u"（空行）") : first);
}
