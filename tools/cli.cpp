#include "tools/cli.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>

namespace cli {
namespace {

// The file behind a name, or behind standard input or output for "-".
std::optional<struct stat> FileOf(const std::string& path, int standardFd) {
  struct stat st {};
  const int result = path == "-" ? ::fstat(standardFd, &st) : ::stat(path.c_str(), &st);
  if (result != 0) return std::nullopt;
  return st;
}

}  // namespace

bool SameFile(const std::string& input, const std::string& output) {
  if (input == output && input != "-") return true;
  const auto in = FileOf(input, STDIN_FILENO);
  const auto out = FileOf(output, STDOUT_FILENO);
  return in && out && in->st_dev == out->st_dev && in->st_ino == out->st_ino;
}

std::string WriteToStdout(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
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
  if (text.empty() || error != std::errc() || at != end || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

Status Report(std::string_view program, Status status, const std::string& about,
              const std::string& what) {
  std::fprintf(stderr, "%.*s: %s: %s\n", static_cast<int>(program.size()), program.data(),
               about.c_str(), what.c_str());
  return status;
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
    if (const auto dot = base.find_last_of('.'); dot != std::string::npos && dot > 0) {
      base.resize(dot);
    }
    const std::string output = dir + (dir.back() == '/' ? "" : "/") + base + std::string(extension);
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
