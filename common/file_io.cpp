#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace common {
namespace {

std::string Reason(int err) { return std::strerror(err); }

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

namespace {

std::string TooLarge(std::size_t maxBytes) {
  return "the file is too large (over " + std::to_string(maxBytes) + " bytes)";
}

// Reads fd to its end into result.bytes. A regular file's size is known, so
// the buffer is made that size once and never grows unless the file grows
// while it is read; other sources grow it as data comes.
void ReadToEnd(int fd, const struct stat& st, std::size_t maxBytes, ReadResult& result) {
  std::string bytes;
  if (S_ISREG(st.st_mode)) {
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    const off_t left = st.st_size - (at > 0 ? at : 0);
    if (left > 0 && static_cast<unsigned long long>(left) > maxBytes) {
      result.error = TooLarge(maxBytes);
      return;
    }
    bytes.resize(left > 0 ? static_cast<std::size_t>(left) : 0);
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result.error = Reason(errno);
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
      result.error = Reason(errno);
      return;
    }
    if (n == 0) break;
    if (static_cast<std::size_t>(n) > maxBytes - bytes.size()) {
      result.error = TooLarge(maxBytes);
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
    result.exists = errno != ENOENT;
    result.error = Reason(errno);
    return result;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    result.error = Reason(errno);
    return result;
  }
  if (S_ISDIR(st.st_mode)) {
    result.error = "it is a folder, not a file";
    return result;
  }
  if (!S_ISREG(st.st_mode)) {
    result.error = "it is not a regular file";
    return result;
  }
  ReadToEnd(fd.get(), st, maxBytes, result);
  return result;
}

ReadResult ReadInputFile(const std::string& path, std::size_t maxBytes) {
  ReadResult result;
  const bool standardInput = path == "-";
  Fd fd(standardInput ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  const int in = standardInput ? STDIN_FILENO : fd.get();
  if (in < 0) {
    result.exists = errno != ENOENT;
    result.error = Reason(errno);
    return result;
  }
  struct stat st {};
  if (::fstat(in, &st) != 0) {
    result.error = Reason(errno);
    return result;
  }
  if (S_ISDIR(st.st_mode)) {
    result.error = "it is a folder, not a file";
    return result;
  }
  ReadToEnd(in, st, maxBytes, result);
  return result;
}

std::string WriteFileAtomically(const std::string& path, std::string_view bytes, WriteFn writeFn) {
  if (writeFn == nullptr) writeFn = &::write;
  if (path.empty()) return "no file name";
  std::string temp = path + ".XXXXXX";
  Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (fd.get() < 0) {
    return "cannot create a file in " + FolderOf(path) + ": " + Reason(errno);
  }
  auto fail = [&](const std::string& why) {
    ::unlink(temp.c_str());
    return why;
  };
  // mkostemp creates 0600; a saved file should get the usual umask-based mode.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd.get(), 0666 & ~mask);

  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = writeFn(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail("write failed: " + Reason(errno));
    // A full disk may accept part of the data without an error, and then
    // nothing more: treat a write that makes no progress as a failure.
    if (n == 0) return fail("write failed: the disk is full");
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd.get()) != 0) return fail("write failed: " + Reason(errno));
  if (::close(fd.release()) != 0) return fail("write failed: " + Reason(errno));
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail(Reason(errno));
  return {};
}

}  // namespace common
