// Bytes as capital hexadecimal digits, two a byte, for comparing binaries
// in a failure message that a person can read.
#pragma once

#include <cstdio>
#include <string>

inline std::string Hex(const std::string& bytes) {
  std::string out;
  char buf[4];
  for (unsigned char b : bytes) std::snprintf(buf, sizeof buf, "%02X", b), out += buf;
  return out;
}
