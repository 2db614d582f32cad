// Text from files and command lines made printable for messages.
#include "common/printable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Printable, EscapesWhatATerminalWouldActOn) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"plain 0x3C, ok", "plain 0x3C, ok"},
      {"名前と\\x", "名前と\\x"},  // printable UTF-8 and a backslash stay
      {std::string("a\0b", 3), "a\\x00b"},
      {"\t\n\r\x1B\x7F", "\\x09\\x0A\\x0D\\x1B\\x7F"},
      {"\x1B]0;title\x07\x1B[2J", "\\x1B]0;title\\x07\\x1B[2J"},
      {"\xC2\x9B"
       "1m",
       "\\xC2\\x9B1m"},                                       // C1 CSI
      {"\x80\xBF", "\\x80\\xBF"},                             // lone continuation bytes
      {"\xC0\xAF\xE0\x80\xAF", "\\xC0\\xAF\\xE0\\x80\\xAF"},  // overlong '/'
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},                    // a surrogate
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},           // past U+10FFFF
      {"\xE3\x81", "\\xE3\\x81"},                             // cut short
      {"\xE2\x80\xAE"
       "evil",
       "\\xE2\\x80\\xAEevil"},                   // right-to-left override
      {"\xE2\x80\xA8", "\\xE2\\x80\\xA8"},       // line separator
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // an emoji is printable
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.out);
    EXPECT_EQ(common::Printable(c.in), c.out);
    EXPECT_EQ(common::Printable(c.out), c.out) << "printable text passes unchanged";
  }
}

TEST(Printable, CutsLongTextOnACharacter) {
  EXPECT_EQ(common::PrintableCut(std::string(40, 'a'), 40), std::string(40, 'a'));
  EXPECT_EQ(common::PrintableCut(std::string(41, 'a'), 40), std::string(37, 'a') + "...");
  // 36 ASCII bytes and a three-byte character across the cut: the character
  // goes whole.
  EXPECT_EQ(common::PrintableCut(std::string(36, 'a') + "あいう", 40),
            std::string(36, 'a') + "...");
  EXPECT_EQ(common::PrintableCut(std::string(50, '\x1B'), 40).size(), 37u * 4 + 3);
}

}  // namespace
