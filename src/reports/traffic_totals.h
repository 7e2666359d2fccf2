#pragma once
// Running sums of one block of a report: the traffic report's sections and
// the summary report's blocks.

#include <cstdint>

#include "history/call_record.h"

namespace vamo {

struct TrafficTotals {
  std::uint32_t calls = 0;
  double bytesReceived = 0;
  double bytesSent = 0;
  std::uint32_t connectSeconds = 0;  // wraps beyond 32 bits, like the counters
  std::uint32_t costs = 0;           // hundredths; wraps beyond 32 bits

  void Add(const CallRecord& record) {
    ++calls;
    bytesReceived += record.bytesReceived;
    bytesSent += record.bytesSent;
    connectSeconds += record.seconds;
    costs += record.cost;
  }

  double TransferSum() const { return bytesReceived + bytesSent; }
};

}  // namespace vamo
