/*
 * Exercises the ini parser and store purely in memory: text goes in through Load, is read or
 * changed by section and key, and comes out through Serialize. Names match without regard to case.
 * Output uses CR LF and puts an empty line after each section, whatever line ends came in.
 */
#include "common/ini_store.h"

#include <gtest/gtest.h>

#include <optional>

#include "common/settings_io.h"
#include "temp_dir.h"

namespace {

// Decimal text must fit a signed 32-bit integer, while hex may fill all 32 bits, so 0XFFFFFFFF is
// -1 but 2147483648 has no value. Leading blanks are accepted, trailing ones are not.
TEST(IniInteger, TheIntegerRule) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> value;
  } cases[] = {
      {"9", 9},
      {"-2", -2},
      {"+7", 7},
      {"  12", 12},
      {"$FF", 255},
      {"xff", 255},
      {"X10", 16},
      {"0x7FFFFFFF", 0x7FFFFFFF},
      {"0XFFFFFFFF", -1},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"$100000000", std::nullopt},
      {"abc", std::nullopt},
      {"yes", std::nullopt},
      {"", std::nullopt},
      {"$", std::nullopt},
      {"-", std::nullopt},
      {"12 ", std::nullopt},
      {"1.5", std::nullopt},
      {"-$1", std::nullopt},
      {"0x-1", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(common::ParseIniInteger(c.text), c.value);
  }
}

TEST(IniStore, LoadingRulesAndReads) {
  common::IniStore ini;
  ini.Load(
      "before=dropped\r\n"
      "[ one ]\r\n"
      "  a = 1 \r\n"
      "; comment\n"
      "no equals sign\r"
      "A=2\n"  // the later of two equal keys wins
      "b=x=y\n"
      "\t\n"
      "[two]\n"
      "c=3\n"
      "[ONE]\n"  // the later of two equal sections is used
      "d=4\n");
  EXPECT_EQ(ini.ReadString("one", "d", "none"), "4");
  // The later [ONE] hides the first section as a whole; the keys of the two are not merged.
  EXPECT_EQ(ini.ReadString("one", "a", "none"), "none");
  EXPECT_EQ(ini.ReadString("", "before", "none"), "none");
  EXPECT_EQ(ini.ReadString("Two", "C", "none"), "3");
  EXPECT_EQ(ini.ReadInteger("two", "c", 0), 3);
  EXPECT_EQ(ini.ReadInteger("two", "missing", -5), -5);
  // The stored 3 counts as true, not just 1.
  EXPECT_TRUE(ini.ReadBool("two", "c", false));
  EXPECT_FALSE(ini.ReadBool("absent", "c", false));
  EXPECT_TRUE(ini.ReadBool("absent", "c", true));

  // A store with a single [one], since in the store above the keys of the first section cannot be
  // reached.
  common::IniStore first;
  first.Load("[one]\na=1\nno equals sign\nA=2\nb=x=y\n");
  EXPECT_EQ(first.ReadString("one", "a", ""), "2");
  EXPECT_EQ(first.ReadString("one", "b", ""), "x=y");
  EXPECT_EQ(first.ReadString("one", "no equals sign", "none"), "none");
}

TEST(IniStore, WritesReplaceInPlaceAppendAndAddSections) {
  common::IniStore ini;
  ini.Load("[a]\nx=1\ny=2\n[b]\nz=3\n");
  ini.WriteInteger("A", "X", -10);  // replaced where it stands, under the new name
  ini.WriteBool("a", "w", true);
  // Line breaks are dropped from the value; kept, they would turn the rest of it into a section
  // and a key of its own.
  ini.WriteString("c", "v", "line\r\n[evil]\r\nkey=1");
  EXPECT_EQ(ini.Serialize(),
            "[a]\r\nX=-10\r\ny=2\r\nw=1\r\n\r\n"
            "[b]\r\nz=3\r\n\r\n"
            "[c]\r\nv=line[evil]key=1\r\n\r\n");
}

TEST(IniStore, NulBytesAndInvalidUtf8AreKeptNotCutOff) {
  common::IniStore ini;
  const char raw[] = "[s]\r\nk=a\0b\xff\r\nafter=1\r\n";
  // The explicit length carries the text past its embedded NUL and leaves out the literal's own
  // terminator.
  const std::string text(raw, sizeof raw - 1);
  ini.Load(text);
  EXPECT_EQ(ini.ReadString("s", "k", ""), std::string("a\0b\xff", 4));
  EXPECT_EQ(ini.ReadString("s", "after", ""), "1");
  EXPECT_EQ(ini.Serialize(), text + "\r\n");
}

}  // namespace
