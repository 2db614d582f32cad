// Whole-file reading and atomic writing, shared by every file the program
// reads or saves (dot-pattern text, images, the settings file).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"

namespace common {

struct ReadResult {
  std::string bytes;  // the file's content, byte for byte
  Error error;        // kNone on success; kNotFound when the file is simply not there
};

// The folder part of path: "." when it has none, "/" for a file in the root.
std::string FolderOf(const std::string& path);

// Creates folder and the folders above it that are missing, as mkdir -p
// does; what cannot be made shows when a file is written there.
void MakeFolders(const std::string& folder);

// The error for a path that is there but is no regular file: a folder, or
// kNotRegular with the kind of thing it is, for messages that name it.
Error NotRegular(const std::string& path, mode_t mode);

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
// is in place: a temporary file in the target's folder is written in full,
// flushed, renamed over the target, and the folder is synced. A symbolic link
// stays and the file it points to is replaced; an existing file's permission
// bits (and owner, where the process may set it) are kept; an existing target
// that is not a regular file (folder, device, FIFO, socket) is refused and
// left alone. Returns kNone on success. On any failure but kNotDurable no
// temporary file is left and the old file is untouched; kNotDurable means the
// new file is in place but its folder could not be synced, so a power cut may
// still bring the old one back.
Error WriteFileAtomically(const std::string& path, std::string_view bytes,
                          WriteFn writeFn = nullptr);

// Several files replaced as WriteFileAtomically does each, with the disk
// flushed for all of them together instead of twice per file: Add writes a
// temporary beside each target, Commit flushes them all, then renames each
// over its target and syncs the folders. Temporaries not committed are removed when
// the batch goes.
class AtomicWriteBatch {
 public:
  struct Failure {
    std::string path;  // as given to Add
    Error error;
  };

  explicit AtomicWriteBatch(WriteFn writeFn = nullptr);
  ~AtomicWriteBatch();
  AtomicWriteBatch(const AtomicWriteBatch&) = delete;
  AtomicWriteBatch& operator=(const AtomicWriteBatch&) = delete;

  // Checks path and writes its temporary; the target is not touched yet.
  // Returns kNone, or why not (and nothing is pending for path).
  Error Add(const std::string& path, std::string_view bytes);

  // Puts every added file in place; returns one entry per file that failed
  // (its old file untouched, its temporary gone), or that is in place but
  // whose folder could not be synced (kNotDurable). The batch is empty after.
  std::vector<Failure> Commit();

 private:
  struct Pending {
    std::string path;    // as given
    std::string target;  // after symbolic links
    std::string temp;
    int fd;  // open only for the newest file
    Error error;
  };
  void Discard();

  WriteFn writeFn_;
  std::vector<Pending> pending_;
};

}  // namespace common
