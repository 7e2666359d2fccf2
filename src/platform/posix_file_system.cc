#include "platform/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/fd_file.h"
#include "platform/fd_line_reader.h"
#include "platform/host_path.h"

namespace vamo {
namespace {

FileError ErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return FileError::kNotFound;
    case ENOTDIR:
      return FileError::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return FileError::kAccessDenied;
    case ELOOP:  // O_NOFOLLOW met a link
      return FileError::kNotPlainFile;
    case EEXIST:
      return FileError::kExists;
    default:
      return FileError::kOther;
  }
}

// Whether the open file whose facts are open is the one at host now (not
// through a link).
bool IsAtPath(const struct stat& open, const std::string& host) {
  struct stat named;
  return ::lstat(host.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

class FdLock : public FileLock {
 public:
  // open: the file fd is open on, which it stays as long as it is open.
  FdLock(int fd, std::string host, const struct stat& open)
      : fd_(fd), host_(std::move(host)), open_(open) {}
  ~FdLock() override { ::close(fd_); }
  // Asked before every change of the history: only the path is looked at
  // again, as only the path can come to name another file.
  bool StillAtItsPath() override { return IsAtPath(open_, host_); }

 private:
  int fd_;
  std::string host_;
  struct stat open_;
};

bool IsPlainFile(int fd) {
  struct stat info;
  return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

// Opens a plain file only, or says why not. O_NONBLOCK keeps the open itself
// from waiting for a FIFO's writer; it changes nothing for a plain file, so it
// is left on.
int OpenPlain(const std::string& host, int flags, OpenResult& result) {
  const int fd = ::open(host.c_str(), flags | O_NONBLOCK, 0644);
  if (fd < 0) {
    result.reason = std::strerror(errno);
    result.error = ErrorFromErrno(errno);
    return -1;
  }
  struct stat info;
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    result.error = FileError::kAccessDenied;
    result.reason = std::strerror(EISDIR);
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    result.error = FileError::kNotPlainFile;
    return -1;
  }
  return fd;
}

// A writer that has to wait says so with a record lock on the lock file's
// first byte (one of the open file, beside its flock, and gone with it).
// Readers that come after it wait too: readers whose turns overlap would
// otherwise keep a scan out until it gives up. Without the record lock the
// writer only waits as before.
void MarkWriterWaiting(int fd) {
  struct flock mark {};
  mark.l_type = F_RDLCK;
  mark.l_whence = SEEK_SET;
  mark.l_start = 0;
  mark.l_len = 1;
  (void)::fcntl(fd, F_OFD_SETLK, &mark);
}

bool WriterWaiting(int fd) {
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = 0;
  probe.l_len = 1;
  return ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

constexpr std::chrono::milliseconds kLockRetry{50};

// The time until the next try, spent by the caller where it asks for it. A
// caller that comes back early (a key that was not the one to give up) is
// not tried again sooner: the rest is slept, so the tries never spin.
bool PauseBetweenTries(const LockWaiting& waiting, std::chrono::steady_clock::duration step) {
  const auto next = std::chrono::steady_clock::now() + step;
  if (waiting.between &&
      !waiting.between(std::chrono::duration_cast<std::chrono::milliseconds>(step)))
    return false;
  const auto left = next - std::chrono::steady_clock::now();
  if (left > std::chrono::steady_clock::duration::zero()) std::this_thread::sleep_for(left);
  return true;
}

}  // namespace

std::unique_ptr<LineReader> PosixFileSystem::OpenText(const std::string& path) {
  OpenResult failure;
  const int fd = OpenPlain(ResolveHostPath(path), O_RDONLY | O_CLOEXEC, failure);
  if (fd < 0) return nullptr;
  return MakeFdLineReader(fd);
}

OpenResult PosixFileSystem::Open(const std::string& path, OpenMode mode) {
  OpenResult result;
  const std::string host = ResolveHostPath(path);
  int flags = O_CLOEXEC;
  switch (mode) {
    case OpenMode::kRead:
      flags |= O_RDONLY;
      break;
    case OpenMode::kReadWrite:
      flags |= O_RDWR;
      break;
    case OpenMode::kReadWriteCreate:
      flags |= O_RDWR;
      break;
    case OpenMode::kCreateReplace:
      flags |= O_RDWR | O_CREAT | O_TRUNC;
      break;
    case OpenMode::kReadNoLink:
      flags |= O_RDONLY | O_NOFOLLOW;
      break;
    case OpenMode::kCreateNew:
      flags |= O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;
      break;
  }
  int fd = OpenPlain(host, flags, result);
  if (fd < 0 && mode == OpenMode::kReadWriteCreate && result.error == FileError::kNotFound) {
    result = OpenResult{};
    fd = OpenPlain(host, flags | O_CREAT | O_EXCL, result);
    // A link set up for a file not made yet: the file is made where it leads.
    if (fd < 0 && result.error == FileError::kExists && IsHostLink(host)) {
      result = OpenResult{};
      fd = OpenPlain(host, flags | O_CREAT, result);
    }
    result.created = fd >= 0;
  }
  if (fd < 0) {
    if (result.error == FileError::kNotFound && host.find('/') != std::string::npos) {
      const std::string parent = host.substr(0, host.rfind('/'));
      if (!parent.empty() && !HostPathExists(parent)) result.error = FileError::kPathNotFound;
    }
    return result;
  }
  if (mode == OpenMode::kCreateNew) result.created = true;
  result.file = MakeFdFile(fd, host);
  return result;
}

bool PosixFileSystem::Delete(const std::string& path) {
  return ::unlink(ResolveHostPath(path).c_str()) == 0;
}

bool PosixFileSystem::DeleteKeepingLink(const std::string& path) {
  const std::string host = ResolveHostPath(path);
  if (!IsHostLink(host)) return ::unlink(host.c_str()) == 0;
  char target[PATH_MAX];
  if (::realpath(host.c_str(), target) == nullptr) return errno == ENOENT;
  return ::unlink(target) == 0;
}

bool PosixFileSystem::Rename(const std::string& from, const std::string& to) {
  return ::rename(ResolveHostPath(from).c_str(), ResolveHostPath(to).c_str()) == 0;
}

bool PosixFileSystem::SyncDirectoryOf(const std::string& path) {
  return SyncDirectoryOfHost(ResolveHostPath(path));
}

LockResult PosixFileSystem::Lock(const std::string& path, LockKind kind,
                                 std::chrono::milliseconds wait,
                                 const LockWaiting& waiting) {
  LockResult result;
  const std::string host = ResolveHostPath(path);
  // Read only is enough for flock, and lets a run that may not write the
  // file take a shared lock.
  const int create = kind == LockKind::kExclusive ? O_CREAT : 0;
  const int operation = (kind == LockKind::kExclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  bool waited = false;
  for (int reopened = 0;;) {
    const int fd = ::open(host.c_str(), O_RDONLY | create | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
      result.error = ErrorFromErrno(errno);
      result.reason = std::strerror(errno);
      return result;
    }
    if (!IsPlainFile(fd)) {
      ::close(fd);
      result.error = FileError::kNotPlainFile;
      return result;
    }
    for (bool marked = false;;) {
      const bool givesWay = kind == LockKind::kShared && WriterWaiting(fd);
      if (!givesWay) {
        if (::flock(fd, operation) == 0) break;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) {
          result.reason = std::strerror(errno);
          ::close(fd);
          result.error = FileError::kOther;
          return result;
        }
      }
      if (kind == LockKind::kExclusive && !marked) {
        MarkWriterWaiting(fd);
        marked = true;
      }
      if (!waited && waiting.begins) waiting.begins();
      waited = true;
      const auto now = std::chrono::steady_clock::now();
      if (now >= deadline) {
        ::close(fd);
        result.busy = true;
        return result;
      }
      if (!PauseBetweenTries(waiting, std::min<std::chrono::steady_clock::duration>(
                                          deadline - now, kLockRetry))) {
        // Closing the file withdraws the writer's mark with it: the readers
        // behind it go on at once.
        ::close(fd);
        result.givenUp = true;
        return result;
      }
    }
    // The file was deleted or replaced while this run waited for it: the
    // lock that counts is the one of the file at the path now.
    if (struct stat open; ::fstat(fd, &open) == 0 && IsAtPath(open, host)) {
      result.lock = std::make_unique<FdLock>(fd, host, open);
      return result;
    }
    ::close(fd);
    if (++reopened == 100) {
      result.error = FileError::kOther;
      return result;
    }
  }
}

std::string PosixFileSystem::FoundPath(const std::string& path) {
  return ResolveHostPath(path);
}

std::optional<FileFacts> PosixFileSystem::Examine(const std::string& path) {
  const std::string host = ResolveHostPath(path);
  struct stat info;
  if (::stat(host.c_str(), &info) != 0) return std::nullopt;
  struct stat name;
  FileFacts facts;
  facts.identity = {static_cast<std::uint64_t>(info.st_dev),
                    static_cast<std::uint64_t>(info.st_ino)};
  facts.mode = static_cast<std::uint32_t>(info.st_mode & 07777);
  facts.owner = static_cast<std::uint32_t>(info.st_uid);
  facts.group = static_cast<std::uint32_t>(info.st_gid);
  facts.regular = S_ISREG(info.st_mode);
  facts.directory = S_ISDIR(info.st_mode);
  facts.link = ::lstat(host.c_str(), &name) == 0 && S_ISLNK(name.st_mode);
  return facts;
}

std::vector<std::string> PosixFileSystem::ListDirectory(const std::string& directory) {
  std::vector<std::string> names;
  const std::string host = ResolveHostPath(directory);
  DIR* dir = ::opendir(host.empty() ? "/" : host.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

}  // namespace vamo
