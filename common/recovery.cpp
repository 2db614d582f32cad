/*
 * Keeps a limited set of timestamped recovery files in a folder and finds them again.
 * WriteRecovery saves a new file and then deletes the oldest beyond kRecoveryFilesKept; the other
 * functions list the files or read the time out of a name. The name alone carries both order and
 * time, so NewName, RecoveryNames and RecoveryTime must agree on its form.
 */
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

Error WriteRecovery(const std::string& folder, std::string_view bytes) {
  if (folder.empty()) return ErrorKind::kNoName;
  MakeFolders(folder);
  const Error error = WriteFileAtomically(folder + "/" + NewName(), bytes);
  // With kNotDurable the new file is in place, so the old ones are still pruned and the error is
  // returned at the end.
  if (error && error.kind != ErrorKind::kNotDurable) return error;
  const std::vector<std::string> names = RecoveryNames(folder);
  // Adding on the left avoids a subtraction that would wrap when there are fewer files than the
  // limit. With 5 names and a limit of 3, the two oldest go.
  for (std::size_t i = 0; i + kRecoveryFilesKept < names.size(); ++i) {
    ::unlink((folder + "/" + names[i]).c_str());
  }
  return error;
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
