/*
 * Tests for turning the bytes of a data file into UTF-16 text and back, and for the limits a file
 * must keep. Loading makes one character of each byte, apart from line ends, which become a single
 * \n, and a leading byte order mark, which is dropped. Saving writes \r\n for each break, so a
 * round trip can change a file's bytes. The refusal checks work on the raw bytes and report which
 * limit was passed and by what value.
 */
#include "screen/data_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "screen/frames.h"

namespace {

TEST(DataFile, EveryLineEndLoadsAsOneBreakAndSavesAsCrLf) {
  // "\r\r\n\n" is three breaks: a lone CR, a CR LF and a lone LF. The strings with a NUL carry
  // explicit lengths, since a plain literal would end at it.
  struct Case {
    std::string file;
    std::u16string text;
    std::string saved;
  } cases[] = {
      {"00\r\n01\r\n", u"00\n01\n", "00\r\n01\r\n"},
      {"00\n01\n", u"00\n01\n", "00\r\n01\r\n"},
      {"00\r01\r", u"00\n01\n", "00\r\n01\r\n"},
      {"\r\r\n\n", u"\n\n\n", "\r\n\r\n\r\n"},
      {std::string("\xff\0A", 3), std::u16string(u"\u00ff\0A", 3), std::string("\xff\0A", 3)},
      {"\xa0 \xa0\r\n", u"\u00a0 \u00a0\n", "\xa0 \xa0\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(screen::DataFileToText(c.file), c.text);
    EXPECT_EQ(screen::TextToDataFile(c.text), c.saved);
  }
}

TEST(DataFile, AByteOrderMarkAtTheStartIsDroppedAndNotSavedAgain) {
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    std::string file;
    std::u16string text;
  } cases[] = {
      {bom + "0102\r\n", u"0102\n"},
      {bom, u""},
      // Only at the very start: elsewhere the bytes are text like any other.
      {"01" + bom, u"01\u00EF\u00BB\u00BF"},
      {bom.substr(0, 2) + "01", u"\u00EF\u00BB01"},
      {bom + bom, u"\u00EF\u00BB\u00BF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // The mark counts only when whole: its first two bytes alone stay text.
    EXPECT_EQ(screen::StartsWithByteOrderMark(c.file), c.file.starts_with(bom));
    EXPECT_EQ(screen::DataFileToText(c.file), c.text);
  }
  EXPECT_EQ(screen::TextToDataFile(screen::DataFileToText(bom + "01\r\n")), "01\r\n");
}

TEST(DataFile, ANulByteAnywhereMarksABinaryFile) {
  using namespace std::string_literals;
  EXPECT_FALSE(screen::HoldsNulByte(""));
  EXPECT_FALSE(screen::HoldsNulByte("0102\r\n\xff\x01"));
  // The s suffix keeps the NUL in the string; without it these literals would be cut short and
  // hold no NUL to find.
  EXPECT_TRUE(screen::HoldsNulByte("\0"s));
  EXPECT_TRUE(screen::HoldsNulByte("0102\r\n\0"s));
  // Kept in pieces because \0 followed by 1 in one literal would be read as the single octal
  // escape \01.
  EXPECT_TRUE(screen::HoldsNulByte("\xff\xfe"s + "0\0"s + "1\0"s));  // UTF-16 text
}

TEST(DataFile, ParagraphSeparatorsSaveAsLineBreaks) {
  // A text document's raw text separates its lines with U+2029.
  EXPECT_EQ(screen::TextToDataFile(u"00\u202901\u2029"), "00\r\n01\r\n");
}

std::string CrLfLines(std::size_t lines) {
  std::string text;
  for (std::size_t i = 0; i < lines; ++i) text += "\r\n";
  return text;
}

TEST(DataFile, SizeLineLengthAndLineLimits) {
  const std::size_t line = screen::kMaxDataLineLength;
  // Exactly at the limit. Line ends do not count towards the length, so three such lines with
  // different ends pass.
  const std::string longest(line, '0');
  constexpr auto kNone = common::ErrorKind::kNone;
  constexpr auto kLine = common::ErrorKind::kLineTooLong;
  constexpr auto kSize = common::ErrorKind::kTooLarge;
  constexpr auto kLines = common::ErrorKind::kTooManyLines;
  // Lines count from 1, and a final line end opens no further line: kMaxDataLines breaks pass, but
  // "00" after them is one line too many. For too many lines the value is the first line over the
  // limit, not the file's total. A file over the size limit is refused for its size even when it
  // also has too many lines.
  struct Case {
    std::string name;
    std::string bytes;
    common::ErrorKind refusal;  // kNone when accepted
    std::uint64_t value;        // the line too long, or the size
  } cases[] = {
      {"empty", "", kNone, 0},
      {"longest line", longest, kNone, 0},
      {"longest lines, each line end", longest + "\r\n" + longest + "\r" + longest + "\n", kNone,
       0},
      {"one character too long", longest + "0", kLine, 1},
      {"too long after a CR LF", "00\r\n" + longest + "0", kLine, 2},
      {"too long after lone CRs", "\r\r" + longest + "0", kLine, 3},
      {"the most lines", std::string(screen::kMaxDataLines, '\n'), kNone, 0},
      {"the most lines, the last unended", std::string(screen::kMaxDataLines - 1, '\n') + "00",
       kNone, 0},
      {"one line too many", std::string(screen::kMaxDataLines, '\n') + "00", kLines,
       screen::kMaxDataLines + 1},
      {"a file of line ends", std::string(screen::kMaxDataFileBytes, '\n'), kLines,
       screen::kMaxDataLines + 1},
      {"CR LF lines", CrLfLines(screen::kMaxDataLines + 1), kLines, screen::kMaxDataLines + 1},
      {"the most CR LF lines", CrLfLines(screen::kMaxDataLines), kNone, 0},
      {"the most full frames",
       screen::FramesToText(std::vector<screen::DotScreen>(screen::kMaxFrames)), kNone, 0},
      {"one byte too many", std::string(screen::kMaxDataFileBytes + 1, '\n'), kSize,
       screen::kMaxDataFileBytes + 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const common::Error refusal = screen::DataFileRefusal(c.bytes);
    EXPECT_EQ(refusal.kind, c.refusal);
    if (refusal) {
      EXPECT_EQ(refusal.value, c.value);
      EXPECT_EQ(refusal.limit, c.refusal == kLine    ? screen::kMaxDataLineLength
                               : c.refusal == kLines ? screen::kMaxDataLines
                                                     : screen::kMaxDataFileBytes);
    }
  }
  // The limit itself is allowed. This check takes just a number, so a size of 2^40 can be tried
  // without holding such a file.
  EXPECT_FALSE(screen::DataFileSizeRefusal(screen::kMaxDataFileBytes));
  EXPECT_EQ(screen::DataFileSizeRefusal(std::uintmax_t{1} << 40).kind, kSize);
}

TEST(DataFile, WideCharactersSaveAsUtf8) {
  // Characters up to U+00FF save as one byte, those above as UTF-8, so U+0100 is the first to take
  // two. A surrogate pair joins into one four-byte character, and a lone surrogate becomes U+FFFD.
  EXPECT_EQ(screen::TextToDataFile(u"Ａ"), "\xef\xbc\xa1");
  EXPECT_EQ(screen::TextToDataFile(u"\u0100"), "\xc4\x80");
  EXPECT_EQ(screen::TextToDataFile(u"\U0001F600"), "\xf0\x9f\x98\x80");
  EXPECT_EQ(screen::TextToDataFile(std::u16string(1, char16_t(0xD800))), "\xef\xbf\xbd");
}

}  // namespace
