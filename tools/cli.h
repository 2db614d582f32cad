// What the command-line filters share: the same-file check, writing to
// standard output, the --version line, number parsing. No toolkit, so that
// every tool still starts at once.
#pragma once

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

}  // namespace cli
