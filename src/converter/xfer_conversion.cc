#include "converter/xfer_conversion.h"

#include <array>
#include <optional>

#include "frame/mailer_config_reader.h"
#include "history/day_record.h"
#include "history/history_lock.h"
#include "history/kept_files.h"
#include "base/little_endian.h"
#include "base/packed_date_time.h"
#include "platform/replacing_file.h"

namespace vamo {
namespace {

constexpr int kReadError = 100;
constexpr int kWriteError = 101;
constexpr int kAccessDenied = 5;
constexpr int kNotOldLayout = 1;
constexpr int kRefused = 1;
// The new file is written under its name with this behind it, then renamed.
constexpr char kPartSuffix[] = ".TMP";

using OldRecord = std::array<std::uint8_t, kDayRecordSize>;

int OpenErrorNumber(FileError error) {
  switch (error) {
    case FileError::kNotFound:
      return 2;
    case FileError::kPathNotFound:
      return 3;
    default:
      return kAccessDenied;
  }
}

// The run-time system's line, and one that says which file and why, as
// "xferconv: OLD.HIS: No such file or directory".
int RuntimeError(Console& console, int number, const std::string& file,
                 const std::string& reason) {
  WriteErrorLine(console, "Runtime error " + std::to_string(number));
  WriteErrorLine(console, "xferconv: " + file + ": " + reason);
  return number;
}

// Why the old file gave no records to convert, or the last one cut off.
std::string ReadFailureReason(std::optional<std::uint64_t> size, bool recordUnreadable) {
  if (!size) return "its size cannot be read";
  if (recordUnreadable) return "read error";
  if (*size == 0) return "the file is empty";
  if (*size < kDayRecordSize) return "holds no whole record of 24 bytes";
  return "ends in " + std::to_string(*size % kDayRecordSize) + " bytes of a record of 24";
}

// To the output when asked for, else as an error.
void ShowSyntax(Console& console, bool asked) {
  for (std::string_view line : {"SYNTAX:", "XferConv <oldhisname> <newhisname>", "",
                                "You have to RENAME the <newhisname> by yourself!"}) {
    if (asked)
      WriteLine(console, line);
    else
      WriteErrorLine(console, line);
  }
}

std::string DateText(const CalendarDate& date) {
  return std::to_string(date.day) + "." + std::to_string(date.month) + "." +
         std::to_string(date.year);
}

// The console line of one record and, when it goes into the new file, its
// packed day.
std::string DescribeRecord(std::int32_t dayNumber,
                           std::optional<PackedDateTime>& packed) {
  packed.reset();
  // A day number below -1 names no date; it must not become a stray date.
  if (dayNumber < -1)
    return "day number " + std::to_string(dayNumber) + " - left out, no date";
  const CalendarDate date = DateOfDayNumber(dayNumber);
  if (date.day == 0) return DateText(date);
  if (date.year < 1980 || date.year > 2107)
    return DateText(date) + " - left out, not within 1980 to 2107";
  packed = PackDateTime(date.year, date.month, date.day, 0, 0, 0);
  return DateText(date);
}

}  // namespace

CalendarDate DateOfDayNumber(std::int32_t dayNumber) {
  const std::int64_t n = dayNumber;
  if (n == -1) return {};
  if (n <= 30) return {static_cast<int>(n + 1), 1, 1600};
  if (n <= 59) return {static_cast<int>(n - 30), 2, 1600};
  // Gregorian days counted from 1 March 1600, in 400-year cycles.
  const std::int64_t t = 4 * (n - 59) - 1;
  const std::int64_t u = 4 * ((t % 146097) / 4) + 3;
  std::int64_t year = u / 1461 + 100 * (t / 146097);
  const std::int64_t v = 5 * (((u % 1461) + 4) / 4) - 3;
  std::int64_t month = v / 153;
  const std::int64_t day = ((v % 153) + 5) / 5;
  if (month < 10) {
    month += 3;
  } else {
    month -= 9;
    year += 1;
  }
  return {static_cast<int>(day), static_cast<int>(month),
          static_cast<int>(year + 1600)};
}

int RunXferConv(const std::vector<std::string>& arguments, Os& os) {
  FileSystem& files = os.files;
  Console& console = os.console;
  WriteLine(console, "XferConv - converts TRANSFER.HIS to new format");
  // Asked for, the syntax is an answer, not a mistake.
  if (!arguments.empty() && (arguments[0] == "-h" || arguments[0] == "--help")) {
    ShowSyntax(console, true);
    return 0;
  }
  if (arguments.size() < 2) {
    ShowSyntax(console, false);
    return 1;
  }
  const std::string& oldName = arguments[0];
  const std::string& newName = arguments[1];
  // Run by root, the conversion is done as the owner of the directory the
  // new file goes to.
  if (const auto refusal = os.environment.WorkAsOwnerOf(DirectoryOf(newName))) {
    WriteErrorLine(console, *refusal);
    return kRefused;
  }

  // The new file may be a day file (that is what the converter makes, also
  // in place), never another file vamop reads or keeps beside it or in the
  // run's mailer directory: a call history, the status log, the configuration.
  const KeptFiles kept = KeptFilesOfMailerDirectories(
      files, {DirectoryOf(newName), FindMailerDirectory(os.environment)});
  const auto keptFile = KeptFileConflict(files, kept, newName);
  if (keptFile && !IsDayFileName(*keptFile)) {
    WriteErrorLine(console, KeptFileRefusal(newName, *keptFile));
    return kRefused;
  }

  // A day file of a history is replaced as its one writer; so is the file
  // converted in place, from before the old records are read until the new
  // file has their name.
  HistoryLock lock;
  if (keptFile || files.SameFile(oldName, newName)) {
    lock = LockHistory(files, console, DirectoryOf(keptFile.value_or(newName)),
                       LockKind::kExclusive);
    if (lock.end) return lock.end->exitCode;
  }

  OpenResult old = files.Open(oldName, OpenMode::kRead);
  if (!old.file)
    return RuntimeError(console, OpenErrorNumber(old.error), oldName, FileErrorText(old));

  // Every whole record is read before anything is written, so naming the
  // same file twice converts it instead of emptying it first.
  std::vector<OldRecord> records;
  bool readFailed = false;
  bool recordUnreadable = false;
  const auto size = old.file->Size();
  if (!size) {
    readFailed = true;
  } else {
    const std::uint64_t count = *size / kDayRecordSize;
    for (std::uint64_t i = 0; i < count && !readFailed; ++i) {
      OldRecord record;
      if (ReadExactly(*old.file, i * kDayRecordSize, record))
        records.push_back(record);
      else
        readFailed = recordUnreadable = true;
    }
    // The first record is read before the end is tested, and a partial last
    // record cannot be read: both end with the read error.
    if (count == 0 || *size % kDayRecordSize != 0) readFailed = true;
  }
  old.file.reset();
  if (records.empty())
    return RuntimeError(console, kReadError, oldName, ReadFailureReason(size, recordUnreadable));

  // A file in the new layout (or any other) read as the old one gives dates
  // far outside the mailer's years: converting it would throw its days away.
  std::vector<std::optional<PackedDateTime>> days(records.size());
  std::vector<std::string> lines(records.size());
  std::size_t dated = 0, undated = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::int32_t dayNumber = LoadI32(records[i], 0);
    lines[i] = DescribeRecord(dayNumber, days[i]);
    if (days[i]) {
      ++dated;
    } else if (dayNumber != -1) {
      ++undated;
    }
  }
  if (dated == 0 || 2 * undated > records.size()) {
    WriteErrorLine(console, oldName +
                           " does not look like a day file of the old layout - "
                           "nothing converted");
    return kNotOldLayout;
  }

  // The new file takes its final name only once it is whole: a failed run
  // leaves both names as they were. The part-written file is made new, so a
  // link put at its name cannot lead the records onto another file.
  const std::string partName = newName + kPartSuffix;
  ReplacingFile part(files, newName, partName);
  if (part.error() == FileError::kExists) {
    WriteErrorLine(console, "Can't create " + partName +
                                ": something has that name already (a link, or the file of "
                                "a run that broke off) - remove it and run again");
    return kRefused;
  }
  if (!part.opened())
    return RuntimeError(console, OpenErrorNumber(part.error()), newName, part.ErrorText());
  // Nothing of a failed run stays: the part-written file goes.
  const auto giveUp = [&](int number, const std::string& file, const std::string& reason) {
    part.Discard();
    return RuntimeError(console, number, file, reason);
  };

  std::vector<std::uint8_t> converted;
  converted.reserve(dated * kDayRecordSize);
  for (std::size_t i = 0; i < records.size(); ++i) {
    WriteLine(console, lines[i]);
    if (!days[i]) continue;
    StoreU32(records[i], 0, *days[i]);
    converted.insert(converted.end(), records[i].begin(), records[i].end());
  }
  if (readFailed)
    return giveUp(kReadError, oldName, ReadFailureReason(size, recordUnreadable));
  if (!part.Write(converted)) return giveUp(kWriteError, newName, "write error (disk full?)");
  if (!part.Commit()) {
    if (part.error() == FileError::kAccessDenied)
      return giveUp(kAccessDenied, newName, "cannot take the name of " + partName);
    return giveUp(kWriteError, newName, "write error (disk full?)");
  }
  return 0;
}

}  // namespace vamo
