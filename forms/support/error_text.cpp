/*
 * Turns the core's error values into Japanese text for message boxes and status lines. File,
 * picture and video errors, code faults and BDF font faults each have their own switch from kind
 * to sentence, which fills in the numbers and words the error carries. Reasons worded in English
 * by a library are first compared with the known animation limits, and are otherwise quoted in
 * brackets after the Japanese. The functions keep no state between calls apart from a few regular
 * expressions built on first use, so they can be called in any order.
 */
#include "forms/support/error_text.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstring>

namespace {

using common::ErrorKind;
using common::PictureFault;

// kOther, and any value without a case, leaves the switch for the general sentence at the end.
// JapaneseReason also takes its folder wording from here, so kIsFolder and a kNotRegular error
// with type kFolder read the same.
QString FileTypeText(common::FileType type) {
  switch (type) {
    case common::FileType::kFolder:
      return QStringLiteral(u"フォルダーです（ファイルではありません）");
    case common::FileType::kDevice:
      return QStringLiteral(u"デバイスです（通常のファイルではありません）");
    case common::FileType::kFifo:
      return QStringLiteral(u"名前付きパイプです（通常のファイルではありません）");
    case common::FileType::kSocket:
      return QStringLiteral(u"ソケットです（通常のファイルではありません）");
    case common::FileType::kOther:
      break;
  }
  return QStringLiteral(u"通常のファイルではありません");
}

// Gives the middle part of a sentence: JapaneseReason puts the format's name in front and the
// library's detail and the frame behind, so these phrases carry no closing mark of their own.
QString FaultText(const common::Error& error) {
  switch (error.fault) {
    case PictureFault::kBadHeader:
      return QStringLiteral(u"ヘッダーの値が正しくありません");
    case PictureFault::kTruncated:
      return QStringLiteral(u"ファイルが途中で切れています");
    case PictureFault::kCorruptData:
      return QStringLiteral(u"画像データが壊れています");
    case PictureFault::kBadChecksum:
      return QStringLiteral(u"チェックサムが合いません");
    case PictureFault::kTooMuchData:
      return QStringLiteral(u"画像データがヘッダーの示す大きさより多すぎます");
    case PictureFault::kBadSample:
      return QStringLiteral(u"範囲外の値があります");
    case PictureFault::kTooManyScans:
      return QStringLiteral(u"プログレッシブ JPEG のスキャンが多すぎます");
    case PictureFault::kAppleCgbi:
      return QStringLiteral(u"Apple の CgBI 形式で、標準の PNG ではありません");
    case PictureFault::kOther:
      break;
  }
  return QStringLiteral(u"読み取れません");
}

// A number the picture library wrote, grouped for reading.
QString Grouped(const QString& digits, std::uint64_t times = 1) {
  // The digits come from \d+ captures, so the conversion can fail only on a number too big for 64
  // bits, which then reads as 0. A factor of 100 turns megapixels into units of 万 (10,000) pixels:
  // "40" becomes "4,000".
  return GroupedNumber(digits.toULongLong() * times);
}

// A system or library reason, kept in its own words inside brackets; the
// frame of an animation a fault lies in is named in Japanese.
QString Aside(const std::string& words) {
  // Without this an error that has no detail would end in a pair of empty brackets.
  if (words.empty()) return {};
  static const QRegularExpression frame(QStringLiteral("\\bframe (\\d+)"));
  QString text = QString::fromStdString(words);
  // Each round searches the changed text from its start again. That ends because the replacement
  // no longer holds "frame" before a number. "bad data in frame 1200" becomes "（bad data in 1,200
  // フレーム目）"; the \b leaves a word such as "keyframe 3" alone.
  for (QRegularExpressionMatch m = frame.match(text); m.hasMatch(); m = frame.match(text)) {
    text.replace(m.capturedStart(), m.capturedLength(),
                 QStringLiteral(u"%1 フレーム目").arg(Grouped(m.captured(1))));
  }
  return QStringLiteral(u"（%1）").arg(text);
}

// The limits on animations, which the picture library words in English;
// empty for any other reason.
QString AnimationLimitText(const common::Error& error, const QString& format) {
  // The patterns are anchored at both ends and must follow the library's wording exactly. If that
  // wording changes, nothing matches, the result is empty, and JapaneseReason falls back to its
  // general sentence with the English in brackets.
  static const QRegularExpression frames(QStringLiteral("^more than (\\d+) frames$"));
  static const QRegularExpression pixels(
      QStringLiteral("^(\\d+) frames of (\\d+) x (\\d+) pixels, over (\\d+) megapixels in all$"));
  static const QRegularExpression canvas(
      QStringLiteral("^animation canvas over (\\d+) megapixels$"));
  const QString detail = QString::fromStdString(error.detail);
  if (const QRegularExpressionMatch m = frames.match(detail); m.hasMatch()) {
    return QStringLiteral(u"%1 ファイルのフレームが多すぎます（%2 フレームまで）")
        .arg(format, Grouped(m.captured(1)));
  }
  if (const QRegularExpressionMatch m = pixels.match(detail); m.hasMatch()) {
    // The last capture is in megapixels but the sentence counts in 万, hence the factor: 50
    // megapixels is shown as 5,000 万ピクセル.
    return QStringLiteral(
               u"%1 ファイルのフレームが大きすぎます（%2 フレーム × %3 × %4 ピクセル。合わせて "
               u"%5 万ピクセルまで）")
        .arg(format, Grouped(m.captured(1)), Grouped(m.captured(2)), Grouped(m.captured(3)),
             Grouped(m.captured(4), 100));
  }
  if (const QRegularExpressionMatch m = canvas.match(detail); m.hasMatch()) {
    return QStringLiteral(u"%1 アニメーションの画面が大きすぎます（%2 万ピクセルまで）")
        .arg(format, Grouped(m.captured(1), 100));
  }
  return {};
}

// A place in a video: "3:39", or "0:01.500" where it has milliseconds.
QString VideoTime(std::int64_t ms) {
  // Minutes are not carried into hours: 3,725,000 ms gives "62:05". Seconds are padded to two
  // digits and milliseconds to three, so 1,005 ms gives "0:01.005" and not "0:01.5". Expects a
  // time of zero or more.
  const std::int64_t seconds = ms / 1000, rest = ms % 1000;
  QString text = QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar(u'0'));
  if (rest != 0) text += QStringLiteral(".%1").arg(rest, 3, 10, QChar(u'0'));
  return text;
}

// An err of 0 means there is no system reason to quote. Aside takes a std::string, so strerror's
// text is copied at once, before a later call can overwrite its buffer.
QString SystemAside(int err) { return err != 0 ? Aside(std::strerror(err)) : QString(); }

}  // namespace

// Commas go in from the right, so an insertion does not shift the places still to come. For
// 1048576 (7 digits) they go in at 4 and then at 1; the next position, -2, ends the loop. Stopping
// at 0 keeps "576" from becoming ",576". The separator does not depend on the locale.
QString GroupedNumber(std::uint64_t number) {
  QString digits = QString::number(number);
  for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, u',');
  return digits;
}

// A larger unit is used only for an exact multiple, so nothing is rounded: 65,536 is "64 KiB", but
// 1,536 stays "1,536 バイト". The >= tests matter for 0, which is a multiple of everything and would
// otherwise read "0 MiB".
QString NaturalBytes(std::uint64_t bytes) {
  constexpr std::uint64_t kKiB = 1024, kMiB = kKiB * 1024;
  if (bytes >= kMiB && bytes % kMiB == 0) return GroupedNumber(bytes / kMiB) + " MiB";
  if (bytes >= kKiB && bytes % kKiB == 0) return GroupedNumber(bytes / kKiB) + " KiB";
  return GroupedNumber(bytes) + QStringLiteral(u" バイト");
}

// The fields of the error change meaning with its kind: value is a size in bytes for kTooLarge, a
// line number for kLineTooLong and a frame for kBrokenPicture. Look at the case before reusing a
// field.
QString JapaneseReason(const common::Error& error) {
  const QString format = QString::fromLatin1(common::PictureFormatName(error.format));
  switch (error.kind) {
    case ErrorKind::kNone:
      return {};
    case ErrorKind::kNoName:
      return QStringLiteral(u"ファイル名がありません");
    case ErrorKind::kNotFound:
      return QStringLiteral(u"ファイルまたはフォルダーが見つかりません");
    case ErrorKind::kIsFolder:
      return FileTypeText(common::FileType::kFolder);
    case ErrorKind::kNotRegular:
      return FileTypeText(error.fileType);
    case ErrorKind::kPermission:
      return QStringLiteral(u"アクセスが許可されていません");
    case ErrorKind::kNoSpace:
      return QStringLiteral(u"ディスクの空き容量が足りません");
    case ErrorKind::kReadOnly:
      return QStringLiteral(u"読み取り専用のファイルシステムです");
    case ErrorKind::kTooLarge:
      // A value of 0 stands for a size that is not known, so only the limit is named. Otherwise
      // the size is given to the byte beside the rounder limit: 1,048,577 バイト against 1 MiB.
      if (error.value == 0) {
        return QStringLiteral(u"ファイルが大きすぎます（%1 まで）").arg(NaturalBytes(error.limit));
      }
      return QStringLiteral(u"ファイルが大きすぎます（%1 バイト。%2 まで）")
          .arg(GroupedNumber(error.value), NaturalBytes(error.limit));
    case ErrorKind::kLineTooLong:
      return QStringLiteral(u"%1 行目が長すぎます（%2 文字まで）")
          .arg(GroupedNumber(error.value), GroupedNumber(error.limit));
    case ErrorKind::kTooManyLines:
      return QStringLiteral(u"行が多すぎます（%1 行まで）").arg(GroupedNumber(error.limit));
    case ErrorKind::kReadFailed:
      return QStringLiteral(u"読み込みに失敗しました") + SystemAside(error.err);
    case ErrorKind::kWriteFailed:
      return QStringLiteral(u"書き込みに失敗しました") + SystemAside(error.err);
    case ErrorKind::kCannotCreate:
      // The folder's name is filled in before the system's reason is joined on, so a percent sign
      // in that reason is not taken for a placeholder.
      return QStringLiteral(u"フォルダー %1 にファイルを作れません")
                 .arg(QString::fromStdString(error.path)) +
             SystemAside(error.err);
    case ErrorKind::kNotDurable:
      return QStringLiteral(
          u"保存しましたが、フォルダーへの記録を確定できなかったため、"
          u"停電などで失われるおそれがあります");
    case ErrorKind::kNotPicture:
      return QStringLiteral(u"読み込める画像ではありません（%1）")
          .arg(QString::fromStdString(common::PictureFormatList("、", "、")));
    case ErrorKind::kBrokenPicture:
      // Built in order from the format, the fault, the library's own words and the place in the
      // animation. A negative millis means the place is not known; 0 is a real place, the very
      // start. A value of 1200 with millis 40000 adds "（1,200 フレーム目、0:40）".
      return QStringLiteral(u"%1 ファイルが壊れています：").arg(format) + FaultText(error) +
             Aside(error.detail) +
             (error.millis >= 0 ? QStringLiteral(u"（%1 フレーム目、%2）")
                                      .arg(GroupedNumber(error.value), VideoTime(error.millis))
                                : QString());
    case ErrorKind::kUnsupported:
      // Animations over a limit arrive as kUnsupported too. They have to be tried first, or the
      // user would be told that the kind of file is not supported when it is merely too big.
      if (const QString limit = AnimationLimitText(error, format); !limit.isEmpty()) return limit;
      return QStringLiteral(u"この種類の %1 ファイルには対応していません").arg(format) +
             Aside(error.detail);
    case ErrorKind::kPictureTooLarge:
      // The limit is held in pixels and shown in 万, so 40,000,000 reads as 4,000; the division
      // drops any remainder under 10,000. The casts expect width and height not to be negative, as
      // a negative one would wrap to a huge number.
      return QStringLiteral(u"画像が大きすぎます（%1 × %2 ピクセル。%3 万ピクセルまで）")
          .arg(GroupedNumber(static_cast<std::uint64_t>(error.width)),
               GroupedNumber(static_cast<std::uint64_t>(error.height)),
               GroupedNumber(error.limit / 10'000));
    case ErrorKind::kCropOutside:
      return QStringLiteral(u"切り抜く位置が画像（%1 × %2 ピクセル）の外です")
          .arg(GroupedNumber(static_cast<std::uint64_t>(error.width)),
               GroupedNumber(static_cast<std::uint64_t>(error.height)));
    case ErrorKind::kEmptyImage:
      return QStringLiteral(u"画像が空です");
    case ErrorKind::kOutOfMemory:
      return QStringLiteral(u"メモリが足りません");
    case ErrorKind::kNoVideoStream:
      return QStringLiteral(u"動画のストリームがありません");
    case ErrorKind::kNoDecoder:
      return QStringLiteral(u"この動画の形式（%1）を読み込むデコーダーがありません")
          .arg(QString::fromStdString(error.detail));
    case ErrorKind::kVideoStalled:
      return QStringLiteral(u"動画の読み込みが %1 秒間進まなかったため中止しました")
          .arg(error.limit);
    case ErrorKind::kTooManyFrames:
      // A value of 0 frames marks an empty range, for which the advice on rate and length below
      // would make no sense. The frame count is printed as the error gives it, not worked out here
      // from millis and rate.
      if (error.value == 0) return QStringLiteral(u"範囲が空です（開始が動画の終わり以降です）");
      return QStringLiteral(
                 u"%1 を毎秒 %2 フレームで読み込むと %3 フレームになりますが、"
                 u"文字列に入るのは %4 フレームまでです。レートを下げるか範囲を短くしてください")
          .arg(VideoTime(error.millis), QString::number(error.rate), GroupedNumber(error.value),
               GroupedNumber(error.limit));
  }
  // Placed after the switch and not in a default case, which lets a compiler warn when a new kind
  // has no case here.
  return QStringLiteral(u"不明なエラーです");
}

// There are two ways out. Cases that return at once give a sentence without a line number; cases
// that set words and break get the line put in front at the end. A new kind has to take one way or
// the other, depending on whether its fault lies in a line of the code read.
QString CodeFaultText(const code::CodeFault& fault) {
  using K = code::CodeFaultKind;
  const QString token = QString::fromStdString(fault.token);
  // Clamped before the cast, because -1 as an unsigned 64-bit number would print as
  // 18,446,744,073,709,551,615.
  const QString limit = GroupedNumber(static_cast<std::uint64_t>(std::max(fault.limit, 0)));
  QString words;
  switch (fault.kind) {
    case K::kNone:
      return {};
    case K::kBadIdentifier:
      return QStringLiteral(u"「%1」は名前に使えません（英字・数字・_ で、数字以外で始まる名前）")
          .arg(token);
    case K::kKeywordName:
      return QStringLiteral(u"「%1」は C の予約語なので配列名に使えません").arg(token);
    case K::kBadRegion:
      // The screen's size is part of the wording here and in BdfFaultText's kGlyphTooLarge, so
      // both texts must be changed by hand if the size ever changes.
      return QStringLiteral(u"範囲 %1 が画面（144 × 48）に収まっていません").arg(token);
    case K::kBadBytesPerLine:
      // One call with both arguments fills the placeholders in a single pass. With chained calls,
      // a token that itself contains "%2" would have the limit written into it.
      return QStringLiteral(u"1 行のバイト数 %1 は 1 から %2 までにしてください").arg(token, limit);
    case K::kBadLineNumber:
      return QStringLiteral(u"行番号の値 %1 は使えません").arg(token);
    case K::kLineNumberTooLarge:
      return QStringLiteral(u"行番号が %1 になり、%2 を超えます").arg(token, limit);
    case K::kTooManyGlyphs:
      // The order is turned round here: %1 is the limit and %2 the token, so the arguments are
      // swapped to match.
      return QStringLiteral(
                 u"この大きさの字形は画面に %1 個までしか並びません（「%2」が超えています）")
          .arg(limit, token);
    case K::kEmpty:
      return QStringLiteral(u"データがありません");
    case K::kUnknownToken:
      words = QStringLiteral(u"「%1」はここにあってはならない語です").arg(token);
      break;
    case K::kValueOutOfRange:
      words = QStringLiteral(u"「%1」は 0 から 255 の範囲外です").arg(token);
      break;
    case K::kMissingValue:
      words = QStringLiteral(u"値が抜けています");
      break;
    case K::kUnterminated:
      words = QStringLiteral(u"配列が「};」で閉じられていません");
      break;
    case K::kTrailingText:
      words = QStringLiteral(u"配列の後ろに余計な「%1」があります").arg(token);
      break;
    case K::kLineNumbersOutOfOrder:
      words = QStringLiteral(u"行番号 %1 が前の行より大きくありません").arg(token);
      break;
    case K::kBadHeader:
      words = QStringLiteral(u"注記の大きさの値が正しくありません");
      break;
    case K::kTooManyBytes:
      words = QStringLiteral(u"「%1」から先のバイトが多すぎます").arg(token);
      break;
    case K::kTooFewBytes:
      words = QStringLiteral(u"バイトが足りません（%1 バイト必要です）").arg(limit);
      break;
    case K::kNotMultipleOfWidth:
      words = QStringLiteral(u"バイト数が幅 %1 列の倍数ではありません").arg(limit);
      break;
    case K::kNotMultipleOfHeight:
      words = QStringLiteral(u"バイト数が高さ %1 帯の倍数ではありません").arg(limit);
      break;
    case K::kTooWide:
      words = QStringLiteral(u"幅が画面の %1 列を超えます").arg(limit);
      break;
    case K::kNeedWidth:
      words = QStringLiteral(u"幅がわかりません（1 帯より多いバイトには幅の指定が必要です）");
      break;
    case K::kTooManyFrames:
      words = QStringLiteral(u"「%1」から先のフレームが多すぎます（%2 フレームまで）")
                  .arg(token, limit);
      break;
    case K::kTooFewFrames:
      words = QStringLiteral(u"フレームが足りません（%1 フレーム必要です）").arg(limit);
      break;
    case K::kBadPackedStream:
      // Here limit carries the number of the broken frame, not a maximum.
      words = QStringLiteral(u"圧縮されたフレームが壊れています（フレーム %1）").arg(limit);
      break;
    case K::kBadQualifier:
      return QStringLiteral(u"「%1」は修飾子に使えません（C の語・数・文字列と対応した括弧だけ）")
          .arg(token);
    case K::kBadHeaderName:
      return QStringLiteral(u"「%1」はヘッダーのファイル名に使えません").arg(token);
    case K::kBadOrg:
      return QStringLiteral(u"アドレス %1 は 0 から %2 までにしてください").arg(token, limit);
    case K::kChoicesClash:
      return QStringLiteral(u"%1 は一緒には選べません").arg(token);
    case K::kBadPlaceholder:
      words = QStringLiteral(u"「%1」はテンプレートの差し込み語として使えません").arg(token);
      break;
  }
  return fault.line > 0 ? QStringLiteral(u"%1 行目：").arg(fault.line) + words : words;
}

// Chaining the calls is harmless here because both arguments are numbers, which cannot contain a
// placeholder. The lowest placeholder is filled first, so line has to come before character.
QString FaultMessage(const screen::ReadOutcome& fault) {
  return QStringLiteral(u"Line:%1 Char:%2 に不正な文字列が発見されました")
      .arg(fault.line)
      .arg(fault.character);
}

QString PairFaultText(const screen::ReadOutcome& fault) {
  return QStringLiteral(u"%1 行目 %2 文字目に不正な文字列があります")
      .arg(fault.line)
      .arg(fault.character);
}

// Unlike CodeFaultText, every kind except kNone goes through the line prefix at the end, so a case
// here only sets why. The limits are passed as plain numbers and appear without commas: 1000, not
// 1,000.
QString BdfFaultText(const drawing::BdfFault& f) {
  using K = drawing::BdfFaultKind;
  const QString token = QString::fromStdString(f.token);
  QString why;
  switch (f.kind) {
    case K::kNone:
      return {};
    case K::kTooLarge:
      why = QStringLiteral(u"%1 バイトを超えていて、BDF フォントとしては大きすぎます").arg(f.limit);
      break;
    case K::kNotBdf:
      why = QStringLiteral(u"BDF フォントではありません（STARTFONT がありません）");
      break;
    case K::kLineTooLong:
      why = QStringLiteral(u"%1 文字を超える行があります").arg(f.limit);
      break;
    case K::kBadNumbers:
      why = QStringLiteral(u"「%1」の数が正しくありません").arg(token);
      break;
    case K::kOutOfPlace:
      why = QStringLiteral(u"「%1」が BDF では置けない場所にあります").arg(token);
      break;
    case K::kNoBoundingBox:
      why = QStringLiteral(u"FONTBOUNDINGBOX より前にグリフがあります");
      break;
    case K::kGlyphTooLarge:
      why = QStringLiteral(u"「%1」のグリフが 144 × 48 の画面より大きいです").arg(token);
      break;
    case K::kTooManyGlyphs:
      why = QStringLiteral(u"グリフが %1 個を超えています").arg(f.limit);
      break;
    case K::kBadBitmapRow:
      why = QStringLiteral(u"BITMAP の行が 16 進数でないか、幅に足りません");
      break;
    case K::kMissing:
      why = QStringLiteral(u"グリフに %1 がありません").arg(token);
      break;
    case K::kNotUnicode:
      why = QStringLiteral(u"文字コードが ISO 10646 でも 8859-1 でもありません");
      break;
    case K::kUnfinished:
      why = QStringLiteral(u"グリフの途中か ENDFONT の前でファイルが終わっています");
      break;
  }
  return f.line > 0 ? QStringLiteral(u"%1 行目：").arg(f.line) + why : why;
}
