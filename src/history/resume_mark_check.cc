#include "history/resume_mark_check.h"

#include "history/calendar.h"
#include "history/history_files.h"

namespace vamo {
namespace {

std::string BareName(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool After(PackedDateTime stamp, PackedDateTime mark, int leewayMinutes) {
  return SecondsOnOneScale(stamp) > SecondsOnOneScale(mark) + std::int64_t{leewayMinutes} * 60;
}

// The last whole record's stamp (end of call, or day), or nullopt when the
// file is missing or holds none.
std::optional<PackedDateTime> LastStamp(FileSystem& files, const std::string& path,
                                        std::size_t recordSize, std::optional<FileFault>& fault) {
  OpenResult opened = files.Open(path, OpenMode::kRead);
  if (!opened.file) {
    if (opened.error != FileError::kNotFound) fault = FileFault{path, "open"};
    return std::nullopt;
  }
  const auto count = WholeRecordCount(*opened.file, recordSize);
  if (!count) {
    fault = FileFault{path, "read"};
    return std::nullopt;
  }
  if (*count == 0) return std::nullopt;
  if (recordSize == kCallRecordSize) {
    const auto call = ReadCallRecord(*opened.file, *count - 1);
    if (!call) fault = FileFault{path, "read"};
    return call ? std::optional(call->endTime) : std::nullopt;
  }
  const auto day = ReadDayRecord(*opened.file, *count - 1);
  if (!day) fault = FileFault{path, "read"};
  return day ? std::optional(day->day) : std::nullopt;
}

// The resume point, when there is one of this very log: the last scan that
// ended wrote it.
std::optional<ResumePoint> PointOfThisLog(FileSystem& files, const ScanFiles& paths,
                                          RandomAccessFile* log) {
  if (log == nullptr) return std::nullopt;
  auto point = ReadResumePoint(files, paths.resumePoint);
  if (!point || point->olderLayout || CheckLog(*log, point->log.offset) != point->log)
    return std::nullopt;
  return point;
}

// SAVEOUT.HIS is as the last scan that ended left it, and another file is
// shorter: that one was put back from an older backup on its own, and the
// calls or days it lost since would not come back by the mark.
std::string Shrunk(const ScanFiles& paths, const HistoryShape& shape, const ResumePoint& point) {
  const HistoryShape& then = point.history;
  if (shape.outboundTime != then.outboundTime || shape.outboundLength != then.outboundLength)
    return {};
  const std::string* shorter = shape.inboundLength < then.inboundLength ? &paths.inbound
                               : shape.dayLength < then.dayLength       ? &paths.days
                                                                        : nullptr;
  if (shorter == nullptr) return {};
  return BareName(*shorter) + " is shorter than the last scan that ended (" +
         BareName(paths.resumePoint) + ") left it";
}

// The files have outgrown the history of the resume point.
std::string Outgrown(const ScanFiles& paths, const HistoryShape& shape, const ResumePoint& point) {
  const HistoryShape& then = point.history;
  if (shape.inboundLength < then.inboundLength || shape.outboundLength < then.outboundLength ||
      shape.dayLength < then.dayLength)
    return {};
  const std::string* grown = shape.outboundLength > then.outboundLength ? &paths.outbound
                             : shape.inboundLength > then.inboundLength ? &paths.inbound
                             : shape.dayLength > then.dayLength         ? &paths.days
                                                                        : nullptr;
  if (grown == nullptr) return {};
  return BareName(*grown) + " grew after the last scan that ended (" +
         BareName(paths.resumePoint) + "), and no journal tells what the scan after it did";
}

}  // namespace

ResumeMarkCheck CheckResumeMark(FileSystem& files, Clock& clock, const ScanFiles& paths,
                                const HistoryShape& shape, RandomAccessFile* log) {
  ResumeMarkCheck check;
  if (const auto point = PointOfThisLog(files, paths, log)) {
    check.misfit = Outgrown(paths, shape, *point);
    if (check.misfit.empty()) check.misfit = Shrunk(paths, shape, *point);
  }
  // Without an outbound file every line of the log is new: nothing to go by.
  if (!check.misfit.empty() || shape.resumeMark == 0) return check;
  // A scan that ends sets the time in whole (two-) seconds. A time with a
  // fraction is that of a write since: a scan that did not end, its journal
  // gone (a backup of it), or a copy that did not keep the time. Scanning on
  // from it would skip every line up to it.
  if (shape.outboundTime.nanoseconds != 0) {
    check.misfit = BareName(paths.outbound) +
                   " was written after the last scan that ended, so its time is no resume mark";
    return check;
  }
  const std::string markName = BareName(paths.outbound);
  const int leeway = clock.MinutesSetBackNear(shape.outboundTime.seconds);
  struct Held {
    const std::string& path;
    std::size_t recordSize;
    const char* what;
  };
  for (const Held& held : {Held{paths.outbound, kCallRecordSize, "calls"},
                           Held{paths.inbound, kCallRecordSize, "calls"},
                           Held{paths.days, kDayRecordSize, "days"}}) {
    const auto last = LastStamp(files, held.path, held.recordSize, check.fault);
    if (check.fault) return check;
    if (!last) continue;
    // A day's key is its midnight: it is after the mark only from the next day on.
    const bool after = held.recordSize == kDayRecordSize
                           ? *last > DayKey(shape.resumeMark) && After(*last, shape.resumeMark, leeway)
                           : After(*last, shape.resumeMark, leeway);
    if (after) {
      check.misfit = BareName(held.path) + " holds " + held.what + " after the resume mark of " +
                     markName;
      return check;
    }
  }
  return check;
}

std::optional<std::vector<CallRecord>> CallsEndingAtMark(FileSystem& files,
                                                        const std::string& path,
                                                        PackedDateTime mark) {
  // More calls than this do not end in one second.
  constexpr std::uint64_t kMostAtOnce = 64;
  std::vector<CallRecord> calls;
  if (mark == 0) return calls;
  OpenResult opened = files.Open(path, OpenMode::kRead);
  if (!opened.file) {
    if (opened.error == FileError::kNotFound) return calls;
    return std::nullopt;
  }
  const auto count = WholeRecordCount(*opened.file, kCallRecordSize);
  if (!count) return std::nullopt;
  for (std::uint64_t index = *count; index > 0 && calls.size() < kMostAtOnce;) {
    const auto call = ReadCallRecord(*opened.file, --index);
    if (!call) return std::nullopt;
    if (call->endTime != mark) break;
    calls.push_back(*call);
  }
  return calls;
}

std::string ResumeMarkMisfitLine(const ScanFiles& paths, const std::string& misfit) {
  return "The history files do not fit each other (" + misfit +
         "): nothing changed; put back the history files and " + BareName(paths.resumePoint) +
         " from one backup";
}

}  // namespace vamo
