#include "platform/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <bit>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <thread>
#include <vector>

#include "base/ascii_case.h"
#include "base/packed_date_time.h"

namespace vamo {
namespace {

bool Exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

bool IsLink(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// The entry of directory whose name equals name without regard to case; the
// smallest such name when there are several, so the choice is stable.
std::string FindEntry(const std::string& directory, const std::string& name) {
  DIR* dir = ::opendir(directory.empty() ? "/" : directory.c_str());
  if (dir == nullptr) return name;
  std::string best;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string candidate = entry->d_name;
    if (EqualIgnoringAsciiCase(candidate, name) && (best.empty() || candidate < best))
      best = candidate;
  }
  ::closedir(dir);
  return best.empty() ? name : best;
}

// Puts the directory that holds hostPath on the disk: its names, as files
// were made, renamed or deleted there.
bool SyncDirectoryOfHost(const std::string& hostPath) {
  const std::size_t slash = hostPath.rfind('/');
  const std::string directory =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : hostPath.substr(0, slash));
  const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return false;
  const bool synced = ::fsync(dirFd) == 0;
  ::close(dirFd);
  return synced;
}

// Lines are handed out as views of the read buffer: a scan of a log of
// millions of lines copies none of them.
class FdLineReader : public LineReader {
 public:
  explicit FdLineReader(int fd) : fd_(fd), buffer_(kBufferBytes + kSlackBytes) {}
  ~FdLineReader() override { ::close(fd_); }

  LineStatus ReadLineView(std::string_view& line, std::size_t maxLength) override {
    const char* const start = buffer_.data() + pos_;
    const char* const newline = FindLineEnd(start, buffer_.data() + end_);
    if (newline == nullptr) return ReadBeyondBuffer(line, maxLength);
    const auto length = static_cast<std::size_t>(newline - start);
    pos_ += length + 1;
    consumed_ += length + 1;
    line = Cut(std::string_view(start, length), maxLength);
    return LineStatus::kLine;
  }

  std::uint64_t Offset() const override { return consumed_; }

  bool Seek(std::uint64_t offset) override {
    struct stat info;
    if (::fstat(fd_, &info) != 0 || static_cast<std::uint64_t>(info.st_size) < offset)
      return false;
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return false;
    pos_ = end_ = 0;
    consumed_ = offset;
    return true;
  }

 private:
  static constexpr std::size_t kBufferBytes = 1 << 16;
  // The buffer has this many bytes more than are ever read into it, so the
  // search for the line end may look at 64 bytes at a time past the end.
  static constexpr std::size_t kSlackBytes = 64;

  // The first LF in [from, end), null when there is none. A log line is a
  // few dozen characters: a search inline, a whole line's worth of bytes at
  // a time, beats a call to memchr for each line.
  static const char* FindLineEnd(const char* from, const char* end) {
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi8('\n');
    const auto hitsAt = [lf](const char* at) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      return static_cast<std::uint64_t>(
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf))));
    };
    for (const char* at = from; at < end; at += 64) {
      const std::uint64_t hits = hitsAt(at) | hitsAt(at + 16) << 16 |
                                 hitsAt(at + 32) << 32 | hitsAt(at + 48) << 48;
      if (hits != 0) {
        const char* const found = at + std::countr_zero(hits);
        return found < end ? found : nullptr;
      }
    }
    return nullptr;
#else
    return static_cast<const char*>(std::memchr(from, '\n', end - from));
#endif
  }

  // A CR directly before the line end is no part of the line; one that the
  // cut leaves out anyway does not matter.
  static std::string_view Cut(std::string_view raw, std::size_t maxLength) {
    if (raw.size() <= maxLength + 1 && raw.ends_with('\r')) raw.remove_suffix(1);
    return raw.substr(0, maxLength);
  }

  // The line goes on beyond the buffered bytes: they move to the front and
  // more are read behind them. Apart from the hot path above, so that the
  // line found in the buffer, by far the most common case, costs little.
  [[gnu::noinline]] LineStatus ReadBeyondBuffer(std::string_view& line,
                                               std::size_t maxLength) {
    for (;;) {
      if (pos_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
      }
      if (end_ == kBufferBytes) return ReadLongLine(line, maxLength);
      if (!Fill()) {
        if (end_ == 0) return LineStatus::kEnd;
        line = Cut(std::string_view(buffer_.data(), end_), maxLength);
        pos_ = end_;
        consumed_ += end_;
        return LineStatus::kUnterminated;
      }
      if (const auto* newline =
              static_cast<const char*>(std::memchr(buffer_.data(), '\n', end_))) {
        const auto length = static_cast<std::size_t>(newline - buffer_.data());
        pos_ = length + 1;
        consumed_ += length + 1;
        line = Cut(std::string_view(buffer_.data(), length), maxLength);
        return LineStatus::kLine;
      }
    }
  }

  // A line longer than the whole buffer: its start is kept aside, the rest
  // is read and dropped. (Callers keep a few hundred or thousand characters
  // of a line, far less than the buffer holds.)
  LineStatus ReadLongLine(std::string_view& line, std::size_t maxLength) {
    longLine_.assign(buffer_.data(), std::min(maxLength, end_));
    std::uint64_t length = end_;  // of the line, so far
    pos_ = end_ = 0;
    for (;;) {
      if (!Fill()) {
        consumed_ += length;
        line = longLine_;
        return LineStatus::kUnterminated;
      }
      if (const auto* newline =
              static_cast<const char*>(std::memchr(buffer_.data(), '\n', end_))) {
        pos_ = static_cast<std::size_t>(newline - buffer_.data()) + 1;
        consumed_ += length + pos_;
        line = longLine_;
        return LineStatus::kLine;
      }
      length += end_;
      pos_ = end_ = 0;
    }
  }

  // Reads more bytes behind the buffered ones; false at the end of the file
  // or on a read error.
  bool Fill() {
    for (;;) {
      const ssize_t got = ::read(fd_, buffer_.data() + end_, kBufferBytes - end_);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      end_ += static_cast<std::size_t>(got);
      return true;
    }
  }

  int fd_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;  // the next line starts here
  std::size_t end_ = 0;  // the buffered bytes end here
  std::uint64_t consumed_ = 0;
  std::string longLine_;
};

class FdFile : public RandomAccessFile {
 public:
  FdFile(int fd, std::string hostPath) : fd_(fd), hostPath_(std::move(hostPath)) {}
  ~FdFile() override { ::close(fd_); }

  std::optional<std::uint64_t> Size() override {
    struct stat info;
    if (::fstat(fd_, &info) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
  }

  std::optional<std::size_t> ReadAt(std::uint64_t offset,
                                    std::span<std::uint8_t> bytes) override {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t got = ::pread(fd_, bytes.data() + done, bytes.size() - done,
                                  static_cast<off_t>(offset + done));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return std::nullopt;
      if (got == 0) break;
      done += static_cast<std::size_t>(got);
    }
    return done;
  }

  bool WriteAt(std::uint64_t offset,
               std::span<const std::uint8_t> bytes) override {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t put = ::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(offset + done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        failure_ = std::strerror(put < 0 ? errno : ENOSPC);
        return false;
      }
      done += static_cast<std::size_t>(put);
    }
    return true;
  }

  std::optional<PackedDateTime> Stamp() override {
    struct stat info;
    if (::fstat(fd_, &info) != 0) return std::nullopt;
    std::tm local{};
    const time_t seconds = info.st_mtime;
    if (::localtime_r(&seconds, &local) == nullptr) return std::nullopt;
    if (local.tm_year + 1900 < 1980) return PackedDateTime{0};
    return PackDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                        local.tm_hour, local.tm_min, local.tm_sec);
  }

  bool SetStamp(PackedDateTime stamp) override {
    const DateTimeFields f = UnpackDateTime(stamp);
    std::tm local{};
    local.tm_year = f.year - 1900;
    local.tm_mon = f.month - 1;
    local.tm_mday = f.day;
    local.tm_hour = f.hour;
    local.tm_min = f.minute;
    local.tm_sec = f.second;
    local.tm_isdst = -1;
    const time_t seconds = ::mktime(&local);
    if (seconds == static_cast<time_t>(-1)) return false;
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = seconds;
    times[1].tv_nsec = 0;
    return ::futimens(fd_, times) == 0;
  }

  std::optional<FileTime> ModifiedAt() override {
    struct stat info;
    if (::fstat(fd_, &info) != 0) return std::nullopt;
    return FileTime{info.st_mtim.tv_sec, static_cast<std::uint32_t>(info.st_mtim.tv_nsec)};
  }

  bool SetModifiedAt(FileTime time) override {
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(time.seconds);
    times[1].tv_nsec = static_cast<long>(time.nanoseconds);
    return ::futimens(fd_, times) == 0;
  }

  std::optional<FileIdentity> Identity() override {
    struct stat info;
    if (::fstat(fd_, &info) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                        static_cast<std::uint64_t>(info.st_ino)};
  }

  bool Truncate(std::uint64_t size) override {
    for (;;) {
      if (::ftruncate(fd_, static_cast<off_t>(size)) == 0) return true;
      if (errno != EINTR) return false;
    }
  }

  bool TakeAccessOf(const FileFacts& like) override {
    // Only root may give a file away; for anyone else the file stays theirs
    // and keeps its group, which is no loss of access.
    if (::fchown(fd_, like.owner, like.group) != 0)
      (void)::fchown(fd_, static_cast<uid_t>(-1), like.group);
    return ::fchmod(fd_, static_cast<mode_t>(like.mode & 07777)) == 0;
  }

  void StartWriteBack() override {
    // Only a hint: where the call is missing or refused, Sync does it all.
    (void)::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
  }

  // A file just created is only safe once its directory knows it too.
  bool Sync() override {
    if (::fsync(fd_) == 0 && SyncDirectoryOfHost(hostPath_)) return true;
    failure_ = std::strerror(errno);
    return false;
  }

  std::string FailureReason() const override { return failure_; }

 private:
  int fd_;
  std::string hostPath_;
  std::string failure_;
};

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

// Whether the open file fd is the one at host now (not through a link).
bool IsAtPath(int fd, const std::string& host) {
  struct stat open, named;
  return ::fstat(fd, &open) == 0 && ::lstat(host.c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

class FdLock : public FileLock {
 public:
  FdLock(int fd, std::string host) : fd_(fd), host_(std::move(host)) {}
  ~FdLock() override { ::close(fd_); }
  bool StillAtItsPath() override { return IsAtPath(fd_, host_); }

 private:
  int fd_;
  std::string host_;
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

}  // namespace

std::string ResolveHostPath(const std::string& value) {
  std::string path = value;
  for (char& c : path)
    if (c == '\\') c = '/';
  if (path.empty() || Exists(path)) return path;

  std::vector<std::string> parts;
  for (std::size_t start = 0;;) {
    const std::size_t slash = path.find('/', start);
    parts.push_back(path.substr(start, slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }

  const bool absolute = path.front() == '/';
  std::string directory = absolute ? "/" : ".";  // where the next part is looked up
  std::string result;
  bool lost = false;  // once a part does not exist, the rest is kept as given
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i == 0 && absolute) continue;  // the empty text before the leading "/"
    std::string name = parts[i];
    if (!lost && !name.empty() && name != "." && name != "..") {
      if (!Exists(directory + "/" + name)) {
        name = FindEntry(directory, name);
        lost = !Exists(directory + "/" + name);
      }
    }
    if (i > 0) result += "/";
    result += name;
    directory += "/" + name;
  }
  return result;
}

std::unique_ptr<LineReader> PosixFileSystem::OpenText(const std::string& path) {
  OpenResult failure;
  const int fd = OpenPlain(ResolveHostPath(path), O_RDONLY | O_CLOEXEC, failure);
  if (fd < 0) return nullptr;
  return std::make_unique<FdLineReader>(fd);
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
    if (fd < 0 && result.error == FileError::kExists && IsLink(host)) {
      result = OpenResult{};
      fd = OpenPlain(host, flags | O_CREAT, result);
    }
    result.created = fd >= 0;
  }
  if (fd < 0) {
    if (result.error == FileError::kNotFound && host.find('/') != std::string::npos) {
      const std::string parent = host.substr(0, host.rfind('/'));
      if (!parent.empty() && !Exists(parent)) result.error = FileError::kPathNotFound;
    }
    return result;
  }
  if (mode == OpenMode::kCreateNew) result.created = true;
  result.file = std::make_unique<FdFile>(fd, host);
  return result;
}

bool PosixFileSystem::Delete(const std::string& path) {
  return ::unlink(ResolveHostPath(path).c_str()) == 0;
}

bool PosixFileSystem::DeleteKeepingLink(const std::string& path) {
  const std::string host = ResolveHostPath(path);
  if (!IsLink(host)) return ::unlink(host.c_str()) == 0;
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
                                 const std::function<void()>& onWait) {
  LockResult result;
  const std::string host = ResolveHostPath(path);
  // Read only is enough for flock, and lets a run that may not write the
  // file take a shared lock.
  const int create = kind == LockKind::kExclusive ? O_CREAT : 0;
  const int operation = (kind == LockKind::kExclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  bool waiting = false;
  for (int reopened = 0;;) {
    const int fd = ::open(host.c_str(), O_RDONLY | create | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
      result.error = ErrorFromErrno(errno);
      return result;
    }
    if (!IsPlainFile(fd)) {
      ::close(fd);
      result.error = FileError::kNotPlainFile;
      return result;
    }
    for (;;) {
      if (::flock(fd, operation) == 0) break;
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) {
        ::close(fd);
        result.error = FileError::kOther;
        return result;
      }
      if (!waiting && onWait) onWait();
      waiting = true;
      const auto now = std::chrono::steady_clock::now();
      if (now >= deadline) {
        ::close(fd);
        result.busy = true;
        return result;
      }
      std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
          deadline - now, std::chrono::milliseconds(50)));
    }
    // The file was deleted or replaced while this run waited for it: the
    // lock that counts is the one of the file at the path now.
    if (IsAtPath(fd, host)) {
      result.lock = std::make_unique<FdLock>(fd, host);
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
