// The scanners behind ReadCode, one per kind of code: each gives the numbers
// it finds with their lines, the comments, or the first fault. Internal to
// the screen library; code_import.h is the interface.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "code/import.h"

namespace screen::code_scan {

struct Token {
  std::string text;
  int line = 0;
};

struct Scan {
  std::vector<Token> values;  // numbers, checked to be 0..255
  std::vector<Token> comments;
  CodeFault fault;
};

bool IsBlank(char c);

// The text in lower case (ASCII letters only).
std::string Lower(std::string_view s);

// The lines of LF-ended text, without their LF; a final LF opens no line.
std::vector<std::string_view> Lines(std::string_view text);

// The words of a line, split at blanks.
std::vector<std::string_view> Words(std::string_view line);

// Whether a word is a data directive (.byte, DB, DEFB and their kin).
bool IsDirective(std::string_view word);

// A number as any of the forms may write it; nullopt when it is none, -1 when
// negative. Large values are capped, still out of range.
std::optional<long> Number(std::string_view t, CodeSyntax syntax, bool decimal);

// Appends the values of a comma-separated list starting on line to scan; a
// trailing comma is allowed for C, commas are optional in a plain list.
CodeFault ReadList(std::string_view body, int line, CodeSyntax syntax, bool decimal,
                   bool trailingComma, Scan& scan);

// The values and comments of a C array, an assembler listing and BASIC DATA
// lines, each with LF line ends; the fault names the first thing that does
// not belong.
Scan ScanC(const std::string& text);
Scan ScanAsm(const std::string& text);
Scan ScanBasic(const std::string& text);

}  // namespace screen::code_scan
