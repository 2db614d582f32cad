/*
 * Parses a tool's options, reports errors as single lines on standard error, writes to standard
 * output and runs batches into a folder. ReadOptions drives getopt_long, answers help and version
 * through WriteInfo and hands the other options to the caller's callback; an empty result means go
 * on, a number is the exit status. Refused options and batch inputs go through Report, which
 * returns the status it was given so that callers can pass it on. getopt's globals are shared
 * state: after ReadOptions, optind tells the caller where the operands begin.
 */
#include "tools/cli.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "common/lines.h"
#include "common/printable.h"
#include "screen/frames.h"

namespace cli {
namespace {

// The file behind a name, or behind standard input or output for "-".
std::optional<struct stat> FileOf(const std::string& path, int standardFd) {
  struct stat st {};
  // fstat on the descriptor sees through a redirection, so "- out.c <in.lxv" is compared by the
  // file behind it.
  const int result = path == "-" ? ::fstat(standardFd, &st) : ::stat(path.c_str(), &st);
  if (result != 0) return std::nullopt;
  return st;
}

}  // namespace

bool SameFile(const std::string& input, const std::string& output) {
  // Equal paths settle it even when nothing exists there yet. Other pairs are compared by device
  // and inode, which also finds hard links and symbolic links; an output that does not exist
  // matches nothing.
  if (input == output && input != "-") return true;
  const auto in = FileOf(input, STDIN_FILENO);
  const auto out = FileOf(output, STDOUT_FILENO);
  return in && out && in->st_dev == out->st_dev && in->st_ino == out->st_ino;
}

std::string WriteToStdout(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A short write is carried on with the rest, but a write of 0 bytes counts as a failure, or
    // the loop might not end.
    if (n <= 0) return n < 0 ? std::strerror(errno) : "nothing could be written";
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

std::string VersionText(std::string_view program, bool withPackage) {
  return std::string(program) + (withPackage ? " (Q_LVX) " : " ") + QLVX_VERSION + "\n";
}

int WriteInfo(std::string_view program, std::string_view text) {
  const std::string error = WriteToStdout(text);
  if (error.empty()) return 0;
  std::fprintf(stderr, "%.*s: -: %s\n", static_cast<int>(program.size()), program.data(),
               error.c_str());
  return 2;
}

std::optional<int> ParseInt(std::string_view text, int low, int high) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  // from_chars skips no blanks and takes no plus sign, so "+1" fails, a number too large for int
  // sets error, and "3x" stops before end.
  if (text.empty() || error != std::errc() || at != end || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

Status Report(std::string_view program, Status status, const std::string& about,
              const std::string& what) {
  const std::string line = std::string(program) + ": " +
                           (about.empty() ? "" : common::Printable(about) + ": ") +
                           common::Printable(what) + "\n";
  std::fputs(line.c_str(), stderr);
  return status;
}

Status UsageError(const Tool& tool, const std::string& about, const std::string& what) {
  return Report(tool.name, kFailed, about, what + " (see " + tool.name + " --help)");
}

namespace {

// The option an error is about: its long name where it has one, else as
// written (without any "=value").
std::string OptionName(std::span<const option> options, int letter, const char* written) {
  // A known letter gives the long name, so "-n" without its value is reported as "--name". Letter
  // 0 falls through to the written word, cut at "=": "--frobnicate=3" becomes "--frobnicate".
  for (const option& o : options) {
    if (o.name && letter != 0 && o.val == letter) return std::string("--") + o.name;
  }
  if (letter > 0 && letter < 128) return std::string("-") + static_cast<char>(letter);
  const std::string_view w = written ? written : "";
  return std::string(w.substr(0, w.find('=')));
}

}  // namespace

std::optional<int> ReadOptions(const Tool& tool, int argc, char** argv,
                               std::span<const option> options, const TakeOption& take) {
  std::vector<option> all(options.begin(), options.end());
  all.push_back({"help", no_argument, nullptr, 'h'});
  all.push_back({"version", no_argument, nullptr, 'V'});
  std::string letters = ":";  // ':' first: a missing value is told apart
  for (const option& o : all) {
    // The short options come from the same table, so each entry's val must be its letter.
    letters += static_cast<char>(o.val);
    if (o.has_arg == required_argument) letters += ':';
  }
  // getopt_long needs this null entry as the end of the table. It is added after the loop, which
  // would otherwise put a NUL among the letters.
  all.push_back({nullptr, 0, nullptr, 0});
  opterr = 0;  // one-line messages of our own instead of getopt's
  for (;;) {
    const int c = getopt_long(argc, argv, letters.c_str(), all.data(), nullptr);
    if (c == -1) return std::nullopt;
    const char* written = argv[optind - 1];
    if (c == 'h') return WriteInfo(tool.name, tool.usage);
    if (c == 'V') return WriteInfo(tool.name, VersionText(tool.name, tool.versionWithPackage));
    if (c == ':') return UsageError(tool, OptionName(all, optopt, written), "needs a value");
    if (c == '?') {
      // An option known by its letter but given a value takes none.
      const bool known = optopt != 0 && std::any_of(all.begin(), all.end(), [](const option& o) {
                           return o.name && o.val == optopt;
                         });
      // getopt sets optopt to the letter for "--version=1" but to 0 for an unknown long name,
      // which tells the two errors apart.
      const bool isLong = written && std::string_view(written).starts_with("--");
      if (known && isLong)
        return UsageError(tool, OptionName(all, optopt, written), "takes no value");
      return UsageError(tool, OptionName({}, isLong ? 0 : optopt, written), "unknown option");
    }
    if (const auto status = take(c, optarg ? optarg : "")) return status;
  }
}

Status ConvertInto(std::string_view program, const std::string& dir, char** inputs, int count,
                   std::string_view extension,
                   const std::function<Status(const std::string&, const std::string&)>& convert) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) return Report(program, kFailed, dir, std::strerror(errno));
  if (!S_ISDIR(st.st_mode)) return Report(program, kFailed, dir, "is not a folder");
  std::map<std::string, std::string> written;  // output -> the input it came from
  Status status = kWritten;
  for (int i = 0; i < count; ++i) {
    const std::string input = inputs[i];
    if (input == "-") {
      status = Report(program, kFailed, input, "standard input has no name to write under -o");
      continue;
    }
    std::string base = input.substr(input.find_last_of('/') + 1);
    // Just the last extension goes, and a leading dot is kept: "a.b.lxv" becomes "a.b", while
    // ".lxv" stays whole.
    if (const auto dot = base.find_last_of('.'); dot != std::string::npos && dot > 0) {
      base.resize(dot);
    }
    const std::string output = dir + (dir.back() == '/' ? "" : "/") + base + std::string(extension);
    // emplace keeps the first entry, so with a/x.lxv and b/x.lxv the second is refused and the
    // message names the first. The name is taken before convert runs, and stays taken if convert
    // fails.
    const auto [at, isNew] = written.emplace(output, input);
    if (!isNew) {
      status = Report(program, kFailed, input, output + " is already written from " + at->second);
      continue;
    }
    status = Worse(status, convert(input, output));
  }
  return status;
}

}  // namespace cli
