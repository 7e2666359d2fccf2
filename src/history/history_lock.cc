#include "history/history_lock.h"

namespace vamo {
namespace {

constexpr int kBusyCode = 1;

std::string Shown(const std::string& directory) {
  return directory.empty() ? "/" : directory;
}

std::string BusyLine(const std::string& directory) {
  return "The history in " + Shown(directory) +
         " is being updated by another vamop; given up after " +
         std::to_string(kHistoryLockWait.count()) + " seconds, nothing changed";
}

std::string FailureLine(const std::string& directory, const LockResult& result) {
  if (result.busy) return BusyLine(directory);
  const std::string path = HistoryLockPath(directory);
  if (result.error == FileError::kNotPlainFile)
    return path + " is a link or not a plain file; vamop does not lock through it";
  return "Can't create or lock " + path + ": " + FileErrorText(result.error);
}

}  // namespace

std::string HistoryLockPath(const std::string& directory) {
  return JoinPath(directory, kHistoryLockName);
}

HistoryLock LockHistory(FileSystem& files, Console& console, const std::string& directory,
                        LockKind kind) {
  HistoryLock lock;
  LockResult result = files.Lock(HistoryLockPath(directory), kind, kHistoryLockWait, [&] {
    WriteErrorLine(console, "The history in " + Shown(directory) +
                                " is being updated by another vamop; waiting for it (up to " +
                                std::to_string(kHistoryLockWait.count()) + " seconds)");
  });
  if (result.lock) {
    lock.held = std::move(result.lock);
    return lock;
  }
  if (kind == LockKind::kShared && !result.busy &&
      (result.error == FileError::kNotFound || result.error == FileError::kPathNotFound ||
       result.error == FileError::kAccessDenied))
    return lock;
  WriteErrorLine(console, FailureLine(directory, result));
  lock.end = RunEnd{kBusyCode};
  return lock;
}

QuietLock LockHistoryQuietly(FileSystem& files, const std::string& directory) {
  QuietLock lock;
  LockResult result =
      files.Lock(HistoryLockPath(directory), LockKind::kExclusive, kHistoryLockWait, {});
  if (result.lock)
    lock.held = std::move(result.lock);
  else
    lock.failure = FailureLine(directory, result);
  return lock;
}

}  // namespace vamo
