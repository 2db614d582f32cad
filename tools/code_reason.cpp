/*
 * Puts a CodeFault into one English line for the command line. The fault's token and limit are
 * made into text first, the switch on its kind builds the sentence around them, and the line
 * number goes in front at the end. What token and limit mean depends on the kind, and some kinds
 * use just one of them or neither.
 */
#include "tools/code_reason.h"

namespace cli {

std::string EnglishReason(const code::CodeFault& f) {
  using K = code::CodeFaultKind;
  const std::string token = "'" + f.token + "'";
  const std::string limit = std::to_string(f.limit);
  std::string why;
  // There is no default case: a new kind needs its own words here, or why stays empty and the user
  // gets a message that says nothing.
  switch (f.kind) {
    case K::kNone:
      // Returns past the line prefix below, so that no fault gives the empty text even when a line
      // is set.
      return {};
    case K::kBadIdentifier:
      why = token + " is not a name (letters, digits and _, not starting with a digit)";
      break;
    case K::kKeywordName:
      why = token + " is a C keyword";
      break;
    case K::kBadRegion:
      why = token + " is not a rectangle on the 144 x 48 screen";
      break;
    case K::kBadBytesPerLine:
      why = token + " is not 1 to " + limit + " bytes a line";
      break;
    case K::kBadLineNumber:
      why = token + " is not a line number from 0 to " + limit;
      break;
    case K::kLineNumberTooLarge:
      why = "the line numbers would reach " + f.token + ", past " + limit;
      break;
    case K::kTooManyGlyphs:
      why = "only " + limit + " glyphs of that size fit on the 144 x 48 screen; " + token +
            " is one more";
      break;
    case K::kEmpty:
      why = "there are no bytes";
      break;
    case K::kUnknownToken:
      why = token + " does not belong here";
      break;
    case K::kValueOutOfRange:
      why = token + " is not a byte (0 to 255)";
      break;
    case K::kMissingValue:
      why = "a value is missing at " + token;
      break;
    case K::kUnterminated:
      why = "the array has no closing '}'";
      break;
    case K::kTrailingText:
      why = token + " follows the array";
      break;
    case K::kLineNumbersOutOfOrder:
      why = "line number " + f.token + " is not above the one before";
      break;
    case K::kBadHeader:
      why = "the comment's " + token + " does not fit the 144 x 48 screen in 8-row bands";
      break;
    case K::kTooManyBytes:
      why = token + " is one byte more than the " + limit + " that fit";
      break;
    case K::kTooFewBytes:
      why = "the bytes end at " + token + ", short of the " + limit + " the size needs";
      break;
    case K::kNotMultipleOfWidth:
      why = "the bytes do not fill whole bands of " + limit + " columns";
      break;
    case K::kNotMultipleOfHeight:
      why = "the bytes do not divide into " + limit + " bands";
      break;
    case K::kTooWide:
      why = "wider than the screen's " + limit + " columns";
      break;
    case K::kNeedWidth:
      why = "more bytes than one band and nothing gives the width (--width)";
      break;
    case K::kTooManyFrames:
      why = token + " is one frame more than the " + limit + " that are stated or allowed";
      break;
    case K::kTooFewFrames:
      why = "the frames end short of the " + limit + " the comment states";
      break;
  }
  return f.line > 0 ? "line " + std::to_string(f.line) + ": " + why : why;
}

}  // namespace cli
