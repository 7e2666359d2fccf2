#include "history/day_portions.h"

#include "base/wrapping_sum.h"
#include "history/history_files.h"

namespace vamo {
namespace {

std::int16_t Minus(std::int16_t a, std::int16_t b) {
  return WrappingSum(a, static_cast<std::int16_t>(0u - static_cast<std::uint16_t>(b)));
}

std::int32_t Minus(std::int32_t a, std::int32_t b) {
  return WrappingSum(a, static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(b)));
}

// The counters of total without those of portion; the key stays total's.
DayRecord TakeOut(const DayRecord& total, const DayRecord& portion) {
  return CombineDayCounters(total, portion, [](auto a, auto b) { return Minus(a, b); });
}

}  // namespace

std::optional<WrittenDay> PutDayTotals(FileSystem& files, const std::string& path,
                                       const DayRecord& whole,
                                       const std::optional<WrittenDay>& written) {
  OpenResult opened = files.Open(path, OpenMode::kReadWriteCreate);
  if (!opened.file) return std::nullopt;
  return PutDayTotals(*opened.file, whole, written);
}

std::optional<WrittenDay> PutDayTotals(RandomAccessFile& file, const DayRecord& whole,
                                       const std::optional<WrittenDay>& written) {
  const auto count = WholeRecordCount(file, kDayRecordSize);
  if (!count) return std::nullopt;

  // The records as they were before the day's first portion: `end` of them,
  // the last one (when there is one) in `last`.
  std::uint64_t end = *count;
  std::optional<DayRecord> last;
  if (end > 0) {
    last = ReadDayRecord(file, end - 1);
    if (!last) return std::nullopt;
  }
  if (written) {
    if (!last) return std::nullopt;  // the portions are not there
    if (written->appended) {
      --end;
      last.reset();
      if (end > 0) {
        last = ReadDayRecord(file, end - 1);
        if (!last) return std::nullopt;
      }
    } else {
      last = TakeOut(*last, written->sum);
    }
  }

  // The file ends at its last record written: a record this day had of its
  // own and no longer needs goes, and so does a torn tail behind the records
  // (a crash of an older program, a cut copy). So a day written in one scan
  // or in portions leaves the same file.
  const auto endAt = [&](std::uint64_t records) {
    const auto size = file.Size();
    return size && (*size == records * kDayRecordSize || file.Truncate(records * kDayRecordSize));
  };
  if (last && last->day == whole.day) {
    if (!file.WriteAt((end - 1) * kDayRecordSize,
                      EncodeDayRecord(AddDayCounters(*last, whole))) ||
        !endAt(end))
      return std::nullopt;
    return WrittenDay{whole, false};
  }
  if (written && !written->appended && last &&
      !file.WriteAt((end - 1) * kDayRecordSize, EncodeDayRecord(*last)))
    return std::nullopt;
  if (!file.WriteAt(end * kDayRecordSize, EncodeDayRecord(whole)) || !endAt(end + 1))
    return std::nullopt;
  return WrittenDay{whole, true};
}

}  // namespace vamo
