// What the three tools share on the command line: help, version, the words
// for a missing value, a value where none is taken and an unknown option,
// their exit status, one line on standard error, and names shown printable.
#include <gtest/gtest.h>

#include <string>

#include "tool_run.h"

namespace {

struct Tool {
  std::string name;
  std::string usage;      // how --help starts
  std::string version;    // all of --version
  std::string valueLong;  // an option that takes a value, and its letter
  std::string valueShort;
  std::string operands;  // the words for operands that do not fit
};

const Tool kTools[] = {
    {"lvx2bmp", "usage: lvx2bmp [OPTION]... INPUT OUTPUT\n",
     std::string("lvx2bmp (Q_LVX) ") + QLVX_VERSION + "\n", "--scale", "-s",
     "expected INPUT and OUTPUT, or -o DIR INPUT..."},
    {"img2lvx", "usage: img2lvx [--fit|--fill|--crop X,Y]",
     std::string("img2lvx ") + QLVX_VERSION + "\n", "--threshold", "-t", "expected IN and OUT"},
    {"lvx2code", "usage: lvx2code [OPTION]... INPUT OUTPUT\n",
     std::string("lvx2code (Q_LVX) ") + QLVX_VERSION + "\n", "--name", "-n",
     "expected INPUT and OUTPUT, or -o DIR INPUT..."},
};

TEST(ToolContract, HelpAndVersion) {
  TempDir dir;
  for (const Tool& t : kTools) {
    SCOPED_TRACE(t.name);
    const ToolRun help = Shell(dir, t.name + " --help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind(t.usage, 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(Shell(dir, t.name + " -h").out, help.out);
    const ToolRun version = Shell(dir, t.name + " --version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, t.version);
    EXPECT_EQ(Shell(dir, t.name + " -V").out, t.version);
    // Help or a version that cannot be written is an error, not a silent success.
    for (const char* option : {" --help", " -V"}) {
      const ToolRun full = Shell(dir, t.name + option, "/dev/full");
      EXPECT_EQ(full.exitCode, 2);
      EXPECT_EQ(full.err, t.name + ": -: No space left on device\n");
    }
  }
}

TEST(ToolContract, UsageErrors) {
  TempDir dir;
  WriteAll(dir / "in", "");
  const std::string files = " " + dir / "in" + " " + dir / "out";
  for (const Tool& t : kTools) {
    const std::string see = " (see " + t.name + " --help)\n";
    const struct {
      std::string args;
      std::string err;  // after "TOOL: "
    } cases[] = {
        {"--frobnicate" + files, "--frobnicate: unknown option" + see},
        {"--frobnicate=3" + files, "--frobnicate: unknown option" + see},
        {"-q" + files, "-q: unknown option" + see},
        {files + " " + t.valueLong, t.valueLong + ": needs a value" + see},
        {files + " " + t.valueShort, t.valueLong + ": needs a value" + see},
        {"--version=1" + files, "--version: takes no value" + see},
        {dir / "in", t.operands + see},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(t.name + " " + c.args);
      const ToolRun run = Shell(dir, t.name + " " + c.args);
      EXPECT_EQ(run.exitCode, 2);
      EXPECT_EQ(run.err, t.name + ": " + c.err);
      EXPECT_EQ(run.out, "");
      EXPECT_FALSE(std::filesystem::exists(dir / "out"));
    }
  }
}

// A name is shown with its control bytes escaped, as the file name of every
// message is: a file can neither retitle nor clear the terminal.
TEST(ToolContract, NamesAreShownPrintable) {
  TempDir dir;
  for (const Tool& t : kTools) {
    SCOPED_TRACE(t.name);
    const ToolRun run = Shell(dir, t.name + " \"$(printf '" + dir.path().string() +
                                       "/\\033]0;title\\007\\033[2J\\377')\" -");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, t.name + ": " + dir / "\\x1B]0;title\\x07\\x1B[2J\\xFF" +
                           ": No such file or directory\n");
  }
}

}  // namespace
