/*
 * Does positioned input and output, time stamps, access rights and syncing on one open descriptor,
 * through POSIX calls. Reads and writes carry their own offset, so no file position is shared
 * between calls. A read, write, truncation, sync or SetModifiedAt that fails leaves the system's
 * words in failure_, which FailureReason hands out. Success does not clear them, so they mean
 * something only right after such a failure.
 */
#include "platform/fd_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "base/packed_date_time.h"
#include "platform/host_path.h"

namespace vamo {
namespace {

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
    // pread may return less than asked, so done moves the buffer position and the file offset
    // together until the span is full or the file ends. With 512 bytes asked at 1024 of a file of
    // 1324, the first call gives 300, the next gives 0, and 300 is returned.
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t got = ::pread(fd_, bytes.data() + done, bytes.size() - done,
                                  static_cast<off_t>(offset + done));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        failure_ = std::strerror(errno);
        return std::nullopt;
      }
      if (got == 0) break;
      done += static_cast<std::size_t>(got);
    }
    return done;
  }

  bool WriteAt(std::uint64_t offset,
               std::span<const std::uint8_t> bytes) override {
    // On failure the first done bytes are already in the file; nothing rolls them back. An empty
    // span succeeds without a system call.
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t put = ::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(offset + done));
      if (put < 0 && errno == EINTR) continue;
      // A result of 0 would repeat the same request forever, so it counts as failure; it sets no
      // errno, hence the words for a full disk.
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
    // tm_year counts from 1900, so 79 means 1979 and gives the zero stamp instead of being packed.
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
    // Lets mktime work out whether daylight saving time held on that date; 0 would read a summer
    // time as standard time.
    local.tm_isdst = -1;
    const time_t seconds = ::mktime(&local);
    if (seconds == static_cast<time_t>(-1)) return false;
    struct timespec times[2];
    times[0].tv_sec = 0;
    // Leaves the access time as it is; only the second entry, the write time, changes.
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
    return Kept(::futimens(fd_, times) == 0);
  }

  std::optional<FileIdentity> Identity() override {
    struct stat info;
    if (::fstat(fd_, &info) != 0) return std::nullopt;
    // Inode numbers are unique only within one device, so both are needed.
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                        static_cast<std::uint64_t>(info.st_ino)};
  }

  bool Truncate(std::uint64_t size) override {
    for (;;) {
      if (::ftruncate(fd_, static_cast<off_t>(size)) == 0) return true;
      if (errno != EINTR) return Kept(false);
    }
  }

  bool TakeAccessOf(const FileFacts& like) override {
    // Only root may give a file away; for anyone else the file stays theirs
    // and keeps its group, which is no loss of access.
    if (::fchown(fd_, like.owner, like.group) != 0)
      (void)::fchown(fd_, static_cast<uid_t>(-1), like.group);
    // The mode comes after the owner because a change of owner may clear the set-user-ID and
    // set-group-ID bits. The mask drops the file type: 0100644 becomes 0644.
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
  // A change that failed keeps the system's words for it.
  bool Kept(bool done) {
    if (!done) failure_ = std::strerror(errno);
    return done;
  }

  int fd_;
  std::string hostPath_;
  std::string failure_;
};

}  // namespace

std::unique_ptr<RandomAccessFile> MakeFdFile(int fd, std::string hostPath) {
  return std::make_unique<FdFile>(fd, std::move(hostPath));
}

}  // namespace vamo
