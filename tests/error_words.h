// Core errors as the command-line tools word them, so that a test can look
// for a part of the reason.
#pragma once

#include <string>

#include "common/error.h"

inline std::string Words(const common::Error& error) { return common::EnglishReason(error); }
