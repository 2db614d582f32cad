#include "common/recovery.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "common/file_io.h"

namespace common {
namespace {

constexpr std::string_view kPrefix = "recovery-";
constexpr std::string_view kSuffix = ".lxv";
// Beside recovery-….lxv, the name of the file its text came from.
constexpr std::string_view kSourceSuffix = ".source";
// A kept text is UTF-8, a little over a data file's limit at most.
constexpr std::size_t kMaxKeptBytes = 32u << 20;
constexpr std::size_t kMaxSourceBytes = 4096;

// Recovery files in folder, oldest first: their names sort by the time they
// were written.
std::vector<std::string> RecoveryNames(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() > kPrefix.size() + kSuffix.size() && name.starts_with(kPrefix) &&
        name.ends_with(kSuffix)) {
      names.emplace_back(name);
    }
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// recovery-20261215-154621-012345678.lxv: UTC with nanoseconds, so that the
// names sort as the files were written and two closes never share one.
std::string NewName() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::tm utc{};
  ::gmtime_r(&now.tv_sec, &utc);
  char stamp[64];
  // Zero-padded fields of fixed width make the byte order of the names their time order.
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d-%09ld", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, now.tv_nsec);
  return std::string(kPrefix) + stamp + std::string(kSuffix);
}

}  // namespace

std::string RecoveryFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // A relative path is passed over, as it would make the folder depend on the working directory.
  // With neither variable usable the result is empty, which WriteRecovery answers with kNoName.
  if (state != nullptr && state[0] == '/') return std::string(state) + "/q_lvx";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/state/q_lvx";
  return {};
}

Error WriteRecovery(const std::string& folder, std::string_view bytes, const std::string& source) {
  if (folder.empty()) return ErrorKind::kNoName;
  MakeFolders(folder);
  const std::string name = folder + "/" + NewName();
  Error error;
  // A text kept before (a restored one closed again, say) moves up as the
  // newest rather than pushing older, different work out.
  std::string same;
  for (const std::string& kept : RecoveryNames(folder)) {
    const ReadResult read = ReadRegularFile(folder + "/" + kept, kMaxKeptBytes);
    if (!read.error && read.bytes == bytes) same = folder + "/" + kept;
  }
  if (!same.empty() && ::rename(same.c_str(), name.c_str()) == 0) {
    const std::string sourceFile = same + std::string(kSourceSuffix);
    if (source.empty()) {
      (void)::rename(sourceFile.c_str(), (name + std::string(kSourceSuffix)).c_str());
    } else {
      ::unlink(sourceFile.c_str());
    }
  } else {
    error = WriteFileAtomically(name, bytes);
    if (error && error.kind != ErrorKind::kNotDurable) return error;
  }
  if (!source.empty()) (void)WriteFileAtomically(name + std::string(kSourceSuffix), source);
  const std::vector<std::string> names = RecoveryNames(folder);
  for (std::size_t i = 0; i + kRecoveryFilesKept < names.size(); ++i) {
    ::unlink((folder + "/" + names[i]).c_str());
    ::unlink((folder + "/" + names[i] + std::string(kSourceSuffix)).c_str());
  }
  return error;
}

std::string RecoverySource(const std::string& path) {
  const ReadResult read = ReadRegularFile(path + std::string(kSourceSuffix), kMaxSourceBytes);
  return read.error ? std::string() : read.bytes;
}

std::vector<std::string> RecoveryFiles(const std::string& folder) {
  if (folder.empty()) return {};
  std::vector<std::string> names = RecoveryNames(folder);
  std::vector<std::string> paths;
  for (auto name = names.rbegin(); name != names.rend(); ++name)
    paths.push_back(folder + "/" + *name);
  return paths;
}

long long RecoveryTime(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  std::tm utc{};
  char end = 0;
  // The seventh conversion takes the character after the seconds, which must be the '-' before the
  // nanoseconds.
  if (std::sscanf(name.c_str(), "recovery-%4d%2d%2d-%2d%2d%2d%c", &utc.tm_year, &utc.tm_mon,
                  &utc.tm_mday, &utc.tm_hour, &utc.tm_min, &utc.tm_sec, &end) != 7 ||
      end != '-') {
    return -1;
  }
  // std::tm counts years from 1900 and months from 0: 2026 and 12 become 126 and 11.
  utc.tm_year -= 1900;
  utc.tm_mon -= 1;
  return static_cast<long long>(::timegm(&utc));
}

std::string NewestRecovery(const std::string& folder) {
  if (folder.empty()) return {};
  const std::vector<std::string> names = RecoveryNames(folder);
  return names.empty() ? std::string() : folder + "/" + names.back();
}

}  // namespace common
