/*
 * Exports dot screens as source text through ExportFrames and ExportCode, reads the text back
 * through ReadCodeFrames or ReadCode, and checks that the pictures survive. Expected gives the
 * picture a reader should return for a cropped rectangle, and ReferencePacked builds the bytes of
 * row packing one dot at a time. Some tests compare literal C, assembler and BASIC text; others
 * damage an export and check the fault's kind, line, token or limit. Random pictures come from
 * fixed seeds, so a failing round repeats on the next run.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "code/export.h"
#include "code/import.h"
#include "screen/frames.h"

namespace {

using code::CodeFormat;
using code::RowPacking;
using screen::DotRect;
using screen::DotScreen;

// The rectangle's dots moved to the screen's top left, as code reads back
// (inverted code is inverted back by its comment):
// band-aligned code keeps a rectangle's rows in their bands, packed code
// starts at its top row.
DotScreen Expected(const DotScreen& dots, const DotRect& r, RowPacking packing) {
  DotScreen out{};
  // For a top row of 13, packed code shifts by 13 and puts that row at 0; band-aligned code shifts
  // by 8 * (13 / 8) = 8 and puts it at row 5, the same bit of its byte as on the screen.
  const int shift = packing == RowPacking::kRows ? r.top : 8 * (r.top / 8);
  for (int y = r.top; y <= r.bottom; ++y) {
    for (int x = r.left; x <= r.right; ++x) {
      screen::SetDot(out, x - r.left, y - shift, screen::GetDot(dots, x, y));
    }
  }
  return out;
}

// The straightforward reference of row packing: byte row k, bit j is row
// top + 8k + j of the rectangle, when inside it.
std::string ReferencePacked(const DotScreen& dots, const DotRect& r) {
  std::string bytes;
  // Rounds the height up to whole byte rows: 9 rows give (9 + 7) / 8 = 2, the second holding a
  // single dot row.
  for (int k = 0; k < (r.Height() + 7) / 8; ++k) {
    for (int x = r.left; x <= r.right; ++x) {
      int b = 0;
      for (int j = 0; j < 8; ++j) {
        const int y = r.top + 8 * k + j;
        // The row test comes first: bits below the rectangle stay 0 even where the screen has dots
        // there, and GetDot is not asked for a row past the screen's last, 47.
        if (y <= r.bottom && screen::GetDot(dots, x, y)) b |= 1 << j;
      }
      bytes += static_cast<char>(b);
    }
  }
  return bytes;
}

// The generator is taken by reference so that successive calls go on through its sequence and give
// different pictures.
DotScreen Random(std::mt19937& random) {
  DotScreen dots;
  for (auto& b : dots) b = static_cast<std::uint8_t>(random());
  return dots;
}

// A packed byte can hold dots from two screen bands, so this tries each top row with each height
// that fits: 48 + 47 + ... + 1 = 1176 rectangles on one picture.
TEST(RowPacking, EveryTopRowAndHeightMatchesTheReference) {
  std::mt19937 random(5);
  const DotScreen dots = Random(random);
  for (int top = 0; top < screen::kScreenRows; ++top) {
    for (int height = 1; top + height <= screen::kScreenRows; ++height) {
      SCOPED_TRACE(testing::Message() << "top " << top << " height " << height);
      const DotRect r{3, top, 10, top + height - 1};
      EXPECT_EQ(code::RegionBytes(dots, r, code::BitOrder::kLsbTop, false, RowPacking::kRows),
                ReferencePacked(dots, r));
    }
  }
}

// Rows 4 to 19 touch three bands, which band-aligned code would write as 3 * 16 = 48 bytes. Packed
// from row 4 they need two byte rows, 2 * 16 = 32.
TEST(RowPacking, ASixteenBySixteenSpriteOffTheBandsTakesThirtyTwoBytes) {
  DotScreen dots{};
  // The diagonal gives column i a dot in row i, so the first bytes are 0x01, 0x02, 0x04 up to
  // 0x80, and a shift by one row or column shows at once.
  for (int i = 0; i < 16; ++i) screen::SetDot(dots, 20 + i, 4 + i, true);
  code::CodeOptions o;
  o.packing = RowPacking::kRows;
  o.sizeConstants = true;
  const DotRect sprite{20, 4, 35, 19};
  const std::string code = code::ExportCode(dots, sprite, o).text;
  EXPECT_NE(code.find("16 x 16 dots, LSB top, rows packed from the top, 32 bytes"),
            std::string::npos)
      << code;
  EXPECT_NE(code.find("#define DOTS_WIDTH 16\n#define DOTS_HEIGHT 16\n"), std::string::npos);
  EXPECT_NE(code.find("    0x01, 0x02, 0x04"), std::string::npos);  // bit 0 is row 4
  const code::CodeRead back = code::ReadCode(code);
  ASSERT_FALSE(back.fault) << code;
  EXPECT_EQ(back.dots, Expected(dots, sprite, RowPacking::kRows));
  EXPECT_EQ(back.columns, 16);
  EXPECT_EQ(back.bands, 2);
}

// Without a set dot the answer tests as false. Over several frames the edges are united: left 5
// comes from the first frame, top 2, right 143 and bottom 47 from the second.
TEST(DrawnBounds, TheSmallestRectangleOfEverySetDot) {
  std::vector<DotScreen> frames(2);
  EXPECT_FALSE(code::DrawnBounds(frames));
  screen::SetDot(frames[0], 5, 9, true);
  EXPECT_EQ(code::DrawnBounds(frames[0]), (DotRect{5, 9, 5, 9}));
  screen::SetDot(frames[1], 143, 47, true);
  screen::SetDot(frames[1], 7, 2, true);
  EXPECT_EQ(code::DrawnBounds(frames), (DotRect{5, 2, 143, 47}));
}

TEST(CodeFrames, RandomFramesRectanglesAndFormatsComeBack) {
  std::mt19937 random(11);
  const CodeFormat formats[] = {CodeFormat::kC, CodeFormat::kAsm, CodeFormat::kBasic,
                                CodeFormat::kDotText};
  for (int round = 0; round < 160; ++round) {
    std::vector<DotScreen> frames(1 + random() % 5);
    // Some frames held: the same as the one before.
    for (std::size_t k = 0; k < frames.size(); ++k)
      frames[k] = k > 0 && random() % 3 == 0 ? frames[k - 1] : Random(random);
    // Through text first: the frames a file holds.
    frames = screen::ReadFrames(screen::FramesToText(frames)).frames;
    DotRect r = screen::RectFromCorners(
        {static_cast<int>(random() % 144), static_cast<int>(random() % 48)},
        {static_cast<int>(random() % 144), static_cast<int>(random() % 48)});
    code::CodeOptions o;
    o.format = formats[round % 4];
    o.dialect = static_cast<code::AsmDialect>(random() % 4);
    o.bitOrder = random() % 2 ? code::BitOrder::kMsbTop : code::BitOrder::kLsbTop;
    o.invert = random() % 2;
    o.packing = random() % 2 ? RowPacking::kRows : RowPacking::kBands;
    o.sizeConstants = random() % 2;
    o.pictureComment = random() % 2;
    o.binary = random() % 2;
    o.basicStrings = random() % 2;
    o.frameCounts = random() % 2;
    o.bytesPerLine = 1 + static_cast<int>(random() % 16);
    // An empty name is drawn for assembler alone, where it means no label; C refuses it as an
    // identifier.
    o.name = random() % 3 == 0 && o.format == CodeFormat::kAsm ? "" : "sprite";
    // Dot-pattern text has no comment to undo an inversion with.
    if (o.format == CodeFormat::kDotText) o.invert = false;
    SCOPED_TRACE(testing::Message() << "round " << round);
    const code::CodeExport out = code::ExportFrames(frames, r, o);
    ASSERT_FALSE(out.fault);
    const code::CodeFramesRead back = code::ReadCodeFrames(out.text);
    ASSERT_FALSE(back.fault) << out.text;
    // With frameCounts a held frame is written once, so the reader has to repeat it by its count
    // to reach this number. The check stops the test before the loop indexes back.frames.
    ASSERT_EQ(back.frames.size(), frames.size()) << out.text;
    for (std::size_t k = 0; k < frames.size(); ++k) {
      EXPECT_EQ(back.frames[k], Expected(frames[k], r, o.packing)) << k << out.text;
    }
    // The one-frame reader gives the first frame of the table.
    if (o.format != CodeFormat::kDotText) {
      EXPECT_EQ(code::ReadCode(out.text).dots, back.frames[0]);
    }
  }
}

TEST(CodeFrames, TablesAreWrittenAsEachLanguageHoldsThem) {
  std::vector<DotScreen> frames(2);
  // Byte 0 is column 0 of band 0, so 0x81 sets rows 0 and 7 there; two columns of eight rows make
  // two bytes a frame.
  frames[1][0] = 0x81;
  code::CodeOptions o;
  o.sizeConstants = true;
  o.packing = RowPacking::kRows;
  const DotRect r{0, 0, 1, 7};
  EXPECT_EQ(code::ExportFrames(frames, r, o).text,
            "/* 2 x 8 dots, LSB top, rows packed from the top, 2 frames, 2 bytes each:\n"
            "   8 dot rows at a time from the top row, column by column from the left;\n"
            "   bit 0 is a column's top dot. */\n"
            "#define DOTS_WIDTH 2\n#define DOTS_HEIGHT 8\n#define DOTS_FRAMES 2\n"
            "const unsigned char dots[2][2] = {\n"
            "    /* frame 1 */\n    {\n        0x00, 0x00\n    },\n"
            "    /* frame 2 */\n    {\n        0x81, 0x00\n    }\n};\n");
  o.format = CodeFormat::kAsm;
  o.dialect = code::AsmDialect::kDbH;
  EXPECT_EQ(code::ExportFrames(frames, r, o).text,
            "; 2 x 8 dots, LSB top, rows packed from the top, 2 frames\n"
            "dots_width\tEQU 2\ndots_height\tEQU 8\ndots_frames\tEQU 2\n"
            "dots:\n; frame 1\ndots_1:\n\tDB 000H, 000H\n; frame 2\ndots_2:\n\tDB 081H, 000H\n");
  o.format = CodeFormat::kBasic;
  EXPECT_EQ(code::ExportFrames(frames, r, o).text,
            "1000 REM 2 x 8 dots, LSB top, rows packed from the top, 2 frames\n"
            "1010 REM width, height, frames\n1020 DATA 2,8,2\n"
            "1030 REM frame 1\n1040 DATA &H00,&H00\n1050 REM frame 2\n1060 DATA &H81,&H00\n");
}

// Neighbouring frames that look the same inside the rectangle become one picture with a count. The
// five frames here make runs of 1, 3 and 1, so 3 pictures and 5 ticks. The last picture equals the
// first but is written again, since the two are not next to each other.
TEST(CodeFrames, HeldFramesAreWrittenOnceWithHowManyTicksEachShows) {
  std::vector<DotScreen> frames(5);
  frames[1][0] = frames[2][0] = frames[3][0] = 0x81;
  frames[4][300] = 1;  // outside the rectangle: the same as frame 1 in what is written
  code::CodeOptions o;
  o.sizeConstants = true;
  o.packing = RowPacking::kRows;
  o.frameCounts = true;
  const DotRect r{0, 0, 1, 7};
  const struct {
    CodeFormat format;
    code::AsmDialect dialect;
    std::string text;
  } cases[] = {
      {CodeFormat::kC, code::AsmDialect::kGnu,
       "/* 2 x 8 dots, LSB top, rows packed from the top, 3 frames, 5 ticks, 2 bytes each:\n"
       "   8 dot rows at a time from the top row, column by column from the left;\n"
       "   bit 0 is a column's top dot.\n"
       "   Frame k shows for dots_counts[k] ticks. */\n"
       "#define DOTS_WIDTH 2\n#define DOTS_HEIGHT 8\n#define DOTS_FRAMES 3\n#define DOTS_TICKS 5\n"
       "const unsigned char dots_counts[3] = {\n    1, 3, 1\n};\n"
       "const unsigned char dots[3][2] = {\n"
       "    /* frame 1 */\n    {\n        0x00, 0x00\n    },\n"
       "    /* frame 2 */\n    {\n        0x81, 0x00\n    },\n"
       "    /* frame 3 */\n    {\n        0x00, 0x00\n    }\n};\n"},
      {CodeFormat::kAsm, code::AsmDialect::kDbH,
       "; 2 x 8 dots, LSB top, rows packed from the top, 3 frames, 5 ticks\n"
       "dots_width\tEQU 2\ndots_height\tEQU 8\ndots_frames\tEQU 3\ndots_ticks\tEQU 5\n"
       "dots_counts:\n\tDB 1, 3, 1\n"
       "dots:\n; frame 1\ndots_1:\n\tDB 000H, 000H\n; frame 2\ndots_2:\n\tDB 081H, 000H\n"
       "; frame 3\ndots_3:\n\tDB 000H, 000H\n"},
      {CodeFormat::kBasic, code::AsmDialect::kGnu,
       "1000 REM 2 x 8 dots, LSB top, rows packed from the top, 3 frames, 5 ticks\n"
       "1010 REM width, height, frames, ticks\n1020 DATA 2,8,3,5\n"
       "1030 REM counts\n1040 DATA 1,3,1\n"
       "1050 REM frame 1\n1060 DATA &H00,&H00\n1070 REM frame 2\n1080 DATA &H81,&H00\n"
       "1090 REM frame 3\n1100 DATA &H00,&H00\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    o.format = c.format;
    o.dialect = c.dialect;
    EXPECT_EQ(code::ExportFrames(frames, r, o).text, c.text);
    const code::CodeFramesRead back = code::ReadCodeFrames(c.text);
    ASSERT_FALSE(back.fault);
    ASSERT_EQ(back.frames.size(), 5u);
    for (std::size_t k = 0; k < frames.size(); ++k)
      EXPECT_EQ(back.frames[k], Expected(frames[k], r, RowPacking::kRows)) << k;
  }
  // Dot-pattern text holds a picture shown longer as its frames repeated.
  o.format = CodeFormat::kDotText;
  // The comma operator switches frameCounts off before exporting the expected text. The flag stays
  // off afterwards, which is why it is set again below.
  EXPECT_EQ(code::ExportFrames(frames, r, o).text,
            (o.frameCounts = false, code::ExportFrames(frames, r, o).text));
  // A count past a byte takes 16 bits.
  o.frameCounts = true;
  o.format = CodeFormat::kC;
  o.sizeConstants = false;
  // These 300 blank frames are one run whose count does not fit in a byte, as 300 > 255. The table
  // then has a single entry, an unsigned short in C and a DEFW in this assembler dialect.
  const std::vector<DotScreen> long_(300);
  const std::string wide = code::ExportFrames(long_, r, o).text;
  EXPECT_NE(wide.find("const unsigned short dots_counts[1] = {\n    300\n};"), std::string::npos)
      << wide;
  o.format = CodeFormat::kAsm;
  o.dialect = code::AsmDialect::kDefb;
  const std::string words = code::ExportFrames(long_, r, o).text;
  EXPECT_NE(words.find("dots_counts:\n\tDEFW 300\n"), std::string::npos) << words;
  o.format = CodeFormat::kBasic;
  for (const std::string& text : {wide, words, code::ExportFrames(long_, r, o).text}) {
    EXPECT_EQ(code::ReadCodeFrames(text).frames, long_) << text;
  }
}

TEST(CodeFrames, CountsThatDoNotFitTheirTableAreRefused) {
  std::vector<DotScreen> frames(3);
  frames[1][0] = frames[2][0] = 1;
  code::CodeOptions o;
  o.format = CodeFormat::kBasic;
  o.frameCounts = true;
  // 1000 REM ..., 2 frames, 3 ticks; 1010 REM counts; 1020 DATA 1,2; 1030 REM frame 1 ...
  const std::string code = code::ExportFrames(frames, {0, 0, 3, 7}, o).text;
  ASSERT_NE(code.find("1020 DATA 1,2\n"), std::string::npos) << code;
  // Replaces the first place where from occurs, in the unedited export unless another text is
  // passed in, which lets two edits be stacked. The text in from must occur, because replace
  // throws out_of_range when find gives npos.
  const auto with = [&](const std::string& from, const std::string& to, std::string changed = {}) {
    if (changed.empty()) changed = code;
    changed.replace(changed.find(from), from.size(), to);
    return changed;
  };
  using K = code::CodeFaultKind;
  // The line is counted from 1 through the text, so 3 is the one numbered 1020; it is 0 when
  // something is absent. The limit is the number missed or passed: 2 counts for 2 frames, 3 ticks
  // as stated, or the reader's own 4000. In the last case 1 + 4500 = 4501 agrees with the first
  // line, so the 4000 is what refuses it.
  const struct {
    const char* name;
    std::string text;
    K kind;
    int line, limit;
  } cases[] = {
      {"no counts", with("1010 REM counts\n1020 DATA 1,2\n", ""), K::kTooFewFrames, 0, 2},
      {"a count short", with("DATA 1,2\n", "DATA 1\n"), K::kTooFewFrames, 0, 2},
      {"a count more", with("DATA 1,2\n", "DATA 1,2,1\n"), K::kTooManyFrames, 3, 2},
      {"a count of none", with("DATA 1,2\n", "DATA 0,3\n"), K::kUnknownToken, 3, 0},
      {"a word", with("DATA 1,2\n", "DATA 1,&H02\n"), K::kUnknownToken, 3, 0},
      {"more ticks than stated", with("DATA 1,2\n", "DATA 2,2\n"), K::kTooManyFrames, 3, 3},
      {"fewer ticks than stated", with("DATA 1,2\n", "DATA 1,1\n"), K::kTooFewFrames, 0, 3},
      {"more ticks than a text holds",
       with("3 ticks", "4501 ticks", with("DATA 1,2\n", "DATA 1,4500\n")), K::kTooManyFrames, 3,
       4000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const code::CodeFramesRead read = code::ReadCodeFrames(c.text);
    EXPECT_EQ(read.fault.kind, c.kind) << c.text;
    EXPECT_EQ(read.fault.line, c.line);
    EXPECT_EQ(read.fault.limit, c.limit);
    EXPECT_TRUE(read.frames.empty());
  }
  // The one-frame reader takes the first frame, counts or none.
  EXPECT_EQ(code::ReadCode(cases[0].text).dots, code::ReadCode(code).dots);
}

// Band-aligned code rounds out to whole bands: rows 4 to 19 lie in bands 0 to 2, hence 24 rows in
// the first line and 20 * 3 = 60 bytes, with the real rows named beside them.
TEST(CodeFrames, TodaysOutputsStayAsTheyWere) {
  std::mt19937 random(2);
  const DotScreen dots = Random(random);
  code::CodeOptions o;
  o.sizeConstants = false;
  const DotRect r{1, 4, 20, 19};
  const std::string c = code::ExportCode(dots, r, o).text;
  EXPECT_TRUE(
      c.starts_with("/* 20 x 24 dots, LSB top, rows 4 to 19, 60 bytes:\n"
                    "   band by band (8 dot rows) from the top, column by column from "
                    "the left;\n   bit 0 is a column's top dot. */\n"
                    "const unsigned char dots[] = {\n"))
      << c;
  EXPECT_EQ(code::ReadCodeFrames(c).frames, std::vector<DotScreen>{code::ReadCode(c).dots});
}

TEST(CodeFrames, FaultsNameTheLineOfTheWholeInput) {
  const std::vector<DotScreen> frames(3);
  code::CodeOptions o;
  o.format = CodeFormat::kBasic;
  const std::string code = code::ExportFrames(frames, {0, 0, 3, 7}, o).text;
  // 1000 REM size, 1010 REM frame 1, 1020 DATA, 1030 REM frame 2, 1040 DATA ...
  std::string bad = code;
  // The 14 characters replaced are the line's number, DATA and its first value, so ZZ becomes the
  // second value of frame 2. That is the fifth line of the whole input, though not of its frame.
  bad.replace(bad.find("1040 DATA &H00"), 14, "1040 DATA &H00,ZZ");
  const code::CodeFramesRead read = code::ReadCodeFrames(bad);
  EXPECT_EQ(read.fault.kind, code::CodeFaultKind::kUnknownToken);
  EXPECT_EQ(read.fault.line, 5);
  EXPECT_TRUE(read.frames.empty());

  const std::string fewer = code.substr(0, code.find("1050 REM frame 3"));
  EXPECT_EQ(code::ReadCodeFrames(fewer).fault.kind, code::CodeFaultKind::kTooFewFrames);
  // What follows a C frame's braces is quoted as printable words.
  std::string c = code::ExportFrames(frames, {0, 0, 3, 7}, {}).text;
  // The searched text is 7 characters long with its line end, so + 6 puts the byte after the comma
  // that follows the first frame's closing brace.
  c.insert(c.find("    },\n") + 6, "\x8A");
  const code::CodeFramesRead trailing = code::ReadCodeFrames(c);
  EXPECT_EQ(trailing.fault.kind, code::CodeFaultKind::kTrailingText) << c;
  EXPECT_EQ(trailing.fault.token, "\\x8A");

  const std::string more = code + "1070 REM frame 4\n1080 DATA 0,0,0,0\n";
  const code::CodeFramesRead extra = code::ReadCodeFrames(more);
  EXPECT_EQ(extra.fault.kind, code::CodeFaultKind::kTooManyFrames);
  EXPECT_EQ(extra.fault.line, 8);
  EXPECT_EQ(extra.fault.limit, 3);
}

TEST(CodeFrames, DotPatternTextGivesItsFramesOfSixLines) {
  std::vector<DotScreen> frames(3);
  frames[2][0] = 7;
  const std::string text = screen::FramesToText(frames) + "00\r\n0G\r\n";
  const code::CodeFramesRead read = code::ReadCodeFrames(text);
  EXPECT_EQ(read.fault.kind, code::CodeFaultKind::kUnknownToken);
  EXPECT_EQ(read.fault.line, 20);
  const code::CodeFramesRead good = code::ReadCodeFrames(screen::FramesToText(frames));
  EXPECT_EQ(good.frames, frames);
}

}  // namespace
