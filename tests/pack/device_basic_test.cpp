// The BASIC decoder under bwbasic, one program per stream (its arrays are
// dimensioned once), with the line numbers, DATA forms and comment choices
// a user may give; and the faults ExportPacked gives for choices it refuses.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <regex>
#include <string>

#include "code/pack_code.h"
#include "device_cases.h"
#include "device_run.h"
#include "temp_dir.h"

namespace {

using pack_device::Case;
using pack_device::FrameSet;

struct BasicCase {
  FrameSet set;
  bool commands;  // the every-command stream, else the encoder's
  int firstLine, step;
  bool decimal, header;
};

constexpr BasicCase kBasicCases[] = {
    {{"16 x 16 sprite, a key frame every 5", 16, 2, 23, 5, 2}, true, 1000, 10, false, true},
    {{"16 x 16 sprite", 16, 2, 24, 0, 1}, false, 2000, 7, true, true},
    {{"13 x 24 (3 bands)", 13, 3, 17, 4, 5}, true, 100, 1, false, false},
    {{"the full screen", 144, 6, 4, 0, 3}, false, 32000, 1, true, true},
    {{"16 x 16 sprite, all 256 bytes coded", 16, 2, 6, 0, 4}, true, 500, 5, false, false},
    {{"the full screen, a cycle of 3 shown twice", 144, 6, 6, 3, 9, 3}, false, 3000, 2, true, true},
};

// The number of the line whose statements start with words.
std::string LineOf(const std::string& program, const std::string& words) {
  std::smatch m;
  EXPECT_TRUE(std::regex_search(program, m, std::regex("(^|\n)([0-9]+) " + words)))
      << "no line " << words;
  return m[2];
}

TEST(PackedBasic, BwbasicPlaysEveryFrame) {
  if (PACK_BWBASIC[0] == '\0') GTEST_SKIP() << "no bwbasic (package bwbasic)";
  for (const BasicCase& b : kBasicCases) {
    const Case c = b.commands ? pack_device::CommandCase(b.set, "walk")
                              : pack_device::PackedCase(b.set, "walk");
    SCOPED_TRACE(c.what);
    code::PackCodeOptions options;
    options.code.format = code::CodeFormat::kBasic;
    options.code.basicFirstLine = b.firstLine;
    options.code.basicStep = b.step;
    options.code.basicDecimal = b.decimal;
    options.code.header = b.header;
    options.summary = b.set.what;
    const code::CodeExport out = code::ExportPacked(c.packed, options);
    ASSERT_FALSE(out.fault);
    for (std::size_t at = 0; at < out.text.size();) {
      const std::size_t end = out.text.find('\n', at);
      EXPECT_LE(end - at, static_cast<std::size_t>(code::kMaxBasicLineLength))
          << out.text.substr(at, end - at);
      at = end + 1;
    }
    const std::string init = LineOf(out.text, "RESTORE [0-9]+:READ D,N");
    const std::string rewind = LineOf(out.text, "RESTORE [0-9]+:READ D,D");
    const std::string next = LineOf(out.text, "IF K=F");
    // The player's lines come before the first of the decoder's; its loops
    // are GOTOs, as the decoder's are, for bwbasic's FOR takes its NEXT only
    // at a line's start and loses it in a subroutine called again; and a
    // PRINT ending in ";" ends its line, or bwbasic prints what follows (and
    // a bare PRINT its own, or bwbasic hands the line to the shell).
    const std::string player = "10 PRINT \"PLAY\"\n20 GOSUB " + init + ":J=0\n30 GOSUB " + next +
                               ":GOSUB 90:J=J+1:IF J<" + std::to_string(c.frames.size() + 1) +
                               " THEN 30\n40 GOSUB " + rewind + ":GOSUB " + next +
                               ":GOSUB 90\n50 SYSTEM\n90 Q=0\n"
                               "91 PRINT RIGHT$(\"0\"+HEX$(O(Q)),2);\n92 Q=Q+1:IF Q<N THEN 91\n"
                               "93 PRINT\n94 RETURN\n";
    TempDir dir;
    WriteAll(dir / "play.bas", player + out.text);
    const int status = std::system(("cd " + dir.path().string() + " && timeout 60 " + PACK_BWBASIC +
                                    " play.bas </dev/null >out.txt 2>&1")
                                       .c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadAll(dir / "out.txt");
    const std::string text = ReadAll(dir / "out.txt");
    const std::size_t play = text.find("PLAY\n");
    ASSERT_NE(play, std::string::npos) << text;
    std::vector<pack_device::Played> want;
    for (const std::string& frame : pack_device::Shown(c, pack_device::PlaySteps(c, false)))
      want.push_back({"frame shown " + std::to_string(want.size() + 1), frame});
    pack_device::ExpectPlayed(want, pack_device::FromHexLines(text.substr(play + 5)));
  }
}

// The faults of choices and streams ExportPacked cannot write.
TEST(PackedExport, RefusesWhatItCannotWrite) {
  const Case c = pack_device::CommandCase({"sprite", 16, 2, 3, 0, 9}, "walk");
  code::Packed huge = c.packed;
  huge.stream.resize(65536);
  code::Packed empty;
  struct Refusal {
    const char* what;
    code::CodeFormat format;
    std::string name;
    int bytesPerLine, firstLine, step;
    const code::Packed* packed;
    code::CodeFaultKind kind;
  };
  using K = code::CodeFaultKind;
  using F = code::CodeFormat;
  const Refusal refusals[] = {
      {"a name no identifier", F::kC, "2walk", 16, 1000, 10, &c.packed, K::kBadIdentifier},
      {"a C keyword", F::kC, "int", 16, 1000, 10, &c.packed, K::kKeywordName},
      {"assembler without a name", F::kAsm, "", 16, 1000, 10, &c.packed, K::kBadIdentifier},
      {"no bytes per line", F::kC, "walk", 0, 1000, 10, &c.packed, K::kBadBytesPerLine},
      {"a first line past the last", F::kBasic, "", 16, 65530, 10, &c.packed, K::kBadLineNumber},
      {"a step of 0", F::kBasic, "", 16, 1000, 0, &c.packed, K::kBadLineNumber},
      {"lines numbered past 65529", F::kBasic, "", 16, 65500, 10, &c.packed,
       K::kLineNumberTooLarge},
      {"no stream", F::kC, "walk", 16, 1000, 10, &empty, K::kEmpty},
      {"dot-pattern text", F::kDotText, "walk", 16, 1000, 10, &c.packed, K::kEmpty},
      {"a stream past 16-bit offsets", F::kAsm, "walk", 16, 1000, 10, &huge, K::kTooManyBytes},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    code::PackCodeOptions options;
    options.code.format = r.format;
    options.code.name = r.name;
    options.code.bytesPerLine = r.bytesPerLine;
    options.code.basicFirstLine = r.firstLine;
    options.code.basicStep = r.step;
    const code::CodeExport out = code::ExportPacked(*r.packed, options);
    EXPECT_EQ(out.fault.kind, r.kind);
    EXPECT_EQ(out.text, "");
  }
}

}  // namespace
