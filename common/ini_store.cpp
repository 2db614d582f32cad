/*
 * Parses settings text into an ordered list of sections, each an ordered list of lines, and
 * answers reads and writes by searching them. Load trims around names and values once, so that a
 * lookup can split a stored line at its first '='. Searches run from the back, so the last of
 * several equal names wins. Numbers and booleans pass as text through ReadString and WriteString,
 * and Serialize writes everything back in stored order.
 */
#include "common/ini_store.h"

#include <limits>
#include <utility>

#include "common/lines.h"

namespace common {
namespace {

bool IsTrimmed(unsigned char c) { return c <= 0x20 || c == 0x7F; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsTrimmed(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && IsTrimmed(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Only A to Z are folded, whatever the locale; bytes of non-ASCII names must match exactly.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
    if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

std::string OneLine(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c != '\r' && c != '\n') out.push_back(c);
  }
  return out;
}

std::string_view KeyOf(const std::string& line) {
  auto eq = line.find('=');
  return eq == std::string::npos ? std::string_view() : Trim(std::string_view(line).substr(0, eq));
}

// Letters get 10 to 15 whatever the base, and the final test rejects what the base lacks: 'a' is
// 10 in base 16 but -1 in base 10.
int DigitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v < base ? v : -1;
}

}  // namespace

std::optional<std::int32_t> ParseIniInteger(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  int base = 10;
  bool negative = false;
  if (!text.empty() && (text.front() == '$' || text.front() == 'x' || text.front() == 'X')) {
    base = 16;
    text.remove_prefix(1);
  } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  } else if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // A lone "$", "0x" or "-" ends here, its prefix taken and no digit left.
  if (text.empty()) return std::nullopt;
  const std::uint64_t limit =
      base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  std::uint64_t value = 0;
  for (char c : text) {
    int d = DigitValue(c, base);
    if (d < 0) return std::nullopt;
    value = value * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    // Tested after each digit, so value stays at or below 0xFFFFFFFF * 16 + 15 and cannot overflow
    // 64 bits, however long the text is.
    if (value > limit) return std::nullopt;
  }
  // "$FFFFFFFF" gives -1.
  if (base == 16) return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  const auto signedValue = static_cast<std::int64_t>(value);
  // The sign is applied in 64 bits because 2147483648, the magnitude of the lowest value, does not
  // fit an int32_t.
  return static_cast<std::int32_t>(negative ? -signedValue : signedValue);
}

void IniStore::Load(std::string_view bytes) {
  sections_.clear();
  Section* current = nullptr;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::size_t end = LineEnd(bytes, pos);
    std::string_view line = Trim(bytes.substr(pos, end - pos));
    pos = end < bytes.size() ? AfterBreak(bytes, end) : end;
    // Blank lines and lines starting with ';' are not stored, so Serialize does not write them
    // back.
    if (line.empty() || line.front() == ';') continue;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      sections_.push_back({std::string(Trim(line.substr(1, line.size() - 2))), {}});
      // Taken anew after each push_back, which may move the sections and leave an older pointer
      // dangling.
      current = &sections_.back();
      continue;
    }
    // Lines ahead of the first section header belong to no section and are dropped.
    if (current == nullptr) continue;
    auto eq = line.find('=');
    if (eq == std::string_view::npos) {
      current->lines.emplace_back(line);
    } else {
      // Only the first '=' separates: "size = 4=5" is stored as "size=4=5", with the value "4=5".
      std::string stored(Trim(line.substr(0, eq)));
      stored += '=';
      stored += Trim(line.substr(eq + 1));
      current->lines.push_back(std::move(stored));
    }
  }
}

const IniStore::Section* IniStore::FindSection(std::string_view name) const {
  for (auto it = sections_.rbegin(); it != sections_.rend(); ++it) {
    if (SameName(it->name, name)) return &*it;
  }
  return nullptr;
}

IniStore::Section* IniStore::FindSection(std::string_view name) {
  return const_cast<Section*>(std::as_const(*this).FindSection(name));
}

const std::string* IniStore::FindLine(const Section& section, std::string_view key) {
  for (auto it = section.lines.rbegin(); it != section.lines.rend(); ++it) {
    // KeyOf gives an empty view for a line without '=', so the first test keeps such a line from
    // matching an empty key.
    if (it->find('=') != std::string::npos && SameName(KeyOf(*it), key)) return &*it;
  }
  return nullptr;
}

std::string IniStore::ReadString(std::string_view section, std::string_view key,
                                 const std::string& def) const {
  const Section* s = FindSection(section);
  const std::string* line = s ? FindLine(*s, key) : nullptr;
  return line ? line->substr(line->find('=') + 1) : def;
}

std::int32_t IniStore::ReadInteger(std::string_view section, std::string_view key,
                                   std::int32_t def) const {
  return ParseIniInteger(ReadString(section, key, "")).value_or(def);
}

bool IniStore::ReadBool(std::string_view section, std::string_view key, bool def) const {
  // Any number but 0 is true; a word such as "true" does not follow the integer rule and gives
  // def.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool IniStore::HasSection(std::string_view section) const { return FindSection(section); }

void IniStore::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  const std::string cleanSection = OneLine(section);
  const std::string cleanKey = OneLine(key);
  Section* s = FindSection(cleanSection);
  if (s == nullptr) {
    sections_.push_back({cleanSection, {}});
    s = &sections_.back();
  }
  std::string line = cleanKey + "=" + OneLine(value);
  // The found line lies inside *s, which is not const here, so it may be overwritten in place and
  // keeps its position.
  if (const std::string* existing = FindLine(*s, cleanKey)) {
    *const_cast<std::string*>(existing) = std::move(line);
  } else {
    s->lines.push_back(std::move(line));
  }
}

void IniStore::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void IniStore::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

std::string IniStore::Serialize() const {
  std::string out;
  for (const Section& s : sections_) {
    out += '[';
    out += s.name;
    out += "]\r\n";
    for (const std::string& line : s.lines) {
      out += line;
      out += "\r\n";
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace common
