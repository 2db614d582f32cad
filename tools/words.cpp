/*
 * Turns fault records and figures reported by the libraries into English text that a tool can
 * print after a file's name. The reason functions switch on a record's kind and fill the sentence
 * from its numbers and text, with the empty string standing for no fault. Faults that wrap a
 * second one pass it on: a broken picture to FaultWords, a packed stream to PackedReason, and a
 * BDF fault inside a font fault to the BDF overload. The figures functions join counts, sizes and
 * ratios into one line. Nothing here prints or keeps state of its own, so the functions can be
 * called in whatever order suits the caller.
 */
#include "tools/words.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/lines.h"
#include "common/printable.h"
#include "screen/frames.h"

namespace cli {
namespace {

// Copies the text into a string at once, because strerror may return a buffer that a later call
// overwrites.
std::string SystemReason(int err) { return std::strerror(err); }

// Gives a whole clause, so that EnglishReason can return it unchanged for both kFolder and
// kNotRegular. kOther, and a value without a case, get the general wording at the end.
const char* FileTypeWords(common::FileType type) {
  switch (type) {
    case common::FileType::kFolder:
      return "it is a folder, not a file";
    case common::FileType::kDevice:
      return "it is a device, not a regular file";
    case common::FileType::kFifo:
      return "it is a FIFO (named pipe), not a regular file";
    case common::FileType::kSocket:
      return "it is a socket, not a regular file";
    case common::FileType::kOther:
      break;
  }
  return "it is not a regular file";
}

// Gives the words inside the parentheses of "broken ... file (...)". For kOther the record's own
// detail serves as the words, or "unreadable" if it is empty; the caller relies on this when it
// decides whether to append the detail.
std::string FaultWords(const common::Error& error) {
  switch (error.fault) {
    case common::PictureFault::kBadHeader:
      return "bad header";
    case common::PictureFault::kTruncated:
      return "the file ends early";
    case common::PictureFault::kCorruptData:
      return "corrupt image data";
    case common::PictureFault::kBadChecksum:
      return "checksum error";
    case common::PictureFault::kTooMuchData:
      return "image data larger than its size says";
    case common::PictureFault::kBadSample:
      return "bad sample";
    case common::PictureFault::kTooManyScans:
      return "too many progressive scans";
    case common::PictureFault::kAppleCgbi:
      return "an Apple CgBI file, not a standard PNG";
    case common::PictureFault::kOther:
      break;
  }
  return error.detail.empty() ? "unreadable" : error.detail;
}

// A count grouped for reading: "6,570".
std::string Grouped(std::uint64_t number) {
  // Puts in the commas from the right, so that an insertion never moves a place still to come:
  // 1234567 becomes 1234,567 and then 1,234,567. The index has to be signed, since a two-digit
  // number starts it at -1 and must skip the loop.
  std::string digits = std::to_string(number);
  for (std::ptrdiff_t at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<std::size_t>(at), 1, ',');
  }
  return digits;
}

// A place in a video: "3:39", or "0:01.500" where it has milliseconds.
std::string VideoTime(std::int64_t ms) {
  // 219000 ms gives 219 seconds and no rest, hence "3:39"; 1500 ms gives 1 second and a rest of
  // 500, hence "0:01.500". Minutes are not folded into hours, so an hour reads "60:00".
  const std::int64_t seconds = ms / 1000, rest = ms % 1000;
  char text[48];
  if (rest == 0) {
    // The casts make the arguments match %lld on platforms where std::int64_t is long and not long
    // long.
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld.%03lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60), static_cast<long long>(rest));
  }
  return text;
}

}  // namespace

std::string EnglishReason(const common::Error& error) {
  // Looked up only for a nonzero number, since strerror(0) describes success. An empty string
  // therefore means that the system gave no reason, and several cases below choose other words by
  // it.
  const std::string system = error.err != 0 ? SystemReason(error.err) : std::string();
  switch (error.kind) {
    case common::ErrorKind::kNone:
      return {};
    case common::ErrorKind::kNoName:
      return "no file name";
    case common::ErrorKind::kNotFound:
    case common::ErrorKind::kPermission:
    case common::ErrorKind::kNoSpace:
    case common::ErrorKind::kReadOnly:
      return system.empty() ? "cannot be used" : system;
    case common::ErrorKind::kIsFolder:
      return FileTypeWords(common::FileType::kFolder);
    case common::ErrorKind::kNotRegular:
      return FileTypeWords(error.fileType);
    case common::ErrorKind::kTooLarge:
      return "the file is too large (over " + std::to_string(error.limit) + " bytes)";
    case common::ErrorKind::kLineTooLong:
      return "line " + std::to_string(error.value) + " is too long (over " +
             std::to_string(error.limit) + " characters)";
    case common::ErrorKind::kTooManyLines:
      return "the file has too many lines (over " + std::to_string(error.limit) + ")";
    case common::ErrorKind::kReadFailed:
      return "read failed: " + system;
    case common::ErrorKind::kWriteFailed:
      // A failed write that carries no system error is reported as a full disk.
      return "write failed: " + (system.empty() ? std::string("the disk is full") : system);
    case common::ErrorKind::kCannotCreate:
      return "cannot create a file in " + error.path + ": " + system;
    case common::ErrorKind::kNotDurable:
      // Here the file itself was written and only the sync of its folder failed, so the words must
      // not read as though there were no output. The system's reason is added only when there is
      // one.
      return "written, but its folder could not be synced, so it may not survive a power cut" +
             (system.empty() ? std::string() : ": " + system);
    case common::ErrorKind::kNotPicture:
      return "not a " + common::PictureFormatList(", ", " or ") + " picture";
    case common::ErrorKind::kBrokenPicture: {
      std::string words = std::string("broken ") + common::PictureFormatName(error.format) +
                          " file (" + FaultWords(error) + ")";
      // For kOther the detail already stands in the parentheses through FaultWords, so adding it
      // here would print it twice. With the other faults it follows the fixed words, as in "(bad
      // header): " and then the detail.
      if (error.fault != common::PictureFault::kOther && !error.detail.empty()) {
        words += ": " + error.detail;
      }
      // A negative time means that the fault has no place in a video. Zero is a real place, the
      // start, so the test has to be >= 0.
      if (error.millis >= 0) {
        words += " at frame " + Grouped(error.value) + " (" + VideoTime(error.millis) + ")";
      }
      return words;
    }
    case common::ErrorKind::kUnsupported:
      return std::string("unsupported ") + common::PictureFormatName(error.format) + " file" +
             (error.detail.empty() ? std::string() : " (" + error.detail + ")");
    case common::ErrorKind::kPictureTooLarge:
      return "picture too large: " + std::to_string(error.width) + " x " +
             std::to_string(error.height) + " pixels (at most " +
             std::to_string(error.limit / 1'000'000) + " megapixels)";
    case common::ErrorKind::kCropOutside:
      return "the crop lies wholly outside the picture (" + std::to_string(error.width) + " x " +
             std::to_string(error.height) + " pixels)";
    case common::ErrorKind::kEmptyImage:
      return "the image is empty";
    case common::ErrorKind::kOutOfMemory:
      return "out of memory";
    case common::ErrorKind::kNoVideoStream:
      return "the file holds no video stream";
    case common::ErrorKind::kNoDecoder:
      return "no decoder for its video codec (" + error.detail + ")";
    case common::ErrorKind::kVideoStalled:
      return "the video gave no frame for " + std::to_string(error.limit) +
             (error.limit == 1 ? " second" : " seconds");
    case common::ErrorKind::kTooManyFrames:
      // This kind also covers a range that holds no frame at all, told by a value of 0. It must be
      // tested first, or the sentence below would speak of 0 frames as too many.
      if (error.value == 0) return "the range is empty: it starts at or past the video's end";
      // A time of 219000 ms and a value of 6570 read "3:39" and "6,570 frames" here.
      return VideoTime(error.millis) + " at " + std::to_string(error.rate) +
             " frames a second is " + Grouped(error.value) + " frames; the text holds " +
             Grouped(error.limit) + ": choose a lower rate or a shorter range";
  }
  // Reached only by a kind without a case above, as every case returns.
  return "unknown error";
}

namespace {

// The words leave out the frame, which the caller appends as " (frame N)". For that reason even
// kNone yields a sentence here and not the empty text.
std::string PackedReason(code::UnpackFaultKind kind) {
  using U = code::UnpackFaultKind;
  switch (kind) {
    case U::kCut:
      return "the packed stream is cut short";
    case U::kBadVersion:
      return "the packed stream is of another version";
    case U::kBadFrameBytes:
      return "the packed stream's frame size is not the size comment's";
    case U::kBadFrameCount:
      return "the packed stream's frame count is 0 or past its limit";
    case U::kBadCode:
      return "the packed stream's literal code is broken";
    case U::kPastFrame:
      return "the packed stream writes past the end of a frame";
    case U::kBadSource:
      return "the packed stream copies from outside a frame";
    case U::kBadNumber:
      return "the packed stream holds a number past 65535";
    case U::kTrailingBytes:
      return "bytes follow the packed stream's last frame";
    case U::kNone:
      break;
  }
  return "the packed stream cannot be read";
}

}  // namespace

std::string EnglishReason(const code::CodeFault& f) {
  using K = code::CodeFaultKind;
  // The token is prepared in quotes, for text taken from the input. Cases that use f.token bare
  // put it into the sentence as a number or a name.
  const std::string token = "'" + f.token + "'";
  // What the limit counts depends on the kind: bytes, columns, bands, frames, the highest line
  // number or address, or the frame at which a packed stream broke.
  const std::string limit = std::to_string(f.limit);
  std::string why;
  switch (f.kind) {
    case K::kNone:
      return {};
    case K::kBadIdentifier:
      why = token + " is not a name (letters, digits and _, not starting with a digit)";
      break;
    case K::kKeywordName:
      why = token + " is a C keyword";
      break;
    case K::kBadRegion:
      // The screen's size is spelled out in this sentence and in others below, not taken from the
      // record, so a change of size has to be made in each of them by hand.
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
    case K::kBadPackedStream:
      why = PackedReason(f.packed) + " (frame " + limit + ")";
      break;
    case K::kBadQualifier:
      why = token + " is not a qualifier (C words, numbers, strings and balanced parentheses)";
      break;
    case K::kBadHeaderName:
      why = token + " is not a header file name (letters, digits, '.', '_', '-' and '+')";
      break;
    case K::kBadOrg:
      why = token + " is not an address from 0 to " + limit;
      break;
    case K::kChoicesClash:
      why = "the choices " + token + " do not go together";
      break;
    case K::kBadPlaceholder:
      why = token + " is not a placeholder of a template here";
      break;
  }
  // Lines count from 1, and 0 means that the fault belongs to no line. A new kind needs its own
  // case above: without one, why stays empty, and with no line the result would look like kNone's.
  return f.line > 0 ? "line " + std::to_string(f.line) + ": " + why : why;
}

std::string EnglishReason(const drawing::BdfFault& f) {
  using K = drawing::BdfFaultKind;
  const std::string token = "'" + f.token + "'";
  const std::string limit = std::to_string(f.limit);
  std::string why;
  switch (f.kind) {
    case K::kNone:
      return {};
    case K::kTooLarge:
      why = "larger than " + limit + " bytes, too large for a BDF font";
      break;
    case K::kNotBdf:
      why = "not a BDF font (no STARTFONT)";
      break;
    case K::kLineTooLong:
      why = "a line longer than " + limit + " characters";
      break;
    case K::kBadNumbers:
      why = token + " is not what the line's numbers must be";
      break;
    case K::kOutOfPlace:
      why = token + " where the BDF format does not allow it";
      break;
    case K::kNoBoundingBox:
      why = "a glyph before FONTBOUNDINGBOX";
      break;
    case K::kGlyphTooLarge:
      why = token + " gives a glyph larger than the 144 x 48 screen";
      break;
    case K::kTooManyGlyphs:
      why = "more than " + limit + " glyphs";
      break;
    case K::kBadBitmapRow:
      why = token + " is not a row of the glyph's BITMAP";
      break;
    case K::kMissing:
      // For this kind the token is the name of what the glyph lacks, so it stands without quotes.
      why = "a glyph without " + f.token;
      break;
    case K::kNotUnicode:
      why = "the font's characters are " + f.token + ", not Unicode";
      break;
    case K::kUnfinished:
      why = "the font ends without ENDFONT";
      break;
  }
  // Follows the same rule as the CodeFault overload: the prefix appears only for a line above 0,
  // so a fault of the whole font, such as its size, can go without one.
  return f.line > 0 ? "line " + std::to_string(f.line) + ": " + why : why;
}

std::string DotTextReason(std::string_view text, const screen::ReadOutcome& outcome) {
  // An empty text has no line or character to point at, so it is answered before the search.
  // Outcomes other than a fault give the empty string.
  if (outcome.kind == screen::ReadOutcome::kEmpty) return "the text is empty";
  if (outcome.kind != screen::ReadOutcome::kFault) return {};
  std::size_t at = 0;
  for (int line = 1; line < outcome.line && at < text.size(); ++line) {
    at = common::AfterBreak(text, common::LineEnd(text, at));
  }
  // The end of the line bounds what is quoted, so a pair cut off by a line break shows one
  // character, or none, and never runs into the next line.
  const std::size_t end = common::LineEnd(text, at);
  // The pair's two characters, a character being its UTF-8 bytes together.
  std::size_t pairEnd = std::min(at + static_cast<std::size_t>(outcome.character) - 1, end);
  // The character number counts from 1 and is added as a byte offset. In a line "00 ZZ" with the
  // fault at character 4, the start is offset 3 and the quoted text is 'ZZ'.
  const std::size_t start = pairEnd;
  for (int characters = 0; characters < 2 && pairEnd < end; ++characters) {
    // Takes the first byte, then up to three continuation bytes (10xxxxxx), as a UTF-8 character
    // has at most four bytes. A two-byte letter is thus quoted whole, and a long run of stray
    // continuation bytes cannot stretch the quotation.
    ++pairEnd;
    for (int k = 0;
         k < 3 && pairEnd < end && (static_cast<unsigned char>(text[pairEnd]) & 0xC0) == 0x80;
         ++k) {
      ++pairEnd;
    }
  }
  // The piece is cut from the raw text before Printable changes it, because the offsets count raw
  // bytes.
  return "line " + std::to_string(outcome.line) + ", character " +
         std::to_string(outcome.character) + ": '" +
         common::Printable(text.substr(start, pairEnd - start)) + "' is not a hexadecimal pair";
}

std::string FramesReason(const screen::ChosenFrames& chosen) {
  switch (chosen.fault) {
    case screen::ChosenFrames::kNone:
      return {};
    case screen::ChosenFrames::kReversed:
      return "the range of frames is reversed";
    case screen::ChosenFrames::kPastEnd:
      break;
  }
  // Tested before the count is given: a frame beyond kMaxFrames is not read even if the text holds
  // it, so "has N frames" would give the wrong reason.
  if (chosen.wanted > screen::kMaxFrames) {
    return "frame " + std::to_string(chosen.wanted) + " is past the " +
           std::to_string(screen::kMaxFrames) + " frames that are read";
  }
  // With one readable frame and frame 2 wanted this reads "has 1 frame, not frame 2".
  return "has " + std::to_string(chosen.readable) + (chosen.readable == 1 ? " frame" : " frames") +
         ", not frame " + std::to_string(chosen.wanted);
}

// Makes the warning whatever the count is; the caller decides whether frameCount is above
// kMaxFrames.
std::string FramesCutWarning(int frameCount) {
  return "has " + std::to_string(frameCount) + " frames; only the first " +
         std::to_string(screen::kMaxFrames) + " are read";
}

std::string PackFigures(const code::PackStats& stats, std::size_t frameBytes,
                        std::optional<std::size_t> budget) {
  char ratio[64];
  // The ")" in this format closes the "(" that the sentence below opens before the ratio. For 256
  // raw and 88 packed bytes in 8 frames it gives "2.9 : 1), 11.0 a frame". Zero counts give 0.0
  // instead of a division by zero.
  std::snprintf(ratio, sizeof ratio, "%.1f : 1), %.1f a frame",
                stats.packedBytes > 0 ? double(stats.rawBytes) / double(stats.packedBytes) : 0.0,
                stats.frames > 0 ? double(stats.packedBytes) / stats.frames : 0.0);
  const auto count = [](int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  std::string words =
      count(stats.frames, "frame", "frames") + " of " + std::to_string(frameBytes) +
      " bytes: " + std::to_string(stats.rawBytes) + " raw, " + std::to_string(stats.packedBytes) +
      " packed (" + ratio + "; " + count(stats.keys + stats.raws, "key", "keys") + " (" +
      std::to_string(stats.raws) + " raw), " + count(stats.changes, "change", "changes") + ", " +
      count(stats.holds, "hold", "holds");
  if (stats.replays > 0)
    words += ", " + std::to_string(stats.replays) + " played again from the first";
  // Without a budget nothing was to be fitted, so the figures end here and the fields about
  // fitting are not looked at.
  if (!budget) return words;
  // Must come before the test for losses, which would otherwise claim a fit. The words also state
  // that nothing was written, so the caller has to hold to that.
  if (!stats.fits) {
    return words + "; does not fit " + std::to_string(*budget) +
           " bytes even with every frame held: nothing written";
  }
  // The sum is zero only when none of the three kinds of loss took place, given that the counts
  // are not negative.
  if (stats.flickersDropped + stats.dotsDropped + stats.framesHeld == 0) {
    return words + "; fits " + std::to_string(*budget) + " bytes exactly as drawn";
  }
  // Names all three losses, even those that are zero: 2, 0 and 1 read "2 flickering dots kept
  // still, 0 lone changed dots left as before, 1 frame held".
  return words + "; to fit " + std::to_string(*budget) +
         " bytes: " + count(stats.flickersDropped, "flickering dot", "flickering dots") +
         " kept still, " + count(stats.dotsDropped, "lone changed dot", "lone changed dots") +
         " left as before, " + count(stats.framesHeld, "frame", "frames") + " held";
}

std::string TileFiguresText(const code::TileFigures& f, int width, int height) {
  char share[32];
  // Tiles and map are both needed to rebuild the picture, so the share compares their sum with the
  // plain size: 96 + 108 = 204 bytes against 864 is 23.6%. A plain size of 0 shows 0.0% and avoids
  // the division.
  const std::size_t both = f.tileBytes + f.mapBytes;
  std::snprintf(share, sizeof share, "%.1f%%",
                f.plainBytes > 0 ? 100.0 * double(both) / double(f.plainBytes) : 0.0);
  std::string words = std::to_string(f.tiles) + (f.tiles == 1 ? " tile for " : " tiles for ");
  words += std::to_string(f.cells) + (f.cells == 1 ? " cell of " : " cells of ");
  words += std::to_string(width) + " x " + std::to_string(height) + ": tiles ";
  words += std::to_string(f.tileBytes) + " bytes + map " + std::to_string(f.mapBytes) +
           " bytes = " + std::to_string(both) + " bytes, against ";
  words += std::to_string(f.plainBytes) + " bytes plain (" + share + ")";
  return words;
}

std::string EnglishReason(const drawing::FontFault& f) {
  using K = drawing::FontFaultKind;
  // The limit changes its meaning with the kind: bytes for kTooLarge, the pixel size asked for in
  // kNoSize, characters for kTooManyCharacters.
  switch (f.kind) {
    case K::kNone:
      return {};
    case K::kTooLarge:
      return "larger than " + std::to_string(f.limit) + " bytes, too large for a font";
    case K::kNotAFont:
      return "FreeType reads no font in it (FreeType error " + std::to_string(f.code) + ")";
    case K::kNoSize:
      return "has no size of " + std::to_string(f.limit) + " pixels and cannot be scaled";
    case K::kTooManyCharacters:
      return "more than " + std::to_string(f.limit) + " characters for one sheet";
    case K::kBadCell:
      // These bounds are written out and not taken from the record, so they must be kept in step
      // by hand with the check that reports this kind.
      return "a cell outside 3 x 5 to 32 x 32 dots, an ascent past the cell, or a size past 64";
    case K::kBadBdf:
      // The inner fault keeps its own "line N: " prefix from the BDF overload.
      return EnglishReason(f.bdf);
  }
  // A kind without a case ends here with the empty text, the same answer as kNone, so a new kind
  // needs a case above to be reported.
  return {};
}

}  // namespace cli
