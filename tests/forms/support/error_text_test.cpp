// Every kind of core error in words: Japanese in the window, English on the
// command line.
#include "forms/support/error_text.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "common/error.h"
#include "tools/words.h"

namespace {

// One error of every kind, with the details that kind carries.
std::vector<common::Error> EveryKind() {
  std::vector<common::Error> errors;
  // Kinds are made by number from 1 through kTooManyFrames. Value 0 is left out, and a kind
  // numbered above kTooManyFrames would not be covered until this bound is moved.
  for (int k = 1; k <= static_cast<int>(common::ErrorKind::kTooManyFrames); ++k) {
    common::Error error(static_cast<common::ErrorKind>(k));
    // The details are filled in whatever the kind is, so a text that reads one of them finds a
    // real value. The path has two English words in a row on purpose: the window test has to cut
    // it out before it looks for phrases.
    error.path = "/home/user/my pictures/a file.png";
    error.err = EIO;
    error.format = common::PictureFormat::kPng;
    error.limit = 1024 * 1024;
    // One more than the limit: 1024 * 1024 is 1,048,576.
    error.value = 1048577;
    error.width = 10000;
    error.height = 6001;
    errors.push_back(error);
  }
  // The kinds that read further details.
  for (int f = 0; f <= static_cast<int>(common::PictureFault::kAppleCgbi); ++f) {
    // The detail is an English phrase, so the window test passes only if the Japanese text leaves
    // it out or keeps it inside full-width brackets.
    errors.push_back(common::BrokenPicture(
        common::PictureFormat::kJpeg, static_cast<common::PictureFault>(f), "Bogus marker length"));
  }
  for (auto type : {common::FileType::kFolder, common::FileType::kDevice, common::FileType::kFifo,
                    common::FileType::kSocket, common::FileType::kOther}) {
    // The first loop sets no fileType, so the words for each type are reached only here.
    common::Error error(common::ErrorKind::kNotRegular);
    error.fileType = type;
    errors.push_back(error);
  }
  for (int err : {ENOENT, EACCES, ENOSPC, EROFS, EISDIR, EIO}) {
    errors.push_back(common::ErrorFromErrno(err, "/tmp/x", common::ErrorKind::kWriteFailed));
  }
  return errors;
}

TEST(ErrorText, EveryKindIsJapaneseInTheWindow) {
  // Two ASCII words in a row outside brackets would be an English phrase;
  // a format's name, a unit or a number alone is not.
  const QRegularExpression englishPhrase("[A-Za-z]+[ ,.:;'-]+[A-Za-z]+");
  for (const common::Error& error : EveryKind()) {
    const QString text = JapaneseReason(error);
    SCOPED_TRACE(text.toStdString());
    ASSERT_FALSE(text.isEmpty());
    QString outside = text;
    outside.remove(QString::fromStdString(error.path));
    outside.remove(QRegularExpression(u"（[^）]*）"_qs));
    EXPECT_FALSE(englishPhrase.match(outside).hasMatch());
    // Looks for kana or kanji in what is left after the cuts, so Japanese found only inside the
    // brackets does not count.
    EXPECT_TRUE(outside.contains(QRegularExpression("[\\x{3040}-\\x{30FF}\\x{4E00}-\\x{9FFF}]")));
  }
}

TEST(ErrorText, EveryCodeFaultIsJapanese) {
  const QRegularExpression englishPhrase("[A-Za-z]+[ ,.:;'-]+[A-Za-z]+");
  for (const code::CodeFaultKind kind : code::kCodeFaultKinds) {
    // The quoted words would match the phrase pattern themselves, so they are removed below before
    // the check.
    const QString text = CodeFaultText({kind, 3, "two words", 80});
    SCOPED_TRACE(text.toStdString());
    ASSERT_FALSE(text.isEmpty());
    QString outside = text;
    outside.remove("two words");
    EXPECT_FALSE(englishPhrase.match(outside).hasMatch());
    EXPECT_TRUE(outside.contains(QRegularExpression("[\\x{3040}-\\x{30FF}\\x{4E00}-\\x{9FFF}]")));
  }
  // 0x100 is 256, one past the largest byte, and the line number 3 leads the sentence.
  EXPECT_EQ(CodeFaultText({code::CodeFaultKind::kValueOutOfRange, 3, "0x100", 0}),
            QStringLiteral(u"3 行目：「0x100」は 0 から 255 の範囲外です"));
}

TEST(ErrorText, EveryKindIsEnglishOnTheCommandLine) {
  for (const common::Error& error : EveryKind()) {
    const std::string text = cli::EnglishReason(error);
    SCOPED_TRACE(text);
    ASSERT_FALSE(text.empty());
    // The range from space to tilde is printable ASCII, so a line break fails here as well as any
    // byte of a Japanese character.
    EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~'; }));
  }
}

TEST(ErrorText, AFaultyPairInTheProgramsOwnWords) {
  EXPECT_EQ(FaultMessage({screen::ReadOutcome::kFault, 2, 5}),
            QStringLiteral(u"Line:2 Char:5 に不正な文字列が発見されました"));
}

TEST(ErrorText, NumbersAreGroupedAndLimitsInTheirUnit) {
  EXPECT_EQ(GroupedNumber(0), "0");
  EXPECT_EQ(GroupedNumber(999), "999");
  EXPECT_EQ(GroupedNumber(1048576), "1,048,576");
  EXPECT_EQ(NaturalBytes(1024 * 1024), "1 MiB");
  EXPECT_EQ(NaturalBytes(64 * 1024 * 1024), "64 MiB");
  EXPECT_EQ(NaturalBytes(65536), "64 KiB");
  // 1000 is no multiple of 1024, so it stays in bytes, with the digits grouped.
  EXPECT_EQ(NaturalBytes(1000), QStringLiteral(u"1,000 バイト"));
  common::Error tooLarge(common::ErrorKind::kTooLarge);
  tooLarge.limit = 1024 * 1024;
  tooLarge.value = 1048577;
  // The size is given in bytes and the limit in its unit: as 1 MiB both would look the same.
  EXPECT_EQ(JapaneseReason(tooLarge),
            QStringLiteral(u"ファイルが大きすぎます（1,048,577 バイト。1 MiB まで）"));
}

// Every way a BDF font is refused has its own Japanese words, its line first.
TEST(ErrorText, EveryBdfFaultIsJapanese) {
  using K = drawing::BdfFaultKind;
  // Line, word and limit are the same for every kind, so two equal texts mean that two kinds share
  // their words.
  QStringList seen;
  for (const K kind : {K::kTooLarge, K::kNotBdf, K::kLineTooLong, K::kBadNumbers, K::kOutOfPlace,
                       K::kNoBoundingBox, K::kGlyphTooLarge, K::kTooManyGlyphs, K::kBadBitmapRow,
                       K::kMissing, K::kNotUnicode, K::kUnfinished}) {
    const QString text = BdfFaultText({kind, 12, "BBX", 10});
    EXPECT_TRUE(text.startsWith(QStringLiteral(u"12 行目："))) << text.toStdString();
    EXPECT_FALSE(seen.contains(text)) << text.toStdString();
    seen << text;
  }
  // A fault left at its defaults stands for no fault and gives no text.
  EXPECT_TRUE(BdfFaultText({}).isEmpty());
}

}  // namespace
