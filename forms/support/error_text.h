// The window's words for the core's errors: natural Japanese for every kind,
// with only a file name or a library's own reason left as it is.
#pragma once

#include <QString>
#include <cstdint>

#include "code/fault.h"
#include "common/error.h"

// Why it failed, in Japanese, without the file name (the box names it).
QString JapaneseReason(const common::Error& error);

// Why code was refused, in Japanese: an export choice, or code read back with
// the line and the word that is wrong.
QString CodeFaultText(const code::CodeFault& fault);

// 1048576 as "1,048,576".
QString GroupedNumber(std::uint64_t number);

// A size in its natural unit: "1 MiB", "64 KiB", or "1,000 バイト".
QString NaturalBytes(std::uint64_t bytes);
