#include "data_file.h"

#include <gtest/gtest.h>

namespace {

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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(screen::DataFileToText(c.file), c.text);
    EXPECT_EQ(screen::TextToDataFile(c.text), c.saved);
  }
}

TEST(DataFile, WideCharactersSaveAsUtf8) {
  EXPECT_EQ(screen::TextToDataFile(u"Ａ"), "\xef\xbc\xa1");
  EXPECT_EQ(screen::TextToDataFile(u"\u0100"), "\xc4\x80");
  EXPECT_EQ(screen::TextToDataFile(u"\U0001F600"), "\xf0\x9f\x98\x80");
  EXPECT_EQ(screen::TextToDataFile(std::u16string(1, char16_t(0xD800))), "\xef\xbf\xbd");
}

}  // namespace
