/*
 * Fills in Error records from errno values or picture faults, and turns picture formats into names
 * through the one table kPictureFormatNames, which is indexed by the enum's value.
 */
#include "common/error.h"

#include <cerrno>
#include <cstring>
#include <iterator>

namespace common {

// Takes err as an argument instead of reading errno, so a caller can pass a code of its own, as
// file_io.cpp does with ENOSPC when a write makes no progress.
Error ErrorFromErrno(int err, const std::string& path, ErrorKind fallback) {
  Error error;
  error.path = path;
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
  // Starts at 1 to leave out kUnknown's "picture".
  for (std::size_t i = 1; i < count; ++i) {
    // With nine names, i = 8 (TGA) gets last before it: "... PNM, video or TGA".
    if (i > 1) list += i + 1 == count ? last : separator;
    list += kPictureFormatNames[i];
  }
  return list;
}

}  // namespace common
