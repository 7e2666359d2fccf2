/*
 * Takes the history's lock for a run and turns a failure to get it into one line of text.
 * LockHistory prints that line and sets an exit code; LockHistoryQuietly, which asks for the
 * exclusive lock only, hands it back in the result. Both wait equally long and build the line with
 * FailureLine, so their wording agrees. Only the shared kind is followed by a look for the journal
 * of an unfinished scan.
 */
#include "history/history_lock.h"

#include "history/scan_journal.h"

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
  return "Can't create or lock " + path + ": " + FileErrorText(result.error, result.reason);
}

// A reader never reports a history that holds part of a scan: it waits
// for the run that will finish or undo it.
MaybeRunEnd RefuseUnfinishedScan(FileSystem& files, Console& console,
                                 const std::string& directory) {
  const std::string journal = UnfinishedScanJournal(files, directory);
  if (journal.empty()) return std::nullopt;
  WriteErrorLine(console, "A scan of the history in " + Shown(directory) + " did not end (" +
                              journal + "); run vamop to finish it first, nothing read");
  return RunEnd{kBusyCode};
}

}  // namespace

std::string HistoryLockPath(const std::string& directory) {
  return JoinPath(directory, kHistoryLockName);
}

HistoryLock LockHistory(FileSystem& files, Console& console, const std::string& directory,
                        LockKind kind) {
  HistoryLock lock;
  const auto says = [&] {
    WriteErrorLine(console, "The history in " + Shown(directory) +
                                " is being updated by another vamop; waiting for it (up to " +
                                std::to_string(kHistoryLockWait.count()) + " seconds)");
  };
  const LockWaiting waiting{.begins = says, .between = {}};
  LockResult result = files.Lock(HistoryLockPath(directory), kind, kHistoryLockWait, waiting);
  // Only a reader goes on, and only when the lock file is missing or out of its reach; a lock that
  // stays busy to the end of the wait stops it too. For a writer each of these errors ends the
  // run.
  const bool goesOnWithout =
      kind == LockKind::kShared && !result.busy &&
      (result.error == FileError::kNotFound || result.error == FileError::kPathNotFound ||
       result.error == FileError::kAccessDenied);
  if (result.lock || goesOnWithout) {
    // The journal is looked for after the lock is taken, since a scan still at work has a live
    // journal that would pass for one left behind. On this early return held stays null and the
    // lock goes with result. A writer skips the test: the run that finishes the scan needs this
    // very lock.
    if (kind == LockKind::kShared && (lock.end = RefuseUnfinishedScan(files, console, directory)))
      return lock;
    lock.held = std::move(result.lock);
    return lock;
  }
  WriteErrorLine(console, FailureLine(directory, result));
  lock.end = RunEnd{kBusyCode};
  return lock;
}

QuietLock LockHistoryQuietly(FileSystem& files, const std::string& directory,
                             const LockWaiting& waiting) {
  QuietLock lock;
  LockResult result =
      files.Lock(HistoryLockPath(directory), LockKind::kExclusive, kHistoryLockWait, waiting);
  // A wait given up leaves failure empty, so the caller can tell the user's own choice from an
  // error.
  if (result.lock)
    lock.held = std::move(result.lock);
  else if (result.givenUp)
    lock.givenUp = true;
  else
    lock.failure = FailureLine(directory, result);
  return lock;
}

}  // namespace vamo
