#include "mailerstats/mailer_statistics.h"

#include <optional>

#include "history/history_files.h"
#include "mailerstats/mailer_stats_block.h"

namespace vamo {
namespace {

// The newest day's record; an empty day file gives all counters 0.
std::optional<DayRecord> NewestDay(FileSystem& files, const std::string& path) {
  const auto file = files.Open(path, OpenMode::kRead).file;
  if (!file) return std::nullopt;
  const auto count = WholeRecordCount(*file, kDayRecordSize);
  if (!count) return std::nullopt;
  // Must precede the subtraction below, since with no records there is no last index.
  if (*count == 0) return DayRecord{};
  // Records count from 0: with 3 whole records the newest is number 2.
  return ReadDayRecord(*file, *count - 1);
}

MaybeRunEnd Refuse(Console& console, const std::string& text) {
  WriteErrorLine(console, text + " - mailer statistics not updated");
  return RunEnd{0};
}

}  // namespace

MaybeRunEnd UpdateMailerStatistics(Os& os, const std::string& mailerDirectory,
                                   const std::string& dayFileName) {
  const auto day = NewestDay(os.files, JoinPath(mailerDirectory, dayFileName));
  if (!day) {
    WriteErrorLine(os.console, "Can't find TRANSFER.HIS");
    return RunEnd{0};
  }

  const std::string scdPath = JoinPath(mailerDirectory, "BINKLEY.SCD");
  OpenResult opened = os.files.Open(scdPath, OpenMode::kReadWrite);
  if (!opened.file) {
    const std::string reason = ": " + FileErrorText(opened);
    switch (opened.error) {
      case FileError::kNotFound:
      case FileError::kPathNotFound:
        return Refuse(os.console, "Can't find " + scdPath + reason);
      case FileError::kAccessDenied:
        return Refuse(os.console, "Can't write " + scdPath + reason);
      default:
        return Refuse(os.console, "Can't open " + scdPath + reason);
    }
  }
  RandomAccessFile& scd = *opened.file;
  MailerStatsBlock block;
  const auto size = scd.Size();
  if (size && *size < kMailerStatsBlockSize)
    return Refuse(os.console, scdPath + " holds fewer than 40 bytes");
  if (!size || !ReadExactly(scd, 0, block))
    return Refuse(os.console, "Can't read " + scdPath + ": " + ReadFailureText(scd));

  SetDayCounters(block, *day);
  // The block was read and changed: failing to put it back is a failed run,
  // not a choice to leave the file alone.
  if (!scd.WriteAt(0, block)) {
    const std::string reason = scd.FailureReason();
    (void)Refuse(os.console,
                 "Can't write " + scdPath + ": " + (reason.empty() ? "write error" : reason));
    return RunEnd{1};
  }

  for (const std::string& line : MailerStatsLines(block))
    WriteLine(os.console, line);
  return std::nullopt;
}

}  // namespace vamo
