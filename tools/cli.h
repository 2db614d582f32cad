// What the command-line filters share: the same-file check, writing to
// standard output, the --version line, number parsing. No toolkit, so that
// every tool still starts at once.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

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

// The exit statuses of lvx2bmp and lvx2code, worst last.
enum Status { kWritten = 0, kBadText = 1, kFailed = 2 };
inline Status Worse(Status a, Status b) { return a > b ? a : b; }

// "PROGRAM: ABOUT: what" on standard error; returns status.
Status Report(std::string_view program, Status status, const std::string& about,
              const std::string& what);

// What -o DIR does: each input is converted (convert(input, output)) into
// dir under its base name with the last extension replaced by extension.
// Refuses a dir that is no folder, standard input, and a second input that
// would write the same file; the others still go. Returns the worst status.
Status ConvertInto(std::string_view program, const std::string& dir, char** inputs, int count,
                   std::string_view extension,
                   const std::function<Status(const std::string&, const std::string&)>& convert);

}  // namespace cli
