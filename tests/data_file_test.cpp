/*
 * Checks the way between a data file's bytes and the text shown for editing, and the limits
 * checked on a file's size and lines. Loading turns each byte into the character of the same
 * number and each line end into one line feed; saving writes CR LF.
 */
#include "data_file.h"

#include <gtest/gtest.h>

namespace {

// In "\r\r\n\n" the pair in the middle counts once, so the text has three breaks: CR, CR LF, LF.
TEST(DataFile, EveryLineEndLoadsAsOneBreakAndSavesAsCrLf) {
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

TEST(DataFile, ParagraphSeparatorsSaveAsLineBreaks) {
  // A text document's raw text separates its lines with U+2029.
  EXPECT_EQ(screen::TextToDataFile(u"00\u202901\u2029"), "00\r\n01\r\n");
}

TEST(DataFile, SizeAndLineLengthLimits) {
  const std::size_t line = screen::kMaxDataLineLength;
  const std::string longest(line, '0');
  struct Case {
    std::string name;
    std::string bytes;
    std::string refusal;  // a part of the reason, or empty when accepted
  } cases[] = {
      {"empty", "", ""},
      {"longest line", longest, ""},
      {"longest lines, each line end", longest + "\r\n" + longest + "\r" + longest + "\n", ""},
      {"one character too long", longest + "0", "1 行目が長すぎます（65536 文字まで）"},
      {"too long after a CR LF", "00\r\n" + longest + "0", "2 行目が長すぎます"},
      {"too long after lone CRs", "\r\r" + longest + "0", "3 行目が長すぎます"},
      {"largest file", std::string(screen::kMaxDataFileBytes, '\n'), ""},
      {"one byte too many", std::string(screen::kMaxDataFileBytes + 1, '\n'),
       "ファイルが大きすぎます（1048577 バイト。1048576 バイトまで）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string refusal = screen::DataFileRefusal(c.bytes);
    // Compared exactly, since searching for an empty part would succeed in any message.
    if (c.refusal.empty()) {
      EXPECT_EQ(refusal, "");
    } else {
      EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
    }
  }
  EXPECT_EQ(screen::DataFileSizeRefusal(screen::kMaxDataFileBytes), "");
  // Works from the size alone, so a huge file can be refused without loading it.
  EXPECT_NE(screen::DataFileSizeRefusal(std::uintmax_t{1} << 40), "");
}

// Characters from U+0100 on no longer fit one byte and become UTF-8.
TEST(DataFile, WideCharactersSaveAsUtf8) {
  EXPECT_EQ(screen::TextToDataFile(u"Ａ"), "\xef\xbc\xa1");
  EXPECT_EQ(screen::TextToDataFile(u"\u0100"), "\xc4\x80");
  EXPECT_EQ(screen::TextToDataFile(u"\U0001F600"), "\xf0\x9f\x98\x80");
  EXPECT_EQ(screen::TextToDataFile(std::u16string(1, char16_t(0xD800))), "\xef\xbf\xbd");
}

}  // namespace
