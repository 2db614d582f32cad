// The scanners behind ReadCode, one per kind of code: each gives the numbers
// it finds with their lines, the comment that gives the size, or the first
// fault. Internal to the code library; code/import.h is the interface.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "code/import.h"
#include "common/lines.h"

namespace code::scan {

// The most bytes any code can place: the whole screen. A scan keeps one more,
// the first that cannot fit, and stops there, so that its memory is in
// proportion to the screen, never to the input.
inline constexpr std::size_t kMaxCodeBytes = screen::kBands * screen::kScreenColumns;

struct Token {
  std::string text;
  int line = 0;
};

struct Scan {
  std::vector<Token> values;         // numbers, checked to be 0..255; at most kMaxCodeBytes + 1
  bool full = false;                 // the scan stopped at the value past kMaxCodeBytes
  std::optional<Token> sizeComment;  // the first comment that gives a size
  CodeFault fault;

  // Keeps comment when it is the first to give a size ("W x H dots").
  void AddComment(std::string_view comment, int line);
};

bool IsBlank(char c);

// The text in lower case (ASCII letters only).
std::string Lower(std::string_view s);

// Up to n words of a line, split at blanks; only as many as asked, so that a
// long line costs no memory.
std::vector<std::string_view> FirstWords(std::string_view line, std::size_t n);

// Whether a word is a data directive (.byte, DB, DEFB and their kin).
bool IsDirective(std::string_view word);

// Four words of a comment in a row (runs of ASCII letters and digits; empty
// past the end), as fn(window) sees them for each word from the first; fn
// returns false to stop. Returns whether fn stopped.
template <class Fn>
bool ForEachCommentWord(std::string_view text, Fn fn);

// Whether a comment word is word, letter case aside.
bool Is(std::string_view commentWord, std::string_view word);

// Whether the window starts the size, "W x H dots".
bool StartsSize(const std::array<std::string_view, 4>& w);

// A number as any of the forms may write it; nullopt when it is none, -1 when
// negative. Large values are capped, still out of range.
std::optional<long> Number(std::string_view t, CodeSyntax syntax, bool decimal);

// Appends the values of a comma-separated list starting on line to scan; a
// trailing comma is allowed for C, commas are optional in a plain list. Sets
// scan.full and stops at the value past kMaxCodeBytes.
CodeFault ReadList(std::string_view body, int line, CodeSyntax syntax, bool decimal,
                   bool trailingComma, Scan& scan);

// The values and size comment of a C array, an assembler listing and BASIC
// DATA lines, each with LF line ends; the fault names the first thing that
// does not belong.
Scan ScanC(std::string_view text);
Scan ScanAsm(std::string_view text);
Scan ScanBasic(std::string_view text);

// What LF-ended text is, as ReadCode recognises it (import.cpp).
CodeSyntax RecognisedSyntax(std::string_view text, const CodeReadOptions& options);

// The first frame of a table of frames (code_frames.cpp), or nullopt when
// the LF-ended text is none.
std::optional<CodeRead> FirstFrame(std::string_view text, CodeSyntax syntax,
                                   const CodeReadOptions& options);

// The lines of LF-ended text, as fn(line, number from 1) sees them; a final
// LF opens no line. fn returns false to stop.
template <class Fn>
void ForEachLine(std::string_view text, Fn fn) {
  int number = 1;
  for (std::size_t at = 0; at < text.size(); ++number) {
    const std::size_t end = common::LineEnd(text, at);
    if (!fn(text.substr(at, end - at), number) || end == text.size()) return;
    at = common::AfterBreak(text, end);
  }
}

template <class Fn>
bool ForEachCommentWord(std::string_view text, Fn fn) {
  const auto alnum = [](char c) {
    return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
  };
  std::size_t at = 0;
  const auto next = [&]() -> std::string_view {
    while (at < text.size() && !alnum(text[at])) ++at;
    const std::size_t start = at;
    while (at < text.size() && alnum(text[at])) ++at;
    return text.substr(start, at - start);
  };
  std::array<std::string_view, 4> window{next(), next(), next(), next()};
  while (!window[0].empty()) {
    if (!fn(window)) return true;
    window = {window[1], window[2], window[3], next()};
  }
  return false;
}

}  // namespace code::scan
