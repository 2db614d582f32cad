// What the command-line filters share: one options contract (help, version,
// the words for a missing value, a value where none is taken and an unknown
// option, the exit statuses, the "TOOL: FILE: reason" line), the same-file
// check, writing to standard output and number parsing. No toolkit, so that
// every tool still starts at once; their sentences are in tools/words.h.
#pragma once

#include <getopt.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "screen/dot_pattern.h"

namespace cli {

// Whether output names the input file itself: the same name, or two names
// (links, standard streams) for one file. Writing would lose the input.
bool SameFile(const std::string& input, const std::string& output);

// Writes all of bytes to standard output, retrying short writes. Returns the
// empty text, or a one-line reason (strerror's) when a write fails.
std::string WriteToStdout(std::string_view bytes);

// "PROGRAM (Q_LVX) VERSION\n", or "PROGRAM VERSION\n" without the package name
// for img2lvx, which has always printed it so.
std::string VersionText(std::string_view program, bool withPackage = true);

// Writes --help or --version text to standard output. Returns exit status 0,
// or 2 after "PROGRAM: -: reason" on standard error when it cannot be written.
int WriteInfo(std::string_view program, std::string_view text);

// A whole decimal number within [low, high] and nothing else (no blanks, no
// "+"); nothing when the text is not one or lies outside.
std::optional<int> ParseInt(std::string_view text, int low, int high);

// The exit statuses, worst last: all written, some text or code was empty or
// faulty (lvx2bmp, lvx2code), usage or I/O error.
enum Status { kWritten = 0, kBadText = 1, kFailed = 2 };
inline Status Worse(Status a, Status b) { return a > b ? a : b; }

// "PROGRAM: ABOUT: what" on standard error; returns status. Both are made
// printable (common::Printable): a file's name or an argument cannot send
// control bytes to the terminal.
Status Report(std::string_view program, Status status, const std::string& about,
              const std::string& what);

// A tool as its command line presents it.
struct Tool {
  const char* name;                // "lvx2code"
  const char* usage;               // the --help text
  bool versionWithPackage = true;  // VersionText's withPackage
};

// "TOOL: ABOUT: what (see TOOL --help)", or "TOOL: what (see TOOL --help)"
// when about is empty, on standard error; returns kFailed.
Status UsageError(const Tool& tool, const std::string& about, const std::string& what);

// What a tool does with one of its options: nothing to go on, or the exit
// status to end with (after its own message).
using TakeOption = std::function<std::optional<int>(int letter, const std::string& value)>;

// Reads the options of argv by getopt_long: each option in options (a long
// name and its letter as val; short options are the same letters) goes to
// take. -h/--help and -V/--version print and end with 0 (2 when standard
// output cannot take them). "--OPTION: needs a value", "--OPTION: takes no
// value" and "-X: unknown option" (or "--NAME: ...") end with kFailed as
// UsageError words them. Returns nothing when the operands start at optind.
std::optional<int> ReadOptions(const Tool& tool, int argc, char** argv,
                               std::span<const option> options, const TakeOption& take);

// What -o DIR does: each input is converted (convert(input, output)) into
// dir under its base name with the last extension replaced by extension.
// Refuses a dir that is no folder, standard input, and a second input that
// would write the same file; the others still go. Returns the worst status.
Status ConvertInto(std::string_view program, const std::string& dir, char** inputs, int count,
                   std::string_view extension,
                   const std::function<Status(const std::string&, const std::string&)>& convert);

}  // namespace cli
