/*
 * Finds the version an ELF file carries in its package note, a small JSON text.
 * ReadFileVersionText learns the file's bit width and byte order, walks the section headers and
 * hands each note section to VersionFromNotes, which picks out the package note and leaves its
 * JSON to VersionFromJson. ElfFile bounds the reads by the file's size, and Decoder turns raw
 * bytes into numbers in the file's own byte order. Malformed or absent data ends as an empty
 * string, with no reason given.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "common/common.h"

namespace {

constexpr std::uint32_t kShtNote = 7;
constexpr std::uint32_t kPackageNoteType = 0xcafe1a7e;
constexpr std::size_t kMaxNoteSection = 64 * 1024;
constexpr std::size_t kMaxSections = 4096;
constexpr std::size_t kMaxVersionLength = 256;

class ElfFile {
 public:
  // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer. Anything but a regular
  // file leaves size_ at 0, so Read then refuses a request for even one byte.
  explicit ElfFile(const std::string& path)
      : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)) {
    struct stat st {};
    if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) {
      size_ = static_cast<std::uint64_t>(st.st_size);
    }
  }
  ~ElfFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  ElfFile(const ElfFile&) = delete;
  ElfFile& operator=(const ElfFile&) = delete;

  // Reads exactly n bytes at offset, or fails; never reads past the file.
  bool Read(std::uint64_t offset, std::size_t n, unsigned char* out) const {
    // The offset is compared first, so size_ - offset cannot wrap; testing offset + n instead
    // could overflow on huge header values.
    if (fd_ < 0 || offset > size_ || n > size_ - offset) return false;
    std::size_t done = 0;
    while (done < n) {
      ssize_t got = ::pread(fd_, out + done, n - done, static_cast<off_t>(offset + done));
      if (got <= 0) return false;
      done += static_cast<std::size_t>(got);
    }
    return true;
  }

 private:
  int fd_;
  std::uint64_t size_ = 0;
};

struct Decoder {
  bool bigEndian;
  // The bytes 01 02 give 0x0102 when bigEndian is set and 0x0201 when not; bytes may be at most 8.
  std::uint64_t Get(const unsigned char* p, int bytes) const {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) {
      int shift = bigEndian ? 8 * (bytes - 1 - i) : 8 * i;
      v |= static_cast<std::uint64_t>(p[i]) << shift;
    }
    return v;
  }
};

// The string value of "version" in a flat JSON object, or empty.
std::string VersionFromJson(const std::string& json) {
  const std::string key = "\"version\"";
  std::size_t at = json.find(key);
  while (at != std::string::npos) {
    std::size_t i = at + key.size();
    while (i < json.size() &&
           (json[i] == ' ' || json[i] == '\t' || json[i] == '\n' || json[i] == '\r')) {
      ++i;
    }
    if (i < json.size() && json[i] == ':') {
      ++i;
      while (i < json.size() && (json[i] == ' ' || json[i] == '\t')) ++i;
      if (i >= json.size() || json[i] != '"') return {};
      std::string value;
      for (++i; i < json.size() && json[i] != '"'; ++i) {
        if (json[i] == '\\') {
          if (++i >= json.size()) return {};
        }
        if (static_cast<unsigned char>(json[i]) < 0x20) return {};
        value.push_back(json[i]);
        if (value.size() > kMaxVersionLength) return {};
      }
      // Running out of text before the closing quote gives the empty string, not a partial
      // version.
      return i < json.size() ? value : std::string();
    }
    // The match was no key, as in "name":"version", so the search goes on.
    at = json.find(key, at + 1);
  }
  return {};
}

std::string VersionFromNotes(const std::vector<unsigned char>& data, const Decoder& d) {
  std::size_t pos = 0;
  auto align4 = [](std::uint64_t v) { return (v + 3) & ~std::uint64_t{3}; };
  while (data.size() - pos >= 12) {
    const std::uint64_t nameSize = d.Get(&data[pos], 4);
    const std::uint64_t descSize = d.Get(&data[pos + 4], 4);
    const std::uint64_t type = d.Get(&data[pos + 8], 4);
    pos += 12;
    const std::uint64_t left = data.size() - pos;
    // Both sizes are 32-bit values held in 64 bits, so align4 cannot overflow, and the name is
    // checked before it is subtracted from left.
    if (align4(nameSize) > left || descSize > left - align4(nameSize)) return {};
    const char* name = reinterpret_cast<const char*>(&data[pos]);
    const bool fdo = nameSize == 4 && std::memcmp(name, "FDO", 4) == 0;
    const std::size_t descAt = pos + static_cast<std::size_t>(align4(nameSize));
    if (fdo && type == kPackageNoteType) {
      std::string json(reinterpret_cast<const char*>(&data[descAt]),
                       static_cast<std::size_t>(descSize));
      json = json.substr(0, json.find('\0'));
      return VersionFromJson(json);
    }
    // Both parts are padded to 4 bytes: a name of 4 and a descriptor of 10 move pos by 4 + 12 =
    // 16. As next may not pass left, data.size() - pos in the loop condition cannot wrap.
    const std::uint64_t next = align4(nameSize) + align4(descSize);
    if (next > left) return {};
    pos += static_cast<std::size_t>(next);
  }
  return {};
}

}  // namespace

std::string ReadFileVersionText(const std::string& path) {
  ElfFile file(path);
  unsigned char ident[16];
  constexpr unsigned char kElfMagic[] = {0x7f, 'E', 'L', 'F'};
  if (!file.Read(0, sizeof ident, ident) || std::memcmp(ident, kElfMagic, 4) != 0) return {};
  const bool is64 = ident[4] == 2;
  if ((ident[4] != 1 && !is64) || (ident[5] != 1 && ident[5] != 2)) return {};
  const Decoder d{ident[5] == 2};

  unsigned char header[64];
  if (!file.Read(0, is64 ? 64 : 52, header)) return {};
  const std::uint64_t shoff = is64 ? d.Get(header + 0x28, 8) : d.Get(header + 0x20, 4);
  const std::uint64_t shentsize = d.Get(header + (is64 ? 0x3A : 0x2E), 2);
  const std::uint64_t shnum = d.Get(header + (is64 ? 0x3C : 0x30), 2);
  const std::size_t minEntry = is64 ? 64 : 40;
  // Entries larger than minEntry are accepted, because the loop steps by shentsize and reads just
  // the part it needs.
  if (shoff == 0 || shentsize < minEntry || shnum > kMaxSections) return {};

  for (std::uint64_t i = 0; i < shnum; ++i) {
    unsigned char sh[64];
    if (!file.Read(shoff + i * shentsize, minEntry, sh)) return {};
    if (d.Get(sh + 4, 4) != kShtNote) continue;
    const std::uint64_t offset = is64 ? d.Get(sh + 0x18, 8) : d.Get(sh + 0x10, 4);
    const std::uint64_t size = is64 ? d.Get(sh + 0x20, 8) : d.Get(sh + 0x14, 4);
    // An oversized or unreadable note section is skipped rather than ending the search, since a
    // later one may hold the package note.
    if (size > kMaxNoteSection) continue;
    std::vector<unsigned char> data(static_cast<std::size_t>(size));
    if (!file.Read(offset, data.size(), data.data())) continue;
    std::string version = VersionFromNotes(data, d);
    if (!version.empty()) return version;
  }
  return {};
}
