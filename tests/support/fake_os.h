#pragma once
// In-memory doubles of the OS layer, with one-line fault injection.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/os.h"

namespace vamo::testing {

class FakeFileSystem : public FileSystem {
 public:
  struct File {
    std::vector<std::uint8_t> bytes;
    PackedDateTime stamp = 0;
    // Which file it is: a new one for every file put or made, kept by a
    // rename and by writes, as an inode is. The last-write time in seconds
    // is the stamp's number.
    std::uint64_t inode = 0;
    std::uint32_t mode = 0644;

    friend bool operator==(const File&, const File&) = default;
  };

  // Paths are kept with "/" separators; "\" in a path is read as "/".
  void Put(const std::string& path, std::string_view text, PackedDateTime stamp = 0);
  void PutBytes(const std::string& path, std::vector<std::uint8_t> bytes,
                PackedDateTime stamp = 0);
  bool Has(const std::string& path) const;
  std::string Text(const std::string& path) const;
  const std::vector<std::uint8_t>& Bytes(const std::string& path) const;
  PackedDateTime StampOf(const std::string& path) const;

  // Faults: a path that cannot be opened at all, one that opens read-only,
  // one whose writes fail, one whose stamp cannot be set, one that cannot be
  // deleted. Unopenable and failing writes hold as well for the temporary
  // file that is to replace the path (<path>.<six letters>.tmp).
  std::set<std::string> unopenable;
  std::set<std::string> readOnly;
  std::set<std::string> failingWrites;
  std::set<std::string> failingStamps;
  std::set<std::string> failingDeletes;
  // Paths whose open files cannot tell their size.
  std::set<std::string> unknownSize;
  // Paths whose reads fail from this byte on, with "Input/output error",
  // as on a damaged disk.
  std::map<std::string, std::uint64_t> failingReadsFrom;
  // Paths that are links: a plain open goes through to the file kept under
  // the path, as if it were the link's target; the opens of the program's
  // own files (kReadNoLink, kCreateNew) and a lock refuse them.
  std::set<std::string> links;
  // Lock files held by another process for longer than any wait. A wait
  // takes no time here: without LockWaiting::between it is given up at
  // once; with it, it is called for each try of the wait, and onLockPause
  // after it (where a test lets the lock go).
  std::set<std::string> lockedElsewhere;
  std::function<void()> onLockPause;
  // The locks this process holds now, and how often a lock had to wait.
  std::map<std::string, std::vector<LockKind>> locksHeld;
  int lockWaits = 0;
  // Raised for a lock file deleted and made anew: a lock taken before is
  // no longer on the file at the path (keys as locksHeld has them).
  std::map<std::string, int> lockFileGeneration;
  // Every stamp set on a file is recorded here too, in order.
  std::vector<std::pair<std::string, PackedDateTime>> stampsSet;

  // A disk that fails at the k-th change (1-based; a change is a file
  // created, a write, a cut, a stamp, a delete or a rename). By default that
  // change and every later one fail, as when the machine stops or the disk
  // is full; with passingFault only that one fails. A failing write first
  // puts down the first half of its bytes, as a torn write would.
  std::optional<int> failAtChange;
  bool passingFault = false;
  int changes = 0;  // changes asked for so far
  // False when the change now asked for fails; counts it.
  bool AllowChange();
  // True once the disk has died.
  bool Dead() const {
    return failAtChange && !passingFault && changes >= *failAtChange;
  }

  // A disk that keeps only what was synced, as a power loss shows it. Once
  // KeepOnlySynced() is called, everything there at that moment counts as on
  // the disk; after it a file's bytes and time are on the disk only once it
  // is synced, and a file made, deleted or renamed only once a file of its
  // directory is synced (Sync puts the directory on the disk too). Every
  // sync is then a change too, so a fault can stop the run at it.
  // PowerLoss() throws away the rest: what was never synced is gone, a file
  // made but never synced is there empty.
  void KeepOnlySynced();
  void PowerLoss();
  bool keepsOnlySynced = false;
  std::map<std::uint64_t, File> syncedData;           // by inode
  std::map<std::string, std::uint64_t> syncedEntries;  // path to inode
  // Called by a synced file: its bytes and its directory are on the disk.
  void Synced(const std::string& path, const File& file);
  // The names of the directory that holds path are on the disk.
  void SyncedNames(const std::string& path);

  std::unique_ptr<LineReader> OpenText(const std::string& path) override;
  OpenResult Open(const std::string& path, OpenMode mode) override;
  bool Delete(const std::string& path) override;
  // A link stays in links either way: deleting takes the file it leads to.
  bool DeleteKeepingLink(const std::string& path) override { return Delete(path); }
  bool Rename(const std::string& from, const std::string& to) override;
  bool SyncDirectoryOf(const std::string& path) override;
  // Every file lies on device 1; a directory exists when a file lies in it.
  std::optional<FileFacts> Examine(const std::string& path) override;
  std::vector<std::string> ListDirectory(const std::string& directory) override;
  LockResult Lock(const std::string& path, LockKind kind, std::chrono::milliseconds wait,
                  const LockWaiting& waiting) override;
  // The kind of lock held on path now, if any.
  std::optional<LockKind> LockOn(const std::string& path) const;

  std::map<std::string, File> files;
  std::uint64_t lastInode = 0;
  // A new empty file, as a file made by the program is.
  File NewFile() { return File{{}, 0, ++lastInode}; }
  // Deleted files, still readable through handles opened before.
  std::map<std::string, File> deletedWhileOpen;
};

class FakeClock : public Clock {
 public:
  LocalDateTime now;
  LocalDateTime Now() override { return now; }
  // The same for every moment: the clock of a test is set back nowhere
  // unless the test says so.
  int setBackMinutes = 0;
  int MinutesSetBackNear(std::int64_t) override { return setBackMinutes; }
};

class FakeEnvironment : public Environment {
 public:
  std::map<std::string, std::string> variables;
  std::string currentDirectory = "/home/sysop";
  std::optional<std::string> Variable(const std::string& name) override;
  std::string CurrentDirectory() override { return currentDirectory; }
};

// Records the text written; attribute changes appear in events as "<A:n>",
// clearing as "<CLS>" and the cursor as "<CURSOR>".
class FakeConsole : public Console {
 public:
  std::string text;    // only the text, lines ended by "\n"
  std::string events;  // text plus markers
  std::string errors;  // the text written as errors and warnings (also in text)
  std::vector<std::string> input;  // lines handed to ReadLine, in order
  std::size_t inputRead = 0;
  bool interactive = false;

  void Write(std::string_view t) override;
  void EndLine() override;
  void WriteError(std::string_view t) override;
  void SetAttribute(std::uint8_t attribute) override;
  void ClearScreen() override { events += "<CLS>"; }
  void ShowCursor() override { events += "<CURSOR>"; }
  bool InputIsInteractive() override { return interactive; }
  std::optional<std::string> ReadLine() override;
};

// All four doubles together, with an Os view of them.
struct FakeOs {
  FakeFileSystem files;
  FakeClock clock;
  FakeEnvironment environment;
  FakeConsole console;
  Os os{files, clock, environment, console};
};

}  // namespace vamo::testing
