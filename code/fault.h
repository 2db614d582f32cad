// Why code export or read-back refused: a kind plus where and what, never a
// sentence. The command-line tools put it into English, the window into
// Japanese, each from the kind alone.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "code/pack.h"

namespace code {

enum class CodeFaultKind {
  kNone,
  // Export choices.
  kBadIdentifier,       // token: the name; not [A-Za-z_][A-Za-z0-9_]*
  kKeywordName,         // token: the name; a C keyword
  kBadRegion,           // token: the rectangle; outside the screen or reversed
  kBadBytesPerLine,     // token: the number; limit: the largest allowed
  kBadLineNumber,       // token: the number; a first line or step out of range
  kLineNumberTooLarge,  // token: the number; limit: the largest line number
  kTooManyGlyphs,       // token: the first character past them; limit: the glyphs that fit
  // Reading code back.
  kEmpty,                  // no bytes at all
  kUnknownToken,           // a word that is no number, directive or keyword here
  kValueOutOfRange,        // a number outside 0..255
  kMissingValue,           // two commas in a row, or a comma at the end
  kUnterminated,           // a C array without its closing brace
  kTrailingText,           // something after the C array's "};"
  kLineNumbersOutOfOrder,  // a BASIC line number not above the one before
  kBadHeader,              // the comment's size or rows cannot be
  kTooManyBytes,           // token: the first byte past the region (or the screen)
  kTooFewBytes,            // limit: the bytes the stated size needs
  kNotMultipleOfWidth,     // limit: the width in columns
  kNotMultipleOfHeight,    // limit: the height in bands
  kTooWide,                // limit: 144
  kNeedWidth,              // more than one band's bytes and nothing tells the width
  kTooManyFrames,          // token: the first frame too many; limit: the frames stated or allowed
  kTooFewFrames,           // limit: the frames the comment states
  kBadPackedStream,        // line: where the stream went wrong; limit: its frame (from 1);
                           // packed: how
  // Declarations, line ends and templates.
  kBadQualifier,    // token: the qualifier; not a plausible run of C tokens
  kBadHeaderName,   // token: the header's name; not a plain file name
  kBadOrg,          // token: the address; limit: the highest
  kChoicesClash,    // token: the two choices that do not go together
  kBadPlaceholder,  // line: the template's line; token: the placeholder
};

// Every kind, for a front end's test that it has words for each.
inline constexpr std::array kCodeFaultKinds = {
    CodeFaultKind::kBadIdentifier,
    CodeFaultKind::kKeywordName,
    CodeFaultKind::kBadRegion,
    CodeFaultKind::kBadBytesPerLine,
    CodeFaultKind::kBadLineNumber,
    CodeFaultKind::kLineNumberTooLarge,
    CodeFaultKind::kTooManyGlyphs,  // a glyph table's
    CodeFaultKind::kEmpty,
    CodeFaultKind::kUnknownToken,
    CodeFaultKind::kValueOutOfRange,
    CodeFaultKind::kMissingValue,
    CodeFaultKind::kUnterminated,
    CodeFaultKind::kTrailingText,
    CodeFaultKind::kLineNumbersOutOfOrder,
    CodeFaultKind::kBadHeader,
    CodeFaultKind::kTooManyBytes,
    CodeFaultKind::kTooFewBytes,
    CodeFaultKind::kNotMultipleOfWidth,
    CodeFaultKind::kNotMultipleOfHeight,
    CodeFaultKind::kTooWide,
    CodeFaultKind::kNeedWidth,
    CodeFaultKind::kTooManyFrames,
    CodeFaultKind::kTooFewFrames,
    CodeFaultKind::kBadPackedStream,
    CodeFaultKind::kBadQualifier,
    CodeFaultKind::kBadHeaderName,
    CodeFaultKind::kBadOrg,
    CodeFaultKind::kChoicesClash,
    CodeFaultKind::kBadPlaceholder,
};

// The longest token a fault quotes; a longer one is cut short, ending in "...".
inline constexpr std::size_t kMaxFaultToken = 40;

struct CodeFault {
  CodeFaultKind kind = CodeFaultKind::kNone;
  int line = 0;  // reading back: the input line, from 1; 0 when it is about the whole
  // The offending word as written, or the refused choice, as printable UTF-8:
  // control bytes and invalid sequences escaped (\x1B), cut at
  // kMaxFaultToken (common::PrintableCut), so that a message can show it as is.
  std::string token;
  int limit = 0;  // the bound that was passed, where the kind names one
  UnpackFaultKind packed = UnpackFaultKind::kNone;  // kBadPackedStream: what the reader found

  explicit operator bool() const { return kind != CodeFaultKind::kNone; }
};

}  // namespace code
