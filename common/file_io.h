// Whole-file reading and atomic writing, shared by every file the program
// reads or saves (dot-pattern text, images, the settings file).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace common {

struct ReadResult {
  std::string bytes;   // the file's content, byte for byte
  std::string error;   // empty on success, else a one-line reason
  bool exists = true;  // false when the file is simply not there
};

// The folder part of path: "." when it has none, "/" for a file in the root.
std::string FolderOf(const std::string& path);

// Reads a whole regular file of at most maxBytes. A FIFO, device or folder,
// a larger file, or any I/O failure gives an error instead of blocking or
// flooding the caller. The content costs its size once in memory.
ReadResult ReadRegularFile(const std::string& path, std::size_t maxBytes);

// Reads all of path, or of standard input when path is "-", for the
// command-line filters: a regular file, a pipe, a FIFO, <(...) or a device,
// anything readable that is not a folder. It waits for a FIFO's writer as
// cat(1) does. More than maxBytes is an error: the cap, not the file type,
// guards against endless sources such as /dev/zero.
ReadResult ReadInputFile(const std::string& path, std::size_t maxBytes);

// The write(2) the atomic writer uses; tests pass their own to make a short or
// failed write happen for real.
using WriteFn = ssize_t (*)(int fd, const void* buf, std::size_t count);

// Replaces path with bytes so that the old file stays until a complete new one
// is in place: a temporary file in the same folder is written in full, flushed
// and renamed over the target. Returns the empty text on success, otherwise a
// one-line reason; on failure the temporary file is gone and the old file is
// untouched.
std::string WriteFileAtomically(const std::string& path, std::string_view bytes,
                                WriteFn writeFn = nullptr);

}  // namespace common
