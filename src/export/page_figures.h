#pragma once
// Everything the web page shows, gathered in one pass over each history
// file: the summary report's totals and the usage graph's hourly usage per
// direction, calls and connect time per day, costs per month, the figures
// of every remote system, and the day file's transfer volume per day.

#include <cstdint>
#include <map>
#include <vector>

#include "export/html_options.h"
#include "frame/node_address.h"
#include "history/call_summary.h"
#include "history/day_record.h"
#include "history/hourly_usage.h"
#include "platform/file_system.h"

namespace vamo {

enum class Direction { kOutbound, kInbound };

struct DirectionFigures {
  CallSummary summary;
  HourlyUsageCounter hourly;
};

// One day or one month of both directions.
struct CallsAndTime {
  std::uint32_t outboundCalls = 0, inboundCalls = 0;
  std::uint64_t outboundSeconds = 0, inboundSeconds = 0;
  std::uint64_t outboundCosts = 0, inboundCosts = 0;  // hundredths
};

// One remote system over both directions.
struct SystemFigures {
  NodeAddress address;
  std::uint32_t calls = 0;
  std::uint64_t seconds = 0;
  // The cost of the calls made to it (hundredths): what the sysop pays.
  // The tariff's cost of the calls it made is no money spent here.
  std::uint64_t outboundCosts = 0;
  std::int64_t bytes = 0;  // received and sent
};

// The systems of a history, found by address: a table of open addressing
// that stays in the processor's cache for the thousands of systems a
// history names, where a million calls to look up would otherwise cost
// more than reading them.
class SystemTable {
 public:
  // The figures of the system at this address, made on first use.
  SystemFigures& At(const NodeAddress& address);
  const std::vector<SystemFigures>& all() const { return systems_; }

 private:
  void Grow();

  // Puts the system at index - 1 of systems_ into the table.
  void Place(std::uint64_t key, std::uint32_t index);

  std::vector<SystemFigures> systems_;
  std::vector<std::uint64_t> keys_;     // the address packed into 64 bits
  std::vector<std::uint32_t> indexes_;  // 1 + index into systems_; 0 free
  int shift_ = 64;                      // 64 - log2 of the table's size
};

struct PageFigures {
  DirectionFigures outbound, inbound;
  // By day key (00:00:00 of the day).
  std::map<PackedDateTime, CallsAndTime> days;
  SystemTable systems;
  // The day file's records by day key; the portions of a day that lie in
  // more than one record are added up.
  std::map<PackedDateTime, DayRecord> transfers;
};

// What reading one history file met.
struct FileReading {
  std::uint64_t records = 0;    // whole records read (in the period or not)
  std::uint64_t tornBytes = 0;  // bytes at the end that are no whole record
  bool readFailed = false;      // the records read are not all of the file
};

// Adds every call of the call file whose end lies in the period.
[[nodiscard]] FileReading AddCallFile(RandomAccessFile& file, Direction direction,
                                      const PagePeriod& period, PageFigures& figures);

// The days added up by month, keyed (year - 1980) * 16 + month as in the
// packed date.
std::map<std::uint32_t, CallsAndTime> MonthsOf(const std::map<PackedDateTime, CallsAndTime>& days);

// Adds every day record of the day file whose day lies in the period.
[[nodiscard]] FileReading AddDayFile(RandomAccessFile& file, const PagePeriod& period,
                                     PageFigures& figures);

}  // namespace vamo
