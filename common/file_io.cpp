#include "common/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace common {
namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

}  // namespace

std::string FolderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

void MakeFolders(const std::string& folder) {
  for (std::size_t at = 1; at <= folder.size(); ++at) {
    if (at == folder.size() || folder[at] == '/') {
      ::mkdir(folder.substr(0, at).c_str(), 0755);
    }
  }
}

Error NotRegular(const std::string& path, mode_t mode) {
  Error error;
  error.path = path;
  if (S_ISDIR(mode)) {
    error.kind = ErrorKind::kIsFolder;
    return error;
  }
  error.kind = ErrorKind::kNotRegular;
  if (S_ISCHR(mode) || S_ISBLK(mode)) error.fileType = FileType::kDevice;
  if (S_ISFIFO(mode)) error.fileType = FileType::kFifo;
  if (S_ISSOCK(mode)) error.fileType = FileType::kSocket;
  return error;
}

namespace {

Error TooLarge(const std::string& path, std::size_t maxBytes, std::uint64_t size) {
  Error error;
  error.kind = ErrorKind::kTooLarge;
  error.path = path;
  error.limit = maxBytes;
  error.value = size;
  return error;
}

// Reads fd to its end into result.bytes. A regular file's size is known, so
// the buffer is made that size once and never grows unless the file grows
// while it is read; other sources grow it as data comes.
void ReadToEnd(int fd, const struct stat& st, std::size_t maxBytes, const std::string& path,
               ReadResult& result) {
  std::string bytes;
  if (S_ISREG(st.st_mode)) {
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    const off_t left = st.st_size - (at > 0 ? at : 0);
    if (left > 0 && static_cast<unsigned long long>(left) > maxBytes) {
      result.error = TooLarge(path, maxBytes, static_cast<std::uint64_t>(left));
      return;
    }
    bytes.resize(left > 0 ? static_cast<std::size_t>(left) : 0);
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result.error = ErrorFromErrno(errno, path, ErrorKind::kReadFailed);
      return;
    }
    if (n == 0) break;  // the file shrank
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  // Whatever comes beyond the known size (a growing file, a pipe) is added
  // in chunks, still within the cap.
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result.error = ErrorFromErrno(errno, path, ErrorKind::kReadFailed);
      return;
    }
    if (n == 0) break;
    if (static_cast<std::size_t>(n) > maxBytes - bytes.size()) {
      result.error = TooLarge(path, maxBytes, 0);
      return;
    }
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  result.bytes = std::move(bytes);
}

}  // namespace

ReadResult ReadRegularFile(const std::string& path, std::size_t maxBytes) {
  ReadResult result;
  // O_NONBLOCK keeps open() of a FIFO from waiting for a writer; the type
  // check below refuses it before anything is read.
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) {
    result.error = ErrorFromErrno(errno, path, ErrorKind::kReadFailed);
    return result;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    result.error = ErrorFromErrno(errno, path, ErrorKind::kReadFailed);
    return result;
  }
  if (!S_ISREG(st.st_mode)) {
    result.error = NotRegular(path, st.st_mode);
    return result;
  }
  ReadToEnd(fd.get(), st, maxBytes, path, result);
  return result;
}

ReadResult ReadInputFile(const std::string& path, std::size_t maxBytes) {
  ReadResult result;
  const bool standardInput = path == "-";
  Fd fd(standardInput ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  const int in = standardInput ? STDIN_FILENO : fd.get();
  if (in < 0) {
    result.error = ErrorFromErrno(errno, path, ErrorKind::kReadFailed);
    return result;
  }
  struct stat st {};
  if (::fstat(in, &st) != 0) {
    result.error = ErrorFromErrno(errno, path, ErrorKind::kReadFailed);
    return result;
  }
  if (S_ISDIR(st.st_mode)) {
    result.error = NotRegular(path, st.st_mode);
    return result;
  }
  ReadToEnd(in, st, maxBytes, path, result);
  return result;
}

namespace {

// The file a chain of symbolic links ends at, so that a save through a link
// replaces the file it points to and the link stays. A link to a missing
// file gives that file's path: the save creates it.
bool ResolveLinks(std::string& path) {
  for (int hops = 0; hops < 40; ++hops) {
    char target[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
    if (n < 0) return true;  // not a link (or not there): path is the target
    if (target[0] == '/') {
      path.assign(target, static_cast<std::size_t>(n));
    } else {
      path = FolderOf(path) + "/" + std::string(target, static_cast<std::size_t>(n));
    }
  }
  return false;
}

bool SyncFolder(const std::string& folder) {
  Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return fd.get() >= 0 && ::fsync(fd.get()) == 0;
}

}  // namespace

AtomicWriteBatch::AtomicWriteBatch(WriteFn writeFn) : writeFn_(writeFn ? writeFn : &::write) {}

AtomicWriteBatch::~AtomicWriteBatch() { Discard(); }

void AtomicWriteBatch::Discard() {
  for (Pending& p : pending_) {
    if (p.fd >= 0) ::close(p.fd);
    ::unlink(p.temp.c_str());
  }
  pending_.clear();
}

Error AtomicWriteBatch::Add(const std::string& path, std::string_view bytes) {
  if (path.empty()) return Error{ErrorKind::kNoName};
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return ErrorFromErrno(errno, path, ErrorKind::kWriteFailed);
  // Renaming over a device, a FIFO or a socket would put a plain file in its place.
  if (exists && !S_ISREG(st.st_mode)) return NotRegular(path, st.st_mode);
  std::string target = path;
  if (!ResolveLinks(target)) return ErrorFromErrno(ELOOP, path, ErrorKind::kWriteFailed);

  // A short fixed name fits the file-name limit whatever the target's name.
  const std::string folder = FolderOf(target);
  std::string temp = folder + "/.q_lvx-XXXXXX";
  const int raw = ::mkostemp(temp.data(), O_CLOEXEC);
  if (raw < 0) return ErrorFromErrno(errno, folder, ErrorKind::kCannotCreate);
  Fd fd(raw);
  auto fail = [&](Error why) {
    ::unlink(temp.c_str());
    return why;
  };
  if (exists) {
    // The new file takes the old one's place, so it takes its owner (where
    // we may give it: as root) and its permission bits. fchown first, as it
    // may clear set-id bits.
    if (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) {
      // Refused to anyone but root: the new file is then the saver's own,
      // as any editor's would be.
      if (::fchown(fd.get(), st.st_uid, st.st_gid) != 0) errno = 0;
    }
    ::fchmod(fd.get(), st.st_mode & 07777);
  } else {
    // mkostemp creates 0600; a new file gets the usual umask-based mode.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd.get(), 0666 & ~mask);
  }

  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = writeFn_(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(ErrorFromErrno(errno, path, ErrorKind::kWriteFailed));
    // A full disk may accept part of the data without an error, and then
    // nothing more: treat a write that makes no progress as a failure.
    if (n == 0) return fail(ErrorFromErrno(ENOSPC, path, ErrorKind::kWriteFailed));
    done += static_cast<std::size_t>(n);
  }
  // Only the newest file keeps its descriptor (Commit reopens the others):
  // thousands of open files would run into the descriptor limit.
  if (!pending_.empty() && pending_.back().fd >= 0) {
    Pending& last = pending_.back();
    const int closed = ::close(last.fd);
    last.fd = -1;
    if (closed != 0) last.error = ErrorFromErrno(errno, last.path, ErrorKind::kWriteFailed);
  }
  pending_.push_back({path, target, std::move(temp), fd.release(), {}});
  return {};
}

std::vector<AtomicWriteBatch::Failure> AtomicWriteBatch::Commit() {
  std::vector<Failure> failures;
  // The data of every temporary is on disk before any rename: after a crash
  // each target holds either its old or its complete new content.
  // Each is fsynced, all before the first rename: the first flush commits
  // the journal for every temporary at once, so the others cost little, and
  // unlike syncfs this does not wait for other programs' unrelated writes.
  for (Pending& p : pending_) {
    if (p.error) continue;
    Fd reopened(p.fd >= 0 ? -1 : ::open(p.temp.c_str(), O_RDONLY | O_CLOEXEC));
    const int fd = p.fd >= 0 ? p.fd : reopened.get();
    if (fd < 0 || ::fsync(fd) != 0)
      p.error = ErrorFromErrno(errno, p.path, ErrorKind::kWriteFailed);
  }
  // Each folder once, with the files renamed into it.
  std::vector<std::pair<std::string, std::vector<std::string>>> folders;
  for (Pending& p : pending_) {
    if (p.fd >= 0 && ::close(p.fd) != 0 && !p.error)
      p.error = ErrorFromErrno(errno, p.path, ErrorKind::kWriteFailed);
    p.fd = -1;
    if (!p.error && ::rename(p.temp.c_str(), p.target.c_str()) != 0)
      p.error = ErrorFromErrno(errno, p.path, ErrorKind::kWriteFailed);
    if (p.error) {
      ::unlink(p.temp.c_str());
      failures.push_back({p.path, p.error});
      continue;
    }
    const std::string folder = FolderOf(p.target);
    auto at = std::find_if(folders.begin(), folders.end(),
                           [&](const auto& entry) { return entry.first == folder; });
    if (at == folders.end()) at = folders.insert(folders.end(), {folder, {}});
    at->second.push_back(p.path);
  }
  pending_.clear();
  // The renames themselves are durable only once their folders are. The new
  // content is in place by now, so this is not "the old file is untouched":
  // each such file is reported as saved but not yet safe from a power cut.
  for (const auto& [folder, paths] : folders) {
    if (SyncFolder(folder)) continue;
    const int err = errno;
    for (const std::string& path : paths) {
      Error error{ErrorKind::kNotDurable};
      error.path = path;
      error.err = err;
      failures.push_back({path, error});
    }
  }
  return failures;
}

Error WriteFileAtomically(const std::string& path, std::string_view bytes, WriteFn writeFn) {
  AtomicWriteBatch batch(writeFn);
  Error error = batch.Add(path, bytes);
  if (error) return error;
  const auto failures = batch.Commit();
  return failures.empty() ? Error() : failures.front().error;
}

}  // namespace common
