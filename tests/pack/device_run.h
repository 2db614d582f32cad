// What the device tests share: running a command, and comparing what a
// program showed with the frames it was to show, naming the first that
// differs.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace pack_device {

inline int Exit(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string Hex(const std::string& bytes) {
  std::string out;
  char buf[4];
  for (const unsigned char b : bytes) std::snprintf(buf, sizeof buf, "%02X", b), out += buf;
  return out;
}

// A played frame as a failure names it.
struct Played {
  std::string what;
  std::string bytes;
};

// The bytes a program wrote, cut into the frames it was to show.
inline void ExpectPlayed(const std::vector<Played>& expected, const std::string& got) {
  std::size_t at = 0;
  for (const Played& p : expected) {
    ASSERT_LE(at + p.bytes.size(), got.size()) << "the output ends before " << p.what;
    ASSERT_EQ(Hex(got.substr(at, p.bytes.size())), Hex(p.bytes)) << p.what;
    at += p.bytes.size();
  }
  EXPECT_EQ(at, got.size()) << "bytes after the last frame";
}

// The hexadecimal pairs of a text back into bytes, whatever breaks its
// lines (bwbasic breaks a PRINT at 80 columns).
inline std::string FromHexLines(const std::string& text) {
  std::string digits, bytes;
  for (const char c : text) {
    if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
  }
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
    bytes += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
  return bytes;
}

}  // namespace pack_device
