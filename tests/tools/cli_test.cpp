// The pieces the command-line filters share.
#include "tools/cli.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "tools/words.h"

namespace {

TEST(Cli, ParseIntTakesWholeNumbersInRangeOnly) {
  const struct {
    const char* text;
    int low, high;
    std::optional<int> value;
  } cases[] = {
      {"0", 0, 255, 0},
      {"255", 0, 255, 255},
      {"256", 0, 255, std::nullopt},
      {"-1", 0, 255, std::nullopt},
      {"-1", -5, 5, -1},
      {"+1", 0, 9, std::nullopt},
      {"", 0, 9, std::nullopt},
      {" 1", 0, 9, std::nullopt},
      {"1 ", 0, 9, std::nullopt},
      {"0x1", 0, 9, std::nullopt},
      {"99999999999", 0, 1 << 30, std::nullopt},
      {"007", 0, 9, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(cli::ParseInt(c.text, c.low, c.high), c.value);
  }
}

TEST(Cli, VersionText) {
  EXPECT_EQ(cli::VersionText("lvx2code"), std::string("lvx2code (Q_LVX) ") + QLVX_VERSION + "\n");
  EXPECT_EQ(cli::VersionText("img2lvx", false), std::string("img2lvx ") + QLVX_VERSION + "\n");
}

// Every refusal has words of its own, with the line in front where there is one.
TEST(Cli, EnglishReasonForEveryKind) {
  std::set<std::string> seen;
  for (const auto kind : code::kCodeFaultKinds) {
    const std::string reason = cli::EnglishReason({kind, 0, "tok", 9});
    SCOPED_TRACE(reason);
    EXPECT_FALSE(reason.empty());
    EXPECT_TRUE(seen.insert(reason).second) << "the same words as another kind";
    EXPECT_EQ(cli::EnglishReason({kind, 12, "tok", 9}), "line 12: " + reason);
  }
  EXPECT_EQ(cli::EnglishReason(code::CodeFault{}), "");
}

// The one wording of dot-pattern text that cannot be read, for every tool:
// the pair's first two characters, whole and printable.
TEST(Cli, DotTextReason) {
  const struct {
    std::string text;
    std::string reason;
  } cases[] = {
      {"", "the text is empty"},
      {"0102", ""},
      {"00\r\n0000zz\r\n", "line 2, character 5: 'zz' is not a hexadecimal pair"},
      {"00\r0G", "line 2, character 1: '0G' is not a hexadecimal pair"},
      {"00\n0\xE3\x81\x82", "line 2, character 1: '0\xE3\x81\x82' is not a hexadecimal pair"},
      {"\x1B[2J", "line 1, character 1: '\\x1B[' is not a hexadecimal pair"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(
        cli::DotTextReason(c.text, screen::ReadDotPattern(c.text, [](int, int, std::uint8_t) {})),
        c.reason);
  }
}

}  // namespace
