/*
 * Runs the OS layer's file, lock, environment and console calls against maps, sets and strings
 * that a test fills and reads directly. An open handle keeps its normalized path and looks the
 * data up anew at each call, so handles share one state. Creating, writing, deleting and renaming
 * check the faults named for the path, then ask AllowChange, which counts the change and may
 * refuse it. After KeepOnlySynced, syncs copy data and names into a second state, from which
 * PowerLoss rebuilds files. Handles and locks refer to their file system, which must outlive them.
 */
#include "support/fake_os.h"

#include <algorithm>
#include <stdexcept>

namespace vamo::testing {
namespace {

// Only the separator changes; case still tells files apart. The fault sets are searched with the
// result, so a test must name its faults with "/".
std::string Normal(const std::string& path) {
  std::string result = path;
  std::replace(result.begin(), result.end(), '\\', '/');
  return result;
}

// The file a temporary replaces: "R.REP" for "R.REP.a1b2c3.tmp".
std::string ReplacedBy(const std::string& key) {
  constexpr std::size_t kSuffix = 11;  // ".a1b2c3.tmp"
  // "R.REP.a1b2c3.tmp" has 16 characters: the dot sits at 16 - 11 = 5, and the first 5 characters
  // are returned. The six characters between the dots are not checked.
  if (key.size() > kSuffix && key.ends_with(".tmp") && key[key.size() - kSuffix] == '.')
    return key.substr(0, key.size() - kSuffix);
  return key;
}

// A fault named for a file holds for the temporary that replaces it too.
bool Faulty(const std::set<std::string>& faults, const std::string& key) {
  return faults.count(key) != 0 || faults.count(ReplacedBy(key)) != 0;
}

class FakeLineReader : public LineReader {
 public:
  explicit FakeLineReader(std::string text) : text_(std::move(text)) {}
  // The line is a view into text_ and lives no longer than the reader. "a\r\nb" gives "a" with
  // kLine, then "b" with kUnterminated, then kEnd.
  LineStatus ReadLineView(std::string_view& line, std::size_t maxLength) override {
    if (pos_ >= text_.size()) return LineStatus::kEnd;
    const std::size_t newline = text_.find('\n', pos_);
    const bool terminated = newline != std::string::npos;
    const std::size_t stop = terminated ? newline : text_.size();
    line = std::string_view(text_).substr(pos_, stop - pos_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The cut comes after the "\r" is gone, so that it takes no room. The rest of a long line is
    // dropped, as pos_ moves past its newline all the same.
    if (line.size() > maxLength) line = line.substr(0, maxLength);
    pos_ = terminated ? newline + 1 : text_.size();
    return terminated ? LineStatus::kLine : LineStatus::kUnterminated;
  }

  std::uint64_t Offset() const override { return pos_; }

  // All the rest is ahead, so that a scan takes its lines as it takes them
  // from a real file's buffer.
  std::string_view ReadAhead() const override { return std::string_view(text_).substr(pos_); }
  void Skip(std::size_t bytes) override { pos_ += bytes; }

  bool Seek(std::uint64_t offset) override {
    if (offset > text_.size()) return false;
    pos_ = static_cast<std::size_t>(offset);
    return true;
  }

 private:
  std::string text_;
  std::size_t pos_ = 0;
};

class FakeFile : public RandomAccessFile {
 public:
  FakeFile(FakeFileSystem& owner, std::string path, bool writable)
      : owner_(owner), path_(std::move(path)), writable_(writable) {}

  std::optional<std::uint64_t> Size() override {
    if (owner_.unknownSize.count(path_)) return std::nullopt;
    return Data().bytes.size();
  }

  std::optional<std::size_t> ReadAt(std::uint64_t offset,
                                    std::span<std::uint8_t> bytes) override {
    const auto& data = Data().bytes;
    if (offset >= data.size()) return 0;
    const std::size_t count =
        std::min<std::size_t>(bytes.size(), data.size() - offset);
    // Measured on the bytes that exist, after clamping. With a fault from byte 100, a read of 40
    // bytes at 60 ends at 100 and passes; one of 41 fails whole and copies nothing.
    if (const auto failing = owner_.failingReadsFrom.find(path_);
        failing != owner_.failingReadsFrom.end() && offset + count > failing->second) {
      failure_ = "Input/output error";
      return std::nullopt;
    }
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(offset), count,
                bytes.begin());
    return count;
  }

  bool WriteAt(std::uint64_t offset,
               std::span<const std::uint8_t> bytes) override {
    // A write refused here leaves the file untouched and uncounted. Only one refused by
    // AllowChange is torn: of 5 bytes, 2 are written.
    if (!writable_ || Faulty(owner_.failingWrites, path_)) return false;
    if (!owner_.AllowChange()) {
      Put(offset, bytes.first(bytes.size() / 2));
      return false;
    }
    Put(offset, bytes);
    return true;
  }

  std::optional<PackedDateTime> Stamp() override { return Data().stamp; }

  // failingStamps is matched by the exact path, unlike failingWrites, so a fault for "R.REP" does
  // not reach its temporary.
  bool SetStamp(PackedDateTime stamp) override {
    if (owner_.failingStamps.count(path_)) return false;
    if (!owner_.AllowChange()) return false;
    Data().stamp = stamp;
    owner_.stampsSet.emplace_back(path_, stamp);
    return true;
  }

  std::optional<FileTime> ModifiedAt() override { return FileTime{Data().stamp, 0}; }

  bool SetModifiedAt(FileTime time) override {
    return SetStamp(static_cast<PackedDateTime>(time.seconds));
  }

  std::optional<FileIdentity> Identity() override { return FileIdentity{1, Data().inode}; }

  bool Truncate(std::uint64_t size) override {
    if (!writable_ || !owner_.AllowChange()) return false;
    Data().bytes.resize(size);
    return true;
  }

  bool Sync() override {
    if (owner_.keepsOnlySynced && !owner_.AllowChange()) return false;
    if (owner_.Dead()) return false;
    if (owner_.keepsOnlySynced) owner_.Synced(path_, Data());
    return true;
  }

  bool TakeAccessOf(const FileFacts& like) override {
    Data().mode = like.mode;
    return true;
  }

  std::string FailureReason() const override { return failure_; }

 private:
  // A write past the end fills the gap with zeros: 4 bytes at offset 10 of an empty file make it
  // 14 long.
  void Put(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    auto& data = Data().bytes;
    if (data.size() < offset + bytes.size()) data.resize(offset + bytes.size());
    std::copy(bytes.begin(), bytes.end(),
              data.begin() + static_cast<std::ptrdiff_t>(offset));
  }

  // As on POSIX, a file deleted while open stays readable through the
  // handle.
  FakeFileSystem::File& Data() {
    // A path in neither map, as a rename under an open handle can leave it, throws.
    auto it = owner_.files.find(path_);
    if (it != owner_.files.end()) return it->second;
    it = owner_.deletedWhileOpen.find(path_);
    if (it == owner_.deletedWhileOpen.end())
      throw std::logic_error("fake file vanished while open: " + path_);
    return it->second;
  }

  FakeFileSystem& owner_;
  std::string path_;
  bool writable_;
  std::string failure_;
};

class FakeLock : public FileLock {
 public:
  // generation_ is looked up through path_ because path has been moved from by then; this needs
  // path_ declared before generation_.
  FakeLock(FakeFileSystem& owner, std::string path, LockKind kind)
      : owner_(owner), path_(std::move(path)), kind_(kind),
        generation_(owner.lockFileGeneration[path_]) {}
  ~FakeLock() override {
    auto& kinds = owner_.locksHeld[path_];
    kinds.erase(std::find(kinds.begin(), kinds.end(), kind_));
    // An empty list must not stay behind: its mere presence would shut out an exclusive lock, and
    // LockOn takes its front.
    if (kinds.empty()) owner_.locksHeld.erase(path_);
  }
  bool StillAtItsPath() override { return owner_.lockFileGeneration[path_] == generation_; }

 private:
  FakeFileSystem& owner_;
  std::string path_;
  LockKind kind_;
  int generation_;
};

}  // namespace

void FakeFileSystem::Put(const std::string& path, std::string_view text,
                         PackedDateTime stamp) {
  PutBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()), stamp);
}

void FakeFileSystem::PutBytes(const std::string& path,
                              std::vector<std::uint8_t> bytes,
                              PackedDateTime stamp) {
  // Putting over an existing path makes it another file, with a new inode and the default mode. No
  // fault applies and no change is counted.
  files[Normal(path)] = File{std::move(bytes), stamp, ++lastInode};
}

bool FakeFileSystem::Has(const std::string& path) const {
  return files.count(Normal(path)) != 0;
}

std::string FakeFileSystem::Text(const std::string& path) const {
  const auto& bytes = Bytes(path);
  return std::string(bytes.begin(), bytes.end());
}

const std::vector<std::uint8_t>& FakeFileSystem::Bytes(const std::string& path) const {
  return files.at(Normal(path)).bytes;
}

PackedDateTime FakeFileSystem::StampOf(const std::string& path) const {
  return files.at(Normal(path)).stamp;
}

std::unique_ptr<LineReader> FakeFileSystem::OpenText(const std::string& path) {
  const std::string key = Normal(path);
  if (unopenable.count(key)) return nullptr;
  const auto it = files.find(key);
  if (it == files.end()) return nullptr;
  return std::make_unique<FakeLineReader>(
      std::string(it->second.bytes.begin(), it->second.bytes.end()));
}

OpenResult FakeFileSystem::Open(const std::string& path, OpenMode mode) {
  const std::string key = Normal(path);
  OpenResult result;
  // The order of the checks decides the error: an unopenable path reports kAccessDenied even when
  // it is missing or a link.
  if (Faulty(unopenable, key)) {
    result.error = FileError::kAccessDenied;
    return result;
  }
  const bool exists = files.count(key) != 0;
  const bool wantsWrite = mode != OpenMode::kRead && mode != OpenMode::kReadNoLink;
  if (links.count(key) && (mode == OpenMode::kReadNoLink || mode == OpenMode::kCreateNew)) {
    result.error = mode == OpenMode::kCreateNew ? FileError::kExists : FileError::kNotPlainFile;
    return result;
  }
  if (wantsWrite && readOnly.count(key)) {
    result.error = FileError::kAccessDenied;
    return result;
  }
  switch (mode) {
    case OpenMode::kRead:
    case OpenMode::kReadNoLink:
    case OpenMode::kReadWrite:
      if (!exists) {
        result.error = FileError::kNotFound;
        return result;
      }
      break;
    case OpenMode::kReadWriteCreate:
      if (!exists) {
        if (!AllowChange()) {
          result.error = FileError::kOther;
          return result;
        }
        files[key] = NewFile();
        result.created = true;
      }
      break;
    case OpenMode::kCreateReplace:
      if (!AllowChange()) {
        result.error = FileError::kOther;
        return result;
      }
      // Emptying a file keeps its inode and mode, so it stays the same file to whoever compares
      // identities; its stamp falls back to 0.
      if (exists)
        files[key] = File{{}, 0, files[key].inode, files[key].mode};
      else
        files[key] = NewFile();
      break;
    case OpenMode::kCreateNew:
      if (exists) {
        result.error = FileError::kExists;
        return result;
      }
      if (!AllowChange()) {
        result.error = FileError::kOther;
        return result;
      }
      files[key] = NewFile();
      result.created = true;
      break;
  }
  result.file = std::make_unique<FakeFile>(*this, key, wantsWrite);
  return result;
}

// With failAtChange at 3, changes 1 and 2 pass and 3, 4 and later fail; with passingFault, 4
// passes again. The count runs without a fault too, so a test can learn from one run how many
// places there are to fail at.
bool FakeFileSystem::AllowChange() {
  ++changes;
  if (!failAtChange) return true;
  return passingFault ? changes != *failAtChange : changes < *failAtChange;
}

bool FakeFileSystem::Delete(const std::string& path) {
  const auto it = files.find(Normal(path));
  if (it == files.end() || failingDeletes.count(it->first)) return false;
  if (!AllowChange()) return false;
  deletedWhileOpen[it->first] = std::move(it->second);
  files.erase(it);
  return true;
}

bool FakeFileSystem::Rename(const std::string& from, const std::string& to) {
  const auto it = files.find(Normal(from));
  if (it == files.end() || unopenable.count(Normal(to)) || readOnly.count(Normal(to)))
    return false;
  if (!AllowChange()) return false;
  File moved = std::move(it->second);
  // Erasing before the target is assigned lets a rename onto the same name keep the file. An
  // existing target is replaced, and the inode travels with the moved file.
  files.erase(it);
  files[Normal(to)] = std::move(moved);
  return true;
}

// Saves the directory's names but not its files' bytes, so a new file synced only this way comes
// back empty from PowerLoss.
bool FakeFileSystem::SyncDirectoryOf(const std::string& path) {
  if (keepsOnlySynced && !AllowChange()) return false;
  if (Dead()) return false;
  if (keepsOnlySynced) SyncedNames(Normal(path));
  return true;
}

std::optional<FileFacts> FakeFileSystem::Examine(const std::string& path) {
  const std::string key = Normal(path);
  FileFacts facts;
  facts.identity.device = 1;
  if (const auto it = files.find(key); it != files.end()) {
    facts.identity.inode = it->second.inode;
    facts.mode = it->second.mode;
    facts.regular = true;
    facts.link = links.count(key) != 0;
    return facts;
  }
  // A directory, when a file lies in it; its inode is told by its name.
  if (ListDirectory(key).empty()) return std::nullopt;
  // The top bit keeps directory numbers apart from those of files, which count up from 1.
  facts.identity.inode = std::hash<std::string>{}(key == "." ? "" : key) | (1ULL << 63);
  facts.directory = true;
  return facts;
}

std::vector<std::string> FakeFileSystem::ListDirectory(const std::string& directory) {
  const std::string key = Normal(directory);
  // The names below the directory start with prefix; "" and "." are the
  // current directory, whose files have no "/".
  const bool current = key.empty() || key == ".";
  // The closing "/" keeps "/binkley/X" out of a listing of "/bink".
  const std::string prefix = current ? "" : key.ends_with('/') ? key : key + "/";
  std::set<std::string> names;
  for (const auto& [name, file] : files) {
    if (current ? name.find('/') != std::string::npos : !name.starts_with(prefix)) continue;
    const std::string rest = name.substr(prefix.size());
    // For "/bink", both "/bink/nl/NODEX.NDX" and "/bink/nl/NODEX.DAT" give "nl", which the set
    // holds once.
    names.insert(rest.substr(0, rest.find('/')));
  }
  return {names.begin(), names.end()};
}

namespace {

// "/bink/A" gives "/bink/". Without a "/", npos + 1 wraps to 0 and the part is empty.
std::string DirectoryPart(const std::string& path) {
  return path.substr(0, path.rfind('/') + 1);
}

}  // namespace

// Data is kept by inode and names by path, so a synced file whose later rename was not synced
// comes back under its old name.
void FakeFileSystem::KeepOnlySynced() {
  keepsOnlySynced = true;
  syncedData.clear();
  syncedEntries.clear();
  for (const auto& [path, file] : files) {
    syncedData[file.inode] = file;
    syncedEntries[path] = file.inode;
  }
}

void FakeFileSystem::Synced(const std::string& path, const File& file) {
  syncedData[file.inode] = file;
  SyncedNames(path);
}

void FakeFileSystem::SyncedNames(const std::string& path) {
  const std::string directory = DirectoryPart(path);
  // The old names go first, or a file deleted or renamed away would survive the sync. Directories
  // below this one are not touched.
  std::erase_if(syncedEntries,
                [&](const auto& entry) { return DirectoryPart(entry.first) == directory; });
  for (const auto& [name, kept] : files)
    if (DirectoryPart(name) == directory) syncedEntries[name] = kept.inode;
}

void FakeFileSystem::PowerLoss() {
  files.clear();
  deletedWhileOpen.clear();
  for (const auto& [path, inode] : syncedEntries) {
    const auto data = syncedData.find(inode);
    files[path] = data != syncedData.end() ? data->second : File{{}, 0, inode};
  }
  // Clearing the fault and the count lets the run after the loss change files again, counting from
  // 1.
  failAtChange.reset();
  changes = 0;
}

LockResult FakeFileSystem::Lock(const std::string& path, LockKind kind,
                                std::chrono::milliseconds wait, const LockWaiting& waiting) {
  const std::string key = Normal(path);
  LockResult result;
  if (links.count(key)) {
    result.error = FileError::kNotPlainFile;
    return result;
  }
  // Looked up afresh at each call, because the callbacks during the wait may release the lock.
  // Shared locks stand side by side; an exclusive one is shut out by any lock held.
  const auto excluded = [&] {
    const auto held = locksHeld.find(key);
    return lockedElsewhere.count(key) != 0 ||
           (held != locksHeld.end() &&
            (kind == LockKind::kExclusive ||
             std::count(held->second.begin(), held->second.end(), LockKind::kExclusive) != 0));
  };
  if (excluded()) {
    ++lockWaits;
    if (waiting.begins) waiting.begins();
    constexpr std::chrono::milliseconds kTry{50};
    // Time is counted down, not slept: a wait of 120 ms gives up to three tries, with 120, 70 and
    // 20 left. Without between, left starts at 0 and the result is busy at once; a between that
    // returns false gives givenUp instead.
    for (auto left = waiting.between ? wait : std::chrono::milliseconds{0};
         excluded() && left > std::chrono::milliseconds{0}; left -= kTry) {
      if (!waiting.between(kTry)) {
        result.givenUp = true;
        return result;
      }
      if (onLockPause) onLockPause();
    }
    if (excluded()) {
      result.busy = true;
      return result;
    }
  }
  // The lock file itself is not kept among the files: it holds nothing, and
  // the tests compare the files a run leaves.
  locksHeld[key].push_back(kind);
  // ~FakeLock removes the entry just added, so dropping the returned lock frees the path.
  result.lock = std::make_unique<FakeLock>(*this, key, kind);
  return result;
}

// The first entry speaks for all, since Lock grants an exclusive lock only when no other is held.
std::optional<LockKind> FakeFileSystem::LockOn(const std::string& path) const {
  const auto held = locksHeld.find(Normal(path));
  if (held == locksHeld.end()) return std::nullopt;
  return held->second.front();
}

std::optional<std::string> FakeEnvironment::Variable(const std::string& name) {
  const auto it = variables.find(name);
  if (it == variables.end()) return std::nullopt;
  return it->second;
}

void FakeConsole::Write(std::string_view t) {
  text += t;
  events += t;
}

void FakeConsole::WriteError(std::string_view t) {
  text += t;
  events += t;
  errors += t;
}
void FakeConsole::EndLine() {
  text += "\n";
  events += "\n";
}

void FakeConsole::SetAttribute(std::uint8_t attribute) {
  events += "<A:" + std::to_string(attribute) + ">";
}

// nullopt stands for the end of input. Lines are counted, not removed, so inputRead tells a test
// how many were taken.
std::optional<std::string> FakeConsole::ReadLine() {
  if (inputRead >= input.size()) return std::nullopt;
  return input[inputRead++];
}

}  // namespace vamo::testing
