#include "common/settings_io.h"

#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/file_io.h"
#include "common/utf8.h"

namespace common {
namespace {

constexpr std::int32_t kMaxColor = 0xFFFFFF;

std::int32_t ReadColor(const IniStore& ini, const char* key, std::int32_t def) {
  auto value = ParseIniInteger(ini.ReadString("colors", key, ""));
  return (value && *value >= 0 && *value <= kMaxColor) ? *value : def;
}

// Creates the folders leading to path, as mkdir -p would.
// Root passes access(W_OK) everywhere, even where nothing can be created, so
// the only honest test is to create a file.
bool FolderIsWritable(const std::string& folder) {
  std::string probe = folder + "/.q_lvx-probe-XXXXXX";
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

bool IsAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

// The same folder by identity, so that /bin and /usr/bin on a merged /usr, or
// a prefix reached through a link, still match.
bool SameFolder(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  struct stat sa {};
  struct stat sb {};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return a == b;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

void ReadSettings(const IniStore& ini, QLVXSetting& s) {
  const QLVXSetting defaults;
  s.FilePathFlg = ini.ReadBool("file", "enable", false);
  s.LvxPath = ini.ReadString("file", "lvx_path", "");
  s.BmpPath = ini.ReadString("file", "bmp_path", "");
  s.PositionFlg = ini.ReadBool("basic", "Position", false);
  s.BackColor = ReadColor(ini, "back_color", defaults.BackColor);
  s.WordColor = ReadColor(ini, "word_color", defaults.WordColor);
  s.ViewSize = std::clamp(ParseIniInteger(ini.ReadString("view", "size", "")).value_or(1),
                          kMinScaleIndex, kMaxScaleIndex);
}

WindowPlace ReadWindowPlace(const IniStore& ini) {
  WindowPlace place;
  place.top = ParseIniInteger(ini.ReadString("window", "top", "0")).value_or(0);
  place.left = ParseIniInteger(ini.ReadString("window", "left", "0")).value_or(0);
  return place;
}

void WriteSettings(IniStore& ini, const QLVXSetting& s, WindowPlace place) {
  ini.WriteBool("basic", "Position", s.PositionFlg);
  ini.WriteInteger("colors", "back_color", s.BackColor);
  ini.WriteInteger("colors", "word_color", s.WordColor);
  ini.WriteInteger("window", "top", place.top);
  ini.WriteInteger("window", "left", place.left);
  ini.WriteBool("file", "enable", s.FilePathFlg);
  ini.WriteString("file", "lvx_path", s.LvxPath);
  ini.WriteString("file", "bmp_path", s.BmpPath);
  ini.WriteInteger("view", "size", s.ViewSize);
}

std::string SettingsFilePath(const SettingsLocation& where) {
  // The window names files through Qt, which cannot carry bytes that are not
  // UTF-8; such a path would turn into another file's name.
  const auto usable = [](const std::string& path) { return IsAbsolute(path) && IsUtf8(path); };
  std::string config;
  if (usable(where.xdgConfigHome)) {
    config = where.xdgConfigHome + "/q_lvx/q_lvx.ini";
  } else if (usable(where.home)) {
    config = where.home + "/.config/q_lvx/q_lvx.ini";
  }

  const std::string& exe = where.exePath;
  if (!usable(exe)) return config;
  // An installed copy is shared by every user and its folder belongs to the
  // system: a file there, written by root, would shadow each user's own.
  if (SameFolder(FolderOf(exe), where.installBinDir)) return config;

  const auto slash = exe.find_last_of('/');
  const auto dot = exe.find_last_of('.');
  const bool hasExtension = dot != std::string::npos && dot > slash + 1;
  const std::string beside = (hasExtension ? exe.substr(0, dot) : exe) + ".ini";

  struct stat st {};
  if (::stat(beside.c_str(), &st) == 0) return beside;
  if (FolderIsWritable(FolderOf(beside)) || config.empty()) return beside;
  return config;
}

std::string OwnExecutablePath() {
  std::string path(PATH_MAX, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(n));
  return path;
}

SettingsLocation CurrentSettingsLocation(const std::string& installBinDir) {
  SettingsLocation where;
  where.exePath = OwnExecutablePath();
  where.installBinDir = installBinDir;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME")) where.xdgConfigHome = xdg;
  if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
    where.home = home;
  } else if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) {
    where.home = user->pw_dir;
  }
  return where;
}

SettingsFile::SettingsFile(std::string path) : path_(std::move(path)) {
  ReadResult read = ReadRegularFile(path_, kMaxSettingsFileBytes);
  if (!read.error) {
    store_.Load(read.bytes);
  } else if (read.error.kind != ErrorKind::kNotFound) {
    loadError_ = read.error;
  }
}

Error SettingsFile::Save() const {
  if (loadError_) return loadError_;
  MakeFolders(FolderOf(path_));
  return WriteFileAtomically(path_, store_.Serialize());
}

}  // namespace common
