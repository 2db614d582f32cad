/*
 * Tests for the reader that walks hex text pair by pair and hands each byte to a callback with its
 * band and column. It stops at the first faulty pair, at the end of the text or after six lines,
 * and its outcome says which kind of end it was. A table of cases runs through one parameterised
 * test that records the callback's bytes. The last test covers wide characters, where a byte
 * position has to be led back to a UTF-16 unit.
 */
#include "screen/dot_pattern.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using Byte = std::tuple<int, int, int>;  // band, column, value

struct ReaderCase {
  const char* name;
  std::string text;
  screen::ReadOutcome::Kind kind;
  int line, character;      // fault position
  std::vector<Byte> first;  // the first bytes handed on, in order
  std::size_t count;        // how many bytes were handed on in all
};

// GoogleTest finds this through the argument's namespace, so it must stay beside ReaderCase;
// without it a failing case is printed as raw bytes.
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

// A fault is placed at the first character of its pair, counted from 1, even when the second is
// the bad one: "0G" faults at 1. The high byte is written in octal because an octal escape ends
// after three digits, while a hex escape would take in the 0 that follows.
std::vector<ReaderCase> Cases() {
  const std::string full300(300, 'F');
  std::string fault149 = full300;
  // The 148 pairs before this one have already been handed on when the fault is met.
  fault149[296] = 'g';  // pair 149 starts at character 297
  // clang-format off
  return {
      {"upper", "FF", screen::ReadOutcome::kComplete, 0, 0, {{0, 0, 255}}, 1},
      {"lower", "ff", screen::ReadOutcome::kComplete, 0, 0, {{0, 0, 255}}, 1},
      {"mixed", "aB0c", screen::ReadOutcome::kComplete, 0, 0, {{0, 0, 0xAB}, {0, 1, 0x0C}}, 2},
      {"odd last character ignored", "FFF", screen::ReadOutcome::kComplete, 0, 0, {{0, 0, 255}}, 1},
      {"blank inside a pair", "FF FF", screen::ReadOutcome::kFault, 1, 3, {{0, 0, 255}}, 1},
      {"letter beyond F", "0G", screen::ReadOutcome::kFault, 1, 1, {}, 0},
      {"sign", "+1", screen::ReadOutcome::kFault, 1, 1, {}, 0},
      {"dollar", "$1", screen::ReadOutcome::kFault, 1, 1, {}, 0},
      {"NUL byte", std::string("0\0", 2), screen::ReadOutcome::kFault, 1, 1, {}, 0},
      {"high byte", "\3770", screen::ReadOutcome::kFault, 1, 1, {}, 0},
      {"third pair of second line", "00\r\n0000zz", screen::ReadOutcome::kFault, 2, 5,
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 3},
      {"LF and lone CR are line breaks", "01\n02\r03", screen::ReadOutcome::kComplete, 0, 0,
       {{0, 0, 1}, {1, 0, 2}, {2, 0, 3}}, 3},
      {"empty line keeps its band", "01\r\n\r\n03", screen::ReadOutcome::kComplete, 0, 0,
       {{0, 0, 1}, {2, 0, 3}}, 2},
      {"seventh line never read", "00\r\n00\r\n00\r\n00\r\n00\r\n00\r\nzz",
       screen::ReadOutcome::kComplete, 0, 0, {}, 6},
      {"single line break", "\r\n", screen::ReadOutcome::kComplete, 0, 0, {}, 0},
      {"blanks only is a fault, not empty", "  ", screen::ReadOutcome::kFault, 1, 1, {}, 0},
      {"empty", "", screen::ReadOutcome::kEmpty, 0, 0, {}, 0},
      {"pairs beyond 144 are handed on", full300, screen::ReadOutcome::kComplete, 0, 0,
       {{0, 0, 255}}, 150},
      {"fault in pair 149", fault149, screen::ReadOutcome::kFault, 1, 297, {{0, 0, 255}}, 148},
  };
  // clang-format on
}

class ReaderTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderTest, ReadsInOrderAndStopsAtFirstFault) {
  const ReaderCase& c = GetParam();
  std::vector<Byte> seen;
  // Bytes arrive while the text is still being read, so a faulty text has delivered its good pairs
  // by the time the outcome is known.
  auto outcome = screen::ReadDotPattern(
      c.text, [&](int band, int column, std::uint8_t v) { seen.emplace_back(band, column, v); });
  EXPECT_EQ(outcome.kind, c.kind);
  if (c.kind == screen::ReadOutcome::kFault) {
    EXPECT_EQ(outcome.line, c.line);
    EXPECT_EQ(outcome.character, c.character);
  }
  // Fatal on purpose: the loop below indexes seen and must not run past a short result.
  ASSERT_EQ(seen.size(), c.count);
  for (std::size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(seen[i], c.first[i]) << i;
}

// Test names may hold just letters, digits and underscores, so the rest is replaced. Two case
// names must not become equal by this, as names in a suite have to be unique.
INSTANTIATE_TEST_SUITE_P(Table, ReaderTest, ::testing::ValuesIn(Cases()), [](const auto& info) {
  std::string n = info.param.name;
  for (char& ch : n) {
    // The cast matters because isalnum is undefined for a negative char.
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return n;
});

TEST(DotBytes, WideCharactersCountTwoBytesThatAreNeverHex) {
  // "F" + a full-width "Ａ" + "F": the wide character takes bytes 1 and 2, so
  // the first pair is faulty at character 1 and the unit holding byte 2 is 1.
  const std::u16string line = u"FＡF";
  const std::string bytes = screen::ToDotBytes(line);
  // One byte, two for the wide character, and one again; bytes 0 to 3 therefore belong to units 0,
  // 1, 1, 2.
  ASSERT_EQ(bytes.size(), 4u);
  auto outcome = screen::ReadDotPattern(bytes, [](int, int, std::uint8_t) {});
  EXPECT_EQ(outcome.kind, screen::ReadOutcome::kFault);
  EXPECT_EQ(outcome.character, 1);
  EXPECT_EQ(screen::UnitIndexOfByte(line, 0), 0u);
  EXPECT_EQ(screen::UnitIndexOfByte(line, 1), 1u);
  EXPECT_EQ(screen::UnitIndexOfByte(line, 2), 1u);
  EXPECT_EQ(screen::UnitIndexOfByte(line, 3), 2u);
  // A byte past the end gives the line's length in units.
  EXPECT_EQ(screen::UnitIndexOfByte(line, 9), 3u);
  // Latin-1 characters stay one byte each, as a file loaded byte by byte.
  EXPECT_EQ(screen::ToDotBytes(u"\u00e9\u00ff"), "\xe9\xff");
}

}  // namespace
