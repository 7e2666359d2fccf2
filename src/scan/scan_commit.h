#pragma once
// Ending a scan: what it changed made to last, or undone.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "frame/run_end.h"
#include "history/resume_point.h"
#include "history/scan_journal.h"
#include "history/scan_state.h"
#include "platform/os.h"
#include "scan/scan_settings.h"

namespace vamo {

// A history file that cannot be kept up to date ends the run: the next scan
// must not build on a half-written history as if nothing had happened.
constexpr int kHistoryFailureCode = 1;

// "Can't <what> <path>", and the run's end with code 1.
RunEnd Say(Console& console, const FileFault& fault);

// A torn last record is overwritten by the next record; the sysop hears of
// it once, before that happens.
void SayTornTail(Console& console, const std::string& path, std::uint64_t length,
                 std::size_t recordSize, const char* record);

// Everything a scan changes, done in an order that lets the journal undo
// it: the calls, the day totals, the stamps, an empty inbound file deleted,
// all put on the disk, then the resume point; the journal last.
class ScanCommit {
 public:
  ScanCommit(Os& os, const ScanFiles& files, const ScanJournal& journal)
      : os_(os), files_(files), journal_(journal) {}

  // Says the fault, puts the files back as the journal has them, and ends
  // the run with code 1.
  // When the files cannot be put back now (the same file failing again, as
  // a rule), the journal stays and the next run puts them back.
  RunEnd Undo(const FileFault& fault);
  // The last Undo put every file back.
  bool undone() const { return undone_; }

  std::optional<FileFault> PutOnDisk(const std::string& path);

  // The scan stopped before the byte stopOffset of the log, in state;
  // earlier names the file before the log, where the point keeps it.
  std::optional<FileFault> WriteResumePoint(std::uint64_t stopOffset, const ScanState& state,
                                            RandomAccessFile* logFile,
                                            const EarlierLogCheck& earlier);

 private:
  Os& os_;
  const ScanFiles& files_;
  const ScanJournal& journal_;
  bool undone_ = false;
};

}  // namespace vamo
