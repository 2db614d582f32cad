// The settings record that travels between the windows, and the lookup of the
// program's version text.
#pragma once

#include <cstdint>
#include <string>

// The colours of a fresh start, as colour values 00BBGGRR: every writer and
// dialog that falls back on them uses these.
inline constexpr std::int32_t kDefaultBackColor = 7848280;  // red 88, green 193, blue 119
inline constexpr std::int32_t kDefaultWordColor = 22577;    // red 49, green 88, blue 0

// The scale index range: the display is enlarged index + 1 times.
inline constexpr int kMinScaleIndex = 0;
inline constexpr int kMaxScaleIndex = 3;

struct QLVXSetting {
  bool PositionFlg = false;                    // reopen the main window where it was closed
  std::int32_t BackColor = kDefaultBackColor;  // colour value 00BBGGRR: dot off, background
  std::int32_t WordColor = kDefaultWordColor;  // colour value 00BBGGRR: dot on
  std::int32_t ViewSize =
      1;                     // scale index kMinScaleIndex..kMaxScaleIndex, enlargement ViewSize + 1
  bool FilePathFlg = false;  // start the file dialogs in the folders below
  std::string LvxPath;       // folder for dot-pattern files (UTF-8)
  std::string BmpPath;       // folder for saved images (UTF-8)
  std::string Version;       // the program's version text; never stored
};

// The version text stamped into the ELF file at path (the "version" of its
// package-metadata note), or the empty text when the file has none, is not
// ELF, or cannot be read. Never throws, whatever the file holds.
std::string ReadFileVersionText(const std::string& path);
