// Rows of 8 dots across a byte and XBM: against a packing of the test's own,
// read by a real XBM reader, and read back by ReadCode.
#include "code/byte_layout.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "code/import.h"
#include "hex_text.h"
#include "shell_exit.h"
#include "temp_dir.h"

namespace {

using code::BitOrder;
using code::CodeFormat;
using code::CodeOptions;
using code::RowPacking;
using screen::DotRect;

screen::DotScreen RandomDots(std::mt19937& random) {
  screen::DotScreen dots{};
  for (auto& b : dots) b = static_cast<std::uint8_t>(random());
  return dots;
}

DotRect RandomRect(std::mt19937& random) {
  const int left = static_cast<int>(random() % 144), top = static_cast<int>(random() % 48);
  const int right = left + static_cast<int>(random() % static_cast<unsigned>(144 - left));
  const int bottom = top + static_cast<int>(random() % static_cast<unsigned>(48 - top));
  return {left, top, right, bottom};
}

// The rectangle as the display libraries pack it, written apart from the
// exporter: each row a string of 0 and 1 padded to whole bytes, read 8
// characters at a time as a binary number (reversed for LSB left).
std::string LibraryPacking(const screen::DotScreen& dots, const DotRect& r, BitOrder order,
                           bool invert) {
  std::string bytes;
  for (int y = r.top; y <= r.bottom; ++y) {
    std::string row;
    for (int x = r.left; x <= r.right; ++x) row += screen::GetDot(dots, x, y) != invert ? '1' : '0';
    while (row.size() % 8) row += '0';
    for (std::size_t k = 0; k < row.size(); k += 8) {
      std::string eight = row.substr(k, 8);
      if (order == BitOrder::kLsbTop) eight = std::string(eight.rbegin(), eight.rend());
      bytes += static_cast<char>(std::stoi(eight, nullptr, 2));
    }
  }
  return bytes;
}

// The rectangle's dots at the top left of an empty screen, as ReadCode gives them.
screen::DotScreen Moved(const screen::DotScreen& dots, const DotRect& r, bool invert = false) {
  screen::DotScreen out{};
  for (int y = r.top; y <= r.bottom; ++y) {
    for (int x = r.left; x <= r.right; ++x)
      screen::SetDot(out, x - r.left, y - r.top, screen::GetDot(dots, x, y) != invert);
  }
  return out;
}

TEST(ByteLayout, RowsAcrossAsTheLibrariesPackThemAndBack) {
  std::mt19937 random(36);
  for (int i = 0; i < 60; ++i) {
    const screen::DotScreen dots = RandomDots(random);
    const DotRect r = RandomRect(random);
    CodeOptions o;
    o.packing = RowPacking::kAcross;
    o.bitOrder = i % 2 ? BitOrder::kMsbTop : BitOrder::kLsbTop;
    o.invert = i % 3 == 0;
    o.format = static_cast<CodeFormat>(i % 3);  // C, assembler, BASIC
    o.basicStrings = i % 4 == 2;                // BASIC's strings of 8 rows
    SCOPED_TRACE(std::to_string(i) + ": " +
                 code::CodeSummary(r, o.bitOrder, o.invert, o.packing, 0));
    const std::string want = LibraryPacking(dots, r, o.bitOrder, o.invert);
    EXPECT_EQ(Hex(code::RegionBytes(dots, r, o.bitOrder, o.invert, o.packing)), Hex(want));
    // The size the export dialog states, for every packing of the same part.
    for (const RowPacking packing : {RowPacking::kAcross, RowPacking::kBands, RowPacking::kRows}) {
      EXPECT_EQ(static_cast<std::size_t>(code::CodeBytes(r, packing)),
                code::RegionBytes(dots, r, o.bitOrder, o.invert, packing).size());
    }
    const code::CodeExport out = code::ExportCode(dots, r, o);
    ASSERT_FALSE(out.fault);
    const code::CodeRead back = code::ReadCode(out.text);
    ASSERT_FALSE(back.fault) << out.text;
    EXPECT_EQ(back.columns, r.Width());
    EXPECT_EQ(back.bands, (r.Height() + 7) / 8);
    EXPECT_EQ(back.dots, Moved(dots, r)) << out.text;
  }
}

TEST(ByteLayout, FramesAcrossReadBackFrameByFrame) {
  std::mt19937 random(3636);
  for (const BitOrder order : {BitOrder::kLsbTop, BitOrder::kMsbTop}) {
    const DotRect r = RandomRect(random);
    std::vector<screen::DotScreen> frames;
    for (int k = 0; k < 4; ++k) frames.push_back(RandomDots(random));
    CodeOptions o;
    o.packing = RowPacking::kAcross;
    o.bitOrder = order;
    const code::CodeExport out = code::ExportFrames(frames, r, o);
    ASSERT_FALSE(out.fault);
    const std::string each = std::to_string(LibraryPacking(frames[0], r, order, false).size());
    EXPECT_NE(out.text.find("[4][" + each + "]"), std::string::npos) << out.text;
    const code::CodeFramesRead back = code::ReadCodeFrames(out.text);
    ASSERT_FALSE(back.fault) << out.text;
    ASSERT_EQ(back.frames.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(back.frames[k], Moved(frames[k], r));
  }
}

TEST(ByteLayout, TooManyOrTooFewBytesAcrossAreRefused) {
  const std::string head = "/* 10 x 2 dots, MSB left, rows across */\nconst unsigned char d[] = {";
  // 1 sets dot 7 of row 0, 3 dots 6 and 7 of row 1; 2 and 4 only padding.
  const screen::DotScreen dots = code::ReadCode(head + "1, 2, 3, 4};\n").dots;
  EXPECT_EQ(dots[6], 0x02);
  EXPECT_EQ(dots[7], 0x03);
  EXPECT_EQ(std::count(dots.begin(), dots.end(), 0), 144 * 6 - 2);
  EXPECT_EQ(code::ReadCode(head + "1, 2, 3};\n").fault.kind, code::CodeFaultKind::kTooFewBytes);
  EXPECT_EQ(code::ReadCode(head + "1, 2, 3, 4, 5};\n").fault.kind,
            code::CodeFaultKind::kTooManyBytes);
}

TEST(ByteLayout, XbmAsImageMagickReadsIt) {
  std::mt19937 random(7);
  const screen::DotScreen dots = RandomDots(random);
  const DotRect r{5, 3, 21, 14};  // 17 x 12: a row of 3 bytes, the last padded
  CodeOptions o;
  o.format = CodeFormat::kXbm;
  o.name = "icon";
  o.bitOrder = BitOrder::kMsbTop;  // XBM's own order wins
  const code::CodeExport out = code::ExportCode(dots, r, o);
  ASSERT_FALSE(out.fault);
  EXPECT_NE(out.text.find("#define icon_width 17\n#define icon_height 12\n"
                          "static unsigned char icon_bits[] = {\n"),
            std::string::npos)
      << out.text;
  // Read back with our comment, and without it as another program writes XBM.
  EXPECT_EQ(code::ReadCode(out.text).dots, Moved(dots, r));
  o.header = false;
  EXPECT_EQ(code::ReadCode(code::ExportCode(dots, r, o).text).dots, Moved(dots, r));

  if (Exit("command -v convert >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ImageMagick";
  TempDir dir;
  WriteAll(dir / "icon.xbm", out.text);
  ASSERT_EQ(Exit("convert " + dir / "icon.xbm" + " -compress none pbm:" + dir / "icon.pbm"), 0);
  // Plain PBM: the size, then 1 for every black (set) dot.
  std::string want = "P1\n17 12\n", got;
  for (int y = r.top; y <= r.bottom; ++y) {
    for (int x = r.left; x <= r.right; ++x) want += screen::GetDot(dots, x, y) ? '1' : '0';
  }
  for (const char c : ReadAll(dir / "icon.pbm")) {
    if (c != ' ' && c != '\n') got += c;
  }
  want.erase(std::remove(want.begin(), want.end(), '\n'), want.end());
  want.erase(std::remove(want.begin(), want.end(), ' '), want.end());
  EXPECT_EQ(got, want);
}

}  // namespace
