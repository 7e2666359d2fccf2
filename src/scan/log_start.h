#pragma once
// Where a scan begins. At the resume point in the log, as a rule; when the
// point no longer fits the log but fits a file logrotate made of it, at
// the point in that file, and the scan then reads on through every newer
// rotated file and the log as one chain (log_chain.h); when it fits
// neither (no point, a log replaced by another), the scan goes by the
// resume mark in the log. Without a point and without any history, the
// scan reads every rotated file still kept, oldest first, then the log, as
// one chain from its start.
//
// A point that does not tell its log apart (an empty or new log) names the
// file logrotate had made before its log instead: the scan finds that one
// and begins right after it, however often the log was rotated since.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "history/resume_point.h"
#include "platform/file_system.h"
#include "scan/log_chain.h"
#include "scan/rotated_log.h"

namespace vamo {

struct LogStart {
  std::optional<ResumePoint> point;  // nullopt: go by the resume mark
  std::unique_ptr<RandomAccessFile> log;  // the log itself; null when not made yet
  std::unique_ptr<LogChain> chain;        // the point is in a rotated file
  std::string word;                       // a line for the sysop, or empty
  // The rotated file a point that does not fit the history was written
  // for, when there is one.
  std::unique_ptr<RandomAccessFile> logOfOtherPoint;
  // The file before the first one read, looked for where a point at its
  // start may be written.
  EarlierFile earlier;

  // What the scan reads by offset: the chain, or the log (null when there
  // is none).
  RandomAccessFile* file() const { return chain ? chain.get() : log.get(); }
  // The log the resume point was written for, as the check of the resume
  // mark wants it.
  RandomAccessFile* logOfPoint() const {
    return logOfOtherPoint ? logOfOtherPoint.get() : file();
  }

  // The file and offset the next resume point is written for, when the
  // scan stopped before the byte stop of what it read.
  struct Place {
    RandomAccessFile* file = nullptr;
    std::uint64_t offset = 0;
    bool endOfRotated = false;  // the whole of a file logrotate made
  };
  Place PlaceOf(std::uint64_t stop) const;
  // What the next resume point, written before the byte stop, names as the
  // file before its own.
  EarlierLogCheck EarlierOf(std::uint64_t stop);
};

// log: the log opened for reading, or null when the mailer has not made it
// again since logrotate renamed it.
[[nodiscard]] LogStart FindLogStart(FileSystem& files, const std::string& logPath,
                                    const std::string& resumePointPath,
                                    const HistoryShape& history,
                                    std::unique_ptr<RandomAccessFile> log);

}  // namespace vamo
