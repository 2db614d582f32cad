// A spoiled copy of good text, for showing a reader what it must refuse.
#pragma once

#include <gtest/gtest.h>

#include <string>

// text with its first from made to; a from that is not there fails the
// test, since the case would then feed the reader the good text.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}
