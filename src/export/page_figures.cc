#include "export/page_figures.h"

#include <algorithm>
#include <vector>

#include "history/call_record_stream.h"
#include "history/history_files.h"

namespace vamo {
namespace {

std::uint64_t AddressKey(const CallRecord& record) {
  return std::uint64_t{static_cast<std::uint16_t>(record.zone)} << 48 |
         std::uint64_t{static_cast<std::uint16_t>(record.net)} << 32 |
         std::uint64_t{static_cast<std::uint16_t>(record.node)} << 16 |
         std::uint64_t{static_cast<std::uint16_t>(record.point)};
}

// Calls come in time order, so the day, the month and the system of a call
// are mostly those of the call before: each is looked up only when it
// changes.
template <typename Map>
class Cursor {
 public:
  explicit Cursor(Map& map) : map_(map) {}
  typename Map::mapped_type& At(const typename Map::key_type& key) {
    if (entry_ == nullptr || key != key_) {
      key_ = key;
      entry_ = &map_[key];
    }
    return *entry_;
  }

 private:
  Map& map_;
  typename Map::key_type key_{};
  typename Map::mapped_type* entry_ = nullptr;
};

void AddToDay(CallsAndTime& entry, Direction direction, const CallRecord& record) {
  if (direction == Direction::kOutbound) {
    ++entry.outboundCalls;
    entry.outboundSeconds += record.seconds;
    entry.outboundCosts += record.cost;
  } else {
    ++entry.inboundCalls;
    entry.inboundSeconds += record.seconds;
    entry.inboundCosts += record.cost;
  }
}

}  // namespace

FileReading AddCallFile(RandomAccessFile& file, Direction direction, const PagePeriod& period,
                        PageFigures& figures) {
  FileReading reading;
  reading.opened = true;
  const std::optional<std::uint64_t> size = file.Size();
  if (!size) {
    reading.readFailed = true;
    return reading;
  }
  reading.tornBytes = *size % kCallRecordSize;
  DirectionFigures& own =
      direction == Direction::kOutbound ? figures.outbound : figures.inbound;
  Cursor days(figures.days);
  Cursor months(figures.months);
  Cursor systems(figures.systems);
  CallRecordStream stream(file);
  CallRecord record;
  while (stream.Next(record)) {
    ++reading.records;
    if (!period.whole && !period.Holds(record.endTime)) continue;
    own.summary.Add(record);
    own.hourly.Add(record);
    AddToDay(days.At(record.endTime & 0xFFFF0000u), direction, record);
    // Bits 21-31: the year since 1980 and the month, in that order.
    AddToDay(months.At(record.endTime >> 21), direction, record);
    SystemFigures& system = systems.At(AddressKey(record));
    if (system.calls == 0)
      system.address = {static_cast<std::uint16_t>(record.zone),
                        static_cast<std::uint16_t>(record.net),
                        static_cast<std::uint16_t>(record.node),
                        static_cast<std::uint16_t>(record.point)};
    ++system.calls;
    system.seconds += record.seconds;
    system.costs += record.cost;
    system.bytes += static_cast<double>(record.bytesReceived) + record.bytesSent;
  }
  reading.readFailed = stream.failed();
  return reading;
}

FileReading AddDayFile(RandomAccessFile& file, const PagePeriod& period, PageFigures& figures) {
  FileReading reading;
  reading.opened = true;
  const std::optional<std::uint64_t> size = file.Size();
  if (!size) {
    reading.readFailed = true;
    return reading;
  }
  reading.tornBytes = *size % kDayRecordSize;
  const std::uint64_t count = *size / kDayRecordSize;
  constexpr std::uint64_t kRecordsPerRead = 4096;
  std::vector<std::uint8_t> block;
  while (reading.records < count) {
    const std::uint64_t wanted = std::min(kRecordsPerRead, count - reading.records);
    block.resize(static_cast<std::size_t>(wanted * kDayRecordSize));
    if (!ReadExactly(file, reading.records * kDayRecordSize, block)) {
      reading.readFailed = true;
      return reading;
    }
    for (std::uint64_t i = 0; i < wanted; ++i) {
      DayRecord record = DecodeDayRecord(std::span<const std::uint8_t, kDayRecordSize>(
          block.data() + i * kDayRecordSize, kDayRecordSize));
      ++reading.records;
      record.day &= 0xFFFF0000u;
      if (!period.whole && !period.Holds(record.day)) continue;
      const auto [entry, added] = figures.transfers.try_emplace(record.day, record);
      if (!added) entry->second = AddDayCounters(entry->second, record);
    }
  }
  return reading;
}

}  // namespace vamo
