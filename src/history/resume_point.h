#pragma once
// The resume point: where the last scan stopped in the status log, kept in a
// small file beside the history (SCANPOS.VAM, or SCANP<task>.VAM).
//
// The resume mark on the outbound call file counts in two-second steps and
// knows nothing of a call in progress. The resume point holds the exact byte
// of the log after the last line taken and the scanner's state there, so a
// scan stopped at any moment is continued as if it had read on, and a rescan
// reads only what was added since. It is used only while it fits both the
// log (long enough, the same bytes at its start and just before the point)
// and the history (the outbound file's last-write time in UTC and the three
// file lengths it was written with, so runs in other time zones still fit);
// otherwise the scan falls back to the resume mark: a log cut short
// or replaced, a history restored from a backup, files from another system.
//
// File layout, little-endian, fields one after the other:
//
//   "VAMORSP5"                         8 bytes
//   log offset                         u64  first byte not yet taken
//   log head sum, log tail sum         u64  FNV-1a of up to 256 bytes at the
//                                           start and just before the offset
//   outbound file's last-write time    u64 seconds since 1970 UTC, u32
//                                      nanoseconds
//   inbound, outbound, day file length u64 each
//   skipThrough, sawStamp              u32, u8
//   current stamp                      year, month, day, hour, minute,
//                                      second as u16, packed u32
//   followingStamp                     u32
//   call context                       direction u8, start time u64 (the bits
//                                      of the double), address text (u32
//                                      length, bytes), bytes received and sent
//                                      u32, high CPS u16, files u8 u8,
//                                      dialed address text (as above)
//   day portion                        24-byte DayRecord, active u8; written
//                                      u8, the 24-byte DayRecord written so
//                                      far, appended u8
//   open sessions                      u32 count (at most kMaxOpenSessions),
//                                      then each: id u32, direction u8, start
//                                      second u64, high CPS u16, system name,
//                                      sysop, location (texts as above)
//   earlier log                        u8 (EarlierLog), then the whole of that
//                                      file as a log check: its size and sums
//                                      u64 each (zero unless kKept)
//   sum                                u64  FNV-1a of everything before
//
// "VAMORSP5", written by older runs, has no earlier log.
// "VAMORSP4", older, has no open sessions either.
// "VAMORSP3", older still, has no dialed address text either.
// "VAMORSP2", the oldest, has none either, and has the resume mark as a
// PackedDateTime in local time (u32) in the place of the last-write time; it
// fits when that mark reads the same in this run's time zone.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "history/scan_state.h"
#include "platform/file_system.h"

namespace vamo {

// The most sessions a resume point keeps open: a mailer runs a few at once.
inline constexpr std::size_t kMaxOpenSessions = 64;

// The bytes of the log around a point, to tell the same log from another.
struct LogCheck {
  std::uint64_t offset = 0;  // first byte not yet taken
  std::uint64_t headSum = 0;
  std::uint64_t tailSum = 0;

  friend bool operator==(const LogCheck&, const LogCheck&) = default;
};

// The bytes a log check sums at the start and before its point.
inline constexpr std::uint64_t kCheckBytes = 256;

// A check of fewer bytes than that - an empty log, or a new one with a line
// or two - may fit another log as well: every log fits a point at 0, and a
// point after binkd's empty first line fits every binkd log.
inline bool TellsItsLogApart(const LogCheck& check) { return check.offset >= kCheckBytes; }

// For a point that does not tell its log apart, the file logrotate had made
// of the log just before the point's own: the next scan finds that file,
// whole, and knows the point's log as the next one, be it renamed or
// compressed since, and reads no file before it again. A point in a file
// logrotate made keeps it too: when both files are deleted by the next
// scan, every file kept came after them.
enum class EarlierLog : std::uint8_t {
  kNotKept = 0,  // a point in the log that tells it apart, or of an older layout
  kNone = 1,     // the point's log was the oldest one kept
  kKept = 2,     // the newest file before it that held a line, in whole
};

struct EarlierLogCheck {
  EarlierLog kind = EarlierLog::kNotKept;
  LogCheck whole;  // of kKept: offset is the file's size

  friend bool operator==(const EarlierLogCheck&, const EarlierLogCheck&) = default;
};

// What the history looked like when the point was written.
struct HistoryShape {
  FileTime outboundTime;  // the outbound file's last write, free of time zones
  std::uint64_t inboundLength = 0;
  std::uint64_t outboundLength = 0;
  std::uint64_t dayLength = 0;
  // The same last write as this run's time zone reads it: the resume mark.
  // Not kept in the resume point of this layout, not compared.
  PackedDateTime resumeMark = 0;

  friend bool operator==(const HistoryShape& a, const HistoryShape& b) {
    return a.outboundTime == b.outboundTime && a.inboundLength == b.inboundLength &&
           a.outboundLength == b.outboundLength && a.dayLength == b.dayLength;
  }
};

struct ResumePoint {
  LogCheck log;
  HistoryShape history;
  ScanState state;
  // Read from the older layout: history.resumeMark stands for the time.
  bool olderLayout = false;
  EarlierLogCheck earlier{};

  friend bool operator==(const ResumePoint&, const ResumePoint&) = default;
};

std::vector<std::uint8_t> EncodeResumePoint(const ResumePoint& point);
// nullopt for anything but a whole, undamaged resume point.
std::optional<ResumePoint> DecodeResumePoint(std::span<const std::uint8_t> bytes);

// The check of the log at offset; nullopt when the log is shorter or cannot
// be read.
std::optional<LogCheck> CheckLog(RandomAccessFile& log, std::uint64_t offset);

// The shape of the three history files now; a missing file has length 0
// and, as the outbound file, the time 0 and the resume mark 0.
// nullopt, with the file in failedPath when given, when a file exists but
// cannot be opened or tell its size or stamp.
std::optional<HistoryShape> ShapeOfHistory(FileSystem& files, const std::string& inbound,
                                           const std::string& outbound,
                                           const std::string& days,
                                           std::string* failedPath = nullptr);

// The resume point of path, whole and undamaged, whatever it fits.
std::optional<ResumePoint> ReadResumePoint(FileSystem& files, const std::string& path);

// The resume point of path, when there is one and it still fits the
// history, whichever log it was written for; otherwise nullopt.
std::optional<ResumePoint> ResumePointOfHistory(FileSystem& files, const std::string& path,
                                                const HistoryShape& history);

// The resume point of path, when there is one and it still fits the log and
// the history; otherwise nullopt, and the scan goes by the resume mark.
std::optional<ResumePoint> UsableResumePoint(FileSystem& files, const std::string& path,
                                             RandomAccessFile& log,
                                             const HistoryShape& history);

}  // namespace vamo
