#include "scan/log_start.h"

#include "scan/rotated_log.h"

namespace vamo {

LogStart::Place LogStart::PlaceOf(std::uint64_t stop) const {
  if (!chain) return {log.get(), stop};
  const LogChain::Place place = chain->Locate(stop);
  return {&chain->File(place.file), place.offset};
}

LogStart FindLogStart(FileSystem& files, const std::string& logPath,
                      const std::string& resumePointPath, const HistoryShape& history,
                      std::unique_ptr<RandomAccessFile> log) {
  LogStart start;
  std::optional<ResumePoint> point = ResumePointOfHistory(files, resumePointPath, history);
  start.log = std::move(log);
  if (!point) {
    // A point that does not fit the history still tells the check of the
    // resume mark how far the history had got in its log, rotated or not.
    const auto other = ReadResumePoint(files, resumePointPath);
    if (other && !(start.log && CheckLog(*start.log, other->log.offset) == other->log)) {
      RotatedRest rest = FindRotatedRest(files, logPath, other->log);
      if (!rest.files.empty()) start.logOfOtherPoint = std::move(rest.files.front());
    }
    // No history yet: whatever logrotate still keeps of the log is new, and
    // a sysop who begins on a running system gets the weeks before too.
    // A history without a point goes by its resume mark in the log alone.
    if (history.inboundLength == 0 && history.outboundLength == 0 && history.dayLength == 0) {
      RotatedRest rest = AllRotated(files, logPath);
      start.word = std::move(rest.word);
      if (!rest.files.empty())
        start.chain = std::make_unique<LogChain>(std::move(rest.files), start.log.get(), 0);
    }
    return start;
  }
  const bool fitsLog = start.log && CheckLog(*start.log, point->log.offset) == point->log;
  // A point at the start of a log fits any log: the last scan found its
  // log empty. Its lines are in <log>.1 when that is there, be it renamed
  // since or a week older and never read; lines up to the resume mark the
  // scan would skip all the same.
  if (fitsLog && point->log.offset > 0) {
    start.point = std::move(point);
    return start;
  }
  RotatedRest rest = FindRotatedRest(files, logPath, point->log);
  start.word = std::move(rest.word);
  std::unique_ptr<LogChain> chain;
  if (!rest.files.empty())
    chain = std::make_unique<LogChain>(std::move(rest.files), start.log.get(), point->log.offset);
  // A rotated file that cannot tell its size is not read on a guess.
  if (chain && chain->usable()) start.chain = std::move(chain);
  if (start.chain || fitsLog) start.point = std::move(point);
  return start;
}

}  // namespace vamo
