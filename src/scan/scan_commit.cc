/*
 * Carries out the last steps of a scan: files saved to the disk, the resume point replaced, or all
 * of it rolled back from the journal. Steps that can fail hand back a FileFault, and an empty
 * optional means success. Undo takes such a fault, tells the sysop and yields the RunEnd for the
 * run.
 */
#include "scan/scan_commit.h"

namespace vamo {
namespace {

// Cuts after the last slash or backslash, so "a/b\c.dat" gives "c.dat"; a path with neither comes
// back whole.
std::string BareName(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

RunEnd Say(Console& console, const FileFault& fault) {
  WriteErrorLine(console, FileFaultLine(fault));
  return RunEnd{kHistoryFailureCode};
}

void SayTornTail(Console& console, const std::string& path, std::uint64_t length,
                 std::size_t recordSize, const char* record) {
  // With records of 100 bytes, a length of 1030 leaves 30 torn; an empty file leaves 0.
  const std::uint64_t torn = length % recordSize;
  if (torn == 0) return;
  WriteErrorLine(console, BareName(path) + " ends in " + std::to_string(torn) +
                         " bytes of a torn record; the next " + record +
                         " record overwrites them");
}

RunEnd ScanCommit::Undo(const FileFault& fault) {
  const RunEnd end = Say(os_.console, fault);
  if (const auto again = RollBack(os_.files, files_, journal_)) {
    // The rollback often fails on the same file for the same reason, which is not told twice.
    if (again->path != fault.path || again->what != fault.what) (void)Say(os_.console, *again);
  } else {
    undone_ = true;
  }
  return end;
}

std::optional<FileFault> ScanCommit::PutOnDisk(const std::string& path) {
  OpenResult opened = os_.files.Open(path, OpenMode::kRead);
  if (!opened.file) {
    // A file that is not there has nothing to save, such as an empty inbound file already deleted.
    if (opened.error == FileError::kNotFound) return std::nullopt;
    return FileFault{path, "open", FileErrorText(opened)};
  }
  if (!opened.file->Sync()) return FileFault{path, "save", opened.file->FailureReason()};
  return std::nullopt;
}

std::optional<FileFault> ScanCommit::WriteResumePoint(std::uint64_t stopOffset,
                                                      const ScanState& state,
                                                      RandomAccessFile* logFile,
                                                      const EarlierLogCheck& earlier) {
  const auto check = logFile ? CheckLog(*logFile, stopOffset) : std::optional<LogCheck>();
  // Taken from the history files as they stand now, so calls and day totals must be written
  // before. A failure here still leaves the old resume point in place.
  const auto shape = ShapeOfHistory(os_.files, files_.inbound, files_.outbound, files_.days);
  if (!shape) return FileFault{files_.outbound, "read"};
  // A new file, never through a link: the one there goes first.
  if (!os_.files.Delete(files_.resumePoint) &&
      os_.files.Open(files_.resumePoint, OpenMode::kReadNoLink).error != FileError::kNotFound)
    return FileFault{files_.resumePoint, "delete"};
  OpenResult opened = os_.files.Open(files_.resumePoint, OpenMode::kCreateNew);
  if (!opened.file) return FileFault{files_.resumePoint, "create", FileErrorText(opened)};
  // A log that cannot be read back leaves an empty resume point: the next
  // scan goes by the resume mark.
  if (check) {
    const ResumePoint point{*check, *shape, state, false, earlier};
    if (!opened.file->WriteAt(0, EncodeResumePoint(point)))
      return FileFault{files_.resumePoint, "write", opened.file->FailureReason()};
  }
  if (!opened.file->Sync())
    return FileFault{files_.resumePoint, "save", opened.file->FailureReason()};
  return std::nullopt;
}

}  // namespace vamo
