/*
 * Builds Error records and puts them into English. ErrorFromErrno and BrokenPicture fill in a kind
 * and its details, and EnglishReason later picks words by kind, adding the system's text for a
 * stored errno, the picture format's name or a library's own detail. Which fields it reads depends
 * on the kind, so whoever makes an Error must fill those in. The format names come from the table
 * in the header, shared by the single-name and the list functions.
 */
#include "common/error.h"

#include <cerrno>
#include <cstring>
#include <iterator>

namespace common {

Error ErrorFromErrno(int err, const std::string& path, ErrorKind fallback) {
  Error error;
  error.path = path;
  // Kept for the mapped kinds too, since EnglishReason words several of them with the system's own
  // text.
  error.err = err;
  switch (err) {
    case ENOENT:
      error.kind = ErrorKind::kNotFound;
      break;
    case EISDIR:
      error.kind = ErrorKind::kIsFolder;
      break;
    case EACCES:
    case EPERM:
      error.kind = ErrorKind::kPermission;
      break;
    case ENOSPC:
    // A used-up quota counts as no space, though the errno kept above still tells the two apart.
    case EDQUOT:
      error.kind = ErrorKind::kNoSpace;
      break;
    case EROFS:
      error.kind = ErrorKind::kReadOnly;
      break;
    case ENOMEM:
      error.kind = ErrorKind::kOutOfMemory;
      break;
    default:
      error.kind = fallback;
  }
  return error;
}

// The path stays empty here, and err stays 0.
Error BrokenPicture(PictureFormat format, PictureFault fault, std::string detail) {
  Error error;
  error.kind = ErrorKind::kBrokenPicture;
  error.format = format;
  error.fault = fault;
  error.detail = std::move(detail);
  return error;
}

const char* PictureFormatName(PictureFormat format) {
  const auto index = static_cast<std::size_t>(format);
  // The names are literals, so each view ends in a zero.
  return index < std::size(kPictureFormatNames) ? kPictureFormatNames[index].data() : "picture";
}

std::string PictureFormatList(std::string_view separator, std::string_view last) {
  std::string list;
  const std::size_t count = std::size(kPictureFormatNames);
  // Starts at 1 to leave out the "picture" entry of kUnknown.
  for (std::size_t i = 1; i < count; ++i) {
    // No separator precedes the first name, and last goes before the final one: ", " and " or "
    // give "PNG, BMP, GIF, JPEG, WebP, PNM or TGA".
    if (i > 1) list += i + 1 == count ? last : separator;
    list += kPictureFormatNames[i];
  }
  return list;
}

namespace {

// Returning a std::string copies the text at once; a later strerror call may overwrite its buffer.
std::string SystemReason(int err) { return std::strerror(err); }

const char* FileTypeWords(FileType type) {
  switch (type) {
    case FileType::kFolder:
      return "it is a folder, not a file";
    case FileType::kDevice:
      return "it is a device, not a regular file";
    case FileType::kFifo:
      return "it is a FIFO (named pipe), not a regular file";
    case FileType::kSocket:
      return "it is a socket, not a regular file";
    case FileType::kOther:
      break;
  }
  // Reached by kOther and by a value outside the enum. With no default label above, a compiler can
  // warn about a type that has no case.
  return "it is not a regular file";
}

std::string FaultWords(const Error& error) {
  switch (error.fault) {
    case PictureFault::kBadHeader:
      return "bad header";
    case PictureFault::kTruncated:
      return "the file ends early";
    case PictureFault::kCorruptData:
      return "corrupt image data";
    case PictureFault::kBadChecksum:
      return "checksum error";
    case PictureFault::kTooMuchData:
      return "image data larger than its size says";
    case PictureFault::kBadSample:
      return "bad sample";
    case PictureFault::kTooManyScans:
      return "too many progressive scans";
    case PictureFault::kAppleCgbi:
      return "an Apple CgBI file, not a standard PNG";
    case PictureFault::kOther:
      break;
  }
  // kOther has no words of its own, so the library's detail takes their place.
  return error.detail.empty() ? "unreadable" : error.detail;
}

}  // namespace

std::string EnglishReason(const Error& error) {
  // An err of 0 means that the system gave no reason. It must not reach strerror, which would
  // describe it as a success.
  const std::string system = error.err != 0 ? SystemReason(error.err) : std::string();
  switch (error.kind) {
    case ErrorKind::kNone:
      return {};
    case ErrorKind::kNoName:
      return "no file name";
    case ErrorKind::kNotFound:
    case ErrorKind::kPermission:
    case ErrorKind::kNoSpace:
    case ErrorKind::kReadOnly:
      return system.empty() ? "cannot be used" : system;
    case ErrorKind::kIsFolder:
      // Names the folder type directly, because ErrorFromErrno sets kIsFolder but leaves fileType
      // at kOther.
      return FileTypeWords(FileType::kFolder);
    case ErrorKind::kNotRegular:
      return FileTypeWords(error.fileType);
    case ErrorKind::kTooLarge:
      return "the file is too large (over " + std::to_string(error.limit) + " bytes)";
    case ErrorKind::kLineTooLong:
      return "line " + std::to_string(error.value) + " is too long (over " +
             std::to_string(error.limit) + " characters)";
    case ErrorKind::kReadFailed:
      return "read failed: " + system;
    case ErrorKind::kWriteFailed:
      // A write failure without an errno is reported as a full disk.
      return "write failed: " + (system.empty() ? std::string("the disk is full") : system);
    case ErrorKind::kCannotCreate:
      return "cannot create a file in " + error.path + ": " + system;
    case ErrorKind::kNotDurable:
      // The data is already in place in this case, so the words say "written" first and add the
      // system's reason when there is one.
      return "written, but its folder could not be synced, so it may not survive a power cut" +
             (system.empty() ? std::string() : ": " + system);
    case ErrorKind::kNotPicture:
      return "not a " + PictureFormatList(", ", " or ") + " picture";
    case ErrorKind::kBrokenPicture: {
      std::string words = std::string("broken ") + PictureFormatName(error.format) + " file (" +
                          FaultWords(error) + ")";
      // For kOther the detail already stands inside the brackets, and adding it again would repeat
      // it. A PNG with kBadChecksum and the detail "IDAT" gives "broken PNG file (checksum error):
      // IDAT".
      if (error.fault != PictureFault::kOther && !error.detail.empty()) {
        words += ": " + error.detail;
      }
      return words;
    }
    case ErrorKind::kUnsupported:
      return std::string("unsupported ") + PictureFormatName(error.format) + " file" +
             (error.detail.empty() ? std::string() : " (" + error.detail + ")");
    case ErrorKind::kPictureTooLarge:
      // The limit is in pixels and the division drops the remainder, so 2,500,000 reads as 2
      // megapixels.
      return "picture too large: " + std::to_string(error.width) + " x " +
             std::to_string(error.height) + " pixels (at most " +
             std::to_string(error.limit / 1'000'000) + " megapixels)";
    case ErrorKind::kCropOutside:
      return "the crop lies wholly outside the picture (" + std::to_string(error.width) + " x " +
             std::to_string(error.height) + " pixels)";
    case ErrorKind::kEmptyImage:
      return "the image is empty";
    case ErrorKind::kOutOfMemory:
      return "out of memory";
  }
  // Reached only by a value outside the enum, as each kind returns above.
  return "unknown error";
}

}  // namespace common
