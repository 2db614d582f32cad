/*
 * Runs the atomic writer, the batch writer and the two readers against a real file system and
 * judges them from outside, with lstat, ReadAll and a count of directory entries. One extra entry
 * is enough to show a leftover temporary, so the expected counts must follow any change to the
 * files a test sets up. A returned error tests true on failure, so EXPECT_FALSE around a write
 * means that it went through. MakeSpecial supplies the files that are not regular, and Feed fills
 * a FIFO from a second thread, because opening one end waits for the other.
 */
#include "common/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <thread>

#include "error_words.h"
#include "temp_dir.h"

namespace {

// Uses lstat so that a symbolic link is reported as itself and not as its target. The struct
// starts zeroed, so a path that cannot be examined gives mode 0, which no S_IS... test accepts.
struct stat Lstat(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st;
}

// Special files of every kind the writer must leave alone, made for real.
enum class Special { kFolder, kFifo, kCharDevice, kBlockDevice, kSocket };

// Returns void because the ASSERT macros leave the function with a plain return. They leave only
// this helper, not the test that called it.
void MakeSpecial(Special kind, const std::string& path) {
  switch (kind) {
    case Special::kFolder:
      ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
      break;
    case Special::kFifo:
      ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
      break;
    case Special::kCharDevice:  // the same numbers as /dev/null
      ASSERT_EQ(::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0) << "needs root";
      break;
    case Special::kBlockDevice:  // a loop device's numbers; never opened
      ASSERT_EQ(::mknod(path.c_str(), S_IFBLK | 0660, makedev(7, 0)), 0) << "needs root";
      break;
    case Special::kSocket: {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      // Strictly less, to keep one byte for the terminating NUL: copy() adds none, and the zeroed
      // address supplies it.
      ASSERT_LT(path.size(), sizeof address.sun_path);
      path.copy(address.sun_path, path.size());
      // bind() is what creates the socket's file, and the file stays after the descriptor is
      // closed.
      ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
      ::close(fd);
      break;
    }
  }
}

// The writer has to look at what stands at the path before it replaces anything: a bare rename
// over a FIFO, device or socket would succeed and destroy it.
TEST(SafeWrite, RefusesWhatIsNotARegularFileAndLeavesItAlone) {
  const struct {
    Special kind;
    // A word the error message must contain; both kinds of device share one.
    const char* reason;
  } cases[] = {{Special::kFolder, "folder"},
               {Special::kFifo, "FIFO"},
               {Special::kCharDevice, "device"},
               {Special::kBlockDevice, "device"},
               {Special::kSocket, "socket"}};
  // Remembered instead of skipping at once, so that the kinds after the devices are still tried.
  bool skipped = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    const bool device = c.kind == Special::kCharDevice || c.kind == Special::kBlockDevice;
    if (device && ::geteuid() != 0) {
      skipped = true;  // only root may make device nodes
      continue;
    }
    TempDir dir;
    const std::string target = dir / "target";
    MakeSpecial(c.kind, target);
    // Reached directly and through a link, as /dev/stdout reaches a pipe.
    ASSERT_EQ(::symlink(target.c_str(), (dir / "link").c_str()), 0);
    // Taken after the setup and before the writes. A replaced file would have another inode number
    // even if its type and permissions came out the same.
    const struct stat before = Lstat(target);
    for (const std::string& path : {target, dir / "link"}) {
      const std::string error = Words(common::WriteFileAtomically(path, "bytes"));
      EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    const struct stat after = Lstat(target);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_TRUE(S_ISLNK(Lstat(dir / "link").st_mode));
    // The two entries are the target and the link to it.
    EXPECT_EQ(dir.FileCount(), 2u);  // no temporary
  }
  // GTEST_SKIP returns from the test, so it has to come after the loop, when the other kinds have
  // been checked.
  if (skipped) GTEST_SKIP() << "device nodes were left out: making them needs root";
}

// A rename onto the link's own path would replace the link, so the writer must find the final
// target first and put the new file there.
TEST(SafeWrite, ThroughSymbolicLinksTheTargetIsReplacedAndTheLinksStay) {
  TempDir dir;
  std::filesystem::create_directory(dir / "real");
  WriteAll(dir / "real/file.bmp", "old");
  // A relative link, a link to that link, and a link to a file not yet there.
  ASSERT_EQ(::symlink("real/file.bmp", (dir / "rel").c_str()), 0);
  // Holds the absolute path of the first link, so reaching the file takes two steps: chain, rel,
  // real/file.bmp.
  ASSERT_EQ(::symlink((dir / "rel").c_str(), (dir / "chain").c_str()), 0);
  // symlink() does not ask whether its target exists; the write through this link must create
  // real/new.bmp.
  ASSERT_EQ(::symlink("real/new.bmp", (dir / "dangling").c_str()), 0);
  const struct {
    const char* link;
    const char* file;
  } cases[] = {{"rel", "real/file.bmp"}, {"chain", "real/file.bmp"}, {"dangling", "real/new.bmp"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    // Differs for each link. Two of them end at the same file, and equal content would let a write
    // that did nothing pass.
    const std::string content = std::string("via ") + c.link;
    ASSERT_FALSE(common::WriteFileAtomically(dir / c.link, content));
    EXPECT_TRUE(S_ISLNK(Lstat(dir / c.link).st_mode));
    EXPECT_EQ(ReadAll(dir / c.file), content);
  }
  // The folder real and the three links. The count does not go into real, which is why the next
  // check looks there, for file.bmp and new.bmp.
  EXPECT_EQ(dir.FileCount(), 4u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "real"),
                          std::filesystem::directory_iterator()),
            2);
}

TEST(SafeWrite, KeepsPermissionBitsAndOwner) {
  TempDir dir;
  const std::string target = dir / "kept";
  // 0444 has no write bit for anyone. Replacing such a file still works, because a rename needs
  // write permission on the folder, not on the file.
  for (mode_t mode : {0600, 0640, 0755, 0444}) {
    SCOPED_TRACE(mode);
    WriteAll(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), mode), 0);
    // Only root may give a file to another owner; anyone keeps the bits.
    const bool root = ::geteuid() == 0;
    if (root) {
      // Plain numbers, which need no matching entry in the user database.
      ASSERT_EQ(::chown(target.c_str(), 1234, 5678), 0);
    }
    ASSERT_FALSE(common::WriteFileAtomically(target, "new"));
    const struct stat st = Lstat(target);
    // The mask drops the file type and keeps the permission, set-id and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, mode);
    if (root) {
      EXPECT_EQ(st.st_uid, 1234u);
      EXPECT_EQ(st.st_gid, 5678u);
    }
    EXPECT_EQ(ReadAll(target), "new");
    ::unlink(target.c_str());
  }
  // A new file follows the umask, as any other program's would.
  const mode_t old = ::umask(027);
  // The last round removed the target, so this write creates the file and has no earlier mode to
  // copy.
  ASSERT_FALSE(common::WriteFileAtomically(target, "new"));
  ::umask(old);
  // 0666 with the bits of 027 taken away is 0640.
  EXPECT_EQ(Lstat(target).st_mode & 07777, 0640u);
}

// 255 bytes is the usual limit for one name on Linux. A temporary named after the target with a
// suffix added would pass it for the longest names here, although the target itself is allowed.
TEST(SafeWrite, NamesUpToTheFileNameLimit) {
  TempDir dir;
  for (std::size_t length : {1, 249, 254, 255}) {
    SCOPED_TRACE(length);
    const std::string target = dir / std::string(length, 'n');
    for (const char* content : {"first", "second"}) {  // created, then replaced
      ASSERT_FALSE(common::WriteFileAtomically(target, content));
      EXPECT_EQ(ReadAll(target), content);
    }
    ::unlink(target.c_str());
  }
  // One byte over the limit must be reported as an error, and the count below shows that nothing
  // was left behind.
  EXPECT_TRUE(common::WriteFileAtomically(dir / std::string(256, 'n'), "x"));
  EXPECT_EQ(dir.FileCount(), 0u);
}

// Stands in for write(). The counter is static and outlives one write, so odd calls take half and
// even calls fail: of 5000 bytes offered, 2500 are taken, and the next call gets ENOSPC.
ssize_t ShortThenFull(int fd, const void* buf, std::size_t n) {
  static int calls = 0;
  if (++calls % 2 == 1) return ::write(fd, buf, n / 2);  // a full disk takes part of it...
  errno = ENOSPC;                                        // ...then refuses the rest
  return -1;
}
// Reports no progress and leaves errno alone. A writer that only loops until the bytes are gone
// would never return.
ssize_t WritesNothing(int, const void*, std::size_t) { return 0; }

// The new bytes have to be complete in a temporary before the target is touched; otherwise a write
// that fails halfway would cost the old content.
TEST(SafeWrite, FailureKeepsTheOldFileAndLeavesNoTemporary) {
  TempDir dir;
  const std::string target = dir / "kept.bmp";
  WriteAll(target, "old content");
  // The third argument replaces the write function, so a full disk can be played without one.
  for (auto fn : {&ShortThenFull, &WritesNothing}) {
    const common::Error error = common::WriteFileAtomically(target, std::string(5000, 'x'), fn);
    EXPECT_EQ(error.kind, common::ErrorKind::kNoSpace) << Words(error);
    EXPECT_EQ(ReadAll(target), "old content");
    EXPECT_EQ(dir.FileCount(), 1u);
  }
  // A missing parent folder is an error for the writer, not something it creates.
  EXPECT_TRUE(common::WriteFileAtomically(dir / "no/such/folder", "x"));
  // With the default write function the same target still accepts new content, so the failures
  // before it left nothing in the way.
  EXPECT_FALSE(common::WriteFileAtomically(target, "new"));
  EXPECT_EQ(ReadAll(target), "new");
  EXPECT_EQ(dir.FileCount(), 1u);
}

// Add prepares a file and Commit puts the prepared files in place. The first batch goes out of
// scope uncommitted, and the second is committed.
TEST(SafeWriteBatch, WritesTheGoodOnesAndNothingUntilCommitted) {
  TempDir dir;
  WriteAll(dir / "b", "old b");
  MakeSpecial(Special::kFifo, dir / "fifo");
  {
    common::AtomicWriteBatch batch;
    EXPECT_FALSE(batch.Add(dir / "a", "new a"));
    EXPECT_FALSE(batch.Add(dir / "b", "new b"));
    // Refused already at Add, before any commit.
    EXPECT_TRUE(batch.Add(dir / "fifo", "never"));
    EXPECT_EQ(ReadAll(dir / "b"), "old b");
    EXPECT_FALSE(std::filesystem::exists(dir / "a"));
  }  // dropped uncommitted: the temporaries go
  // Just b and the FIFO, as before the batch.
  EXPECT_EQ(dir.FileCount(), 2u);

  common::AtomicWriteBatch batch;
  for (const char* name : {"a", "b", "c"}) {
    ASSERT_FALSE(batch.Add(dir / name, std::string("new ") + name));
  }
  // Commit hands back a collection, which is empty when nothing failed.
  EXPECT_TRUE(batch.Commit().empty());
  for (const char* name : {"a", "b", "c"})
    EXPECT_EQ(ReadAll(dir / name), std::string("new ") + name);
  // The files a, b and c, and the FIFO from the start.
  EXPECT_EQ(dir.FileCount(), 4u);
}

// Writes bytes to the write end of a pipe or FIFO from another thread, the way
// a shell pipeline feeds a filter.
std::thread Feed(const std::string& fifo, std::string bytes) {
  // Captures copies, because the thread may still run after Feed has returned and its arguments
  // are gone.
  return std::thread([fifo, bytes] {
    // This open waits until a reader opens the FIFO, which is why it cannot run on the thread that
    // reads.
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    if (fd < 0) return;
    // A pipe may take only part of a large write, so the loop goes on from the count already
    // accepted.
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      // Also the way out when the reader has closed early: with SIGPIPE ignored, write returns -1.
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(fd);
  });
}

TEST(ReadInputFile, ReadsAnythingReadableUpToTheCap) {
  TempDir dir;
  WriteAll(dir / "small", "abc");
  MakeSpecial(Special::kFifo, dir / "fifo");
  const std::string big(200000, 'x');  // several pipe buffers' worth
  std::thread writer = Feed(dir / "fifo", big);
  // The cap equals the size, so this also shows that the cap itself is still allowed.
  const auto fromFifo = common::ReadInputFile(dir / "fifo", big.size());
  // The thread must be joined before the variable is assigned again below; assigning over a
  // joinable std::thread ends the process.
  writer.join();
  EXPECT_FALSE(fromFifo.error);
  EXPECT_EQ(fromFifo.bytes, big);

  // The reader stops at the cap and closes; the writer then meets a closed
  // pipe, which must not end the test process.
  ::signal(SIGPIPE, SIG_IGN);
  writer = Feed(dir / "fifo", big);
  EXPECT_NE(Words(common::ReadInputFile(dir / "fifo", big.size() - 1).error).find("too large"),
            std::string::npos);
  writer.join();

  // The three bytes of small pass a cap of 3 and fail a cap of 2. /dev/zero has no end and reports
  // no useful size, so its refusal can only come from counting the bytes read.
  const struct {
    std::string path;
    std::size_t cap;
    const char* error;  // a part of it; "" for success
  } cases[] = {{dir / "small", 3, ""},
               {dir / "small", 2, "too large"},
               {"/dev/zero", 1000, "too large"},
               {"/dev/null", 10, ""},
               {dir.path().string(), 10, "folder"},
               {dir / "absent", 10, "No such file"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const auto read = common::ReadInputFile(c.path, c.cap);
    if (*c.error == '\0') {
      EXPECT_FALSE(read.error) << Words(read.error);
    } else {
      EXPECT_NE(Words(read.error).find(c.error), std::string::npos) << Words(read.error);
    }
  }
  EXPECT_EQ(common::ReadInputFile(dir / "absent", 10).error.kind, common::ErrorKind::kNotFound);
}

TEST(ReadInputFile, DashIsStandardInput) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // Kept so that the real standard input can be put back for the tests that follow.
  const int savedStdin = ::dup(STDIN_FILENO);
  ::dup2(fds[0], STDIN_FILENO);
  ::close(fds[0]);
  // Closing the write end is what gives the reader its end of file; with it left open, the read
  // below would wait forever.
  std::thread writer([fd = fds[1]] {
    (void)!::write(fd, "FF\r\n01", 6);
    ::close(fd);
  });
  const auto read = common::ReadInputFile("-", 100);
  writer.join();
  ::dup2(savedStdin, STDIN_FILENO);
  ::close(savedStdin);
  EXPECT_FALSE(read.error);
  // The CR LF arrives unchanged: the reader does not translate line ends.
  EXPECT_EQ(read.bytes, "FF\r\n01");
}

TEST(ReadRegularFile, RefusesWhatIsNotASmallRegularFile) {
  TempDir dir;
  WriteAll(dir / "small", "abc");
  // Nothing ever writes to this FIFO, so a reader that opened it in the ordinary blocking way
  // would hang here.
  MakeSpecial(Special::kFifo, dir / "fifo");
  const struct {
    std::string path;
    bool ok;
  } cases[] = {{dir / "small", true},
               {dir / "fifo", false},
               {dir.path().string(), false},
               {"/dev/zero", false},
               {dir / "absent", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto read = common::ReadRegularFile(c.path, 1024);
    EXPECT_EQ(!read.error, c.ok) << Words(read.error);
  }
  EXPECT_EQ(common::ReadRegularFile(dir / "absent", 10).error.kind, common::ErrorKind::kNotFound);
  // Three bytes against a cap of 2; the next line shows that a cap of 3 is enough.
  EXPECT_EQ(common::ReadRegularFile(dir / "small", 2).error.kind, common::ErrorKind::kTooLarge);
  EXPECT_EQ(common::ReadRegularFile(dir / "small", 3).bytes, "abc");
}

TEST(ReadFile, ARegularFileCostsItsSizeOnce) {
  TempDir dir;
  // 4194304 bytes, a quarter of the cap given to both readers, so the size alone is no reason to
  // refuse.
  const std::size_t size = 4 << 20;
  WriteAll(dir / "big", std::string(size, 'F'));
  for (auto read : {common::ReadRegularFile(dir / "big", 16 << 20),
                    common::ReadInputFile(dir / "big", 16 << 20)}) {
    ASSERT_EQ(read.bytes.size(), size);
    EXPECT_LT(read.bytes.capacity(), size + 4096);  // not a buffer grown by doubling
  }
}

}  // namespace
