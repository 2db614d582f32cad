// lvx2code as scripts use it: formats, regions, the way back, standard
// streams, batches, and every refusal with its exit code.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "code/export.h"
#include "tool_run.h"

namespace {

// Two bands with something in each: diagonal in band 0, full columns in band 1.
const char* const kText = "0102040810204080\r\nFFFF00FF\r\n";

// Builds by hand the frame that kText describes, so the exporter can be called without the tool.
// The byte for a column sits at 144 * band + column: the first text line fills 0 to 7 with 1, 2, 4
// up to 0x80, and the second starts at 144, where FF FF 00 FF sets 144, 145 and 147 and leaves 146
// clear.
screen::DotScreen TextDots() {
  screen::DotScreen dots{};
  for (int k = 0; k < 8; ++k) dots[k] = static_cast<std::uint8_t>(1 << k);
  dots[144] = dots[145] = dots[147] = 0xFF;
  return dots;
}

// Runs each argument string through the tool and compares the output, byte for byte, with what
// ExportCode gives for the same region and options. The same output is then piped into a second
// run with --reverse, which must give back the dot text of that region.
TEST(Lvx2code, WritesWhatTheExporterWritesAndReadsItBack) {
  TempDir dir;
  WriteAll(dir / "in.lxv", kText);
  const std::string in = dir / "in.lxv";
  const struct {
    std::string args;
    screen::DotRect region;
    code::CodeOptions options;
  } cases[] = {
      {"", screen::kWholeScreen, {}},
      {"-x 1-5 -b 0-1 -n logo", code::BandRect(1, 5, 0, 1),
       [] {
         code::CodeOptions o;
         o.name = "logo";
         return o;
       }()},
      {"--format=asm --dialect=db-h --columns=2-3 --per-line=1", code::BandRect(2, 3, 0, 5),
       [] {
         code::CodeOptions o;
         o.format = code::CodeFormat::kAsm;
         o.dialect = code::AsmDialect::kDbH;
         o.bytesPerLine = 1;
         return o;
       }()},
      {"-f asm -a defb -n '' -m -i -R 0,3,7,12",
       {0, 3, 7, 12},
       [] {
         // The quoted empty name passes the shell as an argument of its own. The rectangle covers
         // rows 3 to 12, so it starts and ends inside a band, unlike the BandRect cases.
         code::CodeOptions o;
         o.format = code::CodeFormat::kAsm;
         o.dialect = code::AsmDialect::kDefb;
         o.name = "";
         o.bitOrder = code::BitOrder::kMsbTop;
         o.invert = true;
         return o;
       }()},
      {"-f basic -L 10 -S 5 -d --bands=1 -x0-9", code::BandRect(0, 9, 1, 1),
       [] {
         code::CodeOptions o;
         o.format = code::CodeFormat::kBasic;
         o.basicFirstLine = 10;
         o.basicStep = 5;
         o.basicDecimal = true;
         return o;
       }()},
      {"--format=text --invert --columns=4", code::BandRect(4, 4, 0, 5),
       [] {
         code::CodeOptions o;
         o.format = code::CodeFormat::kDotText;
         o.invert = true;
         return o;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const ToolRun run = Shell(dir, "lvx2code " + c.args + " " + in + " -");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, code::ExportCode(TextDots(), c.region, c.options).text);
    if (c.options.format == code::CodeFormat::kDotText) continue;
    // Read back with no choices at all, the comment says them; -i and -m tell
    // the reader the same when it has none.
    code::CodeOptions plain;
    // Just the format is set, so the expected text has the default bit order and no inversion:
    // after "-m -i" the reader must undo both to match.
    plain.format = code::CodeFormat::kDotText;
    const std::string back =
        Shell(dir, "lvx2code " + c.args + " " + in + " - | lvx2code --reverse - -").out;
    EXPECT_EQ(back, code::ExportCode(TextDots(), c.region, plain).text);
  }
}

TEST(Lvx2code, TheOutputsNameChoosesTheFormat) {
  TempDir dir;
  WriteAll(dir / "in.lxv", kText);
  const struct {
    const char* name;
    const char* starts;
  } cases[] = {{"o.c", "/* 144 x 48 dots"},
               {"o.h", "/*"},
               {"o.s", "/* 144 x 48"},
               {"o.asm", "/*"},
               {"o.bas", "1000 REM"},
               {"o.lxv", "0102040810204080"},
               {"o.inc", "/*"},
               {"o", "/*"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Shell(dir, "lvx2code " + dir / "in.lxv" + " " + dir / c.name).exitCode, 0);
    EXPECT_EQ(ReadAll(dir / c.name).rfind(c.starts, 0), 0u) << ReadAll(dir / c.name);
  }
  EXPECT_NE(ReadAll(dir / "o.s").find("\t.byte 0x01"), std::string::npos);
  EXPECT_NE(ReadAll(dir / "o.c").find("const unsigned char dots[]"), std::string::npos);
  // --format wins over the name.
  ASSERT_EQ(Shell(dir, "lvx2code -f basic " + dir / "in.lxv" + " " + dir / "o.c").exitCode, 0);
  EXPECT_EQ(ReadAll(dir / "o.c").rfind("1000 REM", 0), 0u);
}

// The steps share one folder and depend on their order: the batch writes in.s into out, the
// reverse batch reads it from there, and the last batch needs in.c not to be there yet.
TEST(Lvx2code, StreamsAndBatches) {
  TempDir dir;
  WriteAll(dir / "in.lxv", kText);
  WriteAll(dir / "list.txt", "1 2 3\n4 5 6\n");
  std::filesystem::create_directory(dir / "out");
  const std::string in = dir / "in.lxv", out = dir / "out";
  const std::string expected = Shell(dir, "lvx2code " + in + " -").out;
  EXPECT_EQ(Shell(dir, "cat " + in + " | lvx2code - -").out, expected);
  EXPECT_EQ(Shell(dir, "lvx2code - " + dir / "o.c" + " <" + in).exitCode, 0);
  EXPECT_EQ(ReadAll(dir / "o.c"), expected);
  // The plain list takes its width from the command line.
  EXPECT_EQ(Shell(dir, "lvx2code -r -w 3 " + dir / "list.txt" + " -").out, "010203\r\n040506\r\n");
  // Without -w the line break in list.txt does not count: all six numbers come out as one row,
  // where -w 3 above split them into two.
  EXPECT_EQ(Shell(dir, "lvx2code -r -f list -d " + dir / "list.txt" + " -").out,
            "010203040506\r\n");

  WriteAll(dir / "two.lxv", "FF");
  ToolRun run = Shell(dir, "lvx2code -f asm -o " + out + " " + in + " " + dir / "two.lxv");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadAll(out + "/in.s"), Shell(dir, "lvx2code -f asm " + in + " -").out);
  EXPECT_TRUE(std::filesystem::exists(out + "/two.s"));
  run = Shell(dir, "lvx2code -r -o " + out + " " + out + "/in.s " + dir / "list.txt");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadAll(out + "/in.lxv"), Shell(dir, "lvx2code -f text " + in + " -").out);
  EXPECT_EQ(ReadAll(out + "/list.lxv"), "010203040506\r\n");
  // A faulty input does not stop the others; the worst status is returned.
  WriteAll(dir / "bad.lxv", "0G");
  // The space inside "bad.lxv " separates it from the next argument and is not part of the name.
  // Alone, bad.lxv would give 1; "-" and the absent file give 2, which becomes the result.
  run = Shell(dir, "lvx2code -o " + out + " " + dir / "bad.lxv " + in + " - " + dir / "absent");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, "lvx2code: " + dir / "bad.lxv" +
                         ": line 1, character 1: '0G' is not a hexadecimal pair\n"
                         "lvx2code: -: standard input has no name to write under -o\n"
                         "lvx2code: " +
                         dir / "absent" + ": No such file or directory\n");
  EXPECT_TRUE(std::filesystem::exists(out + "/in.c"));
  EXPECT_FALSE(std::filesystem::exists(out + "/bad.c"));
}

// However the output names the input, the input is kept and nothing written.
TEST(Lvx2code, NeverWritesOverItsInput) {
  TempDir dir;
  WriteAll(dir / "in.lxv", kText);
  ::link((dir / "in.lxv").c_str(), (dir / "hard.c").c_str());
  const std::string in = dir / "in.lxv";
  // The clash is reached by the same path, by a hard link (another path to the same inode, so
  // comparing names would not find it), by standard input redirected from the file, and by -r -o,
  // which would name its output in.lxv in the input's own folder.
  const std::string lines[] = {
      "lvx2code -f text " + in + " " + in,
      "lvx2code " + in + " " + dir / "hard.c",
      "lvx2code - " + dir / "hard.c" + " <" + in,
      "lvx2code -r -o " + dir.path().string() + " " + in,
  };
  for (const auto& line : lines) {
    SCOPED_TRACE(line);
    const ToolRun run = Shell(dir, line);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("is also the output"), std::string::npos) << run.err;
    EXPECT_EQ(ReadAll(in), kText);
  }
  // Just in.lxv and its hard link remain, so a refused run leaves no partial or temporary file
  // behind.
  EXPECT_EQ(dir.FileCount(), 2u);
}

// Status 1 marks input whose contents cannot be read as dots; 2 marks wrong usage or a file that
// cannot be opened or written. Each case must give a single line on standard error and leave no
// o.c.
TEST(Lvx2code, ExitCodesAndMessages) {
  TempDir dir;
  WriteAll(dir / "in.lxv", kText);
  WriteAll(dir / "empty.lxv", "");
  WriteAll(dir / "bad.lxv", "00\r\n0000zz\r\n");
  WriteAll(dir / "bad.c", "const unsigned char d[] = {\n 1, 2,\n 3 4\n};\n");
  WriteAll(dir / "big.bas", "10 DATA 1, 256\n");
  const std::string in = dir / "in.lxv", o = " " + dir / "o.c";
  struct Case {
    std::string args;
    int code;
    std::string err;  // all of standard error
  } cases[] = {
      {dir / "empty.lxv" + o, 1, "lvx2code: " + dir / "empty.lxv" + ": the text is empty\n"},
      {dir / "bad.lxv" + o, 1,
       "lvx2code: " + dir / "bad.lxv" + ": line 2, character 5: 'zz' is not a hexadecimal pair\n"},
      {"-r " + dir / "bad.c" + o, 1,
       "lvx2code: " + dir / "bad.c" + ": line 3: '4' does not belong here\n"},
      {"-r " + dir / "big.bas" + o, 1,
       "lvx2code: " + dir / "big.bas" + ": line 1: '256' is not a byte (0 to 255)\n"},
      {"-r -w 3 " + dir / "big.bas" + o, 1,
       "lvx2code: " + dir / "big.bas" + ": line 1: '256' is not a byte (0 to 255)\n"},
      {dir / "absent.lxv" + o, 2,
       "lvx2code: " + dir / "absent.lxv" + ": No such file or directory\n"},
      {in + " " + dir / "no/such/o.c", 2, "lvx2code: " + dir / "no/such/o.c" + ": "},
      {"--format=pascal " + in + o, 2,
       "lvx2code: --format: must be c, asm, basic, text, xbm or list, not 'pascal' (see "
       "lvx2code "
       "--help)\n"},
      {"-f list " + in + o, 2, "lvx2code: --format: list is only for -r (see lvx2code --help)\n"},
      {"--dialect=masm " + in + o, 2, "lvx2code: --dialect: must be gnu, db-h, db-dollar or defb"},
      {"--columns=5-200 " + in + o, 2, "lvx2code: --columns: '5-200' is not X0-X1 within 0 to 143"},
      {"-x 9-3 " + in + o, 2, "lvx2code: --columns: '9-3' is not X0-X1"},
      {"--bands=6 " + in + o, 2, "lvx2code: --bands: '6' is not B0-B1 within 0 to 5"},
      {"--rect=1,2,3 " + in + o, 2, "lvx2code: --rect: '1,2,3' is not X0,Y0,X1,Y1"},
      {"-R 0,0,143,48 " + in + o, 2, "lvx2code: --rect: '0,0,143,48' is not X0,Y0,X1,Y1"},
      {"-R 0,0,1,1 -x 0 " + in + o, 2, "lvx2code: --rect: not with --columns or --bands"},
      {"--per-line=0 " + in + o, 2, "lvx2code: --per-line: '0' is not 1 to 255"},
      {"-L 65530 " + in + o, 2, "lvx2code: --first-line: '65530' is not 0 to 65529"},
      {"--step=+1 " + in + o, 2, "lvx2code: --step: '+1' is not 1 to 65529"},
      {"-f basic -L 65000 -S 1000 " + in + o, 2,
       "lvx2code: --first-line: the line numbers would reach "},
      {"--name=9x " + in + o, 2,
       "lvx2code: --name: '9x' is not a name (letters, digits and _, not starting with a digit)"},
      {"-n int " + in + o, 2, "lvx2code: --name: 'int' is a C keyword (see lvx2code --help)\n"},
      {"-w 0 -r " + in + o, 2, "lvx2code: --width: '0' is not 1 to 144"},
      {"-o " + in + " " + in, 2, "lvx2code: " + in + ": is not a folder\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const ToolRun run = Shell(dir, "lvx2code " + c.args);
    EXPECT_EQ(run.exitCode, c.code);
    // Just the length of the expected text is compared, so a case may stop where the rest is left
    // open, as after "no/such/o.c: ", while one that ends in a newline fixes the whole message.
    EXPECT_EQ(run.err.substr(0, c.err.size()), c.err);
    // The first newline must be the last character. With an empty err both sides would be npos and
    // match, so it is the prefix comparison above that demands a message.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line";
    EXPECT_FALSE(std::filesystem::exists(dir / "o.c"));
  }
  // A keyword is a fine label, and a full disk is an I/O error.
  EXPECT_EQ(Shell(dir, "lvx2code -n int -f asm " + in + " -").exitCode, 0);
  // Writes to /dev/full fail with ENOSPC, so the conversion itself succeeds and the error is about
  // the output, named "-".
  const ToolRun full = Shell(dir, "lvx2code " + in + " - >/dev/full");
  EXPECT_EQ(full.exitCode, 2);
  EXPECT_EQ(full.err, "lvx2code: -: No space left on device\n");
}

// Code whose words are escape sequences is refused with them escaped: a file
// can neither retitle nor clear the terminal it is read on.
TEST(Lvx2code, HostileCodeIsQuotedPrintable) {
  TempDir dir;
  WriteAll(dir / "esc.c", "const unsigned char dots[] = {0x01, \x1B]0;title\x07\x1B[2J};\n");
  const ToolRun run = Shell(dir, "lvx2code -r " + dir / "esc.c" + " -");
  EXPECT_EQ(run.exitCode, 1);
  // The doubled backslashes stand for single ones: the tool must print the four characters \x1B in
  // place of the byte. The refused word runs up to the closing brace and takes the semicolon in.
  EXPECT_EQ(run.err, "lvx2code: " + dir / "esc.c" +
                         ": line 1: '\\x1B]0;title\\x07\\x1B[2J' does not belong here\n");
}

// 16 MiB of numbers: the reading stops at the first that cannot fit, and the
// tool's peak memory is the input once, not a word kept for every number.
TEST(Lvx2code, ManyNumbersCostLittleMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's shadow memory hides the tool's own";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  // The nested #if keeps the call away from compilers without __has_feature, which could not parse
  // it.
  GTEST_SKIP() << "the address sanitizer's shadow memory hides the tool's own";
#endif
#endif
  TempDir dir;
  std::string zeros;
  // Two bytes a number: 8388000 * 2 = 16776000, just under 16 MiB (16777216).
  for (int i = 0; i < 8388000; ++i) zeros += "0 ";
  WriteAll(dir / "zeros.txt", zeros);
  // The tool is started directly and not through Shell, so that wait4 reports the exit status and
  // peak memory of its own process.
  const pid_t child = ::fork();
  if (child == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    ::execl(LVX2CODE_PATH, "lvx2code", "-r", (dir / "zeros.txt").c_str(), "-", nullptr);
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  ASSERT_EQ(::wait4(child, &status, 0, &usage), child);
  // A child that could not start the tool ends with 127, so asking for exactly 1 rules that out
  // too.
  EXPECT_EQ(WEXITSTATUS(status), 1);
  // Linux counts ru_maxrss in KiB, so the limit is 64 MiB, four times the input. Keeping 8 bytes
  // for each number would add about 65531 KiB to the 16383 KiB of text and pass it.
  EXPECT_LT(usage.ru_maxrss, 64 * 1024) << "KiB at the peak";
}

}  // namespace
