// Core errors as the command-line tools word them, so that a test can look
// for a part of the reason.
#pragma once

#include <string>

#include "common/error.h"
#include "tools/words.h"

inline std::string Words(const common::Error& error) { return cli::EnglishReason(error); }
