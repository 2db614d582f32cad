// How the core reports a failure: a kind and the details that go with it,
// never a sentence. Each front end words it in one place: the window in
// Japanese (forms/support/), the command-line tools in English (tools/words.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace common {

enum class ErrorKind {
  kNone,
  kNoName,           // an empty file name
  kNotFound,         // path
  kIsFolder,         // path
  kNotRegular,       // path, fileType
  kPermission,       // path, err
  kNoSpace,          // path, err
  kReadOnly,         // path: a read-only file system
  kTooLarge,         // path, limit (bytes), value (the file's size, 0 when unknown)
  kLineTooLong,      // path, limit (characters), value (the line, from 1)
  kTooManyLines,     // path, limit (lines), value (the lines counted so far)
  kReadFailed,       // path, err
  kWriteFailed,      // path, err
  kCannotCreate,     // path (the folder), err: no temporary file could be made there
  kNotDurable,       // path: renamed into place, but its folder could not be synced
  kNotPicture,       // none of the picture formats read
  kBrokenPicture,    // format, fault, detail (a library's own reason, when it gave one)
  kUnsupported,      // format, detail: a valid file of a kind not read (an RLE BMP)
  kPictureTooLarge,  // format, width, height, limit (pixels)
  kCropOutside,      // width, height: a crop's window lies wholly outside the picture
  kEmptyImage,       // an image with no pixels to save
  kOutOfMemory,
  // Videos (format kVideo):
  kNoVideoStream,  // a container with no video stream in it
  kNoDecoder,      // detail: the codec's name; the libraries have no decoder for it
  kVideoStalled,   // limit (seconds): the file gave nothing for that long, or no end
  kTooManyFrames,  // value (frames), limit (frames the text holds), millis (the range), rate
};

// What kind of thing stands where a regular file was wanted.
enum class FileType { kOther, kFolder, kDevice, kFifo, kSocket };

// The picture formats, told from a file's first bytes. The picture library's
// table (picture/formats.def) has a row for each, in this order and with
// these names; it checks so when it is compiled.
enum class PictureFormat { kUnknown, kPng, kBmp, kGif, kJpeg, kWebp, kPnm, kVideo, kTga };
inline constexpr std::string_view kPictureFormatNames[] = {"picture", "PNG", "BMP",   "GIF", "JPEG",
                                                           "WebP",    "PNM", "video", "TGA"};

// What is wrong inside a broken picture.
enum class PictureFault {
  kOther,         // detail says it (a library's reason)
  kBadHeader,     // the header's numbers can't be right
  kTruncated,     // the file ends before its pixels do
  kCorruptData,   // the compressed data does not decode
  kBadChecksum,   // a CRC or Adler-32 check failed
  kTooMuchData,   // more image data than the header's size needs
  kBadSample,     // a sample beyond the file's own maximum or palette
  kTooManyScans,  // a progressive JPEG with more scans than a real one has
  kAppleCgbi,     // an iPhone-optimised PNG, which is not a standard PNG
};

struct Error {
  Error() = default;
  Error(ErrorKind k) : kind(k) {}  // NOLINT: a bare kind is an error without details

  ErrorKind kind = ErrorKind::kNone;
  std::string path;  // the file (or folder) concerned, as given; may be empty
  int err = 0;       // errno, where the system gave one
  FileType fileType = FileType::kOther;
  PictureFormat format = PictureFormat::kUnknown;
  PictureFault fault = PictureFault::kOther;
  std::string detail;  // a library's own words, untranslated; may be empty
  std::uint64_t limit = 0;
  std::uint64_t value = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;
  // Where in a video: a broken one's place (value is then the frame, from
  // 1) or a range's length; -1 where none is given.
  std::int64_t millis = -1;
  int rate = 0;  // kTooManyFrames: frames a second

  explicit operator bool() const { return kind != ErrorKind::kNone; }
};

// The error for a failed system call on path: errno values with a kind of
// their own (ENOENT, EACCES, ENOSPC, EROFS, EISDIR, ...) get it, any other
// gives fallback with err set.
Error ErrorFromErrno(int err, const std::string& path, ErrorKind fallback);

// A broken picture of format: fault, and the library's words if any.
Error BrokenPicture(PictureFormat format, PictureFault fault, std::string detail = {});

// "PNG", "BMP", ... for messages in any language; "picture" for kUnknown.
const char* PictureFormatName(PictureFormat format);

// Every format's name, joined: "PNG, BMP, ... or TGA" from ", " and " or ".
std::string PictureFormatList(std::string_view separator, std::string_view last);

}  // namespace common
