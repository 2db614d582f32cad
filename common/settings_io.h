// Reading and writing the settings record through the settings file, in the
// order and with the keys the program has always used.
#pragma once

#include <string>

#include "common/common.h"
#include "common/error.h"
#include "common/ini_store.h"

namespace common {

inline constexpr std::size_t kMaxSettingsFileBytes = 1024 * 1024;

struct WindowPlace {
  int top = 0;
  int left = 0;
};

// Fills the stored fields of settings from ini (Version is left alone). Colours
// outside 0..16777215 or unreadable read as their defaults; the scale index is
// clamped to 0..3.
void ReadSettings(const IniStore& ini, QLVXSetting& settings);

// The stored window place ("window" top and left, 0 when unreadable). The
// window applies it only when PositionFlg is set.
WindowPlace ReadWindowPlace(const IniStore& ini);

// Writes the record and the window's place, the place whatever PositionFlg says.
void WriteSettings(IniStore& ini, const QLVXSetting& settings, WindowPlace place);

// What decides where a copy of the program keeps its settings.
struct SettingsLocation {
  std::string exePath;        // the running executable; empty when it could not be found
  std::string installBinDir;  // the bin folder the build installs the program to
  std::string xdgConfigHome;  // $XDG_CONFIG_HOME as set (ignored unless absolute, UTF-8)
  std::string home;           // the user's home folder (ignored unless absolute, UTF-8)
};

// The settings file. A portable copy keeps it beside itself: the executable's
// path with the extension replaced by ".ini" (appended when the name has
// none), unless that file is absent and the folder is not writable. An
// installed copy (one running from installBinDir), or one whose own path is
// empty, relative or not UTF-8, uses q_lvx/q_lvx.ini under the config folder
// ($XDG_CONFIG_HOME, else ~/.config), as does the portable fallback. The
// result is absolute, or empty when neither the executable nor a config
// folder gives a place.
std::string SettingsFilePath(const SettingsLocation& where);

// The running executable as the kernel names it, symbolic links resolved;
// empty when /proc does not tell.
std::string OwnExecutablePath();

// The location of this process: its own path, installBinDir, and the
// environment (the password database's home when HOME is unset).
SettingsLocation CurrentSettingsLocation(const std::string& installBinDir);

// One opening of the settings file: loads it (a missing file is an empty
// store), and saves it atomically. A file that exists but could not be read is
// never saved over, so that the user's own content is not thrown away.
class SettingsFile {
 public:
  explicit SettingsFile(std::string path);

  IniStore& store() { return store_; }
  const std::string& path() const { return path_; }
  // Why the existing file could not be read; kNone when it was read or absent.
  const Error& loadError() const { return loadError_; }

  // Returns kNone on success; when the existing file could not be read, that
  // reading's error, and nothing is written.
  Error Save() const;

 private:
  std::string path_;
  IniStore store_;
  Error loadError_;
};

}  // namespace common
