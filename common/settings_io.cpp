#include "settings_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "file_io.h"

namespace common {
namespace {

constexpr std::int32_t kMaxColor = 0xFFFFFF;

std::int32_t ReadColor(const IniStore& ini, const char* key, std::int32_t def) {
  auto value = ParseIniInteger(ini.ReadString("colors", key, ""));
  return (value && *value >= 0 && *value <= kMaxColor) ? *value : def;
}

// Creates the folders leading to path, as mkdir -p would.
void MakeParentFolders(const std::string& path) {
  std::string folder = FolderOf(path);
  for (std::size_t at = 1; at <= folder.size(); ++at) {
    if (at == folder.size() || folder[at] == '/') {
      ::mkdir(folder.substr(0, at).c_str(), 0755);
    }
  }
}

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

}  // namespace

void ReadSettings(const IniStore& ini, QLVXSetting& s) {
  const QLVXSetting defaults;
  s.FilePathFlg = ini.ReadBool("file", "enable", false);
  s.LvxPath = ini.ReadString("file", "lvx_path", "");
  s.BmpPath = ini.ReadString("file", "bmp_path", "");
  s.PositionFlg = ini.ReadBool("basic", "Position", false);
  s.BackColor = ReadColor(ini, "back_color", defaults.BackColor);
  s.WordColor = ReadColor(ini, "word_color", defaults.WordColor);
  s.ViewSize = std::clamp(ParseIniInteger(ini.ReadString("view", "size", "")).value_or(1), 0, 3);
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

std::string SettingsFilePath(const std::string& exePath) {
  const auto slash = exePath.find_last_of('/');
  const auto dot = exePath.find_last_of('.');
  const bool hasExtension =
      dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  const std::string beside = (hasExtension ? exePath.substr(0, dot) : exePath) + ".ini";

  struct stat st {};
  if (::stat(beside.c_str(), &st) == 0) return beside;
  if (FolderIsWritable(FolderOf(beside))) return beside;

  std::string config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
    config = xdg;
  } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    config = std::string(home) + "/.config";
  } else {
    return beside;
  }
  return config + "/q_lvx/q_lvx.ini";
}

SettingsFile::SettingsFile(std::string path) : path_(std::move(path)) {
  ReadResult read = ReadRegularFile(path_, kMaxSettingsFileBytes);
  if (read.error.empty()) {
    store_.Load(read.bytes);
  } else if (read.exists) {
    loadError_ = read.error;
  }
}

std::string SettingsFile::Save() const {
  if (!loadError_.empty()) {
    return path_ + " was not saved: the existing file could not be read (" + loadError_ + ")";
  }
  MakeParentFolders(path_);
  std::string error = WriteFileAtomically(path_, store_.Serialize());
  return error.empty() ? error : path_ + " could not be saved: " + error;
}

}  // namespace common
