// The settings file's text format: sections of "name=value" lines, names
// matched without regard to letter case, unknown sections and keys kept in
// their places through a save.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// The integer rule of the settings file: leading blanks skipped, then a
// hexadecimal number after "$", "x", "X", "0x" or "0X", or an optional sign and
// decimal digits, running to the end of the text and fitting 32 bits
// (hexadecimal up to FFFFFFFF, read as two's complement). Anything else,
// the empty text included, gives nothing.
std::optional<std::int32_t> ParseIniInteger(std::string_view text);

class IniStore {
 public:
  // Replaces the content with the text of a settings file. Lines end at CR LF,
  // CR or LF; NUL and other bytes are kept as they are.
  void Load(std::string_view bytes);

  // Reads give def when the section or key is missing or, for numbers, when
  // the value does not follow the integer rule.
  std::string ReadString(std::string_view section, std::string_view key,
                         const std::string& def) const;
  std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t def) const;
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;
  // Whether the store holds a section of that name (letter case aside).
  bool HasSection(std::string_view section) const;

  // Writes replace the key's line where it stands or append it to its
  // section; a missing section is added at the end. CR and LF are dropped
  // from names and values so that no value can start a new line.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);

  // The file's text: each section as "[name]", its lines and an empty line,
  // every line ending in CR LF.
  std::string Serialize() const;

 private:
  struct Section {
    std::string name;
    std::vector<std::string> lines;
  };
  const Section* FindSection(std::string_view name) const;
  Section* FindSection(std::string_view name);
  static const std::string* FindLine(const Section& section, std::string_view key);

  std::vector<Section> sections_;
};

}  // namespace common
