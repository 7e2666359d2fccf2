#include "export/page_figures.h"

#include <algorithm>
#include <vector>

#include "history/call_record_stream.h"
#include "history/history_files.h"

namespace vamo {
namespace {

std::uint64_t AddressKey(const NodeAddress& address) {
  return std::uint64_t{address.zone} << 48 | std::uint64_t{address.net} << 32 |
         std::uint64_t{address.node} << 16 | address.point;
}

// Fibonacci hashing: the top bits of the product, where every bit of the
// address counts, so that nets and nodes close together spread over the
// table.
std::size_t Slot(std::uint64_t key, int shift) {
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> shift);
}

// Calls come in time order, so the day of a call is mostly that of the call
// before: it is looked up only when it changes.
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

// The number of whole records of the file into reading, and the bytes of a
// torn record behind them; false when the file cannot tell its size.
bool CountRecords(RandomAccessFile& file, std::size_t recordSize, FileReading& reading,
                  std::uint64_t& records) {
  const std::optional<std::uint64_t> size = file.Size();
  if (!size) {
    reading.readFailed = true;
    return false;
  }
  records = *size / recordSize;
  reading.tornBytes = *size % recordSize;
  return true;
}

}  // namespace

SystemFigures& SystemTable::At(const NodeAddress& address) {
  if (indexes_.empty()) Grow();
  const std::uint64_t key = AddressKey(address);
  const std::size_t mask = indexes_.size() - 1;
  for (std::size_t slot = Slot(key, shift_);; slot = (slot + 1) & mask) {
    if (indexes_[slot] == 0) break;
    if (keys_[slot] == key) return systems_[indexes_[slot] - 1];
  }
  // A new system; the table stays at most half full, so that the search
  // above ends after a probe or two.
  systems_.push_back(SystemFigures{address});
  if (2 * systems_.size() > indexes_.size())
    Grow();
  else
    Place(key, static_cast<std::uint32_t>(systems_.size()));
  return systems_.back();
}

void SystemTable::Place(std::uint64_t key, std::uint32_t index) {
  const std::size_t mask = indexes_.size() - 1;
  std::size_t slot = Slot(key, shift_);
  while (indexes_[slot] != 0) slot = (slot + 1) & mask;
  keys_[slot] = key;
  indexes_[slot] = index;
}

void SystemTable::Grow() {
  const std::size_t size = indexes_.empty() ? 1024 : 2 * indexes_.size();
  shift_ = indexes_.empty() ? 54 : shift_ - 1;
  keys_.assign(size, 0);
  indexes_.assign(size, 0);
  for (std::size_t i = 0; i < systems_.size(); ++i)
    Place(AddressKey(systems_[i].address), static_cast<std::uint32_t>(i + 1));
}

FileReading AddCallFile(RandomAccessFile& file, Direction direction, const PagePeriod& period,
                        PageFigures& figures) {
  FileReading reading;
  std::uint64_t records = 0;
  if (!CountRecords(file, kCallRecordSize, reading, records)) return reading;
  DirectionFigures& own =
      direction == Direction::kOutbound ? figures.outbound : figures.inbound;
  Cursor days(figures.days);
  CallRecordStream stream(file);
  CallRecord record;
  while (stream.Next(record)) {
    ++reading.records;
    if (!period.whole && !period.Holds(record.endTime)) continue;
    own.summary.Add(record);
    own.hourly.Add(record);
    AddToDay(days.At(record.endTime & 0xFFFF0000u), direction, record);
    // The address fields are stored signed; as everywhere they read as
    // 16-bit unsigned numbers.
    SystemFigures& system = figures.systems.At(
        {static_cast<std::uint16_t>(record.zone), static_cast<std::uint16_t>(record.net),
         static_cast<std::uint16_t>(record.node), static_cast<std::uint16_t>(record.point)});
    ++system.calls;
    system.seconds += record.seconds;
    if (direction == Direction::kOutbound) system.outboundCosts += record.cost;
    system.bytes += std::int64_t{record.bytesReceived} + record.bytesSent;
  }
  reading.readFailed = stream.failed();
  return reading;
}

std::map<std::uint32_t, CallsAndTime> MonthsOf(const std::map<PackedDateTime, CallsAndTime>& days) {
  std::map<std::uint32_t, CallsAndTime> months;
  for (const auto& [day, figures] : days) {
    // Bits 21-31: the year since 1980 and the month, in that order.
    CallsAndTime& month = months[day >> 21];
    month.outboundCalls += figures.outboundCalls;
    month.inboundCalls += figures.inboundCalls;
    month.outboundSeconds += figures.outboundSeconds;
    month.inboundSeconds += figures.inboundSeconds;
    month.outboundCosts += figures.outboundCosts;
    month.inboundCosts += figures.inboundCosts;
  }
  return months;
}

FileReading AddDayFile(RandomAccessFile& file, const PagePeriod& period, PageFigures& figures) {
  FileReading reading;
  std::uint64_t count = 0;
  if (!CountRecords(file, kDayRecordSize, reading, count)) return reading;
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
