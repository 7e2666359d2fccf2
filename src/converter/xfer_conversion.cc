#include "converter/xfer_conversion.h"

#include <array>
#include <optional>

#include "history/day_record.h"
#include "base/little_endian.h"
#include "base/packed_date_time.h"

namespace vamo {
namespace {

constexpr int kReadError = 100;
constexpr int kWriteError = 101;

using OldRecord = std::array<std::uint8_t, kDayRecordSize>;

int OpenErrorNumber(FileError error) {
  switch (error) {
    case FileError::kNotFound:
      return 2;
    case FileError::kPathNotFound:
      return 3;
    default:
      return 5;
  }
}

int RuntimeError(Console& console, int number) {
  WriteLine(console, "Runtime error " + std::to_string(number));
  return number;
}

void ShowSyntax(Console& console) {
  WriteLine(console, "SYNTAX:");
  WriteLine(console, "XferConv <oldhisname> <newhisname>");
  WriteLine(console, "");
  WriteLine(console, "You have to RENAME the <newhisname> by yourself!");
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

int RunXferConv(const std::vector<std::string>& arguments, FileSystem& files,
                Console& console) {
  WriteLine(console, "XferConv - converts TRANSFER.HIS to new format");
  // Asked for, the syntax is an answer, not a mistake.
  if (!arguments.empty() && (arguments[0] == "-h" || arguments[0] == "--help")) {
    ShowSyntax(console);
    return 0;
  }
  if (arguments.size() < 2) {
    ShowSyntax(console);
    return 1;
  }

  OpenResult old = files.Open(arguments[0], OpenMode::kRead);
  if (!old.file) return RuntimeError(console, OpenErrorNumber(old.error));

  // Every whole record is read before the new file is created, so naming the
  // same file twice converts it instead of emptying it first.
  std::vector<OldRecord> records;
  bool readFailed = false;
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
        readFailed = true;
    }
    // The first record is read before the end is tested, and a partial last
    // record cannot be read: both end with the read error.
    if (count == 0 || *size % kDayRecordSize != 0) readFailed = true;
  }
  old.file.reset();

  OpenResult created = files.Open(arguments[1], OpenMode::kCreateReplace);
  if (!created.file) return RuntimeError(console, OpenErrorNumber(created.error));

  std::uint64_t written = 0;
  for (OldRecord& record : records) {
    std::optional<PackedDateTime> packed;
    WriteLine(console, DescribeRecord(LoadI32(record, 0), packed));
    if (!packed) continue;
    StoreU32(record, 0, *packed);
    if (!created.file->WriteAt(written * kDayRecordSize, record))
      return RuntimeError(console, kWriteError);
    ++written;
  }
  if (readFailed) return RuntimeError(console, kReadError);
  return 0;
}

}  // namespace vamo
