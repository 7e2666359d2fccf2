#pragma once
// One writer at a time. Every run that changes the history - the scan, a
// corrected address, GLANCE, xferconv converting a day file in place -
// holds the exclusive lock of VAMOLOCK.VAM in the history's directory while
// it changes it, taken before it looks at anything a scan left behind, so a
// second run never takes the first run's live journal for a crash. The
// reports, the bulletins and the CSV export hold the lock shared while they
// read, so they never see a day record half merged or a rollback half done.
// A writer that waits goes before the readers that come after it: readers
// whose turns overlap never keep a scan out.
//
// The lock is the system's advisory lock on an open file: it goes with the
// process, also when that is killed, so a crash never leaves it behind. The
// lock file is made when missing, never through a link, and never deleted
// (deleting it while a run holds it would let the next run lock another
// file of the same name).
//
// A run that finds the lock held says so and waits for up to a minute: a
// rescan takes a second or two and even a first scan of years of log rarely
// more, while a cron job started behind a sysop's long run should end with
// a clear line rather than pile up behind it. A run with a screen up lets
// the user give the wait up meanwhile (the node window's Esc).

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "frame/run_end.h"
#include "platform/console.h"
#include "platform/file_system.h"

namespace vamo {

inline constexpr char kHistoryLockName[] = "VAMOLOCK.VAM";
inline constexpr std::chrono::seconds kHistoryLockWait{60};

// The lock file of the history kept in directory ("" is the root).
std::string HistoryLockPath(const std::string& directory);

struct HistoryLock {
  std::unique_ptr<FileLock> held;  // null when the run goes on without it
  MaybeRunEnd end;                 // set when the run must end; the line is said
};

// Takes the lock of the history in directory. While another run holds it,
// says once on the console that it waits; when that run still holds it
// after kHistoryLockWait, or the lock file is a link or cannot be made, says
// one line naming the directory and gives exit code 1. A reader in a
// directory where no writer has ever locked (no lock file) goes on without:
// it makes no file where it only reads. A reader (a shared lock) that finds
// the journal of a scan that did not end says so in one line and gives exit
// code 1: the history may hold part of that scan until a run of vamop has
// finished or undone it.
[[nodiscard]] HistoryLock LockHistory(FileSystem& files, Console& console,
                                      const std::string& directory, LockKind kind);

// The same for a caller that has no console line to give (a screen is up):
// waiting.begins, when given, is called once before it waits (to show that
// it does), waiting.between lets the user give the wait up, and the reason
// of a failure is in the result.
struct QuietLock {
  std::unique_ptr<FileLock> held;
  std::string failure;   // the line LockHistory would have said
  bool givenUp = false;  // the user gave the wait up; no failure to tell
};
[[nodiscard]] QuietLock LockHistoryQuietly(FileSystem& files, const std::string& directory,
                                           const LockWaiting& waiting = {});

}  // namespace vamo
