// A refused export or read-back in the command line's English words.
#pragma once

#include <string>

#include "code/fault.h"

namespace cli {

// One line without the file name: "line 3: '4' does not belong here". Every
// kind has its own words; kNone gives the empty text.
std::string EnglishReason(const code::CodeFault& fault);

}  // namespace cli
