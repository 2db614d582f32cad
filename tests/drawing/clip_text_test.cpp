/*
 * Exercises the conversion between screen dots and hexadecimal text: copying a rectangle out,
 * pasting pairs in, reading a whole text, and finding the smallest edits that bring a text in line
 * with changed dots. A screen is 144 columns by 6 bands, one byte for eight dots stacked in a
 * column, lowest bit on top. Each text line stands for a band and each pair of digits for a
 * column. Random screens come from fixed seeds, so failures repeat.
 */
#include "drawing/clip_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "drawing/text_edits.h"
#include "picture/picture.h"

namespace {

using drawing::TextEdit;
using screen::DotScreen;
using screen::ReadOutcome;

// Works from the last edit to the first, so a replacement never shifts the offsets of those still
// to come. This relies on the edits being in ascending order and not overlapping.
std::string Apply(std::string text, const std::vector<TextEdit>& edits) {
  for (auto e = edits.rbegin(); e != edits.rend(); ++e) text.replace(e->at, e->length, e->text);
  return text;
}

// Bytes run along a band before the next band starts: band 2, column 12 is byte 2 * 144 + 12 =
// 300.
std::uint8_t& Byte(DotScreen& dots, int band, int column) {
  return dots[static_cast<std::size_t>(band * 144 + column)];
}

DotScreen RandomDots(std::mt19937& random) {
  DotScreen dots;
  for (auto& byte : dots) byte = static_cast<std::uint8_t>(random());
  return dots;
}

TEST(CopyAsText, OnePairPerColumnOneLinePerBandOnlyTheRectsDots) {
  DotScreen dots{};
  // Inside the rect (1, 6)-(3, 9), then beside it in the same bands.
  for (const auto& [x, y] : {std::pair{1, 6}, {2, 7}, {3, 8}, {1, 9}})
    screen::SetDot(dots, x, y, true);
  // These dots share bands or columns with the rect but lie just outside it, so they would show up
  // in the text if whole bytes were copied.
  for (const auto& [x, y] : {std::pair{2, 0}, {2, 10}, {0, 7}, {4, 8}})
    screen::SetDot(dots, x, y, true);
  // Both corners belong to the rect. Row 6 is bit 6 of band 0, hence 40 in column 1; row 7 gives
  // 80 in column 2. Rows 8 and 9 are bits 0 and 1 of band 1, hence 01 in column 3 and 02 in column
  // 1.
  EXPECT_EQ(drawing::CopyAsText(dots, {1, 6, 3, 9}), "408000\r\n020001");
  // The dot at (3, 8) is in the same byte but above this one-dot rect, so the pair is 00.
  EXPECT_EQ(drawing::CopyAsText(dots, {3, 9, 3, 9}), "00");
  EXPECT_EQ(drawing::CopyAsText(dots, {-5, 40, 1, 60}), "0000");  // clipped to 2 x 8 dots
  EXPECT_EQ(drawing::CopyAsText(dots, {144, 0, 150, 47}), "");
  std::mt19937 random(3);
  const DotScreen full = RandomDots(random);
  // The copied text has no break after its last line, while DotsToText ends that line too.
  EXPECT_EQ(drawing::CopyAsText(full, screen::kWholeScreen) + "\r\n", screen::DotsToText(full));
}

TEST(PasteText, PairsReplaceWholeBytesFromTheOrigin) {
  DotScreen dots{};
  // Column 12 receives the pair 00 on this band, so the 0xFF must vanish: pasting overwrites and
  // does not merge.
  Byte(dots, 2, 12) = 0xFF;
  Byte(dots, 2, 13) = 0x11;
  EXPECT_EQ(drawing::PasteText(dots, "408000\r\n020001", 10, 2).kind, ReadOutcome::kComplete);
  DotScreen expected{};
  Byte(expected, 2, 10) = 0x40;
  Byte(expected, 2, 11) = 0x80;
  Byte(expected, 3, 10) = 0x02;
  Byte(expected, 3, 12) = 0x01;
  Byte(expected, 2, 13) = 0x11;  // past the pasted pairs
  EXPECT_EQ(dots, expected);

  dots = {};
  // At column -1 the first pair of each line is dropped and the second lands in column 0. The
  // lines go to bands 4, 5 and 6, and band 6 does not exist.
  drawing::PasteText(dots, "0102\n0304\n0506", -1, 4);  // off the left and the bottom
  expected = {};
  Byte(expected, 4, 0) = 0x02;
  Byte(expected, 5, 0) = 0x04;
  EXPECT_EQ(dots, expected);
  dots = {};
  drawing::PasteText(dots, "aabb", 143, 0);
  expected = {};
  Byte(expected, 0, 143) = 0xAA;
  EXPECT_EQ(dots, expected);
}

TEST(PasteText, CopyThenPasteRoundTrips) {
  std::mt19937 random(11);
  const DotScreen source = RandomDots(random);
  // Bands 1 to 3, columns 8 to 40, put back where they were and elsewhere.
  const std::string text = drawing::CopyAsText(source, {8, 8, 40, 31});
  for (const auto& [column, band] : {std::pair{8, 1}, {100, 3}}) {
    DotScreen dots{};
    ASSERT_EQ(drawing::PasteText(dots, text, column, band).kind, ReadOutcome::kComplete);
    for (int b = 0; b < 6; ++b) {
      for (int c = 0; c < 144; ++c) {
        // Columns 8 to 40 are 33 pairs, so the pasted block ends at column + 32. Bytes outside it
        // must still be zero.
        const bool inside = b >= band && b < band + 3 && c >= column && c <= column + 32;
        // Maps a pasted byte back to its source, whose block starts at band 1, column 8. Pasted at
        // column 100, band 3, the first byte comes from 144 * 1 + 8 = 152.
        const int from = 144 * (b - band + 1) + (c - column + 8);
        ASSERT_EQ(Byte(dots, b, c), inside ? source[static_cast<std::size_t>(from)] : 0)
            << b << "," << c;
      }
    }
  }
}

TEST(PasteText, AFaultyPairIsRefusedWithItsPlace) {
  // Places count from 1 and name the first character of the faulty pair, even when the second is
  // the bad one, as in 0G. A CR LF counts as one break, and a space is no separator: in "00 11"
  // the pair at character 3 is a space and a 1.
  struct Case {
    const char* text;
    int line, character;
  } cases[] = {{"0G", 1, 1}, {"00\n0x", 2, 1}, {"0011\r\n11zz", 2, 3}, {"00 11", 1, 3}};
  std::mt19937 random(5);
  const DotScreen before = RandomDots(random);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    DotScreen dots = before;
    const ReadOutcome outcome = drawing::PasteText(dots, c.text, 0, 0);
    EXPECT_EQ(outcome.kind, ReadOutcome::kFault);
    EXPECT_EQ(outcome.line, c.line);
    EXPECT_EQ(outcome.character, c.character);
    // Some cases have good pairs before the fault, so this fails if pairs are written before the
    // whole text has been checked.
    EXPECT_EQ(dots, before);
  }
  DotScreen dots = before;
  EXPECT_EQ(drawing::PasteText(dots, "", 0, 0).kind, ReadOutcome::kEmpty);
  EXPECT_EQ(dots, before);
}

TEST(DotsOfText, WhatTheReaderDraws) {
  EXPECT_EQ(screen::DotsOfText(""), DotScreen{});
  EXPECT_EQ(screen::DotsOfText("0z"), std::nullopt);
  // 288 digits fill the 144 columns, so the ff after them falls off the screen and must draw
  // nothing.
  const std::string wide = std::string(288, '0') + "ff";  // a 145th pair
  DotScreen expected{};
  Byte(expected, 5, 0) = 0x80;
  // Five breaks put 80 on the sixth line, which is band 5. The zz stands on a seventh line, beyond
  // the last band, and so must not count as a fault.
  EXPECT_EQ(screen::DotsOfText(wide + "\n\n\n\n\n80\nzz"), expected);
}

TEST(TextEditsForDots, OnlyChangedPairsAreWritten) {
  auto with = [](std::initializer_list<std::pair<int, int>> points) {
    DotScreen dots{};
    for (const auto& [x, y] : points) screen::SetDot(dots, x, y, true);
    return dots;
  };
  // In the second case the dots in columns 0 and 2 make 0xAB (bits 0, 1, 3, 5 and 7), which the
  // text already has. Only the middle pair changes, and the lower-case ab survives. In the fourth
  // case a dot in row 8 belongs to band 1, so an empty first line has to be added before its pair.
  struct Case {
    const char* name;
    std::string text;
    DotScreen dots;
    std::string expected;
  } cases[] = {
      {"one dot", "00", with({{0, 0}}), "01"},
      {"neighbours keep their case", "ab00ab",
       with({{0, 0},
             {0, 1},
             {0, 3},
             {0, 5},
             {0, 7},
             {1, 0},
             {2, 0},
             {2, 1},
             {2, 3},
             {2, 5},
             {2, 7}}),
       "ab01ab"},
      {"nothing changes", "0102", with({{0, 0}, {1, 1}}), "0102"},
      {"a new line", "", with({{0, 8}}), "\n01"},
      {"a faulty text is left alone", "0z", with({{0, 0}}), "0z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Apply(c.text, drawing::TextEditsForDots(c.text, c.dots)), c.expected);
  }
  // Apply would give the same text if equal pairs were rewritten, so the edit list itself must be
  // checked for being empty.
  EXPECT_TRUE(drawing::TextEditsForDots("0102", with({{0, 0}, {1, 1}})).empty());
  // From old to new: the dot the text has and neither screen has is not touched.
  EXPECT_EQ(Apply("0100", drawing::TextEditsForDots("0100", DotScreen{}, with({{1, 0}}))), "0101");
}

}  // namespace
