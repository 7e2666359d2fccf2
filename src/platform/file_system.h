#pragma once
// Narrow file interface of the program. Everything that touches a file goes
// through it, so tests run on an in-memory fake and inject faults.
//
// Paths: values from the settings and the command line may use "\" or "/";
// the real implementation turns both into the host separator and resolves
// every existing path component without regard to letter case.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/packed_date_time.h"

namespace vamo {

enum class FileError {
  kNone,
  kNotFound,      // the file does not exist
  kPathNotFound,  // a directory on the way does not exist
  kAccessDenied,
  kNotPlainFile,  // a link (where none may be), directory, FIFO or device
                  // where a plain file must be
  kExists,        // a new file was asked for and the name is taken (a link too)
  kOther,
};

enum class LineStatus {
  kLine,           // a line followed by a line end
  kUnterminated,   // the last line of the file, without a line end
  kEnd,            // nothing more to read
};

// A line as a reader hands it out: the bytes before its LF without a CR
// directly before that (one the cut leaves out anyway does not matter), at
// most maxLength of them.
inline std::string_view LineOf(std::string_view raw, std::size_t maxLength) {
  if (raw.size() <= maxLength + 1 && raw.ends_with('\r')) raw.remove_suffix(1);
  return raw.substr(0, maxLength);
}

// Reads a text file line by line. Line ends are LF or CR LF; the line end is
// not part of the line.
class LineReader {
 public:
  virtual ~LineReader() = default;
  // Reads the next line without copying it: line shows the reader's own
  // bytes and stays valid until the next call. Keeps at most maxLength
  // characters of the line and drops the rest of that line.
  virtual LineStatus ReadLineView(std::string_view& line, std::size_t maxLength) = 0;
  // Bytes of the file taken by the lines read so far (with their line ends):
  // where the next line starts.
  virtual std::uint64_t Offset() const = 0;
  // Goes on reading at offset, which a later scan got from Offset(); false
  // when the file is shorter or cannot be positioned.
  virtual bool Seek(std::uint64_t offset) = 0;
  // The bytes read ahead and not yet taken as lines, for a caller of
  // millions of lines that finds the whole lines among them itself (a line
  // is what comes before a LF, as LineOf cuts it) and then takes them with
  // Skip, without a call for each line. Valid until the next call of
  // another member. Empty when the reader keeps none ahead.
  virtual std::string_view ReadAhead() const { return {}; }
  // Takes the first bytes of ReadAhead() as read: whole lines, each with
  // its LF.
  virtual void Skip(std::size_t bytes) { (void)bytes; }
  // The same, into the caller's string.
  LineStatus ReadLine(std::string& line, std::size_t maxLength) {
    std::string_view view;
    const LineStatus status = ReadLineView(view, maxLength);
    line.assign(view);
    return status;
  }
};

// Which file an open file is, whatever name led to it: a file restored
// from a backup into the place of another is another file.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;

  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// A last-write time as the system keeps it: seconds since 1970 in UTC, free
// of the time zone of the run that reads it.
struct FileTime {
  std::int64_t seconds = 0;
  std::uint32_t nanoseconds = 0;

  friend bool operator==(const FileTime&, const FileTime&) = default;
};

// What the system knows of a file, through a link to it.
struct FileFacts {
  FileIdentity identity;
  std::uint32_t mode = 0;  // permission bits
  std::uint32_t owner = 0, group = 0;
  bool regular = false;    // a plain file (not a directory, FIFO or device)
  bool directory = false;
  bool link = false;       // the name itself is a symbolic link
};

// A file opened for byte-addressed reading and writing.
class RandomAccessFile {
 public:
  virtual ~RandomAccessFile() = default;
  [[nodiscard]] virtual std::optional<std::uint64_t> Size() = 0;
  // Reads up to bytes.size() bytes at offset; returns how many were read
  // (fewer at the end of the file), or nullopt on a read error.
  [[nodiscard]] virtual std::optional<std::size_t> ReadAt(std::uint64_t offset,
                                            std::span<std::uint8_t> bytes) = 0;
  [[nodiscard]] virtual bool WriteAt(std::uint64_t offset,
                       std::span<const std::uint8_t> bytes) = 0;
  // Last-write date and time in local time.
  [[nodiscard]] virtual std::optional<PackedDateTime> Stamp() = 0;
  [[nodiscard]] virtual bool SetStamp(PackedDateTime stamp) = 0;
  [[nodiscard]] virtual std::optional<FileTime> ModifiedAt() { return std::nullopt; }
  [[nodiscard]] virtual bool SetModifiedAt(FileTime /*time*/) { return false; }
  [[nodiscard]] virtual std::optional<FileIdentity> Identity() { return std::nullopt; }
  // Cuts the file to size bytes (or lengthens it with zero bytes).
  [[nodiscard]] virtual bool Truncate(std::uint64_t /*size*/) { return false; }
  // Returns once the file's bytes and its directory entry are on the disk,
  // so that a power loss after it cannot undo them.
  [[nodiscard]] virtual bool Sync() { return false; }
  // Lets the system begin putting the bytes written so far on the disk,
  // without waiting for it, so that a later Sync finds little left to do.
  virtual void StartWriteBack() {}
  // Gives the file the permission bits of `like`, and its owner and group
  // where the system lets this process; false when the bits could not be set.
  [[nodiscard]] virtual bool TakeAccessOf(const FileFacts& /*like*/) { return true; }
  // The system's words for the last read, write, sync, cut or change of the
  // time that failed ("No space left on device"), for a message; empty where
  // the file system has none.
  virtual std::string FailureReason() const { return {}; }
};

// Why a read of file failed, for a message: the system's words, or "read
// error" where it gave none (a file cut short while it was read).
std::string ReadFailureText(const RandomAccessFile& file);

enum class OpenMode {
  kRead,             // existing file, read only
  kReadWrite,        // existing file, read and write
  kReadWriteCreate,  // read and write; created empty when missing (where a
                     // symbolic link leads, when one stands at the name)
  kCreateReplace,    // created empty, an existing file is replaced
  // The program's own files beside the history are never reached through a
  // link: someone who may write the mailer directory must not make a run
  // (from cron, with more rights) write over a file elsewhere.
  kReadNoLink,       // existing plain file, read only; a link is kNotPlainFile.
                     // Every mode opens plain files only: a FIFO would wait
                     // for a writer, a device would never end.
  kCreateNew,        // a new plain file; kExists when the name is taken, as a
                     // link or not
};

struct OpenResult {
  std::unique_ptr<RandomAccessFile> file;  // null on failure
  FileError error = FileError::kNone;
  bool created = false;  // kReadWriteCreate made a new file
  // The system's own words for the failure ("Permission denied"); empty
  // where the file system has none.
  std::string reason;
};

// An advisory lock, held until it is destroyed (or the process ends, also
// when it is killed).
class FileLock {
 public:
  virtual ~FileLock() = default;
  // Whether the locked file is still the one at its path: a lock file
  // deleted (or replaced) under a holder lets the next run lock another
  // file of the same name, and then the holder must change nothing more.
  [[nodiscard]] virtual bool StillAtItsPath() { return true; }
};

enum class LockKind { kShared, kExclusive };

struct LockResult {
  std::unique_ptr<FileLock> lock;  // null when not taken
  bool busy = false;               // another holder kept it for the whole wait
  bool givenUp = false;            // the caller gave the wait up (LockWaiting::between)
  FileError error = FileError::kNone;
  std::string reason;  // the system's own words for the error, as in OpenResult
};

// What a run does while another holder keeps the lock it asks for.
struct LockWaiting {
  // Called once, as the wait begins: to say that the run waits.
  std::function<void()> begins;
  // Called between two tries with the time until the next one, which it
  // may spend waiting for something of its own (a key); false gives the
  // wait up. It is never called more often than the tries are made, also
  // when it comes back early. Null: the run sleeps between the tries.
  std::function<bool(std::chrono::milliseconds)> between;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Null when the file cannot be opened for reading. Like Open, it opens
  // plain files only.
  virtual std::unique_ptr<LineReader> OpenText(const std::string& path) = 0;
  [[nodiscard]] virtual OpenResult Open(const std::string& path, OpenMode mode) = 0;
  [[nodiscard]] virtual bool Delete(const std::string& path) = 0;
  // Deletes the file path leads to. A symbolic link there - one the sysop
  // set up to keep the file elsewhere - stays: the file it leads to goes,
  // and the next open that creates it makes it there again. True when the
  // file is gone (also when it was already).
  [[nodiscard]] virtual bool DeleteKeepingLink(const std::string& path) = 0;
  // Gives the file `from` the name `to`, replacing a file of that name in
  // one step: a reader sees either the old file or the new one.
  [[nodiscard]] virtual bool Rename(const std::string& from, const std::string& to) = 0;
  // Returns once the names of the directory that holds path - files made,
  // renamed or deleted there - are on the disk, so that a power loss after
  // it cannot undo a rename. The files' bytes are not synced by it.
  [[nodiscard]] virtual bool SyncDirectoryOf(const std::string& path) = 0;
  // The file a name leads to, a link followed; nullopt when there is none.
  [[nodiscard]] virtual std::optional<FileFacts> Examine(const std::string& path) = 0;
  // The names in a directory (without "." and ".."); empty when it cannot
  // be read.
  [[nodiscard]] virtual std::vector<std::string> ListDirectory(const std::string& directory) = 0;
  // True when both names lead to one existing file (through another letter
  // case, another separator, a relative path or a link).
  [[nodiscard]] bool SameFile(const std::string& a, const std::string& b);
  // Takes the lock of the lock file at path, never through a link. An
  // exclusive lock makes the file when it is missing; a shared one does not
  // (kNotFound: no writer ever locked there). The file is never deleted; a
  // lock taken on a file that left its path meanwhile is taken again on the
  // file there now. When another holder has a
  // lock that excludes this one, waiting.begins is called once and the lock
  // is tried again for up to wait, then given up as busy; a waiting writer
  // keeps the readers that come after it waiting too, until it has the
  // lock, gives up or is given up by waiting.between. Locks of one process
  // exclude each other too.
  [[nodiscard]] virtual LockResult Lock(const std::string& path, LockKind kind,
                                        std::chrono::milliseconds wait,
                                        const LockWaiting& waiting) = 0;
  // The path for a message: as it names an existing file (its real letter
  // case), and what does not exist as written.
  virtual std::string FoundPath(const std::string& path) { return path; }
};

// Why a file could not be opened or written, in words for a message: the
// system's own words (reason) where it gave them.
std::string FileErrorText(FileError error, std::string_view reason = {});
std::string FileErrorText(const OpenResult& result);

// directory + separator + name, the way every file of the mailer directory
// is named. The host separator is "/"; "\" in values is accepted on open.
std::string JoinPath(const std::string& directory, const std::string& name);

// The directory part of a file's path ("\" or "/" separated), without the
// last separator: "." when it has none, "" for a file of the root directory
// (JoinPath("", name) names it again).
std::string DirectoryOf(const std::string& path);

// Reads exactly bytes.size() bytes at offset; false on error or short read.
[[nodiscard]] bool ReadExactly(RandomAccessFile& file, std::uint64_t offset,
                 std::span<std::uint8_t> bytes);

}  // namespace vamo
