// The settings record that travels between the windows, and the lookup of the
// program's version text.
#pragma once

#include <cstdint>
#include <string>

struct QLVXSetting {
  bool PositionFlg = false;          // reopen the main window where it was closed
  std::int32_t BackColor = 7848280;  // colour value 00BBGGRR: dot off, background
  std::int32_t WordColor = 22577;    // colour value 00BBGGRR: dot on
  std::int32_t ViewSize = 1;         // scale index 0..3, enlargement ViewSize + 1
  bool FilePathFlg = false;          // start the file dialogs in the folders below
  std::string LvxPath;               // folder for dot-pattern files (UTF-8)
  std::string BmpPath;               // folder for saved images (UTF-8)
  std::string Version;               // the program's version text; never stored
};

// The version text stamped into the ELF file at path (the "version" of its
// package-metadata note), or the empty text when the file has none, is not
// ELF, or cannot be read. Never throws, whatever the file holds.
std::string ReadFileVersionText(const std::string& path);
