#include "history/scan_recovery.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "history/resume_point.h"

namespace vamo {
namespace {

constexpr int kFaultCode = 1;

std::string BareName(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::optional<FileFault> SetAside(FileSystem& files, Console& console, const std::string& path,
                                  const std::string& why) {
  const std::string aside = SetAsideName(path);
  if (!files.Rename(path, aside)) return FileFault{path, "rename"};
  WriteErrorLine(console, BareName(path) + " does not fit the history (" + why +
                              "): set aside as " + BareName(aside) + ", nothing rolled back");
  return std::nullopt;
}

RunEnd Say(Console& console, const FileFault& fault) {
  WriteErrorLine(console, FileFaultLine(fault));
  return RunEnd{kFaultCode};
}

// The history as it is when a journal is found.
struct HistoryNow {
  std::optional<FileFault> fault;
  std::vector<std::uint8_t> resumePoint;  // its bytes; empty when there is none
  // The resume point fits the three files: they are as a finished scan left
  // them.
  bool whole = false;
  bool empty = false;  // no history file holds a byte
};

HistoryNow LookAtHistory(FileSystem& files, const ScanFiles& paths) {
  HistoryNow now;
  std::string failed;
  const auto shape = ShapeOfHistory(files, paths.inbound, paths.outbound, paths.days, &failed);
  if (!shape) {
    now.fault = UnopenableFault(files, failed, "read");
    return now;
  }
  now.empty = shape->inboundLength == 0 && shape->outboundLength == 0 && shape->dayLength == 0;
  OpenResult point = files.Open(paths.resumePoint, OpenMode::kReadNoLink);
  if (!point.file) {
    if (point.error != FileError::kNotFound)
      now.fault = FileFault{paths.resumePoint, "open", FileErrorText(point)};
    return now;
  }
  const auto size = point.file->Size();
  if (!size || *size > kMostKeptBytes) return now;  // no resume point a scan writes
  now.resumePoint.resize(static_cast<std::size_t>(*size));
  if (!ReadExactly(*point.file, 0, now.resumePoint)) {
    now.fault = FileFault{paths.resumePoint, "read"};
    return now;
  }
  const auto decoded = DecodeResumePoint(now.resumePoint);
  now.whole = decoded && !decoded->olderLayout && decoded->history == *shape;
  return now;
}

bool SameResumePoint(const FileBefore& before, const std::vector<std::uint8_t>& now) {
  return before.state == FileState::kThere ? before.kept == now : now.empty();
}

}  // namespace

MaybeRunEnd RecoverInterruptedScan(FileSystem& files, Console& console,
                                   const ScanFiles& paths) {
  OpenResult opened = files.Open(paths.journal, OpenMode::kReadNoLink);
  if (!opened.file) {
    if (opened.error == FileError::kNotFound) return std::nullopt;
    if (opened.error == FileError::kNotPlainFile) {
      WriteErrorLine(console, paths.journal +
                                  " is a link or not a plain file; vamop does not read or "
                                  "write through it");
      return RunEnd{kFaultCode};
    }
    return Say(console, {paths.journal, "open", FileErrorText(opened)});
  }
  const auto size = opened.file->Size();
  if (!size) return Say(console, {paths.journal, "read"});
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min<std::uint64_t>(*size, kMostJournalBytes)));
  if (!ReadExactly(*opened.file, 0, bytes)) return Say(console, {paths.journal, "read"});
  opened.file.reset();

  const HistoryNow now = LookAtHistory(files, paths);
  if (now.fault) return Say(console, *now.fault);
  std::string why;
  if (const auto journal = DecodeScanJournal(bytes)) {
    // The scan got as far as its resume point, or a later scan wrote one:
    // every change of that scan is in the history, nothing is to be undone
    // (a journal restored from a backup would undo scans after it).
    if (now.whole && !SameResumePoint(journal->resumePoint, now.resumePoint)) {
      if (const auto fault = EndScanJournal(files, paths.journal)) return Say(console, *fault);
      return std::nullopt;
    }
    const JournalFit fit = CheckJournalFits(files, paths, *journal);
    if (fit.fault) return Say(console, *fit.fault);
    if (fit.misfit.empty()) {
      if (const auto fault = RollBack(files, paths, *journal)) return Say(console, *fault);
      return std::nullopt;
    }
    why = fit.misfit;
  } else {
    why = WhyNoJournal(bytes, *size > bytes.size());
  }
  // Without the journal the history is sound only as a finished scan left
  // it (a backup put back with its resume point) or when there is none.
  if (!now.whole && !now.empty) {
    WriteErrorLine(console, BareName(paths.journal) + " does not fit the history (" + why +
                                "), which holds part of a scan that did not end: nothing "
                                "changed; put back the history files and " +
                                BareName(paths.resumePoint) + " from one backup");
    return RunEnd{kFaultCode};
  }
  if (const auto fault = SetAside(files, console, paths.journal, why))
    return Say(console, *fault);
  return std::nullopt;
}

}  // namespace vamo
