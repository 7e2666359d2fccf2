#pragma once
// The files as a run that holds the history's lock sees them: before every
// change it makes sure that the lock file it holds is still the one at its
// path. Someone who deletes VAMOLOCK.VAM under a running scan lets the next
// run lock a new file of that name and take the history; from then on every
// change of the first run fails (the lock is lost), so that the two never
// write the same files in turn. A run stopped between the check and its
// change (a few instructions) is the only window left.

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace vamo {

class LockGuardedFiles : public FileSystem {
 public:
  LockGuardedFiles(FileSystem& files, FileLock& lock) : files_(files), lock_(lock) {}

  // A change was refused: the lock file is no longer the one held.
  bool lost() const { return lost_; }
  // Checks the lock now; false once it is lost.
  [[nodiscard]] bool StillHeld();

  std::unique_ptr<LineReader> OpenText(const std::string& path) override {
    return files_.OpenText(path);
  }
  [[nodiscard]] OpenResult Open(const std::string& path, OpenMode mode) override;
  [[nodiscard]] bool Delete(const std::string& path) override {
    return StillHeld() && files_.Delete(path);
  }
  [[nodiscard]] bool DeleteKeepingLink(const std::string& path) override {
    return StillHeld() && files_.DeleteKeepingLink(path);
  }
  [[nodiscard]] bool Rename(const std::string& from, const std::string& to) override {
    return StillHeld() && files_.Rename(from, to);
  }
  [[nodiscard]] bool SyncDirectoryOf(const std::string& path) override {
    return files_.SyncDirectoryOf(path);
  }
  [[nodiscard]] std::optional<FileFacts> Examine(const std::string& path) override {
    return files_.Examine(path);
  }
  [[nodiscard]] std::vector<std::string> ListDirectory(const std::string& directory) override {
    return files_.ListDirectory(directory);
  }
  [[nodiscard]] LockResult Lock(const std::string& path, LockKind kind,
                                std::chrono::milliseconds wait,
                                const LockWaiting& waiting) override {
    return files_.Lock(path, kind, wait, waiting);
  }
  std::string FoundPath(const std::string& path) override { return files_.FoundPath(path); }

 private:
  FileSystem& files_;
  FileLock& lock_;
  bool lost_ = false;
};

}  // namespace vamo
