#pragma once
// Everything the web page shows, gathered in one pass over each history
// file: the summary report's totals and the usage graph's hourly usage per
// direction, calls and connect time per day, costs per month, the figures
// of every remote system, and the day file's transfer volume per day.

#include <cstdint>
#include <map>
#include <unordered_map>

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
  std::uint64_t costs = 0;  // hundredths
  double bytes = 0;         // received and sent
};

struct PageFigures {
  DirectionFigures outbound, inbound;
  // By day key (00:00:00 of the day), and by year * 16 + month.
  std::map<PackedDateTime, CallsAndTime> days;
  std::map<std::uint32_t, CallsAndTime> months;
  // By the address packed into 64 bits.
  std::unordered_map<std::uint64_t, SystemFigures> systems;
  // The day file's records by day key; the portions of a day that lie in
  // more than one record are added up.
  std::map<PackedDateTime, DayRecord> transfers;
};

// What reading one history file met.
struct FileReading {
  bool opened = false;          // false: missing or unopenable, nothing read
  std::uint64_t records = 0;    // whole records read (in the period or not)
  std::uint64_t tornBytes = 0;  // bytes at the end that are no whole record
  bool readFailed = false;      // the records read are not all of the file
};

// Adds every call of the call file whose end lies in the period.
[[nodiscard]] FileReading AddCallFile(RandomAccessFile& file, Direction direction,
                                      const PagePeriod& period, PageFigures& figures);

// Adds every day record of the day file whose day lies in the period.
[[nodiscard]] FileReading AddDayFile(RandomAccessFile& file, const PagePeriod& period,
                                     PageFigures& figures);

}  // namespace vamo
