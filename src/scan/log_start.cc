#include "scan/log_start.h"

namespace vamo {
namespace {

// A point that names the file before its own: it goes on in the first file
// after that one that holds a byte, or in the log when none does. The
// earlier file, when still there, heads the chain, read from its end: a
// scan with nothing after it still has its place.
LogStart StartAfterEarlier(FileSystem& files, const std::string& logPath, ResumePoint point,
                           LogStart start) {
  RotatedRest rest = FindRotatedAfter(files, logPath, point.earlier);
  start.word = std::move(rest.word);
  const std::uint64_t offset = point.log.offset;
  RandomAccessFile* const own = rest.files.empty() ? start.log.get() : rest.files.front().get();
  if (own ? CheckLog(*own, offset) != point.log : offset > 0) {
    // With the earlier file gone, the point's own may be gone as well:
    // then every file kept came after it. They are read by the resume
    // mark, as another log in place of its own would be.
    if (!rest.earlier.file && rest.earlier.known && !rest.files.empty())
      start.chain = std::make_unique<LogChain>(std::move(rest.files), start.log.get(), 0);
    if (start.chain && !start.chain->usable()) start.chain.reset();
    return start;
  }
  std::vector<std::unique_ptr<RandomAccessFile>> pieces;
  std::uint64_t from = offset;
  if (rest.earlier.file) {
    from = point.earlier.whole.offset + offset;
    pieces.push_back(std::move(rest.earlier.file));
  } else {
    start.earlier = std::move(rest.earlier);
  }
  for (auto& file : rest.files) pieces.push_back(std::move(file));
  point.log.offset = from;  // where the scan begins
  if (pieces.empty()) {
    if (start.log) start.point = std::move(point);
    return start;
  }
  auto chain = std::make_unique<LogChain>(std::move(pieces), start.log.get(), from);
  if (!chain->usable()) return start;
  start.chain = std::move(chain);
  start.point = std::move(point);
  return start;
}

}  // namespace

LogStart::Place LogStart::PlaceOf(std::uint64_t stop) const {
  if (!chain) return {log.get(), stop};
  const LogChain::Place place = chain->Locate(stop);
  RandomAccessFile& file = chain->File(place.file);
  const bool ended = &file != log.get() && place.offset > 0 &&
                     file.Size() == std::optional<std::uint64_t>(place.offset);
  return {&file, place.offset, ended};
}

EarlierLogCheck LogStart::EarlierOf(std::uint64_t stop) {
  if (chain) {
    // The newest file of the chain before the point's that holds a byte.
    for (std::size_t i = chain->Locate(stop).file; i-- > 0;) {
      RandomAccessFile& file = chain->File(i);
      const auto size = file.Size();
      if (size == std::optional<std::uint64_t>(0)) continue;
      const auto whole = size ? CheckLog(file, *size) : std::nullopt;
      if (!whole) return {};
      return {EarlierLog::kKept, *whole};
    }
  }
  return CheckOfEarlier(earlier);
}

LogStart FindLogStart(FileSystem& files, const std::string& logPath,
                      const std::string& resumePointPath, const HistoryShape& history,
                      std::unique_ptr<RandomAccessFile> log) {
  LogStart start;
  std::optional<ResumePoint> point = ResumePointOfHistory(files, resumePointPath, history);
  start.log = std::move(log);
  const auto earlierThanLog = [&] {
    start.earlier =
        EarlierThanLog(files, logPath, start.log ? start.log->Identity() : std::nullopt);
  };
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
      start.earlier = std::move(rest.earlier);
      if (!rest.files.empty())
        start.chain = std::make_unique<LogChain>(std::move(rest.files), start.log.get(), 0);
    } else {
      earlierThanLog();
    }
    return start;
  }
  if (!TellsItsLogApart(point->log) && point->earlier.kind != EarlierLog::kNotKept)
    return StartAfterEarlier(files, logPath, std::move(*point), std::move(start));
  const bool fitsLog = start.log && CheckLog(*start.log, point->log.offset) == point->log;
  // A point of an older layout at the start of a log fits any log: the
  // last scan found its log empty. Its lines are in <log>.1 when that is
  // there, be it renamed since or a week older and never read.
  if (fitsLog && point->log.offset > 0) {
    if (!TellsItsLogApart(point->log)) earlierThanLog();
    start.point = std::move(point);
    return start;
  }
  RotatedRest rest = FindRotatedRest(files, logPath, point->log);
  start.word = std::move(rest.word);
  std::unique_ptr<LogChain> chain;
  if (!rest.files.empty())
    chain = std::make_unique<LogChain>(std::move(rest.files), start.log.get(), point->log.offset);
  // A rotated file that cannot tell its size is not read on a guess.
  if (chain && chain->usable()) {
    start.chain = std::move(chain);
    start.earlier = std::move(rest.earlier);
  } else if (fitsLog) {
    earlierThanLog();
  } else if (point->earlier.kind != EarlierLog::kNotKept && start.word.empty()) {
    // A point in a rotated file names the one before it: with both deleted
    // (weeks without a scan), every file kept came after them, and is read
    // by the resume mark.
    RotatedRest after = FindRotatedAfter(files, logPath, point->earlier);
    if (!after.earlier.file && after.earlier.known && !after.files.empty()) {
      chain = std::make_unique<LogChain>(std::move(after.files), start.log.get(), 0);
      if (chain->usable()) start.chain = std::move(chain);
    }
    return start;
  }
  if (start.chain || fitsLog) start.point = std::move(point);
  return start;
}

}  // namespace vamo
