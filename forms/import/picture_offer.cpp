/*
 * Tells pictures and binary files from dot-pattern text, and asks the user what to do with them or
 * with an animation cut short. NatureOf judges bytes, which FileHead can supply from a path, and
 * its verdict shapes the question OfferPictureImport puts. Both questions run through the
 * DialogSeam and give back the choice without importing anything.
 */
#include "forms/import/picture_offer.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "picture/formats.h"
#include "screen/data_file.h"

namespace {

// Enough for the longest signature, a TGA's header.
constexpr qint64 kHeadBytes = 64;

}  // namespace

FileNature NatureOf(std::string_view bytes) {
  // The signature is tried before the NUL search because picture data commonly holds NUL bytes
  // too; the other way round such a picture would come out as kBinary.
  const common::PictureFormat format = picture::DetectPictureFormat(bytes);
  if (format != common::PictureFormat::kUnknown) return {FileNature::kPicture, format};
  if (screen::HoldsNulByte(bytes)) return {FileNature::kBinary};
  return {};
}

std::string FileHead(const std::string& path) {
  QFile file(QFile::decodeName(path.c_str()));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.read(kHeadBytes).toStdString();
}

PictureOffer OfferPictureImport(const DialogSeam& dialogs, QWidget* parent, const QString& name,
                                const FileNature& nature) {
  const QString file = QFileInfo(name).fileName();
  const bool picture = nature.kind == FileNature::kPicture;
  // One arg call fills both places in a single pass, so a file name that itself contains %2 stays
  // as it is.
  const QString what =
      picture ? QStringLiteral(u"「%1」は %2 の画像です。")
                    .arg(file, QString::fromUtf8(common::PictureFormatName(nature.format)))
              : QStringLiteral(u"「%1」は NUL バイトを含むバイナリファイルです。").arg(file);
  const QString offer = picture
                            ? QStringLiteral(u"画像として読み込みますか？")
                            : QStringLiteral(u"画像を読み込みますか？（画像ファイルを選びます）");
  QMessageBox box(QMessageBox::Question, "Q_LVX",
                  what +
                      QStringLiteral(u"ドットパターンの文字列ではないので、テキストとしては"
                                     u"開きません。\n") +
                      offer,
                  QMessageBox::NoButton, parent);
  box.setObjectName("PictureOfferBox");
  QPushButton* import = box.addButton(
      picture ? QStringLiteral(u"画像を読み込む") : QStringLiteral(u"画像を読み込む..."),
      QMessageBox::AcceptRole);
  import->setObjectName("ImportButton");
  box.addButton(QStringLiteral(u"キャンセル"), QMessageBox::RejectRole)
      ->setObjectName("CancelButton");
  box.setDefaultButton(import);
  dialogs.exec(box);
  // Whatever ends the box other than the import button, Escape included, counts as declined.
  if (box.clickedButton() != import) return PictureOffer::kDeclined;
  return picture ? PictureOffer::kImportThis : PictureOffer::kChoosePicture;
}

bool OfferCompleteFrames(const DialogSeam& dialogs, QWidget* parent, int cutFrame,
                         const QString& reason) {
  // cutFrame counts from 1: a cut in frame 12 leaves 11 complete frames to offer.
  const int complete = cutFrame - 1;
  // reason is joined on after the numbers are filled in, so a percent sign in it is never taken
  // for a placeholder.
  QMessageBox box(
      QMessageBox::Question, "Q_LVX",
      QStringLiteral(u"アニメーションは %L1 フレーム目の途中で切れています。\n").arg(cutFrame) +
          reason +
          QStringLiteral(u"\n\n切れる前の %L1 フレームだけを読み込みますか？"
                         u"（切れた %L2 フレーム目は読み込みません）")
              .arg(complete)
              .arg(cutFrame),
      QMessageBox::NoButton, parent);
  box.setObjectName("CompleteFramesBox");
  QPushButton* take = box.addButton(QStringLiteral(u"%L1 フレームを読み込む").arg(complete),
                                    QMessageBox::AcceptRole);
  take->setObjectName("TakeButton");
  QPushButton* cancel = box.addButton(QStringLiteral(u"キャンセル"), QMessageBox::RejectRole);
  cancel->setObjectName("CancelButton");
  // Taking part of a file is never the choice Enter makes.
  box.setDefaultButton(cancel);
  dialogs.exec(box);
  return box.clickedButton() == take;
}
